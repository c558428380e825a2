// The main window on a first run, the account base in its tree, its context menu,
// and the general error handler.

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/ImagesArbre.h"
#include "accounts/NoeudsArbre.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/UnitFichePrincipale.h"
#include "fondations/BoiteMessage.h"
#include "fondations/Erreurs.h"
#include "support/ArbreComptes.h"
#include "support/Controles.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace Support;

namespace {

QString Donnees(const QString &fichier)
{
    return QStringLiteral(TRAMELO_TEST_DATA "/accounts/") + fichier;
}

} // namespace

class TestFichePrincipale : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void premierLancement();
    void baseDesComptes();
    void menuContextuel_data();
    void menuContextuel();
    void elementIndicationNeFaitRien();
    void quitterFermeLaFenetre();
    void gestionnaireGeneralErreurs();
    void tailleFenetre_data();
    void tailleFenetre();
    void menuJournalEnFrancais();
    void textesDeQtEnFrancais_data();
    void textesDeQtEnFrancais();

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<TFichePrincipale> m_fiche;
    QStringList m_messages;
    QString m_styleInitial = QApplication::style()->name();
};

void TestFichePrincipale::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    DossierProgrammeImpose = m_dossier->path();
    InterceptionMessages([this](const QString &, const QString &texte) { m_messages << texte; });
    m_fiche = std::make_unique<TFichePrincipale>();
}

void TestFichePrincipale::cleanup()
{
    m_fiche.reset();
    QApplication::setStyle(QStyleFactory::create(m_styleInitial));
    InterceptionMessages(nullptr);
    DossierProgrammeImpose.clear();
    m_dossier.reset();
    m_messages.clear();
}

void TestFichePrincipale::premierLancement()
{
    QCOMPARE(m_fiche->windowTitle(), QStringLiteral(":: Tramelo :: 0 utilisateur(s) dans la base de Vemra Administrator"));
    QCOMPARE(Controle<QTreeWidget>(*m_fiche, "Arbre")->topLevelItemCount(), 1);
    QCOMPARE(Controle<QTreeWidget>(*m_fiche, "Arbre")->topLevelItem(0), NoeudRacine);
    QCOMPARE(NoeudRacine->text(0), QStringLiteral("Utilisateurs"));
    QCOMPARE(NoeudRacine->childCount(), 0);
    QCOMPARE(DonneesNoeud(NoeudRacine), nullptr);
    QVERIFY(Controle<QPlainTextEdit>(*m_fiche, "MJournal")->document()->isEmpty());
    QVERIFY(Controle<QPlainTextEdit>(*m_fiche, "MCSV")->document()->isEmpty());
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsGeneral")->currentWidget(),
             Controle<QWidget>(*m_fiche, "OngletBaseDesUtilisateurs"));
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsBilan")->currentWidget(),
             Controle<QWidget>(*m_fiche, "OngletJournal"));
    QVERIFY(!Controle<QPlainTextEdit>(*m_fiche, "MJournal")->isReadOnly());
    QVERIFY(!Controle<QPlainTextEdit>(*m_fiche, "MCSV")->isReadOnly());
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsGeneral")->count(), 3);
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsGeneral")->tabText(0),
             QStringLiteral("Base des utilisateurs de Vemra Administrator "));
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsGeneral")->tabText(1),
             QStringLiteral("Export IACA (fichier texte tabulé CSV)"));
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsGeneral")->tabText(2), QStringLiteral("Configuration"));
    QCOMPARE(Controle<QTabWidget>(*m_fiche, "OngletsBilan")->tabText(0), QStringLiteral("Journal"));
    QVERIFY(m_messages.isEmpty());
    // Every control can be found by its name.
    for (const char *nom : {"ProgressBar", "Arbre", "MJournal", "MCSV", "OngletConfiguration", "PopupArbre",
                            "PopupCopier", "RechargerlabasedeVemraAdministrator1", "Quitter1", "Aproposde1"})
        QVERIFY2(m_fiche->findChild<QObject *>(QLatin1String(nom)), nom);
}

// The main window at start-up with a configured base, then reloaded after the base
// file is gone.
void TestFichePrincipale::baseDesComptes()
{
    // The window of init() goes first: the tree's root belongs to one window at a time.
    m_fiche.reset();
    const QString base = m_dossier->filePath(QStringLiteral("base.xml"));
    QVERIFY(QFile::copy(Donnees(QStringLiteral("comptes.xml")), base));
    InitialiserReglages();
    FichierBaseUtilisateurs = base;
    EcrireConfiguration();

    {
        TFichePrincipale fiche;
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 7 utilisateur(s) dans la base de Vemra Administrator"));
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItemCount(), 1);
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItem(0), NoeudRacine);
        QCOMPARE(NoeudRacine->text(0), QStringLiteral("Utilisateurs"));
        QCOMPARE(ImageNoeud(NoeudRacine), int(ImageDossier));
        QCOMPARE(Dessin(NoeudRacine).count(QLatin1Char('\n')), 3 + 4 + 7);
        VerifierStructure(NoeudRacine);

        Controle<QTreeWidget>(fiche, "Arbre")->setCurrentItem(NoeudRacine->child(0)->child(0));
        QVERIFY(QFile::remove(base));
        Controle<QAction>(fiche, "RechargerlabasedeVemraAdministrator1")->trigger();
        QCOMPARE(EnregistrementsVivants(), 0);
        QCOMPARE(NoeudRacine->childCount(), 0);
        QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItemCount(), 1);
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 0 utilisateur(s) dans la base de Vemra Administrator"));

        // The base comes back: a reload shows it again.
        QVERIFY(QFile::copy(Donnees(QStringLiteral("textes.xml")), base));
        fiche.RechargerlabasedeVemraAdministrator1Click();
        QCOMPARE(fiche.windowTitle(), QStringLiteral(":: Tramelo :: 4 utilisateur(s) dans la base de Vemra Administrator"));
        QCOMPARE(EnregistrementsVivants(), 6);
        VerifierStructure(NoeudRacine);

        // Records are not freed with the window when the program ends.
        LibererArbre(NoeudRacine);
    }
}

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
    Controle<QTreeWidget>(*m_fiche, "Arbre")->setCurrentItem(niveau >= 0 ? noeud : nullptr);

    m_fiche->PopupArbrePopup();
    QCOMPARE(Controle<QAction>(*m_fiche, "PopupCopier")->isVisible(), copier);
    QCOMPARE(Controle<QAction>(*m_fiche, "Cliquerdroitsurungroupeprimaire1")->isVisible(), indication);
    QCOMPARE(Controle<QAction>(*m_fiche, "Copierlesdonnesdesgroupessecondaires1")->isVisible(), copierGroupes);
}

void TestFichePrincipale::elementIndicationNeFaitRien()
{
    Controle<QTreeWidget>(*m_fiche, "Arbre")->setCurrentItem(NoeudRacine);
    Controle<QAction>(*m_fiche, "Cliquerdroitsurungroupeprimaire1")->trigger();
    QVERIFY(Controle<QPlainTextEdit>(*m_fiche, "MJournal")->document()->isEmpty());
    QCOMPARE(Controle<QTreeWidget>(*m_fiche, "Arbre")->currentItem(), NoeudRacine);
    QVERIFY(m_messages.isEmpty());
}

void TestFichePrincipale::quitterFermeLaFenetre()
{
    m_fiche->show();
    QVERIFY(m_fiche->isVisible());
    Controle<QAction>(*m_fiche, "Quitter1")->trigger();
    QVERIFY(!m_fiche->isVisible());
}

// An object whose event handler fails, as a handler of the program may.
class TObjetEnErreur : public QObject
{
public:
    bool event(QEvent *evenement) override
    {
        if (evenement->type() == QEvent::User)
            throw ErreurTramelo(QStringLiteral("Le fichier est illisible."));
        return QObject::event(evenement);
    }
};

void TestFichePrincipale::gestionnaireGeneralErreurs()
{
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
    m_fiche.reset();
    QStyle *nouveauStyle = QStyleFactory::create(style);
    QVERIFY(nouveauStyle);
    QApplication::setStyle(nouveauStyle);
    m_fiche = std::make_unique<TFichePrincipale>();
    Controle<QTabWidget>(*m_fiche, "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(*m_fiche, "OngletConfiguration"));
    m_fiche->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fiche.get()));

    QCOMPARE(m_fiche->centralWidget()->size(), QSize(752, 544));
    const QRect ecran = m_fiche->screen()->availableGeometry();
    QCOMPARE(m_fiche->screen()->geometry().size(), QSize(800, 600));
    const QRect cadre = m_fiche->frameGeometry();
    QVERIFY2(ecran.contains(cadre), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(cadre.x()).arg(cadre.y())
                                                   .arg(cadre.width()).arg(cadre.height())));
    QVERIFY(qAbs(cadre.left() - ecran.left() - (ecran.right() - cadre.right())) <= 1);
    QVERIFY(qAbs(cadre.top() - ecran.top() - (ecran.bottom() - cadre.bottom())) <= 1);

    auto *defilement = Controle<QWidget>(*m_fiche, "OngletConfiguration")
                           ->findChild<QScrollArea *>(QStringLiteral("DefilementConfiguration"));
    QVERIFY(defilement);
    QVERIFY(!defilement->verticalScrollBar()->isVisible());
    QVERIFY(!defilement->horizontalScrollBar()->isVisible());
    QVERIFY(Controle<QPushButton>(*m_fiche, "BtnAppliquer")->isVisible());
    const QRect bouton(Controle<QPushButton>(*m_fiche, "BtnAppliquer")->mapTo(defilement->viewport(), QPoint(0, 0)),
                       Controle<QPushButton>(*m_fiche, "BtnAppliquer")->size());
    QVERIFY(defilement->viewport()->rect().contains(bouton));

    // The user may still make the window larger.
    m_fiche->resize(m_fiche->width() + 100, m_fiche->height() + 100);
    QTRY_COMPARE(m_fiche->centralWidget()->size(), QSize(852, 644));
}

// Qt's own texts are French: the journal's context menu.
void TestFichePrincipale::menuJournalEnFrancais()
{
    const std::unique_ptr<QMenu> menu(Controle<QPlainTextEdit>(*m_fiche, "MJournal")->createStandardContextMenu());
    QStringList textes;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            textes << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    QCOMPARE(textes, (QStringList{QStringLiteral("Annuler"), QStringLiteral("Rétablir"), QStringLiteral("Couper"),
                                  QStringLiteral("Copier"), QStringLiteral("Coller"), QStringLiteral("Supprimer"),
                                  QStringLiteral("Tout sélectionner")}));
}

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
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString chemin = QDir(dossier).filePath(QStringLiteral("ecran.json"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    fichier.write(R"({"windowFrameMargins": true, "screens": [{"name": "Ecran", "x": 0, "y": 0, "width": 800,
                     "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    fichier.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(chemin));
}

int main(int argc, char *argv[])
{
    const QTemporaryDir dossierEcran;
    EcranDe800Sur600(dossierEcran.path());
    TApplication application(argc, argv);
    TestFichePrincipale test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fiche_principale.moc"
