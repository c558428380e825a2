// The main window's size, position and splitter, kept from one run to the next in
// the user's settings (QSettings), not in Tramelo.XML: they belong to the screen
// the administrator works at, not to the migration.

#include "shell/UnitFichePrincipale.h"

#include "shell/Centrage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <algorithm>
#include <memory>

namespace {

const QString ClePosition = QStringLiteral("FenetrePrincipale/Position");
const QString CleTaille = QStringLiteral("FenetrePrincipale/Taille");
const QString CleMaximisee = QStringLiteral("FenetrePrincipale/Maximisee");
const QString CleSeparateur = QStringLiteral("FenetrePrincipale/Separateur");

// In an INI file of the user's (on Windows under %APPDATA%), whatever the system.
std::unique_ptr<QSettings> ReglagesFenetre()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tramelo"),
                                       QStringLiteral("Tramelo"));
}

// Whether a screen still shows enough of the window's title bar to take it.
bool PositionVisible(const QRect &cadre)
{
    const QRect barreDeTitre(cadre.topLeft(), QSize(cadre.width(), 30));
    const QList<QScreen *> ecrans = QGuiApplication::screens();
    return std::any_of(ecrans.begin(), ecrans.end(), [&](const QScreen *ecran) {
        const QRect visible = ecran->availableGeometry() & barreDeTitre;
        return visible.width() >= 50 && visible.height() >= 10;
    });
}

} // namespace

bool TFichePrincipale::RestaurerForme()
{
    const auto reglages = ReglagesFenetre();
    const QSize taille = reglages->value(CleTaille).toSize();
    if (!taille.isValid())
        return false;
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    resize(ecran ? taille.boundedTo(ecran->availableSize()) : taille);
    Splitter1->restoreState(reglages->value(CleSeparateur).toByteArray());
    const QPoint position = reglages->value(ClePosition).toPoint();
    if (reglages->contains(ClePosition) && PositionVisible(QRect(position, frameGeometry().size())))
        move(position);
    else
        CentrerSurEcran(this);
    if (reglages->value(CleMaximisee).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void TFichePrincipale::MemoriserForme() const
{
    const auto reglages = ReglagesFenetre();
    // A maximised window keeps the size and place it had before.
    reglages->setValue(CleMaximisee, isMaximized());
    if (!isMaximized() && !isMinimized()) {
        reglages->setValue(ClePosition, pos());
        reglages->setValue(CleTaille, size());
    }
    reglages->setValue(CleSeparateur, Splitter1->saveState());
}
