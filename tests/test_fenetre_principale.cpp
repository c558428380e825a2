// The main window on a first run, its context menu, and the general error handler.

#include "accounts/NoeudsArbre.h"
#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/UnitFichePrincipale.h"
#include "fondations/BoiteMessage.h"
#include "fondations/Erreurs.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// Each test gets a fresh window over a new, empty program folder, with messages captured instead
// of shown. init sets this up and cleanup undoes it.
class TestFenetrePrincipale : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void premierLancement();
    void menuContextuel_data();
    void menuContextuel();
    void elementIndicationNeFaitRien();
    void quitterFermeLaFenetre();
    void gestionnaireGeneralErreurs();

private:
    // Held by pointer so init can make a new folder for each test and cleanup can drop it after
    // the window that uses it.
    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<TFichePrincipale> m_fiche;
    // Text of every message the program would have shown, collected by the hook init installs.
    QStringList m_messages;
};

// The folder must be imposed and the hook installed before the window is built. Its construction
// then already uses the empty folder, and any message it raises lands in m_messages.
void TestFenetrePrincipale::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    DossierProgrammeImpose = m_dossier->path();
    InterceptionMessages([this](const QString &, const QString &texte) { m_messages << texte; });
    m_fiche = std::make_unique<TFichePrincipale>();
}

void TestFenetrePrincipale::cleanup()
{
    // The window goes first, while the folder and hook it may still use are in place; the folder
    // is removed last.
    m_fiche.reset();
    InterceptionMessages(nullptr);
    DossierProgrammeImpose.clear();
    m_dossier.reset();
    m_messages.clear();
}

void TestFenetrePrincipale::premierLancement()
{
    // An empty folder means an empty base: the title reports 0 users and the root has no children.
    QCOMPARE(m_fiche->windowTitle(), QStringLiteral(":: Tramelo :: 0 utilisateur(s) dans la base de Vemra Administrator"));
    QCOMPARE(m_fiche->Arbre->topLevelItemCount(), 1);
    QCOMPARE(m_fiche->Arbre->topLevelItem(0), NoeudRacine);
    QCOMPARE(NoeudRacine->text(0), QStringLiteral("Utilisateurs"));
    QCOMPARE(NoeudRacine->childCount(), 0);
    QCOMPARE(DonneesNoeud(NoeudRacine), nullptr);
    QVERIFY(m_fiche->MJournal->document()->isEmpty());
    QVERIFY(m_fiche->MCSV->document()->isEmpty());
    QCOMPARE(m_fiche->OngletsGeneral->currentWidget(), m_fiche->OngletBaseDesUtilisateurs);
    QCOMPARE(m_fiche->OngletsBilan->currentWidget(), m_fiche->OngletJournal);
    QVERIFY(!m_fiche->MJournal->isReadOnly());
    QVERIFY(!m_fiche->MCSV->isReadOnly());
    QCOMPARE(m_fiche->OngletsGeneral->count(), 3);
    QCOMPARE(m_fiche->OngletsGeneral->tabText(0), QStringLiteral("Base des utilisateurs de Vemra Administrator "));
    QCOMPARE(m_fiche->OngletsGeneral->tabText(1), QStringLiteral("Export IACA (fichier texte tabulé CSV)"));
    QCOMPARE(m_fiche->OngletsGeneral->tabText(2), QStringLiteral("Configuration"));
    QCOMPARE(m_fiche->OngletsBilan->tabText(0), QStringLiteral("Journal"));
    QVERIFY(m_messages.isEmpty());
    // Every control can be found by its name.
    for (const char *nom : {"ProgressBar", "Arbre", "MJournal", "MCSV", "OngletConfiguration", "PopupArbre",
                            "PopupCopier", "RechargerlabasedeVemraAdministrator1", "Quitter1", "Aproposde1"})
        QVERIFY2(m_fiche->findChild<QObject *>(QLatin1String(nom)), nom);
}

// niveau is the depth of the selected node: 0 for the root, -1 for no selection. The hint item
// shows only at the root or with nothing selected, and group copy only on group nodes.
void TestFenetrePrincipale::menuContextuel_data()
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

void TestFenetrePrincipale::menuContextuel()
{
    QFETCH(int, niveau);
    QFETCH(bool, copier);
    QFETCH(bool, indication);
    QFETCH(bool, copierGroupes);
    QTreeWidgetItem *noeud = NoeudRacine;
    // Builds a chain of three nodes under the root, one per level, then climbs back from the
    // deepest until it reaches the wanted level.
    for (int n = 1; n <= 3; ++n)
        noeud = new QTreeWidgetItem(noeud, QStringList{QStringLiteral("niveau %1").arg(n)});
    while (niveau >= 0 && NiveauNoeud(noeud) > niveau)
        noeud = noeud->parent();
    // -1 clears the selection, so the handler sees no current item.
    m_fiche->Arbre->setCurrentItem(niveau >= 0 ? noeud : nullptr);

    m_fiche->PopupArbrePopup();
    QCOMPARE(m_fiche->PopupCopier->isVisible(), copier);
    QCOMPARE(m_fiche->Cliquerdroitsurungroupeprimaire1->isVisible(), indication);
    QCOMPARE(m_fiche->Copierlesdonnesdesgroupessecondaires1->isVisible(), copierGroupes);
}

// The hint item only informs: triggering it leaves the log, the selection and the messages
// unchanged.
void TestFenetrePrincipale::elementIndicationNeFaitRien()
{
    m_fiche->Arbre->setCurrentItem(NoeudRacine);
    m_fiche->Cliquerdroitsurungroupeprimaire1->trigger();
    QVERIFY(m_fiche->MJournal->document()->isEmpty());
    QCOMPARE(m_fiche->Arbre->currentItem(), NoeudRacine);
    QVERIFY(m_messages.isEmpty());
}

void TestFenetrePrincipale::quitterFermeLaFenetre()
{
    m_fiche->show();
    QVERIFY(m_fiche->isVisible());
    m_fiche->Quitter1->trigger();
    QVERIFY(!m_fiche->isVisible());
}

// An object whose event handler fails, as a handler of the program may.
class TObjetEnErreur : public QObject
{
public:
    // Only the User event throws; any other event goes to QObject, so the object stays usable.
    bool event(QEvent *evenement) override
    {
        if (evenement->type() == QEvent::User)
            throw ErreurTramelo(QStringLiteral("Le fichier est illisible."));
        return QObject::event(evenement);
    }
};

// The TApplication running the test must catch the exception thrown inside the handler, pass its
// text on as exactly one message, and make sendEvent return false.
void TestFenetrePrincipale::gestionnaireGeneralErreurs()
{
    // The handler under test belongs to TApplication, so the test needs main to have built one.
    auto *application = dynamic_cast<TApplication *>(QCoreApplication::instance());
    QVERIFY(application);
    TObjetEnErreur objet;
    QEvent evenement(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&objet, &evenement), false);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Le fichier est illisible.")});
    // The program goes on: the window still answers.
    m_fiche->TitreAppli();
    QVERIFY(m_fiche->windowTitle().startsWith(QStringLiteral(":: Tramelo ::")));
}

// A hand-written main builds TApplication instead of the application a QTest main macro would
// make, so the general error handler is in place for every test.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestFenetrePrincipale test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fenetre_principale.moc"
