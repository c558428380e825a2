/*
 * Routes every message through two receiver slots held in function-local statics. AfficherMessage
 * tries the interception, then the installed box, then the log. The message helpers only build a
 * TMessage; the reader-only installers wrap a (title, text) callback so that it answers with the
 * Escape index.
 */
#include "fondations/BoiteMessage.h"

#include <QDebug>

namespace {

TReceptionMessage &Interception()
{
    // Built on first use, so a message sent during another global's initialisation still finds the
    // slot.
    static TReceptionMessage interception;
    return interception;
}

TReceptionMessage &Afficheur()
{
    static TReceptionMessage afficheur;
    return afficheur;
}

// A receiver of (title, text) alone, answering a question with its Escape button.
TReceptionMessage LecteurSeul(TInterceptionMessage lecteur)
{
    // An empty reader gives an empty receiver, so installing one clears the slot rather than
    // leaving a callable that would throw bad_function_call.
    if (!lecteur)
        return nullptr;
    return [lecteur = std::move(lecteur)](const TMessage &message) {
        lecteur(message.Titre, message.Texte);
        return message.BoutonEchap;
    };
}

} // namespace

void InterceptionBoites(TReceptionMessage interception)
{
    Interception() = std::move(interception);
}

void AfficheurBoites(TReceptionMessage afficheur)
{
    Afficheur() = std::move(afficheur);
}

void InterceptionMessages(TInterceptionMessage interception)
{
    InterceptionBoites(LecteurSeul(std::move(interception)));
}

void AfficheurMessages(TInterceptionMessage afficheur)
{
    AfficheurBoites(LecteurSeul(std::move(afficheur)));
}

int AfficherMessage(const TMessage &message)
{
    if (Interception())
        return Interception()(message);
    if (Afficheur())
        return Afficheur()(message);
    // With neither receiver set, the message goes to the warning log and the Escape index is
    // returned; an error or information message gives 0.
    qWarning().noquote() << message.Titre + QStringLiteral(": ") + message.Texte;
    return message.BoutonEchap;
}

void MessageErreur(const QString &texte)
{
    // No buttons and an Escape index of 0, matching the single OK button.
    AfficherMessage({TGenreMessage::Erreur, QStringLiteral("Erreur"), texte, {}, 0});
}

void MessageInformation(const QString &texte)
{
    AfficherMessage({TGenreMessage::Information, QStringLiteral("Information"), texte, {}, 0});
}

int MessageQuestion(const QString &titre, const QString &texte, const QStringList &boutons, int boutonEchap)
{
    return AfficherMessage({TGenreMessage::Question, titre, texte, boutons, boutonEchap});
}
