#pragma once
// Window tests only, header-only: the windows' facilities replaced for a while, in
// the one way of Remplacements.h.

#include "shell/LayeredWindows.h"
#include "shell/UnitFicheAPropos.h"
#include "support/Remplacements.h"

#include <QApplication>
#include <QList>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

namespace Support {

// The links the about window opens, recorded instead of opened, for the object's life.
class TLiensOuverts
{
public:
    TLiensOuverts() : m_installation(InterceptionLiens, [this](const QUrl &lien) { Liens << lien; }) {}

    QList<QUrl> Liens;

private:
    TInstallation<TInterceptionLien> m_installation;
};

// The system under the layered-window routines is systeme for the object's life.
class TSystemeCalquesRemplace
{
public:
    explicit TSystemeCalquesRemplace(LayeredWindows::TSystemeCalques &systeme)
        : m_installation(LayeredWindows::RemplacerSysteme, &systeme)
    {}

private:
    TInstallation<LayeredWindows::TSystemeCalques *> m_installation;
};

// The application's style is the one named for the object's life.
class TStyleApplication
{
public:
    explicit TStyleApplication(const QString &nom) : m_avant(QApplication::style()->name())
    {
        m_valide = Installer(nom);
    }
    ~TStyleApplication() { Installer(m_avant); }
    TStyleApplication(const TStyleApplication &) = delete;
    TStyleApplication &operator=(const TStyleApplication &) = delete;

    // False when Qt has no style of that name.
    bool Valide() const { return m_valide; }

private:
    static bool Installer(const QString &nom)
    {
        QStyle *style = QStyleFactory::create(nom);
        if (style)
            QApplication::setStyle(style);
        return style != nullptr;
    }

    const QString m_avant;
    bool m_valide = false;
};

} // namespace Support
