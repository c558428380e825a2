#include "shell/Centrage.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Top-left corner of the outer frame that puts the window's middle on the
// reference's middle.
QPoint CoinCentre(const QWidget *fenetre, const QRect &reference)
{
    const QRect cadre = fenetre->frameGeometry();
    return reference.topLeft() +
           QPoint((reference.width() - cadre.width()) / 2, (reference.height() - cadre.height()) / 2);
}

QRect ZoneEcran(const QWidget *fenetre)
{
    const QScreen *ecran = fenetre->screen();
    if (!ecran)
        ecran = QApplication::primaryScreen();
    return ecran ? ecran->availableGeometry() : QRect();
}

} // namespace

void CentrerSurFichePrincipale(QWidget *fenetre)
{
    const QWidget *parent = fenetre->parentWidget();
    if (!(parent && parent->isVisible())) {
        CentrerSurEcran(fenetre);
        return;
    }
    // For a window, move() places the outer frame.
    fenetre->move(CoinCentre(fenetre, parent->window()->frameGeometry()));
}

void CentrerSurEcran(QWidget *fenetre)
{
    const QRect zone = ZoneEcran(fenetre);
    if (!zone.isValid())
        return;
    const QPoint coin = CoinCentre(fenetre, zone);
    fenetre->move(qMax(coin.x(), zone.left()), qMax(coin.y(), zone.top()));
}
