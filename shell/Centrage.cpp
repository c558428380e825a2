#include "shell/Centrage.h"

#include "shell/UnitFichePrincipale.h"

#include <QApplication>
#include <QScreen>

void CentrerSurFichePrincipale(QWidget *fenetre)
{
    QRect reference;
    if (FichePrincipale && FichePrincipale->isVisible())
        reference = FichePrincipale->frameGeometry();
    else if (const QScreen *ecran = QApplication::primaryScreen())
        reference = ecran->availableGeometry();
    if (!reference.isValid())
        return;
    // For a window, move() places the outer frame.
    const QRect cadre = fenetre->frameGeometry();
    fenetre->move(reference.center() - QPoint(cadre.width() / 2, cadre.height() / 2));
}
