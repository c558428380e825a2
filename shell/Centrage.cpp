#include "shell/Centrage.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

void CentrerSurFichePrincipale(QWidget *fenetre)
{
    QRect reference;
    const QWidget *parent = fenetre->parentWidget();
    if (parent && parent->isVisible())
        reference = parent->window()->frameGeometry();
    else if (const QScreen *ecran = QApplication::primaryScreen())
        reference = ecran->availableGeometry();
    if (!reference.isValid())
        return;
    // For a window, move() places the outer frame.
    const QRect cadre = fenetre->frameGeometry();
    fenetre->move(reference.center() - QPoint(cadre.width() / 2, cadre.height() / 2));
}
