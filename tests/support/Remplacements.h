#pragma once
// The one way the tests replace a facility of the system for a while: an object
// that installs the replacement when made and puts back what was there when it
// goes, even when a check fails midway.

#include "fondations/BoiteMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>

namespace Support {

// A variable of the program (a hook such as CrochetApresDonnees, a folder such as
// DossierProgrammeImpose) holds valeur for the object's life.
template <typename T>
class TRemplacement
{
public:
    // valeur is converted to the variable's type (a lambda to a hook, a text to a path).
    TRemplacement(T &variable, typename std::common_type<T>::type valeur)
        : m_variable(variable), m_avant(std::move(variable))
    {
        m_variable = std::move(valeur);
    }
    ~TRemplacement() { m_variable = std::move(m_avant); }
    TRemplacement(const TRemplacement &) = delete;
    TRemplacement &operator=(const TRemplacement &) = delete;

private:
    T &m_variable;
    T m_avant;
};

// A facility the program takes through a function whose nullptr puts its own back
// (InterceptionBoites, InterceptionLiens, RemplacerSysteme) takes valeur for the
// object's life.
template <typename T>
class TInstallation
{
public:
    TInstallation(void (*installer)(T), typename std::common_type<T>::type valeur) : m_installer(installer)
    {
        m_installer(std::move(valeur));
    }
    ~TInstallation() { m_installer(nullptr); }
    TInstallation(const TInstallation &) = delete;
    TInstallation &operator=(const TInstallation &) = delete;

private:
    void (*m_installer)(T);
};

// The message boxes replaced, for the object's life, by a record of what they said.
// A question takes the answers planned with Repondre, first planned first taken,
// and its Escape button when none is left.
class TMessagesRecus
{
public:
    TMessagesRecus();
    TMessagesRecus(const TMessagesRecus &) = delete;
    TMessagesRecus &operator=(const TMessagesRecus &) = delete;

    // "title|text" of each message, in order.
    QStringList Messages;
    // Each box whole (kind, buttons), in order.
    QList<TMessage> Boites;
    // The text of each message alone, in order.
    QStringList Textes() const;
    // The caption of the button the next question is answered with.
    void Repondre(const QString &bouton) { m_reponses << bouton; }

private:
    int Recevoir(const TMessage &message);

    QStringList m_reponses;
    TInstallation<TReceptionMessage> m_installation;
};

// The process's current folder is dossier for the object's life.
class TDossierCourant
{
public:
    explicit TDossierCourant(const QString &dossier);
    ~TDossierCourant();
    TDossierCourant(const TDossierCourant &) = delete;
    TDossierCourant &operator=(const TDossierCourant &) = delete;

    // False when the folder could not be made current.
    bool Valide() const { return m_valide; }

private:
    const QString m_avant;
    const bool m_valide;
};

#ifdef Q_OS_UNIX
// The process runs as an unprivileged account for the object's life (root reads
// and writes anywhere): the effective user and group become nobody's, the real
// ones stay. Nothing changes for a process that is not root.
class TSansPrivileges
{
public:
    TSansPrivileges();
    ~TSansPrivileges();
    TSansPrivileges(const TSansPrivileges &) = delete;
    TSansPrivileges &operator=(const TSansPrivileges &) = delete;

    // False when running as root failed to give up its rights.
    bool Valide() const;

private:
    bool m_actif = false;
};
#endif

} // namespace Support
