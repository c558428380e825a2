/*
 * Carries out the replacements: message boxes answered from a queue of planned captions, the
 * current folder switched and then put back, and root's effective user and group lowered and
 * restored.
 */
#include "support/Remplacements.h"

#include "fondations/BoiteMessage.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace Support {

TMessagesRecus::TMessagesRecus()
    : m_installation(InterceptionBoites, [this](const TMessage &message) { return Recevoir(message); })
{}

int TMessagesRecus::Recevoir(const TMessage &message)
{
    Messages << message.Titre + u'|' + message.Texte;
    Boites << message;
    // With no answer planned, the box's Escape button is the reply; a planned caption the box
    // lacks stops the test at once.
    if (m_reponses.isEmpty())
        return message.BoutonEchap;
    const QString reponse = m_reponses.takeFirst();
    const int bouton = int(message.Boutons.indexOf(reponse));
    if (bouton < 0)
        qFatal("No button %s in the box %s", qPrintable(reponse), qPrintable(message.Titre));
    return bouton;
}

QStringList TMessagesRecus::Textes() const
{
    QStringList textes;
    for (const QString &message : Messages)
        textes << message.section(u'|', 1);
    return textes;
}

TDossierCourant::TDossierCourant(const QString &dossier)
    : m_avant(QDir::currentPath()), m_valide(QDir::setCurrent(dossier))
{}

TDossierCourant::~TDossierCourant()
{
    QDir::setCurrent(m_avant);
}

#ifdef Q_OS_UNIX

namespace {
constexpr uid_t Personne = 65534;
}

TSansPrivileges::TSansPrivileges()
{
    if (::geteuid() != 0)
        return;
    // The group goes first: once the effective user is no longer root, changing the group would be
    // refused.
    m_actif = ::setegid(Personne) == 0 && ::seteuid(Personne) == 0;
}

TSansPrivileges::~TSansPrivileges()
{
    // The user comes back first, since only root may then restore the group.
    if (m_actif) {
        (void)::seteuid(0);
        (void)::setegid(0);
    }
}

bool TSansPrivileges::Valide() const
{
    return m_actif || ::geteuid() != 0;
}

#endif

} // namespace Support
