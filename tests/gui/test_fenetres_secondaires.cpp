// Splash and layered windows, progress and wait windows, about window, start-up
// sequence, pictures and focus highlighter.

#include "config/Constantes.h"
#include "config/Variables.h"
#include "shell/Demarrage.h"
#include "shell/LayeredWindows.h"
#include "shell/ProgressionCirculaire.h"
#include "shell/SurlignageFocus.h"
#include "shell/UnitFicheAPropos.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "shell/UnitFichePrincipale.h"
#include "shell/UnitFicheSplash.h"
#include "support/Controles.h"
#include "support/ProgrammeTest.h"
#include "support/RemplacementsFenetres.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

using namespace LayeredWindows;
using namespace Support;

namespace {

// Stands for the system under the layered-window routines and records what they hand to it.
struct TSystemeEnregistreur : TSystemeCalques
{
    // One call to FixerAttributs as the recorder saw it, so a test can check each argument
    // afterwards.
    struct TAppel
    {
        QWidget *fenetre;
        quint32 cle;
        quint8 opacite;
        quint32 drapeaux;
    };
    // Returned by every LireStyleEtendu call; a test sets it to choose the bits that
    // FenetreEnCalque starts from.
    quint32 styleLu = 0;
    // Each value handed to EcrireStyleEtendu, in call order, so a test can tell both what was
    // written and how many times.
    QList<quint32> stylesEcrits;
    // Result of every style write; demarrage sets it to false to make the layered style be
    // refused.
    bool ecritureReussie = true;
    // When false, AttributsDisponibles reports no support, and TransparenceFenetre must fail
    // without calling FixerAttributs.
    bool disponible = true;
    // Result returned by FixerAttributs. The call is still recorded when it fails, so a test can
    // tell a refused call from a call that was never made.
    bool appelReussi = true;
    // Every FixerAttributs call in order. An empty list proves the routines stopped before
    // reaching the system.
    QList<TAppel> appels;

    // The window argument is ignored: every window reads the same styleLu.
    quint32 LireStyleEtendu(QWidget *) override { return styleLu; }
    bool EcrireStyleEtendu(QWidget *, quint32 style) override
    {
        stylesEcrits << style;
        return ecritureReussie;
    }
    bool AttributsDisponibles() override { return disponible; }
    bool FixerAttributs(QWidget *fenetre, quint32 cle, quint8 opacite, quint32 drapeaux) override
    {
        appels << TAppel{fenetre, cle, opacite, drapeaux};
        return appelReussi;
    }
};

// Hourglass frame n as a label shows it: read into a pixmap as the windows read it, then turned back into an
// image like the label's. Both sides of a comparison go through the same premultiplied pixmap, so the way a
// processor rounds its semi-transparent pixels cannot make the frame shown differ from the frame expected.
QImage Trame(int n)
{
    // Frames live in the resources as ":/SABLIER1" to ":/SABLIER8"; n is not checked, so a name
    // outside that range gives a null pixmap and an empty image.
    return QPixmap(QStringLiteral(":/SABLIER%1").arg(n)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Puts the label's pixmap into the same ARGB32 form as Trame, so that the two images can be
// compared with ==.
QImage ImageAffichee(const QLabel *etiquette)
{
    return etiquette->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Number of the hourglass frame the label shows, 0 when none matches.
int TrameAffichee(const QLabel *etiquette)
{
    const QImage affichee = ImageAffichee(etiquette);
    // A linear search over the eight frames; the first exact match wins.
    for (int n = 1; n <= 8; ++n)
        if (affichee == Trame(n))
            return n;
    return 0;
}

// True only for a fully opaque pixel whose red, green and blue fall in order, with red between 90
// and 200 and blue below 80. tramesSablier uses it to find the brown ends of the hourglass.
bool EstBrun(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > qGreen(pixel) && qGreen(pixel) > qBlue(pixel) && qRed(pixel) >= 90 &&
           qRed(pixel) <= 200 && qBlue(pixel) < 80;
}

// A point of the about panel that lies on the link with that target.
QPoint PointDuLien(const TPanneauAPropos *panneau, const QString &cible)
{
    // Scans every second pixel, row by row, and returns the first hit. (-1, -1) means no hit, and
    // lienAPropos checks x >= 0 for that.
    for (int y = 0; y < panneau->height(); y += 2)
        for (int x = 0; x < panneau->width(); x += 2)
            if (panneau->LienA(QPoint(x, y)) == cible)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

} // namespace

// Each test slot starts with a fresh test program from init. It builds its windows through
// CreerFenetres or SequenceDemarrage. cleanup then destroys the main window and checks that every
// global window pointer has gone back to null.
class TestFenetresSecondaires : public QObject
{
    Q_OBJECT

private:
    // No configuration file: the settings keep their defaults.
    std::unique_ptr<TProgrammeTest> m_programme;
    // Receives the links the code asks to open; tests read them back through Liens. It is rebuilt
    // for each test, so a count always starts at zero.
    std::unique_ptr<TLiensOuverts> m_liens;

    // The return values are dropped because each constructor fills its own global pointer; the
    // next lines already read FichePrincipale. The main window must come first, because the other
    // three take it as their parent.
    void CreerFenetres()
    {
        new TFichePrincipale();
        new TFicheEnCours(FichePrincipale);
        new TFichePatientez(FichePrincipale);
        new TFicheAPropos(FichePrincipale);
    }

private slots:
    // A fresh program for each test, so that no settings or recorded messages carry over from one
    // test to the next.
    void init()
    {
        m_programme = std::make_unique<TProgrammeTest>();
        QVERIFY(m_programme->Valide());
        m_liens = std::make_unique<TLiensOuverts>();
    }

    // Runs after every test, even when the test failed, so the windows never leak into the next
    // test.
    void cleanup()
    {
        delete FichePrincipale; // the secondary windows are its children
        // Put back before any check may end the function.
        const QStringList messages = m_programme->Textes();
        // Both replacements go before the checks, because a failing QCOMPARE returns from cleanup
        // at once.
        m_liens.reset();
        m_programme.reset();
        // Deleting the main window must also clear the global pointers, through the windows' own
        // destruction.
        QCOMPARE(FichePrincipale, nullptr);
        QCOMPARE(FicheEnCours, nullptr);
        QCOMPARE(FicheAPropos, nullptr);
        // Any text the test program recorded during the test fails it, and the texts are shown one
        // per line.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }

    // ------------------------------------------------------------ layered windows

    void transparence_data()
    {
        // Each row gives the percentage passed in, the two switches, the opacity byte the system
        // should receive and the flag word the system should receive.
        QTest::addColumn<int>("pourcentage");
        QTest::addColumn<bool>("opacite");
        QTest::addColumn<bool>("cle");
        QTest::addColumn<int>("octet");
        QTest::addColumn<int>("drapeaux");
        // The percentage is clamped to 0..100, then scaled to 255 and rounded half to even. So 50
        // gives 127.5 and then 128, 70 gives 178.5 and then 178, 90 gives 229.5 and then 230, and
        // 30 gives 76.5 and then 76. Flag 1 stands for the colour key and flag 2 for opacity, and
        // they are ORed together, so both switches on give 3.
        QTest::newRow("-5 is 0") << -5 << true << false << 0 << 2;
        QTest::newRow("0") << 0 << true << true << 0 << 3;
        QTest::newRow("10") << 10 << true << false << 26 << 2;
        QTest::newRow("30") << 30 << true << false << 76 << 2;
        QTest::newRow("50 half to even") << 50 << true << false << 128 << 2;
        QTest::newRow("70 half to even") << 70 << true << false << 178 << 2;
        QTest::newRow("90 half to even") << 90 << false << true << 230 << 1;
        QTest::newRow("100") << 100 << true << true << 255 << 3;
        QTest::newRow("150 is 100") << 150 << true << false << 255 << 2;
        // The byte is still worked out from the percentage when neither switch is on, and the call
        // is still made, with flags 0.
        QTest::newRow("both off") << 50 << false << false << 128 << 0;
    }

    // Every row expects exactly one system call and a true result, because the recorder reports
    // support and success by default.
    void transparence()
    {
        QFETCH(int, pourcentage);
        QFETCH(bool, opacite);
        QFETCH(bool, cle);
        QFETCH(int, octet);
        QFETCH(int, drapeaux);
        TSystemeEnregistreur systeme;
        // While remplacement exists, the layered-window routines talk to this recorder and not to
        // the system.
        const TSystemeCalquesRemplace remplacement(systeme);
        QWidget fenetre;

        QVERIFY(TransparenceFenetre(&fenetre, opacite, cle, pourcentage, QColor(0x12, 0x34, 0x56)));
        QCOMPARE(systeme.appels.size(), 1);
        const auto appel = systeme.appels.first();
        QCOMPARE(appel.fenetre, &fenetre);
        // Traced through the code: red 0x12 goes into the lowest byte, green 0x34 into the middle
        // byte and blue 0x56 into the highest byte, giving 0x563412.
        QCOMPARE(appel.cle, 0x563412u); // COLORREF: red in the low byte
        QCOMPARE(int(appel.opacite), octet);
        QCOMPARE(int(appel.drapeaux), drapeaux);
    }

    // Covers the two ways the routine can fail: without support it returns false before calling
    // the system, and with a refused call it returns false after exactly one call.
    void transparenceRefusee()
    {
        TSystemeEnregistreur systeme;
        const TSystemeCalquesRemplace remplacement(systeme);
        QWidget fenetre;
        systeme.disponible = false;
        QVERIFY(!TransparenceFenetre(&fenetre, true, true, 50, Qt::white));
        QVERIFY(systeme.appels.isEmpty());

        systeme.disponible = true;
        systeme.appelReussi = false;
        QVERIFY(!TransparenceFenetre(&fenetre, true, true, 50, Qt::white));
        QCOMPARE(systeme.appels.size(), 1);
    }

    // The style that was read, 0x108, comes back as 0x80108. The read bits are kept and 0x00080000
    // is ORed in. A refused write makes FenetreEnCalque return false.
    void fenetreEnCalque()
    {
        TSystemeEnregistreur systeme;
        const TSystemeCalquesRemplace remplacement(systeme);
        QWidget fenetre;
        systeme.styleLu = 0x00000108;
        QVERIFY(FenetreEnCalque(&fenetre));
        QCOMPARE(systeme.stylesEcrits, QList<quint32>{0x00080108});

        systeme.ecritureReussie = false;
        QVERIFY(!FenetreEnCalque(&fenetre));
    }

    // The colour key as Qt gives it: exactly white pixels are cut out of the window,
    // near-white ones stay, and the shape follows what the window shows.
    void cleCouleurQt()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows cuts the colour key out itself.");
#endif
        // A frameless 60×20 window filled with white. The label covers its top-left 30×10 corner
        // with three 10-pixel bands: pure white, white minus one step, and black.
        QWidget fenetre(nullptr, Qt::FramelessWindowHint);
        fenetre.setFixedSize(60, 20);
        QPalette palette = fenetre.palette();
        palette.setColor(QPalette::Window, Qt::white);
        fenetre.setPalette(palette);
        fenetre.setAutoFillBackground(true);
        QImage dessin(30, 10, QImage::Format_ARGB32);
        dessin.fill(Qt::black);
        QPainter(&dessin).fillRect(0, 0, 10, 10, Qt::white);           // white inside the picture
        QPainter(&dessin).fillRect(10, 0, 10, 10, QColor(254, 254, 254)); // near white
        auto *image = new QLabel(&fenetre);
        image->setGeometry(0, 0, 30, 10);
        image->setPixmap(QPixmap::fromImage(dessin));

        // Not layered: the attributes are refused and nothing is cut.
        QVERIFY(!TransparenceFenetre(&fenetre, false, true, 0, Qt::white));
        QVERIFY(fenetre.mask().isEmpty());

        // The window has to be made layered before the colour key is accepted on this path.
        QVERIFY(FenetreEnCalque(&fenetre));
        QVERIFY(TransparenceFenetre(&fenetre, false, true, 0, Qt::white));
        const QRegion forme = fenetre.mask();
        // Each point sits in a different band of the picture, or outside the label on the white
        // background.
        QVERIFY(!forme.contains(QPoint(5, 5)));   // white of the picture
        QVERIFY(forme.contains(QPoint(15, 5)));   // near white
        QVERIFY(forme.contains(QPoint(25, 5)));   // black
        QVERIFY(!forme.contains(QPoint(45, 15))); // white background
        // Opacity was switched off, so the window stays fully opaque.
        QCOMPARE(fenetre.windowOpacity(), 1.0);

        // A picture changed after the call: the shape follows once it is repainted.
        fenetre.show();
        // The mask is rebuilt from what the window paints, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        dessin.fill(Qt::black);
        image->setPixmap(QPixmap::fromImage(dessin));
        // The repaint arrives later through the event loop, so QTRY polls until the first band,
        // now black, is part of the shape.
        QTRY_VERIFY(fenetre.mask().contains(QPoint(5, 5)));

        // Opacity instead of the colour key.
        QVERIFY(TransparenceFenetre(&fenetre, true, false, 50, Qt::white));
        // Switching to opacity alone removes the mask.
        QVERIFY(fenetre.mask().isEmpty());
        // 50 percent becomes byte 128, which is applied as 128/255 ≈ 0.502. The tolerance allows
        // for the float conversion.
        QVERIFY(qAbs(fenetre.windowOpacity() - 128 / 255.0) < 0.01);
    }

    // ------------------------------------------------------------ start-up

    void demarrage_data()
    {
        QTest::addColumn<bool>("calqueReussi");
        QTest::newRow("layered") << true;
        QTest::newRow("layered style refused") << false;
    }

    // Runs the whole start-up sequence with the recorder in place. One row lets the layered style
    // succeed and the other makes it fail.
    void demarrage()
    {
        QFETCH(bool, calqueReussi);
        TSystemeEnregistreur systeme;
        const TSystemeCalquesRemplace remplacement(systeme);
        // When the style write fails, the splash must skip the transparency call altogether, as
        // checked at the end of this test.
        systeme.ecritureReussie = calqueReussi;

        int appelsCrochet = 0;
        TFicheSplash *splashVu = nullptr;
        // The hook is replaced for this test only. It runs once, just before the splash is
        // destroyed, so the checks inside it see the state at that moment.
        const TRemplacement crochet(AvantDestructionSplash, [&](TFicheSplash &splash) {
            ++appelsCrochet;
            splashVu = &splash;
            QCOMPARE(FicheSplash, &splash);
            QVERIFY(splash.isVisible());
            QCOMPARE(splash.LInfo->text(), QStringLiteral("Chargement des bases en cours ..."));
            // Every form exists, hidden.
            QVERIFY(FichePrincipale && FicheEnCours && FichePatientez && FicheAPropos);
            QVERIFY(!FichePrincipale->isVisible());
            QVERIFY(!FicheEnCours->isVisible() && !FichePatientez->isVisible() && !FicheAPropos->isVisible());
        });
        // Returns once the splash is gone and the main window is shown; no modal window is left
        // open.
        SequenceDemarrage();

        QCOMPARE(appelsCrochet, 1);
        QCOMPARE(FicheSplash, nullptr);
        for (QWidget *fenetre : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFicheSplash *>(fenetre));
        QVERIFY(FichePrincipale->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Exactly one style write during start-up, whatever its result.
        QCOMPARE(systeme.stylesEcrits, QList<quint32>{WS_EX_LAYERED});
        if (calqueReussi) {
            QCOMPARE(systeme.appels.size(), 1);
            const auto appel = systeme.appels.first();
            QCOMPARE(static_cast<void *>(appel.fenetre), static_cast<void *>(splashVu));
            // White colour key, byte 0 and flags 1: only the key is applied, just as in the "90"
            // row of transparence, where opacity is off.
            QCOMPARE(appel.cle, 0xFFFFFFu);
            QCOMPARE(int(appel.opacite), 0);
            QCOMPARE(int(appel.drapeaux), 1);
        } else {
            QVERIFY(systeme.appels.isEmpty());
        }
    }

    // Without a splash (a window created outside the start-up), the information line is skipped.
    void fichePrincipaleSansSplash()
    {
        // Precondition: no splash exists here. The main window must build without one, and cleanup
        // fails the test if any message was recorded.
        QCOMPARE(FicheSplash, nullptr);
        CreerFenetres();
        QVERIFY(FichePrincipale);
    }

    // ------------------------------------------------------------ pictures

    void images_data()
    {
        // Every picture expected in the resources, with its exact size: the hourglass frames are
        // 24×24 and the menu, tab, tree and button icons are 16×16.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QSize>("taille");
        for (int n = 1; n <= 8; ++n)
            QTest::newRow(qPrintable(QStringLiteral("SABLIER%1").arg(n))) << QStringLiteral("SABLIER%1").arg(n) << QSize(24, 24);
        QTest::newRow("SPLASH") << "SPLASH" << QSize(260, 163);
        QTest::newRow("APROPOS") << "APROPOS" << QSize(193, 112);
        for (const char *nom : {"ARBRE_DOSSIER", "ARBRE_HOMME", "ARBRE_FEMME", "ONGLET_UTILISATEURS", "ONGLET_JOURNAL",
                                "ONGLET_CSV", "ONGLET_CONFIGURATION", "MENU_RECHARGER", "MENU_QUITTER", "MENU_APROPOS",
                                "MENU_COPIER_UTILISATEURS", "MENU_INDICE", "MENU_COPIER_GROUPES", "BOUTON_FERMER"})
            QTest::newRow(nom) << QString::fromLatin1(nom) << QSize(16, 16);
    }

    // Checks each resource picture for its size, an alpha channel, a transparent top-left corner
    // and at least one fully opaque pixel.
    void images()
    {
        QFETCH(QString, nom);
        QFETCH(QSize, taille);
        const QImage image(QStringLiteral(":/") + nom);
        QCOMPARE(image.size(), taille);
        QVERIFY(image.hasAlphaChannel());
        // Transparent somewhere (the corners at least), drawn somewhere.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        bool dessine = false;
        // Both loops stop at the first fully opaque pixel.
        for (int y = 0; y < image.height() && !dessine; ++y)
            for (int x = 0; x < image.width() && !dessine; ++x)
                dessine = qAlpha(image.pixel(x, y)) == 255;
        QVERIFY(dessine);
    }

    // Loads each frame into one label through ChargerImageSablier, checks what is shown and checks
    // that no two frames are equal. It then spot-checks the hourglass's turn through its brown
    // ends.
    void tramesSablier()
    {
        QLabel image;
        QList<QImage> trames;
        for (int n = 1; n <= 8; ++n) {
            QVERIFY(ChargerImageSablier(&image, n));
            QCOMPARE(ImageAffichee(&image), Trame(n));
            QVERIFY(!trames.contains(Trame(n)));
            trames << Trame(n);
        }
        // Upright in frame 1: wooden ends at the top and the bottom.
        QVERIFY(EstBrun(trames[0].pixel(12, 3)));
        QVERIFY(EstBrun(trames[0].pixel(12, 20)));
        QCOMPARE(qAlpha(trames[0].pixel(3, 12)), 0);
        // Turned by 90 degrees in frame 5: the ends are on the sides.
        QVERIFY(EstBrun(trames[4].pixel(3, 12)));
        QVERIFY(EstBrun(trames[4].pixel(20, 12)));
        QCOMPARE(qAlpha(trames[4].pixel(12, 3)), 0);
        // Frame 3 (45 degrees clockwise): the top end has gone to the upper right.
        QVERIFY(EstBrun(trames[2].pixel(18, 6)));
        QCOMPARE(qAlpha(trames[2].pixel(5, 5)), 0);

        // No frame 0 or 9: the picture stays as it was.
        QVERIFY(!ChargerImageSablier(&image, 0));
        QVERIFY(!ChargerImageSablier(&image, 9));
        QCOMPARE(ImageAffichee(&image), Trame(8));
    }

    // ------------------------------------------------------------ progress and wait windows

    void sablier_data()
    {
        QTest::addColumn<bool>("enCours");
        QTest::newRow("progress window") << true;
        QTest::newRow("wait window") << false;
    }

    // Both windows share TFicheSablier, so one test covers them both. The progress window is
    // reached through a static_cast to that base.
    void sablier()
    {
        QFETCH(bool, enCours);
        CreerFenetres();
        TFicheSablier *fiche = enCours ? static_cast<TFicheSablier *>(FicheEnCours) : FichePatientez;
        QVERIFY(!fiche->isVisible());
        QVERIFY(!fiche->Timer1->isActive());
        QCOMPARE(fiche->palette().color(QPalette::Window), QColor(0xB7, 0xD1, 0xEC));

        // Any starting number is used, to show that Montrer resets it and starts again at frame 1.
        fiche->NumeroSablier = 5;
        fiche->Montrer();
        QVERIFY(fiche->isVisible());
        QVERIFY(!fiche->isModal());
        QVERIFY(fiche->Timer1->isActive());
        QCOMPARE(fiche->Timer1->interval(), 100);
        QCOMPARE(TrameAffichee(fiche->Image1), 1);

        // Frame 1 twice at the start, then every frame in turn, 1 again after 8.
        QList<int> vues{TrameAffichee(fiche->Image1)};
        for (int i = 0; i < 10; ++i) {
            fiche->Timer1Timer();
            vues << TrameAffichee(fiche->Image1);
        }
        QCOMPARE(vues, (QList<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));

        // The timer drives the frames.
        const int avant = fiche->NumeroSablier;
        QTRY_VERIFY(fiche->NumeroSablier != avant);

        // Fermer both hides the window and stops its timer. Calling it a second time is allowed.
        fiche->Fermer();
        QVERIFY(!fiche->isVisible());
        QVERIFY(!fiche->Timer1->isActive());
        fiche->Fermer(); // already closed: no harm
        QVERIFY(!fiche->isVisible());

        // Reused: shown again from frame 1.
        fiche->Montrer();
        QVERIFY(fiche->isVisible());
        QCOMPARE(fiche->NumeroSablier, 1);
        QCOMPARE(TrameAffichee(fiche->Image1), 1);
        fiche->Fermer();
    }

    // The stop flag is shared: Montrer clears it, the stop button sets it, and Fermer leaves it as
    // it is.
    void arret()
    {
        CreerFenetres();
        // ArretDemande is true only for this test, as if a previous transfer had been stopped.
        const TRemplacement arretLaisse(ArretDemande, true); // left by a former stopped transfer
        FicheEnCours->Montrer();
        QVERIFY(!ArretDemande);

        // The click sets the request, hides the window and stops its timer.
        QTest::mouseClick(FicheEnCours->BtnArret, Qt::LeftButton);
        QVERIFY(ArretDemande);
        QVERIFY(!FicheEnCours->isVisible());
        QVERIFY(!FicheEnCours->Timer1->isActive());

        // The transfer closes the window again at its end: the request stays.
        FicheEnCours->Fermer();
        QVERIFY(ArretDemande);

        // The next transfer shows the window: the request is forgotten.
        FicheEnCours->Montrer();
        QVERIFY(!ArretDemande);
        FicheEnCours->Fermer();
        QVERIFY(!ArretDemande);
    }

    // The two windows take opposite approaches: the progress window refuses every system close,
    // while the wait window is a closable tool window.
    void barresDeTitre()
    {
        CreerFenetres();
        // Progress window: no title-bar button, above every window; the system's
        // close request (title bar, Alt+F4) is refused.
        const Qt::WindowFlags enCours = FicheEnCours->windowFlags();
        QVERIFY(enCours & Qt::WindowStaysOnTopHint);
        QVERIFY(enCours & Qt::CustomizeWindowHint);
        QVERIFY(!(enCours & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)));
        QCOMPARE(FicheEnCours->windowTitle(), QStringLiteral("Opération en cours ..."));
        FicheEnCours->Montrer();
        // close() returns false when the close is refused; the window stays shown and its timer
        // keeps running.
        QVERIFY(!FicheEnCours->close());
        QVERIFY(FicheEnCours->isVisible());
        QVERIFY(FicheEnCours->Timer1->isActive());
        FicheEnCours->Fermer();

        // Wait window: a tool window with its close box, not above other windows.
        const Qt::WindowFlags patientez = FichePatientez->windowFlags();
        // The type bits alone must be Tool; the other hints are checked one by one.
        QCOMPARE(patientez & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(patientez & Qt::WindowCloseButtonHint);
        QVERIFY(!(patientez & (Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(FichePatientez->windowTitle(), QStringLiteral("Patientez ..."));
        FichePatientez->Montrer();
        // Here the close is accepted, and it hides the window and stops its timer just as Fermer
        // does.
        QVERIFY(FichePatientez->close());
        QVERIFY(!FichePatientez->isVisible());
        QVERIFY(!FichePatientez->Timer1->isActive());
        QVERIFY(FichePatientez); // hidden, not destroyed
    }

    // Each secondary window must centre itself on the main window's frame, and a later Montrer
    // must follow the main window when it moves.
    void centrage()
    {
        CreerFenetres();
        FichePrincipale->move(100, 60);
        FichePrincipale->show();
        const QPoint centre = FichePrincipale->frameGeometry().center();
        for (QWidget *fiche : {static_cast<QWidget *>(FicheEnCours), static_cast<QWidget *>(FichePatientez),
                               static_cast<QWidget *>(FicheAPropos)}) {
            fiche->show();
            const QPoint ecart = fiche->frameGeometry().center() - centre;
            // One pixel of slack allows for halving an odd difference in size. The window's object
            // name appears in the failure message.
            QVERIFY2(qAbs(ecart.x()) <= 1 && qAbs(ecart.y()) <= 1, qPrintable(fiche->objectName()));
            fiche->hide();
        }
        // Followed when the main window has moved.
        FichePrincipale->move(300, 200);
        FicheEnCours->Montrer();
        const QPoint ecart = FicheEnCours->frameGeometry().center() - FichePrincipale->frameGeometry().center();
        QVERIFY(qAbs(ecart.x()) <= 1 && qAbs(ecart.y()) <= 1);
        FicheEnCours->Fermer();
    }

    // ------------------------------------------------------------ about window

    void texteAPropos()
    {
        // The about panel's HTML must match exactly: ten empty paragraphs, then a centred block
        // with the version and two links. The window is a fixed 294×298 and frameless.
        CreerFenetres();
        QCOMPARE(FicheAPropos->Panel1->Texte(),
                 QStringLiteral("<p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p>"
                                "<P align=\"center\">Version 1.3.0.0<br><br>Distributeur<br>"
                                "<A href=\"https://www.tramelo.example/\">Tramelo Logiciels</A><br><br>"
                                "Support technique<br>"
                                "<A href=\"mailto:support@tramelo.example?subject=Demande de support\">"
                                "support@tramelo.example</A></P>"));
        QCOMPARE(FicheAPropos->size(), QSize(294, 298));
        QVERIFY(FicheAPropos->windowFlags() & Qt::FramelessWindowHint);
    }

    void lienAPropos_data()
    {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("sujet");
        // Expected parts of the opened URL. For mailto the path is the address, and the subject
        // comes back decoded. The web row has no subject: a null QString compares equal to the
        // empty value queryItemValue returns.
        QTest::newRow("support") << "mailto:support@tramelo.example?subject=Demande de support" << "mailto"
                                 << "support@tramelo.example" << "Demande de support";
        QTest::newRow("web site") << "https://www.tramelo.example/" << "https" << "/" << QString();
    }

    // From the menu: the window opens modally; a click on a link opens it with the
    // system's handler and closes the window.
    void lienAPropos()
    {
        QFETCH(QString, cible);
        QFETCH(QString, schema);
        QFETCH(QString, chemin);
        QFETCH(QString, sujet);
        CreerFenetres();
        FichePrincipale->show();

        bool modale = false;
        QPoint point(-1, -1);
        // If no point of the link is found, the window is closed so that trigger returns. The test
        // then fails on the next checks instead of hanging.
        QTimer::singleShot(0, [&] {
            modale = QApplication::activeModalWidget() == FicheAPropos;
            point = PointDuLien(FicheAPropos->Panel1, cible);
            if (point.x() >= 0)
                QTest::mouseClick(FicheAPropos->Panel1, Qt::LeftButton, {}, point);
            else
                FicheAPropos->close();
        });
        // trigger blocks in the modal loop until the window closes.
        Controle<QAction>(*FichePrincipale, "Aproposde1")->trigger(); // returns when the window is closed

        QVERIFY(modale);
        QVERIFY2(point.x() >= 0, "link not found on the panel");
        QVERIFY(!FicheAPropos->isVisible());
        // Exactly one link is opened per click, and the about window is hidden afterwards.
        QCOMPARE(m_liens->Liens.size(), 1);
        const QUrl lien = m_liens->Liens.first();
        QCOMPARE(lien.scheme(), schema);
        QCOMPARE(lien.path(), chemin);
        // FullyDecoded turns the percent-encoded spaces of the subject back into spaces.
        QCOMPARE(QUrlQuery(lien).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), sujet);
    }

    void clicsAPropos_data()
    {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<bool>("ferme");
        QTest::newRow("panel text") << "panneau" << true;
        QTest::newRow("caption bar") << "legende" << true;
        QTest::newRow("Fermer button") << "bouton" << true;
        QTest::newRow("picture") << "image" << false;
    }

    // Clicks the panel text at (147, 250), the caption strip at (250, 12), the Fermer button, or
    // the picture. Only the picture leaves the window open, and no click opens a link.
    void clicsAPropos()
    {
        QFETCH(QString, cible);
        QFETCH(bool, ferme);
        CreerFenetres();
        FicheAPropos->show();
        QVERIFY(QTest::qWaitForWindowExposed(FicheAPropos));
        if (cible == QLatin1String("panneau"))
            QTest::mouseClick(FicheAPropos->Panel1, Qt::LeftButton, {}, QPoint(147, 250));
        else if (cible == QLatin1String("legende"))
            QTest::mouseClick(FicheAPropos->Panel1, Qt::LeftButton, {}, QPoint(250, 12));
        else if (cible == QLatin1String("bouton"))
            QTest::mouseClick(FicheAPropos->BtnFermer, Qt::LeftButton);
        else
            QTest::mouseClick(FicheAPropos->Image2, Qt::LeftButton);
        QCOMPARE(FicheAPropos->isVisible(), !ferme);
        QVERIFY(m_liens->Liens.isEmpty());
        // The pointer stays set, so the same window can be shown again later.
        QVERIFY(FicheAPropos); // hidden, kept for the next time
    }

    // Escape does not close the window (only a click or "Fermer" does); the
    // space bar on the focused "Fermer" button does.
    void clavierAPropos()
    {
        CreerFenetres();
        FichePrincipale->show();
        bool ouverteApresEchap = false;
        QTimer::singleShot(0, [&] {
            QWidget *focus = QApplication::focusWidget();
            // Escape goes to the widget that has focus in the about window, or to the window
            // itself when the focus lies elsewhere.
            QTest::keyClick(focus && focus->window() == FicheAPropos ? focus : FicheAPropos, Qt::Key_Escape);
            // Read before the space bar is sent, because that key press closes the window.
            ouverteApresEchap = FicheAPropos->isVisible();
            FicheAPropos->BtnFermer->setFocus();
            QTest::keyClick(FicheAPropos->BtnFermer, Qt::Key_Space);
        });
        Controle<QAction>(*FichePrincipale, "Aproposde1")->trigger(); // returns when the window is closed
        QVERIFY(ouverteApresEchap);
        QVERIFY(!FicheAPropos->isVisible());
        QVERIFY(m_liens->Liens.isEmpty());
    }

    // ------------------------------------------------------------ main window's pictures and focus

    void iconesFichePrincipale()
    {
        // Every tab of OngletsGeneral, the first tab of OngletsBilan, the listed actions and the
        // window itself must have an icon. N1 and the two top-level menus must not.
        CreerFenetres();
        QTabWidget *onglets = Controle<QTabWidget>(*FichePrincipale, "OngletsGeneral");
        for (int i = 0; i < onglets->count(); ++i)
            QVERIFY(!onglets->tabIcon(i).isNull());
        QVERIFY(!Controle<QTabWidget>(*FichePrincipale, "OngletsBilan")->tabIcon(0).isNull());
        for (QAction *action :
             {Controle<QAction>(*FichePrincipale, "RechargerlabasedeVemraAdministrator1"),
              Controle<QAction>(*FichePrincipale, "Quitter1"), Controle<QAction>(*FichePrincipale, "Aproposde1"),
              Controle<QAction>(*FichePrincipale, "PopupCopier"),
              Controle<QAction>(*FichePrincipale, "Cliquerdroitsurungroupeprimaire1"),
              Controle<QAction>(*FichePrincipale, "Copierlesdonnesdesgroupessecondaires1")})
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
        QVERIFY(Controle<QAction>(*FichePrincipale, "N1")->icon().isNull());
        QVERIFY(Controle<QMenu>(*FichePrincipale, "Gnral1")->menuAction()->icon().isNull());
        QVERIFY(Controle<QMenu>(*FichePrincipale, "Aide1")->menuAction()->icon().isNull());
        QVERIFY(!FichePrincipale->windowIcon().isNull());
    }

    // The focus highlighter must follow the focused control, cover its rectangle and let clicks
    // through. It must also leave a control whose tab page is put away.
    void surlignageFocus()
    {
        CreerFenetres();
        FichePrincipale->show();
        // Waits for activation first, so that the setFocus calls below produce real focus changes.
        QVERIFY(QTest::qWaitForWindowActive(FichePrincipale));
        TSurlignageFocus *surlignage = Controle<TSurlignageFocus>(*FichePrincipale, "AdvFocusHelper1");
        QCOMPARE(surlignage->Opacite, 230);

        Controle<QPlainTextEdit>(*FichePrincipale, "MJournal")->setFocus();
        // The highlighter follows later, through the event loop, so QTRY polls until its target
        // changes.
        QTRY_COMPARE(surlignage->Cible(),
                     static_cast<QWidget *>(Controle<QPlainTextEdit>(*FichePrincipale, "MJournal")));
        QVERIFY(surlignage->isVisible());
        // The control's rectangle is mapped into the main window's coordinates so it can be
        // compared with the highlighter's geometry.
        const QRect journal(
            Controle<QPlainTextEdit>(*FichePrincipale, "MJournal")->mapTo(FichePrincipale, QPoint(0, 0)),
            Controle<QPlainTextEdit>(*FichePrincipale, "MJournal")->size());
        QVERIFY(surlignage->geometry().contains(journal));
        // Clicks on the marked control must go through the highlighter to the control below.
        QVERIFY(surlignage->testAttribute(Qt::WA_TransparentForMouseEvents));

        Controle<QTreeWidget>(*FichePrincipale, "Arbre")->setFocus();
        QTRY_COMPARE(surlignage->Cible(), static_cast<QWidget *>(Controle<QTreeWidget>(*FichePrincipale, "Arbre")));
        const QRect arbre(Controle<QTreeWidget>(*FichePrincipale, "Arbre")->mapTo(FichePrincipale, QPoint(0, 0)),
                          Controle<QTreeWidget>(*FichePrincipale, "Arbre")->size());
        QVERIFY(surlignage->geometry().contains(arbre));
        // The highlighter has left the log entirely, so it does not just grow to cover both
        // controls.
        QVERIFY(!surlignage->geometry().contains(journal));

        // The marked control's page is put away: the mark leaves it, for the control
        // that has the focus now if there is one.
        Controle<QTabWidget>(*FichePrincipale, "OngletsGeneral")
            ->setCurrentWidget(Controle<QWidget>(*FichePrincipale, "OngletConfiguration"));
        QTRY_VERIFY(surlignage->Cible() != Controle<QTreeWidget>(*FichePrincipale, "Arbre"));
        // The highlighter may be hidden when no visible control has the focus. When it is shown,
        // it must cover a visible target.
        if (surlignage->isVisible()) {
            QWidget *cible = surlignage->Cible();
            QVERIFY(cible && cible->isVisible());
            QVERIFY(surlignage->geometry().contains(QRect(cible->mapTo(FichePrincipale, QPoint(0, 0)), cible->size())));
        }
    }

    // ------------------------------------------------------------ circular indicator

    void progressionCirculaire()
    {
        // The timer starts at construction with a 100 ms interval. It is stopped here so that only
        // the manual Avancer calls move the indicator.
        TProgressionCirculaire indicateur;
        QVERIFY(indicateur.Minuterie()->isActive());
        QCOMPARE(indicateur.Minuterie()->interval(), 100);
        indicateur.Minuterie()->stop();
        for (int i = 0; i < 4; ++i)
            indicateur.Avancer();
        // Four steps from position 0 lead to position 4.
        QCOMPARE(indicateur.Position(), 4);
        // Each segment has its own colour: the current one, the one just before it, and one three
        // steps back. A segment ahead of the position is grey.
        QCOMPARE(indicateur.CouleurSegment(4), QColor(251, 171, 23));
        QCOMPARE(indicateur.CouleurSegment(3), QColor(30, 139, 225));
        QCOMPARE(indicateur.CouleurSegment(1), QColor(128, 0, 64));
        QCOMPARE(indicateur.CouleurSegment(5), QColor(192, 192, 192));
        // A full round starts again from the top.
        for (int i = 4; i < TProgressionCirculaire::NombreSegments; ++i)
            indicateur.Avancer();
        QCOMPARE(indicateur.Position(), 0);
        QCOMPARE(indicateur.CouleurSegment(TProgressionCirculaire::NombreSegments - 1), QColor(192, 192, 192));
    }
};

// Builds the application and runs every private slot in turn, with init before each slot and
// cleanup after it.
QTEST_MAIN(TestFenetresSecondaires)
#include "test_fenetres_secondaires.moc"
