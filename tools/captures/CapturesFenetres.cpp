// Starts the program as Tramelo does and takes screenshots of its windows:
// splash.png, fenetre-principale.png, configuration.png (the settings page),
// a-propos.png, en-cours.png, patientez.png. With --copie-classe, also copies the
// users' data of the first class of the first primary group and takes
// demo-copie-classe.png and the journal saved as journal-copie-classe.html (run it
// from a copy placed beside a demo school's Tramelo.XML). The widgets' style is Fusion unless --style names another (the
// program takes no Qt option from its command line).
//
//   xvfb-run -a -s "-screen 0 800x600x24" CapturesFenetres <folder> [--copie-classe] [--style windows]
//
// A plain "desktop" is put behind the windows first, so that the splash's
// transparent parts show.

#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/Demarrage.h"
#include "shell/UnitFicheAPropos.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "shell/UnitFichePrincipale.h"
#include "shell/UnitFicheSplash.h"

#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeWidget>

#include <QDir>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

QString g_dossier;

void Attendre(int ms)
{
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

// Screenshot of what the screen shows in the window's place, with a margin.
void Capturer(const QWidget *fenetre, const QString &nom, int marge = 0)
{
    const QRect zone = fenetre->frameGeometry().adjusted(-marge, -marge, marge, marge);
    const QPixmap image = QGuiApplication::primaryScreen()->grabWindow(0, zone.x(), zone.y(), zone.width(), zone.height());
    const QString fichier = QDir(g_dossier).filePath(nom);
    if (!image.save(fichier))
        QTextStream(stderr) << "Impossible d'écrire " << fichier << "\n";
}

class TBureau : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient fond(0, 0, 0, height());
        fond.setColorAt(0, QColor(150, 190, 225));
        fond.setColorAt(1, QColor(70, 125, 180));
        p.fillRect(rect(), fond);
    }
};

// The main window's control of that name (the objectName of every control is its name).
template <class T>
T *Controle(const char *nom)
{
    T *controle = FichePrincipale->findChild<T *>(QLatin1String(nom));
    if (!controle)
        qFatal("Contrôle introuvable : %s", nom);
    return controle;
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    bool copieClasse = false;
    QString style = QStringLiteral("fusion");
    bool arguments = argc >= 2;
    for (int i = 2; arguments && i < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--copie-classe"))
            copieClasse = true;
        else if (QLatin1String(argv[i]) == QLatin1String("--style") && i + 1 < argc)
            style = QString::fromLocal8Bit(argv[++i]);
        else
            arguments = false;
    }
    QStyle *styleChoisi = arguments ? QStyleFactory::create(style) : nullptr;
    if (!styleChoisi) {
        QTextStream(stderr) << "Usage : CapturesFenetres <dossier> [--copie-classe] [--style "
                            << QStyleFactory::keys().join(QLatin1Char('|')).toLower() << "]\n";
        return 2;
    }
    QApplication::setStyle(styleChoisi);
    g_dossier = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_dossier);

    TBureau bureau;
    bureau.setWindowFlags(Qt::FramelessWindowHint);
    bureau.setGeometry(QGuiApplication::primaryScreen()->geometry());
    bureau.show();
    Attendre(300);

    AvantDestructionSplash = [](TFicheSplash &splash) {
        Attendre(1200);
        Capturer(&splash, QStringLiteral("splash.png"), 12);
    };
    SequenceDemarrage();
    FichePrincipale->activateWindow();
    auto *arbre = Controle<QTreeWidget>("Arbre");
    auto *onglets = Controle<QTabWidget>("OngletsGeneral");
    arbre->setFocus();
    Attendre(800);
    Capturer(FichePrincipale, QStringLiteral("fenetre-principale.png"));

    onglets->setCurrentWidget(Controle<QWidget>("OngletConfiguration"));
    Attendre(400);
    Capturer(FichePrincipale, QStringLiteral("configuration.png"));
    onglets->setCurrentWidget(Controle<QWidget>("OngletBaseDesUtilisateurs"));
    arbre->setFocus();

    QTimer::singleShot(800, [] {
        Capturer(FicheAPropos, QStringLiteral("a-propos.png"));
        FicheAPropos->close();
    });
    FichePrincipale->Aproposde1Click();

    FicheEnCours->Montrer();
    Attendre(600);
    Capturer(FicheEnCours, QStringLiteral("en-cours.png"), 8);
    FicheEnCours->Fermer();

    FichePatientez->Montrer();
    Attendre(600);
    Capturer(FichePatientez, QStringLiteral("patientez.png"), 8);
    FichePatientez->Fermer();

    if (copieClasse && NoeudRacine->childCount() > 0 && NoeudRacine->child(0)->childCount() > 0) {
        QTreeWidgetItem *classe = NoeudRacine->child(0)->child(0);
        arbre->expandItem(classe->parent());
        arbre->setCurrentItem(classe);
        FichePrincipale->CopierGS();
        Attendre(800);
        Capturer(FichePrincipale, QStringLiteral("demo-copie-classe.png"));
        // The journal of that copy as the menu command saves it, as a web page.
        FichePrincipale->EcrireJournal(QDir(g_dossier).filePath(QStringLiteral("journal-copie-classe.html")));
    }

    delete FichePrincipale;
    return 0;
}
