// The main window on a first run, the account base in its tree, its context menu,
// and the general error handler.

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/Erreurs.h"
#include "shell/Application.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/ImagesArbre.h"
#include "shell/NoeudsArbre.h"
#include "support/ArbreComptes.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"
#include "support/RemplacementsFenetres.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace Support;

// QtTest case for the main window. QtTest runs init before and cleanup after every test function,
// so each slot below starts with its own freshly started test window and must not rely on what an
// earlier slot left behind.
class TestFichePrincipale : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void premierLancement();
    void baseDesComptes();
    // Data function: QtTest runs menuContextuel once for each row added here and fetches the
    // columns by name.
    void menuContextuel_data();
    void menuContextuel();
    void elementIndicationNeFaitRien();
    void quitterFermeLaFenetre();
    void gestionnaireGeneralErreurs();
    void tailleFenetre_data();
    void tailleFenetre();
    void formeMemorisee();
    void menuJournalEnFrancais();
    void textesDeQtEnFrancais_data();
    void textesDeQtEnFrancais();

private:
    // Dereferences m_fenetre, so it works only between init and cleanup. The window it returns
    // changes whenever a test calls Demarrer again.
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }

    // Owned test window, replaced in init and destroyed in cleanup. Tests read from it the main
    // window and the texts the program reported.
    std::unique_ptr<TFenetreTest> m_fenetre;
};

// A failed QVERIFY here returns from init, and QtTest then fails the test function without running
// it, so no slot ever works on an invalid test window.
void TestFichePrincipale::init()
{
    m_fenetre = std::make_unique<TFenetreTest>();
    QVERIFY(m_fenetre->Valide());
    // Started only after the validity check, so every test function begins with a main window
    // already built.
    m_fenetre->Demarrer();
}

void TestFichePrincipale::cleanup()
{
    // Destroying the test window here ends the main window before the next init builds another.
    m_fenetre.reset();
}

// No settings are written beforehand, so the window starts with an empty base: the caption counts
// 0 users, the tree holds only its root, the panes are empty and editable, the base and journal
// pages are current, and nothing is reported.
void TestFichePrincipale::premierLancement()
{
    QCOMPARE(Fiche().windowTitle(),
             QStringLiteral(":: Tramelo :: 0 utilisateur(s) dans la base de Vemra Administrator"));
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->topLevelItemCount(), 1);
    // The tree's only top item is the shared NoeudRacine itself, so code that reaches the root
    // through that global works on this window's tree.
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->topLevelItem(0), NoeudRacine);
    QCOMPARE(NoeudRacine->text(0), QStringLiteral("Utilisateurs"));
    QCOMPARE(NoeudRacine->childCount(), 0);
    // The root carries no record, unlike the nodes built from a base.
    QCOMPARE(DonneesNoeud(NoeudRacine), nullptr);
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MJournal")->document()->isEmpty());
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->isEmpty());
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->currentWidget(),
             Controle<QWidget>(Fiche(), "OngletBaseDesUtilisateurs"));
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsBilan")->currentWidget(),
             Controle<QWidget>(Fiche(), "OngletJournal"));
    QVERIFY(!Controle<QPlainTextEdit>(Fiche(), "MJournal")->isReadOnly());
    QVERIFY(!Controle<QPlainTextEdit>(Fiche(), "MCSV")->isReadOnly());
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->count(), 3);
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->tabText(0),
             QStringLiteral("Base des utilisateurs de Vemra Administrator "));
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->tabText(1),
             QStringLiteral("Export IACA (fichier texte tabulé CSV)"));
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->tabText(2), QStringLiteral("Configuration"));
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsBilan")->tabText(0), QStringLiteral("Journal"));
    QVERIFY(m_fenetre->Textes().isEmpty());
    // Every control can be found by its name.
    for (const char *nom : {"ProgressBar", "Arbre", "MJournal", "MCSV", "OngletConfiguration", "PopupArbre",
                            "PopupCopier", "RechargerlabasedeVemraAdministrator1", "Quitter1", "Aproposde1"})
        QVERIFY2(Fiche().findChild<QObject *>(QLatin1String(nom)), nom);
}

// The main window at start-up with a configured base, then reloaded after the base
// file is gone.
void TestFichePrincipale::baseDesComptes()
{
    // The window of init() goes first: the tree's root belongs to one window at a time.
    m_fenetre->Fermer();
    // The base is copied into the test window's own folder, so deleting it later leaves the data
    // file untouched.
    const QString base = m_fenetre->Chemin(QStringLiteral("base.xml"));
    QVERIFY(QFile::copy(Donnee(QStringLiteral("accounts/comptes.xml")), base));
    // Settings are reset to defaults, the base path is set, and the result is written, so the
    // window built below reads that path when it starts.
    InitialiserReglages();
    FichierBaseUtilisateurs = base;
    EcrireConfiguration();

    {
        // Built directly rather than through m_fenetre, in its own block, so the check after the
        // block sees the effect of its destruction.
        TFichePrincipale fiche;
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 7 utilisateur(s) dans la base de Vemra Administrator"));
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItemCount(), 1);
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItem(0), NoeudRacine);
        QCOMPARE(NoeudRacine->text(0), QStringLiteral("Utilisateurs"));
        QCOMPARE(ImageNoeud(NoeudRacine), int(ImageDossier));
        // Dessin's newline count and VerifierStructure check the shape of the tree built from the
        // copied base.
        QCOMPARE(Dessin(NoeudRacine).count(QLatin1Char('\n')), 3 + 4 + 7);
        VerifierStructure(NoeudRacine);

        // A node two levels down is selected, so the reload must clear a selection whose node it
        // removes.
        Controle<QTreeWidget>(fiche, "Arbre")->setCurrentItem(NoeudRacine->child(0)->child(0));
        QVERIFY(QFile::remove(base));
        // The first reload goes through the menu action and the second calls the slot directly, so
        // both routes are covered.
        Controle<QAction>(fiche, "RechargerlabasedeVemraAdministrator1")->trigger();
        // With the file gone, the reload frees every record and empties the root, while the root
        // itself stays the tree's only top item.
        QCOMPARE(EnregistrementsVivants(), 0);
        QCOMPARE(NoeudRacine->childCount(), 0);
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItemCount(), 1);
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 0 utilisateur(s) dans la base de Vemra Administrator"));

        // The base comes back: a reload shows it again.
        QVERIFY(QFile::copy(Donnee(QStringLiteral("accounts/textes.xml")), base));
        fiche.RechargerlabasedeVemraAdministrator1Click();
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 4 utilisateur(s) dans la base de Vemra Administrator"));
        // The count of live records, 6, differs from the 4 users counted in the caption for this
        // base.
        QCOMPARE(EnregistrementsVivants(), 6);
        VerifierStructure(NoeudRacine);
    }
    // The window frees the records of its tree when it goes.
    QCOMPARE(EnregistrementsVivants(), 0);
}

// niveau is the depth of the selected node, from 0 for the root to 3 for a user, and -1 means no
// selection. The three booleans say which menu entries must be visible.
void TestFichePrincipale::menuContextuel_data()
{
    QTest::addColumn<int>("niveau");
    QTest::addColumn<bool>("copier");
    QTest::addColumn<bool>("indication");
    QTest::addColumn<bool>("copierGroupes");
    QTest::newRow("root") << 0 << false << true << false;
    QTest::newRow("primary group") << 1 << true << false << true;
    QTest::newRow("secondary group") << 2 << true << false << true;
    QTest::newRow("user") << 3 << true << false << false;
    QTest::newRow("no selection") << -1 << false << true << false;
}

// Builds one node at each depth from 1 to 3 under the root, then walks up from the deepest node to
// the depth asked. For niveau 2 it starts at the depth-3 node, finds NiveauNoeud 3 > 2, moves to
// its parent and stops. For -1 the loop does not run and the selection is cleared.
void TestFichePrincipale::menuContextuel()
{
    QFETCH(int, niveau);
    QFETCH(bool, copier);
    QFETCH(bool, indication);
    QFETCH(bool, copierGroupes);
    QTreeWidgetItem *noeud = NoeudRacine;
    for (int n = 1; n <= 3; ++n)
        noeud = new QTreeWidgetItem(noeud, QStringList{QStringLiteral("niveau %1").arg(n)});
    while (niveau >= 0 && NiveauNoeud(noeud) > niveau)
        noeud = noeud->parent();
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(niveau >= 0 ? noeud : nullptr);

    // The popup handler is called without opening the menu. QAction::isVisible reads the action's
    // visible property, so the checks hold whether or not a menu is on screen.
    Fiche().PopupArbrePopup();
    QCOMPARE(Controle<QAction>(Fiche(), "PopupCopier")->isVisible(), copier);
    QCOMPARE(Controle<QAction>(Fiche(), "Cliquerdroitsurungroupeprimaire1")->isVisible(), indication);
    QCOMPARE(Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->isVisible(), copierGroupes);
}

// Triggering the hint entry with the root selected changes nothing: the journal stays empty, the
// selection is kept and no text is reported.
void TestFichePrincipale::elementIndicationNeFaitRien()
{
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(NoeudRacine);
    Controle<QAction>(Fiche(), "Cliquerdroitsurungroupeprimaire1")->trigger();
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MJournal")->document()->isEmpty());
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->currentItem(), NoeudRacine);
    QVERIFY(m_fenetre->Textes().isEmpty());
}

void TestFichePrincipale::quitterFermeLaFenetre()
{
    Fiche().show();
    QVERIFY(Fiche().isVisible());
    // Triggering the quit action hides the window that was shown just before.
    Controle<QAction>(Fiche(), "Quitter1")->trigger();
    QVERIFY(!Fiche().isVisible());
}

// An object whose event handler fails, as a handler of the program may.
class TObjetEnErreur : public QObject
{
public:
    // Only QEvent::User throws. Every other event goes to QObject::event, so the object otherwise
    // behaves normally.
    bool event(QEvent *evenement) override
    {
        if (evenement->type() == QEvent::User)
            throw ErreurTramelo(QStringLiteral("Le fichier est illisible."));
        return QObject::event(evenement);
    }
};

// An exception thrown during event delivery must come back through the application: sendEvent
// returns false, and the message text is reported exactly once through the test window.
void TestFichePrincipale::gestionnaireGeneralErreurs()
{
    // main builds a TApplication, and the cast checks that the running instance is of that type.
    auto *application = dynamic_cast<TApplication *>(QCoreApplication::instance());
    QVERIFY(application);
    TObjetEnErreur objet;
    QEvent evenement(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&objet, &evenement), false);
    QCOMPARE(m_fenetre->Textes(), QStringList{QStringLiteral("Le fichier est illisible.")});
    // The program goes on: the window still answers.
    Fiche().TitreAppli();
    QVERIFY(Fiche().windowTitle().startsWith(QStringLiteral(":: Tramelo ::")));
}

// Two style keys known to QStyleFactory, so the size checks must hold for each style's own margins
// and frames.
void TestFichePrincipale::tailleFenetre_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << QStringLiteral("fusion");
    QTest::newRow("Windows") << QStringLiteral("windows");
}

// Whatever the style, the client area is 752 x 544 and the window, centred,
// lies on an 800 x 600 screen; the settings page shows whole.
void TestFichePrincipale::tailleFenetre()
{
    QFETCH(QString, style);
    // The window from init is closed first, so the one started below is built under this row's
    // style.
    m_fenetre->Fermer();
    // Held for the whole function, so the style stays in force while the window is measured.
    const TStyleApplication styleDuTest(style);
    QVERIFY(styleDuTest.Valide());
    m_fenetre->Demarrer();
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(Fiche(), "OngletConfiguration"));
    Fiche().show();
    // Waiting until the window is exposed lets layout and placement finish before any geometry is
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));

    QCOMPARE(Fiche().centralWidget()->size(), QSize(752, 544));
    const QRect ecran = Fiche().screen()->availableGeometry();
    // The 800 x 600 screen comes from the configuration file that main writes for the offscreen
    // platform.
    QCOMPARE(Fiche().screen()->geometry().size(), QSize(800, 600));
    const QRect cadre = Fiche().frameGeometry();
    QVERIFY2(ecran.contains(cadre), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(cadre.x()).arg(cadre.y())
                                                   .arg(cadre.width()).arg(cadre.height())));
    // Centred horizontally: the gap left of the frame equals the gap right of it within 1 pixel,
    // where QRect::right is left plus width minus 1. On a screen from 0 to 799, a 770-wide frame
    // at 15 ends at 784 and leaves 15 on each side.
    QVERIFY(qAbs(cadre.left() - ecran.left() - (ecran.right() - cadre.right())) <= 1);
    QVERIFY(qAbs(cadre.top() - ecran.top() - (ecran.bottom() - cadre.bottom())) <= 1);

    auto *defilement = Controle<QWidget>(Fiche(), "OngletConfiguration")
                           ->findChild<QScrollArea *>(QStringLiteral("DefilementConfiguration"));
    QVERIFY(defilement);
    // Neither scroll bar is shown, so the whole settings page fits in the viewport.
    QVERIFY(!defilement->verticalScrollBar()->isVisible());
    QVERIFY(!defilement->horizontalScrollBar()->isVisible());
    QVERIFY(Controle<QPushButton>(Fiche(), "BtnAppliquer")->isVisible());
    // The apply button's rectangle in the viewport's coordinates, so it can be tested against the
    // viewport's own rect.
    const QRect bouton(Controle<QPushButton>(Fiche(), "BtnAppliquer")->mapTo(defilement->viewport(), QPoint(0, 0)),
                       Controle<QPushButton>(Fiche(), "BtnAppliquer")->size());
    QVERIFY(defilement->viewport()->rect().contains(bouton));

    // The user may still make the window larger.
    Fiche().resize(Fiche().width() + 100, Fiche().height() + 100);
    // All 100 extra pixels in each direction go to the central widget: 752 + 100 and 544 + 100.
    // QTRY waits because the resize is applied through events.
    QTRY_COMPARE(Fiche().centralWidget()->size(), QSize(852, 644));
}

// Size, position and splitter come back at the next start; a position no screen
// shows any more is dropped for the centre of the screen, the size kept.
void TestFichePrincipale::formeMemorisee()
{
    // Shown and exposed first, so resize and move act on a placed window.
    Fiche().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    Fiche().resize(700, 480);
    Fiche().move(30, 20);
    Controle<QSplitter>(Fiche(), "Splitter1")->setSizes({330, 370});
    // QTRY waits for the splitter to settle on its new sizes before the window is closed.
    QTRY_COMPARE(Controle<QSplitter>(Fiche(), "Splitter1")->sizes().value(0), 330);
    // Closing is the step that must save the shape, since the next start reads it back.
    QVERIFY(Fiche().close());

    // Demarrer returns the new window, which is shown at once.
    m_fenetre->Demarrer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    QCOMPARE(Fiche().size(), QSize(700, 480));
    QCOMPARE(Fiche().pos(), QPoint(30, 20));
    QCOMPARE(Controle<QSplitter>(Fiche(), "Splitter1")->sizes().value(0), 330);
    m_fenetre->Fermer();

    // Writes a position far off the 800 x 600 screen straight into the application's user-scope
    // INI settings, under the key the position is read from.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tramelo"), QStringLiteral("Tramelo"))
        .setValue(QStringLiteral("FenetrePrincipale/Position"), QPoint(5000, -3000));
    m_fenetre->Demarrer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    QCOMPARE(Fiche().size(), QSize(700, 480));
    const QRect ecran = Fiche().screen()->availableGeometry();
    QVERIFY(ecran.contains(Fiche().frameGeometry()));
    // The window is placed centred horizontally within 1 pixel, with its saved size kept.
    QVERIFY(qAbs(Fiche().frameGeometry().center().x() - ecran.center().x()) <= 1);
}

// Qt's own texts are French: the journal's context menu.
void TestFichePrincipale::menuJournalEnFrancais()
{
    // createStandardContextMenu gives the caller ownership of a new menu, and the unique_ptr
    // deletes it when the function ends.
    const std::unique_ptr<QMenu> menu(Controle<QPlainTextEdit>(Fiche(), "MJournal")->createStandardContextMenu());
    QStringList textes;
    for (const QAction *action : menu->actions()) {
        // Separators are skipped. Each remaining text is cut at its tab, which leads a shortcut,
        // and has its mnemonic marker removed, so "Co&pier\tCtrl+C" becomes "Copier".
        if (!action->isSeparator())
            textes << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    QCOMPARE(textes, (QStringList{QStringLiteral("Annuler"), QStringLiteral("Rétablir"), QStringLiteral("Couper"),
                                  QStringLiteral("Copier"), QStringLiteral("Coller"), QStringLiteral("Supprimer"),
                                  QStringLiteral("Tout sélectionner")}));
}

// Each row is a Qt translation context and source text, with the French that the installed
// translations must give through QCoreApplication::translate.
void TestFichePrincipale::textesDeQtEnFrancais_data()
{
    QTest::addColumn<QByteArray>("contexte");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("francais");
    QTest::newRow("file not found") << QByteArray("QFileDialog")
                                    << QByteArray("%1\nFile not found.\nPlease verify the correct file name was given.")
                                    << QStringLiteral("%1\nFichier introuvable.\nVeuillez vérifier que le nom du fichier est correct.");
    QTest::newRow("look in") << QByteArray("QFileDialog") << QByteArray("Look in:") << QStringLiteral("Voir dans :");
    QTest::newRow("cancel") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << QStringLiteral("Annuler");
}

// ... and the file dialog's.
void TestFichePrincipale::textesDeQtEnFrancais()
{
    QFETCH(QByteArray, contexte);
    QFETCH(QByteArray, source);
    QFETCH(QString, francais);
    QCOMPARE(QCoreApplication::translate(contexte.constData(), source.constData()), francais);
}

// An 800 x 600 screen for the offscreen platform (it has 800 x 800 otherwise).
static void EcranDe800Sur600(const QString &dossier)
{
    // Only the offscreen platform reads this screen file. Under any other platform the real
    // screens are used.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString chemin = QDir(dossier).filePath(QStringLiteral("ecran.json"));
    QFile fichier(chemin);
    // If the file cannot be written, the platform setting is left as it was and the default
    // offscreen screen is used.
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    // Describes a single screen at 0,0, 800 x 600, at 96 dpi with a device pixel ratio of 1.
    fichier.write(R"({"windowFrameMargins": true, "screens": [{"name": "Ecran", "x": 0, "y": 0, "width": 800,
                     "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    fichier.close();
    // The platform plugin reads its settings when the application object is built, so this must
    // run before TApplication exists.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(chemin));
}

int main(int argc, char *argv[])
{
    // The folder, and the screen file in it, must outlive the application; QTemporaryDir removes
    // it when main returns.
    const QTemporaryDir dossierEcran;
    EcranDe800Sur600(dossierEcran.path());
    TApplication application(argc, argv);
    TestFichePrincipale test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fiche_principale.moc"
