#include "shell/Demarrage.h"

#include "shell/LayeredWindows.h"
#include "shell/UnitFicheAPropos.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "shell/UnitFichePrincipale.h"
#include "shell/UnitFicheSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QWindow>

#include <memory>

std::function<void(TFicheSplash &splash)> AvantDestructionSplash;

namespace {

// Shows the window and paints it at once. Window systems that map windows
// asynchronously (X11) need their answer first: only that is waited for, and
// input is left pending.
void MontrerEtPeindre(QWidget *fenetre)
{
    fenetre->show();
    QElapsedTimer attente;
    attente.start();
    while (fenetre->windowHandle() && !fenetre->windowHandle()->isExposed() && attente.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    fenetre->repaint();
}

} // namespace

void SequenceDemarrage()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ICONE_TRAMELO")));

    // 2. The splash belongs to this sequence; it never becomes the main window.
    std::unique_ptr<TFicheSplash> splash(new TFicheSplash());

    // 3. Its pure white pixels are not drawn: only the picture, the indicator and
    //    the text appear. Without the layered style it is shown as it is.
    splash->winId();
    if (FenetreEnCalque(splash.get()))
        TransparenceFenetre(splash.get(), false, true, 0, QColor(255, 255, 255));

    // 4.
    MontrerEtPeindre(splash.get());

    // 5. The forms, the main window first; none is shown yet.
    new TFichePrincipale();
    new TFicheEnCours(FichePrincipale);
    new TFichePatientez(FichePrincipale);
    new TFicheAPropos(FichePrincipale);

    if (AvantDestructionSplash)
        AvantDestructionSplash(*splash);

    // 6.
    splash.reset();

    // 7. The main window is shown as the loop starts.
    FichePrincipale->show();
}
