// The settings page: its controls, its filling from the settings at start-up, the
// apply button, the two file pickers and the file-open dialog behind them.

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace Support;

namespace {

// The six paths the user destination list must offer, in this order. Tests compare the list's
// entries with them and save one of them as a template.
const QStringList PresetsCheminDest = {
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_COLLEGE\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_LYCEE\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_COLLEGE\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_LYCEE\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
};

// The three paths the group destination list must offer, in this order.
const QStringList PresetsCheminDestGroupes = {
    QStringLiteral("E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'échange"),
    QStringLiteral("E:\\VemraData\\CLASSES_COLLEGE\\%SECONDARY_GROUP%\\Espace d'échange"),
    QStringLiteral("E:\\VemraData\\CLASSES_LYCEE\\%SECONDARY_GROUP%\\Espace d'échange"),
};

// The title, default extension and filter each picker passes to the open dialog, checked against
// what TReponsesDialogue records.
const QString TitreExport = QStringLiteral("Ouvrir la base de données au format texte");
// Filters are label and pattern pairs separated by bars. filtresQt shows what FiltresQt makes of
// them, whether or not a label ends in a space.
const QString FiltreExport = QStringLiteral("Fichier CSV|*.CSV|Fichier texte |*.TXT|Tous |*.*");
const QString TitreBase = QStringLiteral("Ouvrir la base de données de Vemra Administrator");
const QString FiltreBase = QStringLiteral("Fichier XML |*.XML|Tous les fichiers |*.*");

// The texts of a combo box's entries in index order; an empty box gives an empty list.
QStringList Entrees(const QComboBox *combo)
{
    QStringList entrees;
    for (int i = 0; i < combo->count(); ++i)
        entrees.append(combo->itemText(i));
    return entrees;
}

} // namespace

// QtTest case for the settings page. init builds a test window but starts none, so each test first
// writes the settings it needs and then calls Demarrer.
class TestPageConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controles_data();
    void controles();
    void dispositionDeHautEnBas();
    void listes();
    void remplissageChamps_data();
    void remplissageChamps();
    void remplissageSeparateur_data();
    void remplissageSeparateur();
    void remplissageTextesEtPresets();
    void appliquer_data();
    void appliquer();
    void appliquerPrendLesTextesTelsQuels();
    void appliquerOteCaracteresInterdits();
    void appliquerPremierLancement();
    void appliquerEchecEcriture();
    void optionsCopie();
    void apercuChamps();
    void piocheExport();
    void piocheBase_redemarrageSansAppliquer();
    void piocheAnnulee_data();
    void piocheAnnulee();
    void filtresQt_data();
    void filtresQt();
    void dialogueReel();
    void reponsesPrevues_data();
    void reponsesPrevues();

private:
    // A new main window, as at a start of the program in the temporary folder.
    void Demarrer() { m_fenetre->Demarrer(); }
    // Valid only after Demarrer, and each Demarrer gives a new window, so pointers to controls
    // taken before a restart must be fetched again.
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }
    // The settings file written with the defaults changed by `modifier`.
    template <typename F>
    void Configurer(F modifier);
    // The five field lists, in the order of the values in OrdreChamps: group, last name, first
    // name, export identifier, birth date.
    std::array<QComboBox *, 5> ListesChamps() const;

    std::unique_ptr<TFenetreTest> m_fenetre;
};

void TestPageConfiguration::init()
{
    // No main window is started here, so a settings file written by a test is the one read by its
    // first Demarrer.
    m_fenetre = std::make_unique<TFenetreTest>();
    QVERIFY(m_fenetre->Valide());
}

void TestPageConfiguration::cleanup()
{
    m_fenetre.reset();
}

// Resets every setting to its default, lets the caller change some, and writes the file. A failed
// QVERIFY returns only from this helper, so the test still goes on to Demarrer.
template <typename F>
void TestPageConfiguration::Configurer(F modifier)
{
    InitialiserReglages();
    modifier();
    EcrireConfiguration();
    QVERIFY(QFile::exists(FichierConf));
}

// Controle finds each list by object name in the current window.
std::array<QComboBox *, 5> TestPageConfiguration::ListesChamps() const
{
    return {Controle<QComboBox>(Fiche(), "CBGroupe"), Controle<QComboBox>(Fiche(), "CBNom"),
            Controle<QComboBox>(Fiche(), "CBPrenom"), Controle<QComboBox>(Fiche(), "CBIdentifiantIACA"),
            Controle<QComboBox>(Fiche(), "CBDateDeNaissance")};
}

// One row per control of the settings page, checked by controles.
void TestPageConfiguration::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texte");   // caption, label text or button text
    // the group box that holds it; the page's three group boxes are held by the
    // content of the page's scroll area
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("compagnon"); // for a label: the control it names

    // Rows are named after their control, and compagnon stays empty for every control that is not
    // a label.
    auto ligne = [](const char *nom, const char *classe, const QString &texte, const char *parent, const char *compagnon = "") {
        QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromLatin1(classe) << texte << QString::fromLatin1(parent)
                           << QString::fromLatin1(compagnon);
    };
    // The three top group boxes sit directly in ContenuConfiguration. The export box and the
    // account base box sit inside the databases box.
    ligne("AdvGroupBox2", "QGroupBox", QStringLiteral(" Bases de données "), "ContenuConfiguration");
    ligne("AdvGroupBox3", "QGroupBox", QStringLiteral(" Source CSV"), "AdvGroupBox2");
    ligne("Label1", "QLabel", QStringLiteral("Fichier source (format CSV)"), "AdvGroupBox3", "EFichierSourceCSV");
    ligne("EFichierSourceCSV", "QLineEdit", QString(), "AdvGroupBox3");
    ligne("BtnFichier", "QPushButton", QStringLiteral(" ... "), "AdvGroupBox3");
    ligne("Label4", "QLabel", QStringLiteral("Séparateur CSV"), "AdvGroupBox3", "CBSeparateur");
    ligne("CBSeparateur", "QComboBox", QString(), "AdvGroupBox3");
    ligne("Label14", "QLabel", QStringLiteral("Groupe"), "AdvGroupBox3", "CBGroupe");
    ligne("CBGroupe", "QComboBox", QString(), "AdvGroupBox3");
    ligne("Label3", "QLabel", QStringLiteral("Nom"), "AdvGroupBox3", "CBNom");
    ligne("CBNom", "QComboBox", QString(), "AdvGroupBox3");
    ligne("Label5", "QLabel", QStringLiteral("Prénom"), "AdvGroupBox3", "CBPrenom");
    ligne("CBPrenom", "QComboBox", QString(), "AdvGroupBox3");
    ligne("Label7", "QLabel", QStringLiteral("Identifiant IACA"), "AdvGroupBox3", "CBIdentifiantIACA");
    ligne("CBIdentifiantIACA", "QComboBox", QString(), "AdvGroupBox3");
    ligne("Label6", "QLabel", QStringLiteral("Date de naissance"), "AdvGroupBox3", "CBDateDeNaissance");
    ligne("CBDateDeNaissance", "QComboBox", QString(), "AdvGroupBox3");
    ligne("AdvGroupBox1", "QGroupBox", QStringLiteral(" Base Vemra Administrator "), "AdvGroupBox2");
    ligne("Label2", "QLabel", QStringLiteral("Fichier des utilisateurs (format XML)"), "AdvGroupBox1", "EFichierUsersVemraAdm");
    ligne("EFichierUsersVemraAdm", "QLineEdit", QString(), "AdvGroupBox1");
    ligne("BtnBaseVemra", "QPushButton", QStringLiteral(" ... "), "AdvGroupBox1");
    ligne("AdvGroupBox4", "QGroupBox", QStringLiteral(" Chemins des groupes "), "ContenuConfiguration");
    ligne("Label13", "QLabel",
          QStringLiteral("Chemin de base des stockages \"groupes\" IACA (exemple E:\\CLASSES\\E%SECONDARY_GROUP%)"),
          "AdvGroupBox4", "ECheminSourceGroupes");
    ligne("ECheminSourceGroupes", "QLineEdit", QString(), "AdvGroupBox4");
    ligne("Label11", "QLabel",
          QStringLiteral("Chemin de stockage des \"groupes secondaires\" Vemra Administrator (exemple : "
                         "E:\\VemraData\\Classes\\%SECONDARY_GROUP%"),
          "AdvGroupBox4", "CBCheminDestGroupes");
    ligne("CBCheminDestGroupes", "QComboBox", QString(), "AdvGroupBox4");
    ligne("GBCheminDest", "QGroupBox", QStringLiteral(" Chemins des utilisateurs "), "ContenuConfiguration");
    ligne("Label10", "QLabel",
          QStringLiteral("Chemin de base des stockages \"utilisateurs\" IACA (exemple E:\\IACA\\Perso\\%IACA_USER_ID%)"),
          "GBCheminDest", "ESourceIACA");
    ligne("ESourceIACA", "QLineEdit", QString(), "GBCheminDest");
    ligne("Label9", "QLabel", QStringLiteral("Chemin destination (VemraAdm)"), "GBCheminDest", "CBCheminDest");
    ligne("CBCheminDest", "QComboBox", QString(), "GBCheminDest");
    ligne("BtnAppliquer", "QPushButton", QStringLiteral("Appliquer et sauver la configuration"), "GBCheminDest");
    // The check boxes have empty texts here because controles checks text only for group boxes,
    // buttons and labels; optionsCopie checks theirs.
    ligne("CBFichiersIdentiques", "QCheckBox", QString(), "GBCheminDest");
    ligne("CBFichiersPlusRecents", "QCheckBox", QString(), "GBCheminDest");
}

// Checks one control: it is found among the settings tab's descendants, its class name is exactly
// the expected one (a subclass would report another name), its direct parent is the expected one,
// and a label has plain text and names the right buddy.
void TestPageConfiguration::controles()
{
    QFETCH(QString, nom);
    QFETCH(QString, classe);
    QFETCH(QString, texte);
    QFETCH(QString, parent);
    QFETCH(QString, compagnon);
    Demarrer();
    auto *controle = Controle<QWidget>(Fiche(), "OngletConfiguration")->findChild<QWidget *>(nom);
    QVERIFY(controle);
    QCOMPARE(QString::fromLatin1(controle->metaObject()->className()), classe);
    QCOMPARE(controle->parentWidget()->objectName(), parent);
    if (auto *groupe = qobject_cast<QGroupBox *>(controle))
        QCOMPARE(groupe->title(), texte);
    if (auto *bouton = qobject_cast<QPushButton *>(controle))
        QCOMPARE(bouton->text(), texte);
    if (auto *libelle = qobject_cast<QLabel *>(controle)) {
        QCOMPARE(libelle->text(), texte);
        // Plain text format keeps any markup-like characters in a path from being interpreted.
        QCOMPARE(libelle->textFormat(), Qt::PlainText);
        QVERIFY(libelle->buddy());
        QCOMPARE(libelle->buddy()->objectName(), compagnon);
    }
    // Checked for every row as well: the window owns the open dialog object OpenDialog1, and the
    // apply button carries an icon.
    QVERIFY(Fiche().findChild<TDialogueOuverture *>(QStringLiteral("OpenDialog1")));
    QVERIFY(!Controle<QPushButton>(Fiche(), "BtnAppliquer")->icon().isNull());
}

// Checks the layout on a shown window with the settings tab current, once it is exposed, so
// geometry is final.
void TestPageConfiguration::dispositionDeHautEnBas()
{
    Demarrer();
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(Fiche(), "OngletConfiguration"));
    Fiche().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    // Each widget's rectangle is mapped into the settings tab's coordinates, so controls in
    // different group boxes can be compared.
    auto rect = [this](const QWidget *w) {
        return QRect(w->mapTo(Controle<QWidget>(Fiche(), "OngletConfiguration"), QPoint(0, 0)), w->size());
    };

    // From top to bottom, each label above the control it names.
    const QList<QWidget *> colonne = {Controle<QGroupBox>(Fiche(), "AdvGroupBox2"),
                                      Controle<QGroupBox>(Fiche(), "AdvGroupBox3"),
                                      Controle<QLabel>(Fiche(), "Label1"),
                                      Controle<QLineEdit>(Fiche(), "EFichierSourceCSV"),
                                      Controle<QLabel>(Fiche(), "Label4"),
                                      Controle<QComboBox>(Fiche(), "CBSeparateur"),
                                      Controle<QLabel>(Fiche(), "Label14"),
                                      Controle<QComboBox>(Fiche(), "CBGroupe"),
                                      Controle<QGroupBox>(Fiche(), "AdvGroupBox1"),
                                      Controle<QLabel>(Fiche(), "Label2"),
                                      Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm"),
                                      Controle<QGroupBox>(Fiche(), "AdvGroupBox4"),
                                      Controle<QLabel>(Fiche(), "Label13"),
                                      Controle<QLineEdit>(Fiche(), "ECheminSourceGroupes"),
                                      Controle<QLabel>(Fiche(), "Label11"),
                                      Controle<QComboBox>(Fiche(), "CBCheminDestGroupes"),
                                      Controle<QGroupBox>(Fiche(), "GBCheminDest"),
                                      Controle<QLabel>(Fiche(), "Label10"),
                                      Controle<QLineEdit>(Fiche(), "ESourceIACA"),
                                      Controle<QLabel>(Fiche(), "Label9"),
                                      Controle<QComboBox>(Fiche(), "CBCheminDest"),
                                      Controle<QPushButton>(Fiche(), "BtnAppliquer")};
    // Each control in the list must start strictly lower than the one before it.
    for (int i = 1; i < colonne.size(); ++i)
        QVERIFY2(rect(colonne[i - 1]).top() < rect(colonne[i]).top(), qPrintable(colonne[i]->objectName()));

    // The five lists in one row, in their order, each under its label.
    const std::array<QWidget *, 5> libelles = {
        Controle<QLabel>(Fiche(), "Label14"), Controle<QLabel>(Fiche(), "Label3"), Controle<QLabel>(Fiche(), "Label5"),
        Controle<QLabel>(Fiche(), "Label7"), Controle<QLabel>(Fiche(), "Label6")};
    const std::array<QComboBox *, 5> listes = ListesChamps();
    // All five lists share the group list's top, each label starts at its list's left edge, and
    // each list ends before the next begins, since QRect::right is the last pixel inside.
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(rect(listes[k]).top(), rect(Controle<QComboBox>(Fiche(), "CBGroupe")).top());
        QCOMPARE(rect(libelles[k]).left(), rect(listes[k]).left());
        if (k > 0)
            QVERIFY(rect(listes[k - 1]).right() < rect(listes[k]).left());
    }

    // Picker buttons at the right end of their text boxes; the apply button at the
    // bottom right; the path boxes stretch with the window.
    QVERIFY(rect(Controle<QPushButton>(Fiche(), "BtnFichier")).left() >
            rect(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")).right());
    // The export picker button is centred vertically on its text box.
    QCOMPARE(rect(Controle<QPushButton>(Fiche(), "BtnFichier")).center().y(),
             rect(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")).center().y());
    QVERIFY(rect(Controle<QPushButton>(Fiche(), "BtnBaseVemra")).left() >
            rect(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")).right());
    // The apply button reaches past the middle of the destination box, on the right of the page.
    QVERIFY(rect(Controle<QPushButton>(Fiche(), "BtnAppliquer")).right() >
            rect(Controle<QComboBox>(Fiche(), "CBCheminDest")).center().x());
    const int largeur = Controle<QComboBox>(Fiche(), "CBCheminDest")->width();
    // Widening the window by 200 widens the destination box by exactly 200, so all the extra width
    // goes to the path boxes.
    Fiche().resize(Fiche().width() + 200, Fiche().height());
    QTRY_COMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->width(), largeur + 200);
    // The button's geometry is in its group box's coordinates, so its right edge meets the inner
    // edge of the layout's right margin.
    QCOMPARE(Controle<QPushButton>(Fiche(), "BtnFichier")->geometry().right(),
             Controle<QGroupBox>(Fiche(), "AdvGroupBox3")->contentsRect().right() -
                 Controle<QGroupBox>(Fiche(), "AdvGroupBox3")->layout()->contentsMargins().right());
}

// The separator list is fixed and not editable. Each field list is fixed with 32 entries, "Champ
// 1" to "Champ 30" and two empty ones, so entry i stands for field i + 1. Both destination lists
// accept typed text.
void TestPageConfiguration::listes()
{
    Demarrer();
    QCOMPARE(Entrees(Controle<QComboBox>(Fiche(), "CBSeparateur")),
             (QStringList{QStringLiteral("Point virgule"), QStringLiteral("Virgule"), QStringLiteral("Tabulation")}));
    QVERIFY(!Controle<QComboBox>(Fiche(), "CBSeparateur")->isEditable());
    QStringList champs;
    for (int i = 1; i <= 30; ++i)
        champs << QStringLiteral("Champ %1").arg(i);
    // Entries 30 and 31 are empty; they stand for the values 31 and 32 in OrdreChamps.
    champs << QString() << QString();
    for (const QComboBox *liste : ListesChamps()) {
        QCOMPARE(Entrees(liste), champs);
        QVERIFY(!liste->isEditable());
    }
    QVERIFY(Controle<QComboBox>(Fiche(), "CBCheminDest")->isEditable());
    QVERIFY(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->isEditable());
}

// ordre is the saved field order, one value per list separated by ';', and entrees is the entry
// each list must show. A value n selects entry n - 1, so the default 5;3;2;1;7 gives 4, 2, 1, 0,
// 6.
void TestPageConfiguration::remplissageChamps_data()
{
    QTest::addColumn<QString>("ordre");
    QTest::addColumn<QList<int>>("entrees"); // selected entry of the five lists, -1 for none
    QTest::newRow("default") << QStringLiteral("5;3;2;1;7") << QList<int>{4, 2, 1, 0, 6};
    // "x" is not a number and the last two fields are missing; all three give entry 0, while 5 and
    // 2 give entries 4 and 1.
    QTest::newRow("5;x;2: not an integer and empty fields give Champ 1") << QStringLiteral("5;x;2") << QList<int>{4, 0, 1, 0, 0};
    // 33, 0 and -1 lie outside 1 to 32, so their lists have no selection.
    QTest::newRow("outside 1..32 selects no entry") << QStringLiteral("33;0;-1;1;7") << QList<int>{-1, -1, -1, 0, 6};
    QTest::newRow("31 and 32 are the empty entries") << QStringLiteral("31;3;2;1;32") << QList<int>{30, 2, 1, 0, 31};
    // A single value with no ';' is used for all five lists: 4 gives entry 3 in each.
    QTest::newRow("one number without ; is every field") << QStringLiteral("4") << QList<int>{3, 3, 3, 3, 3};
    QTest::newRow("blank or empty text") << QStringLiteral(";;;;") << QList<int>{0, 0, 0, 0, 0};
}

// The order is written to the settings file, read back by the start and shown in the lists. Bad
// values produce no message to the user.
void TestPageConfiguration::remplissageChamps()
{
    QFETCH(QString, ordre);
    QFETCH(QList<int>, entrees);
    Configurer([&] { OrdreChamps = ordre; });
    Demarrer();
    const std::array<QComboBox *, 5> listes = ListesChamps();
    for (int k = 0; k < 5; ++k)
        QVERIFY2(listes[k]->currentIndex() == entrees[k], qPrintable(listes[k]->objectName()));
    QVERIFY(m_fenetre->Textes().isEmpty());
}

// index is the saved separator index, entree the entry shown, and caractere the separator the
// start derives: indexes 0 to 2 give ';', ',' and a tab.
void TestPageConfiguration::remplissageSeparateur_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("entree");
    QTest::addColumn<QChar>("caractere");
    QTest::newRow("0 Point virgule") << 0 << 0 << QChar(u';');
    QTest::newRow("1 Virgule") << 1 << 1 << QChar(u',');
    QTest::newRow("2 Tabulation") << 2 << 2 << QChar(u'\t');
    // Only from a hand-edited file: no entry shown, and the default separator.
    QTest::newRow("3") << 3 << -1 << QChar(u';');
    QTest::newRow("-1") << -1 << -1 << QChar(u';');
}

void TestPageConfiguration::remplissageSeparateur()
{
    QFETCH(int, index);
    QFETCH(int, entree);
    QFETCH(QChar, caractere);
    Configurer([&] { IndexSeparateur = index; });
    // Set after the file is written and before the start, to a character no row expects, so the
    // final check shows the start sets the separator itself.
    CarSeparateur = QChar(u'#');
    Demarrer();
    // The index is kept as read, even when it is out of range.
    QCOMPARE(IndexSeparateur, index);
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBSeparateur")->currentIndex(), entree);
    QCOMPARE(CarSeparateur, caractere);
}

// Paths to files that do not exist are still shown as saved, and the saved templates fill the edit
// text of the destination lists.
void TestPageConfiguration::remplissageTextesEtPresets()
{
    Configurer([] {
        FichierBaseUtilisateurs = QStringLiteral("/srv/absent/base.xml");
        FichierSourceCSV = QStringLiteral("/srv/absent/eleves.csv");
        CheminDestUtilisateurs = PresetsCheminDest[2];
        CheminSourceUtilisateurs = QStringLiteral("/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%");
        CheminSourceGroupes = QStringLiteral("/mnt/iaca/CLASSES/E%SECONDARY_GROUP%");
    });
    Demarrer();
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text(), QStringLiteral("/srv/absent/base.xml"));
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->text(), QStringLiteral("/srv/absent/eleves.csv"));
    QCOMPARE(Controle<QLineEdit>(Fiche(), "ESourceIACA")->text(),
             QStringLiteral("/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%"));
    QCOMPARE(Controle<QLineEdit>(Fiche(), "ECheminSourceGroupes")->text(),
             QStringLiteral("/mnt/iaca/CLASSES/E%SECONDARY_GROUP%"));
    // A saved template equal to a preset shows its text with no entry selected; the
    // lists offer the presets in their order.
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->currentText(), PresetsCheminDest[2]);
    // The index is -1 even though the text equals a preset: the saved template is shown as edit
    // text, not by selecting an entry.
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->currentIndex(), -1);
    QCOMPARE(Entrees(Controle<QComboBox>(Fiche(), "CBCheminDest")), PresetsCheminDest);
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->currentText(), Defauts::CheminDestGroupes);
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->currentIndex(), -1);
    QCOMPARE(Entrees(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")), PresetsCheminDestGroupes);
    // Opening the list shows them.
    Fiche().show();
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(Fiche(), "OngletConfiguration"));
    // The popup is opened on the shown window to check that its view lists every preset, the first
    // one first.
    Controle<QComboBox>(Fiche(), "CBCheminDest")->showPopup();
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->view()->model()->rowCount(), PresetsCheminDest.size());
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->view()->model()->index(0, 0).data().toString(),
             PresetsCheminDest[0]);
    // Closing the popup selects nothing, so the edit text is still the saved template.
    Controle<QComboBox>(Fiche(), "CBCheminDest")->hidePopup();
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->currentText(), PresetsCheminDest[2]);
}

// The values the page is set to before applying, and what the settings must hold afterwards. Each
// field order value is the list's entry plus 1, and an entry of -1 gives 0.
void TestPageConfiguration::appliquer_data()
{
    QTest::addColumn<int>("separateur");
    QTest::addColumn<QList<int>>("entrees");
    QTest::addColumn<QString>("cheminDest");   // typed, or a preset picked by its entry
    QTest::addColumn<int>("presetDest");       // -1 when typed
    QTest::addColumn<QString>("ordre");
    QTest::addColumn<QChar>("caractere");

    // The default template, typed back as it is, leaves the saved template unchanged.
    const QString defaut = Defauts::CheminDestUtilisateurs;
    QTest::newRow("Champ 4;3;2;1;5") << 0 << QList<int>{3, 2, 1, 0, 4} << defaut << -1 << QStringLiteral("4;3;2;1;5") << QChar(u';');
    // Entries 30 and 31, the two empty ones, are saved as 31 and 32.
    QTest::newRow("empty entries give 31 and 32")
        << 0 << QList<int>{30, 2, 1, 0, 31} << defaut << -1 << QStringLiteral("31;3;2;1;32") << QChar(u';');
    // No selection in the last name list saves 0 in its place, giving 5;0;2;1;7.
    QTest::newRow("a list with no entry gives 0")
        << 0 << QList<int>{4, -1, 1, 0, 6} << defaut << -1 << QStringLiteral("5;0;2;1;7") << QChar(u';');
    QTest::newRow("Virgule") << 1 << QList<int>{4, 2, 1, 0, 6} << defaut << -1 << QStringLiteral("5;3;2;1;7") << QChar(u',');
    QTest::newRow("Tabulation") << 2 << QList<int>{4, 2, 1, 0, 6} << defaut << -1 << QStringLiteral("5;3;2;1;7") << QChar(u'\t');
    // A typed template is saved exactly as typed, including the letter case of its placeholders.
    QTest::newRow("template typed by hand")
        << 0 << QList<int>{4, 2, 1, 0, 6} << QStringLiteral("/srv/Vemra/%SECONDARY_GROUP%/%user_id%/Mes documents") << -1
        << QStringLiteral("5;3;2;1;7") << QChar(u';');
    // A path typed in a letter case the presets do not use is saved as typed.
    QTest::newRow("typed in another letter case than a preset")
        << 0 << QList<int>{4, 2, 1, 0, 6} << QStringLiteral("e:\\vemradata\\eleves_lycee\\%USER_ID%") << -1
        << QStringLiteral("5;3;2;1;7") << QChar(u';');
    // Picked as entry 4; after the restart the same text shows with no entry selected.
    QTest::newRow("preset picked from the list")
        << 0 << QList<int>{4, 2, 1, 0, 6} << PresetsCheminDest[4] << 4 << QStringLiteral("5;3;2;1;7") << QChar(u';');
}

// Sets up the page, clicks the apply button and checks the settings in memory, then restarts to
// check they were written and read back.
void TestPageConfiguration::appliquer()
{
    QFETCH(int, separateur);
    QFETCH(QList<int>, entrees);
    QFETCH(QString, cheminDest);
    QFETCH(int, presetDest);
    QFETCH(QString, ordre);
    QFETCH(QChar, caractere);

    Demarrer();
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(separateur);
    std::array<QComboBox *, 5> listes = ListesChamps();
    for (int k = 0; k < 5; ++k)
        listes[k]->setCurrentIndex(entrees[k]);
    if (presetDest >= 0) {
        // setCurrentIndex picks the preset the way a user choosing from the list would.
        Controle<QComboBox>(Fiche(), "CBCheminDest")->setCurrentIndex(presetDest);
    } else {
        // The edit is cleared first, so the typed keys replace the current template instead of
        // being added to it.
        Controle<QComboBox>(Fiche(), "CBCheminDest")->lineEdit()->clear();
        QTest::keyClicks(Controle<QComboBox>(Fiche(), "CBCheminDest")->lineEdit(), cheminDest);
        // Under QComboBox's default insert policy, Return would add the typed text as an entry;
        // the check below shows this page's list does not grow.
        QTest::keyClick(Controle<QComboBox>(Fiche(), "CBCheminDest")->lineEdit(), Qt::Key_Return);
        // Typing adds no entry to the list.
        QCOMPARE(Entrees(Controle<QComboBox>(Fiche(), "CBCheminDest")), PresetsCheminDest);
    }
    // A real click that goes through the button's clicked signal; other tests call
    // BtnAppliquerClick directly.
    QTest::mouseClick(Controle<QPushButton>(Fiche(), "BtnAppliquer"), Qt::LeftButton);

    QCOMPARE(IndexSeparateur, separateur);
    QCOMPARE(CarSeparateur, caractere);
    QCOMPARE(OrdreChamps, ordre);
    QCOMPARE(CheminDestUtilisateurs, cheminDest);
    QVERIFY(m_fenetre->Textes().isEmpty());

    // Saved: a new start shows the same.
    CarSeparateur = QChar(u'#');
    Demarrer();
    QCOMPARE(IndexSeparateur, separateur);
    QCOMPARE(CarSeparateur, caractere);
    QCOMPARE(OrdreChamps, ordre);
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBSeparateur")->currentIndex(), separateur);
    // The lists are fetched again from the new window.
    listes = ListesChamps();
    for (int k = 0; k < 5; ++k)
        QVERIFY2(listes[k]->currentIndex() == entrees[k], qPrintable(listes[k]->objectName()));
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->currentText(), cheminDest);
    // Even a preset picked from the list comes back as edit text with no entry selected.
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDest")->currentIndex(), -1);
    QCOMPARE(Entrees(Controle<QComboBox>(Fiche(), "CBCheminDest")), PresetsCheminDest);
}

// Apply stores the path controls' texts exactly as they stand: spaces, unknown paths and an empty
// text are all kept, and nothing is loaded.
void TestPageConfiguration::appliquerPrendLesTextesTelsQuels()
{
    Demarrer();
    const QString base = QStringLiteral(" /nulle/part/base.XML");
    const QString export_ = QStringLiteral("eleves.csv ");
    const QString sourceUtilisateurs = QStringLiteral("pas un chemin");
    const QString sourceGroupes = QString();
    const QString destGroupes = QStringLiteral("D:\\Classes\\%SECONDARY_GROUP%");
    Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->setText(base);
    Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->setText(export_);
    Controle<QLineEdit>(Fiche(), "ESourceIACA")->setText(sourceUtilisateurs);
    Controle<QLineEdit>(Fiche(), "ECheminSourceGroupes")->setText(sourceGroupes);
    Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->setEditText(destGroupes);
    // Text is put in the export pane before applying, to show that apply does not reload it.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->setPlainText(QStringLiteral("1;a"));

    Fiche().BtnAppliquerClick();
    QCOMPARE(FichierBaseUtilisateurs, base);
    QCOMPARE(FichierSourceCSV, export_);
    QCOMPARE(CheminSourceUtilisateurs, sourceUtilisateurs);
    QCOMPARE(CheminSourceGroupes, sourceGroupes);
    QCOMPARE(CheminDestGroupes, destGroupes);
    QVERIFY(m_fenetre->Textes().isEmpty());
    // Applying reloads nothing.
    QCOMPARE(Controle<QPlainTextEdit>(Fiche(), "MCSV")->toPlainText(), QStringLiteral("1;a"));
    // The root stays empty because no base was configured and apply loaded none.
    QCOMPARE(NoeudRacine->childCount(), 0);
    // The raw text appears in the written file.
    QVERIFY(Lire(FichierConf).contains("<IACAUsersSourcePath>pas un chemin</IACAUsersSourcePath>"));
}

// A control character pasted into a path is left out when applying, from the
// setting and from the control: the next start reads every setting back.
void TestPageConfiguration::appliquerOteCaracteresInterdits()
{
    // The control characters \x01, \x1B and \x0B are put into three paths; the tab in the group
    // path is kept.
    Demarrer();
    Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->setText(QStringLiteral("/data/ba\x01se.xml"));
    Controle<QLineEdit>(Fiche(), "ESourceIACA")->setText(QStringLiteral("/mnt/iaca/\x1B%IACA_USER_ID%"));
    Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")
        ->setEditText(QStringLiteral("/mnt/vemra/\x0B%SECONDARY_GROUP%\tx"));
    Controle<QComboBox>(Fiche(), "CBCheminDest")->setEditText(QStringLiteral("/mnt/vemra/%USER_ID%"));
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(2);
    // The controls really hold the control characters before applying, so the results below show
    // that apply removed them.
    QVERIFY(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text().contains(QChar(1)));
    QVERIFY(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->currentText().contains(QChar(0x0B)));

    Fiche().BtnAppliquerClick();
    QVERIFY(m_fenetre->Textes().isEmpty());
    // "/data/ba\x01se.xml" comes out as "/data/base.xml".
    QCOMPARE(FichierBaseUtilisateurs, QStringLiteral("/data/base.xml"));
    QCOMPARE(CheminSourceUtilisateurs, QStringLiteral("/mnt/iaca/%IACA_USER_ID%"));
    QCOMPARE(CheminDestGroupes, QStringLiteral("/mnt/vemra/%SECONDARY_GROUP%\tx"));
    // The controls are rewritten with the cleaned values as well.
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text(), FichierBaseUtilisateurs);
    QCOMPARE(Controle<QLineEdit>(Fiche(), "ESourceIACA")->text(), CheminSourceUtilisateurs);
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->currentText(), CheminDestGroupes);

    // A new start reads each cleaned setting back from the file.
    Demarrer();
    QCOMPARE(FichierBaseUtilisateurs, QStringLiteral("/data/base.xml"));
    QCOMPARE(CheminSourceUtilisateurs, QStringLiteral("/mnt/iaca/%IACA_USER_ID%"));
    QCOMPARE(CheminDestGroupes, QStringLiteral("/mnt/vemra/%SECONDARY_GROUP% x")); // white space packed by the reader
    QCOMPARE(CheminDestUtilisateurs, QStringLiteral("/mnt/vemra/%USER_ID%"));
    QCOMPARE(IndexSeparateur, 2);
}

// No settings file exists before the first apply, since init writes none. Apply creates it with
// empty file paths and the default separator and field order.
void TestPageConfiguration::appliquerPremierLancement()
{
    Demarrer();
    QVERIFY(!QFile::exists(FichierConf));
    Fiche().BtnAppliquerClick();
    const QByteArray contenu = Lire(FichierConf);
    QVERIFY(contenu.contains("<VemraAdministratorUsersDataBase></VemraAdministratorUsersDataBase>"));
    QVERIFY(contenu.contains("<IACATextFileDataBase></IACATextFileDataBase>"));
    QVERIFY(contenu.contains("<Separator>0</Separator>"));
    QVERIFY(contenu.contains("<FieldsOrder>5;3;2;1;7</FieldsOrder>"));
    QVERIFY(contenu.contains("<IACAUsersSourcePath>E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%</IACAUsersSourcePath>"));
    QVERIFY(m_fenetre->Textes().isEmpty());

    Demarrer();
    QCOMPARE(OrdreChamps, Defauts::OrdreChamps);
    QCOMPARE(CheminDestUtilisateurs, Defauts::CheminDestUtilisateurs);
    QCOMPARE(CheminDestGroupes, Defauts::CheminDestGroupes);
    QCOMPARE(IndexSeparateur, 0);
    // Entry 4 in the group list stands for the default value 5.
    QCOMPARE(Controle<QComboBox>(Fiche(), "CBGroupe")->currentIndex(), 4);
}

// The two boxes of the copy's options: unchecked at a first start, applied to the
// settings and the file by the apply button, and shown again at the next start.
void TestPageConfiguration::optionsCopie()
{
    // The copy options start unchecked, sit below the user paths, change only when applied, and
    // each is written as its own element only while checked.
    Demarrer();
    QCheckBox *identiques = Fiche().findChild<QCheckBox *>(QStringLiteral("CBFichiersIdentiques"));
    QCheckBox *plusRecents = Fiche().findChild<QCheckBox *>(QStringLiteral("CBFichiersPlusRecents"));
    // Both boxes must be found before their texts are read.
    QVERIFY(identiques && plusRecents);
    QCOMPARE(identiques->text(), QStringLiteral("Ne pas recopier les fichiers identiques (même taille, même date)"));
    QCOMPARE(plusRecents->text(), QStringLiteral("Ne pas remplacer un fichier plus récent à la destination"));
    QVERIFY(!identiques->isChecked() && !plusRecents->isChecked());

    // Below the users' paths.
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(Fiche(), "OngletConfiguration"));
    Fiche().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    const auto haut = [this](const QWidget *w) {
        return w->mapTo(Controle<QWidget>(Fiche(), "OngletConfiguration"), QPoint(0, 0)).y();
    };
    // The first box starts below the destination box's last pixel row, which is its top plus its
    // height minus 1.
    QVERIFY(haut(identiques) > haut(Controle<QComboBox>(Fiche(), "CBCheminDest")) +
                                   Controle<QComboBox>(Fiche(), "CBCheminDest")->height() - 1);
    QVERIFY(haut(plusRecents) > haut(identiques));

    // Checking a box changes nothing until applied.
    identiques->setChecked(true);
    QVERIFY(!IgnorerFichiersIdentiques);
    Fiche().BtnAppliquerClick();
    QVERIFY(IgnorerFichiersIdentiques);
    QVERIFY(!ConserverFichiersPlusRecents);
    QByteArray contenu = Lire(FichierConf);
    // Only the checked option is written, after the text database parameters and before the
    // closing tag, with CRLF line ends; the unchecked option has no element at all.
    QVERIFY(contenu.endsWith("</TextDataBaseParams>\r\n<SkipIdenticalFiles>1</SkipIdenticalFiles>\r\n</CONFIGURATION_Drumelin>\r\n"));
    QVERIFY(!contenu.contains("KeepNewerFiles"));

    Demarrer();
    // Fetched again from the new window, which shows the saved state.
    identiques = Controle<QCheckBox>(Fiche(), "CBFichiersIdentiques");
    plusRecents = Controle<QCheckBox>(Fiche(), "CBFichiersPlusRecents");
    QVERIFY(identiques->isChecked() && !plusRecents->isChecked());
    identiques->setChecked(false);
    plusRecents->setChecked(true);
    Fiche().BtnAppliquerClick();
    QVERIFY(!IgnorerFichiersIdentiques);
    QVERIFY(ConserverFichiersPlusRecents);
    contenu = Lire(FichierConf);
    QVERIFY(contenu.endsWith("</TextDataBaseParams>\r\n<KeepNewerFiles>1</KeepNewerFiles>\r\n</CONFIGURATION_Drumelin>\r\n"));
    QVERIFY(!contenu.contains("SkipIdenticalFiles"));

    Demarrer();
    QVERIFY(!Controle<QCheckBox>(Fiche(), "CBFichiersIdentiques")->isChecked() &&
            Controle<QCheckBox>(Fiche(), "CBFichiersPlusRecents")->isChecked());
    Controle<QCheckBox>(Fiche(), "CBFichiersPlusRecents")->setChecked(false);
    Fiche().BtnAppliquerClick();
    QCOMPARE(Lire(FichierConf).count("\r\n"), 19);
    QVERIFY(m_fenetre->Textes().isEmpty());
}

// The settings file cannot be written. Exactly one message is reported, and the settings in memory
// still keep what was applied.
void TestPageConfiguration::appliquerEchecEcriture()
{
    // The program's folder is gone: the file cannot be created.
    const TRemplacement absent(DossierProgrammeImpose, m_fenetre->Chemin(QStringLiteral("absent")));
    Demarrer();
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(1);
    Controle<QComboBox>(Fiche(), "CBNom")->setCurrentIndex(8);
    Fiche().BtnAppliquerClick();
    QCOMPARE(m_fenetre->Textes().size(), 1);
    // The message holds the file's path with native separators and the system's reason for the
    // failure.
    QCOMPARE(m_fenetre->Textes()[0],
             QStringLiteral("Le fichier de configuration \"%1\" ne peut pas être enregistré : Aucun fichier ou dossier de "
                            "ce type. Lancez Tramelo avec les droits d'administration pour le modifier.")
                 .arg(QDir::toNativeSeparators(FichierConf)));
    // The settings in memory keep the applied values.
    QCOMPARE(IndexSeparateur, 1);
    QCOMPARE(CarSeparateur, QChar(u','));
    // Entry 8 of the last name list is saved as 9, giving "5;9;2;1;7", and separator entry 1 gives
    // ','.
    QCOMPARE(OrdreChamps, QStringLiteral("5;9;2;1;7"));
}

// The click runs the open dialog, which returns the answer planned here without showing itself and
// records its title, default extension and filter.
void TestPageConfiguration::piocheExport()
{
    Demarrer();
    // Every open dialog shares this object, and each run takes the oldest planned answer.
    TReponsesDialogue &dialogue = TDialogueOuverture::ReponsesPrevues();
    const QString chemin = Donnee(QStringLiteral("export/eleves_utf8.csv"));
    dialogue.Prevoir(chemin);
    QTest::mouseClick(Controle<QPushButton>(Fiche(), "BtnFichier"), Qt::LeftButton);

    QCOMPARE(dialogue.Demandes(), QList<QStringList>{(QStringList{TitreExport, QStringLiteral(".CSV"), FiltreExport})});
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->text(), chemin);
    QCOMPARE(FichierSourceCSV, chemin);
    // Loaded at once; not saved until applied.
    QCOMPARE(Fiche().LignesCSV().size(), 10);
    QVERIFY(!QFile::exists(FichierConf));
}

// Picking a base rebuilds the tree and the caption at once, but the pick is not saved, so a
// restart returns to the configured base.
void TestPageConfiguration::piocheBase_redemarrageSansAppliquer()
{
    const QString configuree = m_fenetre->Chemin(QStringLiteral("base-configuree.xml"));
    QVERIFY(QFile::copy(Donnee(QStringLiteral("accounts/comptes.xml")), configuree));
    Configurer([&] { FichierBaseUtilisateurs = configuree; });
    Demarrer();
    // The configured base has 3 primary groups and 7 users.
    QCOMPARE(NoeudRacine->childCount(), 3);
    const QString titreConfiguree = Fiche().windowTitle();
    QVERIFY(titreConfiguree.contains(QStringLiteral(":: 7 utilisateur(s)")));

    TReponsesDialogue &dialogue = TDialogueOuverture::ReponsesPrevues();
    const QString chemin = m_fenetre->Chemin(QStringLiteral("autre.XML"));
    {
        QFile autre(chemin);
        QVERIFY(autre.open(QIODevice::WriteOnly));
        // The file's top element is PrimaryGroups itself, holding one primary group, one secondary
        // group and one user.
        autre.write("<PrimaryGroups><PrimaryGroup><Name>Z</Name><SecondaryGroups><SecondaryGroup><Name>Z1</Name>"
                    "<Users><User><UserId>z1</UserId><Name>Zed</Name></User></Users></SecondaryGroup>"
                    "</SecondaryGroups></PrimaryGroup></PrimaryGroups>");
    }
    dialogue.Prevoir(chemin);
    QTest::mouseClick(Controle<QPushButton>(Fiche(), "BtnBaseVemra"), Qt::LeftButton);

    QCOMPARE(dialogue.Demandes(), QList<QStringList>{(QStringList{TitreBase, QStringLiteral(".XML"), FiltreBase})});
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text(), chemin);
    QCOMPARE(FichierBaseUtilisateurs, chemin);
    // The tree is rebuilt from the picked base at once, and the caption follows.
    QCOMPARE(NoeudRacine->childCount(), 1);
    QCOMPARE(NoeudRacine->child(0)->text(0), QStringLiteral("Z"));
    QCOMPARE(NoeudRacine->child(0)->child(0)->childCount(), 1);
    QVERIFY(Fiche().windowTitle().contains(QStringLiteral(":: 1 utilisateur(s)")));

    // Not written: the next start goes back to the configured base.
    Demarrer();
    QCOMPARE(FichierBaseUtilisateurs, configuree);
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text(), configuree);
    QCOMPARE(NoeudRacine->childCount(), 3);
    QCOMPARE(Fiche().windowTitle(), titreConfiguree);
}

// Runs the cancel check once for each picker.
void TestPageConfiguration::piocheAnnulee_data()
{
    QTest::addColumn<bool>("base");
    QTest::newRow("export picker") << false;
    QTest::newRow("account base picker") << true;
}

// A cancelled pick changes nothing: the settings, the controls, the tree's nodes, the pane's lines
// and the settings file all stay as they were.
void TestPageConfiguration::piocheAnnulee()
{
    QFETCH(bool, base);
    const QString exportConfigure = Donnee(QStringLiteral("export/eleves_ansi.csv"));
    const QString baseConfiguree = Donnee(QStringLiteral("accounts/comptes.xml"));
    Configurer([&] {
        FichierSourceCSV = exportConfigure;
        FichierBaseUtilisateurs = baseConfiguree;
    });
    Demarrer();
    const QByteArray configuration = Lire(FichierConf);
    QTreeWidgetItem *premierGroupe = NoeudRacine->child(0);
    QVERIFY(premierGroupe);
    // Edits made before the pick must survive it.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->appendPlainText(QStringLiteral("edited"));
    const QStringList lignes = Fiche().LignesCSV();
    Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->setText(QStringLiteral("typed, not applied"));
    TReponsesDialogue &dialogue = TDialogueOuverture::ReponsesPrevues();
    // An empty planned answer is what a cancelled dialog returns.
    dialogue.Prevoir(QString()); // Cancel

    QTest::mouseClick(base ? Controle<QPushButton>(Fiche(), "BtnBaseVemra")
                           : Controle<QPushButton>(Fiche(), "BtnFichier"),
                      Qt::LeftButton);
    // The single run took the only planned answer, leaving none.
    QCOMPARE(dialogue.Demandes().size(), 1);
    QCOMPARE(dialogue.Restantes(), 0);
    QCOMPARE(FichierSourceCSV, exportConfigure);
    QCOMPARE(FichierBaseUtilisateurs, baseConfiguree);
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->text(), QStringLiteral("typed, not applied"));
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierUsersVemraAdm")->text(), baseConfiguree);
    // Nothing reloaded: the same nodes are still there.
    QCOMPARE(NoeudRacine->child(0), premierGroupe);
    QCOMPARE(NoeudRacine->childCount(), 3);
    QCOMPARE(Fiche().LignesCSV(), lignes);
    // The settings file is identical byte for byte.
    QCOMPARE(Lire(FichierConf), configuration);
    QVERIFY(m_fenetre->Textes().isEmpty());
}

// Expected conversions per platform. On Windows the patterns are kept, and on macOS "*.*" becomes
// "*". Elsewhere each letter of an extension becomes a bracket holding both cases, so "*.csv" and
// "*.CSV" match alike, and patterns separated by ';' are joined with spaces.
void TestPageConfiguration::filtresQt_data()
{
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QStringList>("filtres");
#if defined(Q_OS_WIN)
    QTest::newRow("export") << FiltreExport
                            << QStringList{QStringLiteral("Fichier CSV (*.CSV)"), QStringLiteral("Fichier texte (*.TXT)"),
                                           QStringLiteral("Tous (*.*)")};
#elif defined(Q_OS_MACOS)
    QTest::newRow("export") << FiltreExport
                            << QStringList{QStringLiteral("Fichier CSV (*.CSV)"), QStringLiteral("Fichier texte (*.TXT)"),
                                           QStringLiteral("Tous (*)")};
#else
    // Every file is "*" off Windows: "*.*" would hide the names without a dot.
    QTest::newRow("export") << FiltreExport
                            << QStringList{QStringLiteral("Fichier CSV (*.[Cc][Ss][Vv])"),
                                           QStringLiteral("Fichier texte (*.[Tt][Xx][Tt])"), QStringLiteral("Tous (*)")};
    QTest::newRow("account base") << FiltreBase
                                  << QStringList{QStringLiteral("Fichier XML (*.[Xx][Mm][Ll])"),
                                                 QStringLiteral("Tous les fichiers (*)")};
    QTest::newRow("several patterns") << QStringLiteral("Textes|*.csv;*.TXT")
                                      << QStringList{QStringLiteral("Textes (*.[Cc][Ss][Vv] *.[Tt][Xx][Tt])")};
#endif
}

// Compares FiltresQt's output with the list expected for the platform being built.
void TestPageConfiguration::filtresQt()
{
    QFETCH(QString, filtre);
    QFETCH(QStringList, filtres);
    QCOMPARE(FiltresQt(filtre), filtres);
}

// What the real dialog showed when it opened, and how the test answered it.
struct TUsageDialogue
{
    QString nomTape;        // typed into the file name box; empty: "Cancel"
    int filtreChoisi = -1;  // filter entry chosen before answering, -1 to keep it
    int nbVisibles = 0;     // entries the folder's listing is awaited for
    // Filled in by Utiliser when the dialog opens: its title, starting folder, filter entry and
    // visible entries.
    QString titre;
    QString dossierAuDepart;
    int filtreAuDepart = -1;
    // Names from the folder's listing, sorted.
    QStringList visibles;
};

// Runs the real dialog and answers it from inside its own event loop.
static QString Utiliser(TDialogueOuverture &dialogue, const QString &dossier, TUsageDialogue &usage)
{
    // Executer blocks in the dialog's own event loop, so a timer that fires inside that loop finds
    // the dialog and answers it.
    QTimer minuterie;
    minuterie.setInterval(20);
    int essais = 0;
    // Polls every 20 ms for an active modal file dialog and gives up after 500 misses, about 10 s.
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        auto *fenetre = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fenetre || !fenetre->isVisible()) {
            if (++essais > 500)
                minuterie.stop();
            return;
        }
        // Stopped first, so the dialog is answered only once.
        minuterie.stop();
        // The dialog's state is read before anything changes it, to capture what it opened with.
        usage.titre = fenetre->windowTitle();
        usage.dossierAuDepart = fenetre->directory().absolutePath();
        // fileTypeCombo is the object name of the filter box in Qt's own file dialog; if it is not
        // found, filtreAuDepart stays -1.
        if (auto *types = fenetre->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            usage.filtreAuDepart = types->currentIndex();
        // An empty name means cancel.
        if (usage.nomTape.isEmpty()) {
            fenetre->reject();
            return;
        }
        fenetre->setDirectory(dossier);
        if (usage.filtreChoisi >= 0)
            fenetre->selectNameFilter(fenetre->nameFilters().value(usage.filtreChoisi));
        // The folder is listed by a thread of its own: wait for its entries.
        auto *vue = fenetre->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        (void)QTest::qWaitFor([&] { return vue && vue->model()->rowCount(vue->rootIndex()) >= usage.nbVisibles; }, 5000);
        for (int i = 0; vue && i < vue->model()->rowCount(vue->rootIndex()); ++i)
            usage.visibles << vue->model()->index(i, 0, vue->rootIndex()).data().toString();
        // QStringList::sort is case sensitive, so capitals sort first: ELEVES2.CSV comes before
        // eleves.csv.
        usage.visibles.sort();
        // Typed into the file name box, as a user does.
        if (auto *nom = fenetre->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            // The dialog is activated and the box focused, so the typed keys reach it.
            fenetre->activateWindow();
            nom->setFocus();
            nom->selectAll();
            QTest::keyClicks(nom, usage.nomTape);
        }
        // accept is public in QDialog, and the call made through it still reaches the file
        // dialog's own accept, which acts on the typed name.
        static_cast<QDialog *>(fenetre)->accept();
        // A refused answer must not leave the test waiting on the dialog.
        if (fenetre->isVisible())
            fenetre->reject();
    });
    minuterie.start();
    // The timer is started before Executer, which returns only once the dialog closes.
    return dialogue.Executer();
}

// Runs the real open dialog three times in a folder holding two CSV names of different case, a
// text file and a name without a dot.
void TestPageConfiguration::dialogueReel()
{
    const QDir dossier(m_fenetre->Dossier());
    for (const char *nom : {"eleves.csv", "ELEVES2.CSV", "notes.txt", "LISEZMOI"}) {
        QFile fichier(dossier.filePath(QLatin1String(nom)));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
    }
    // The same object serves all three runs, so the second and third see what the earlier ones
    // left.
    TDialogueOuverture dialogue;
    dialogue.Titre = TitreExport;
    dialogue.ExtensionParDefaut = QStringLiteral(".CSV");
    dialogue.Filtre = FiltreExport;

    // "Fichier CSV" shows the upper and the lower case extensions.
    TUsageDialogue premier;
    premier.nomTape = QStringLiteral("eleves.csv");
    // Waits for the two CSV files, the only ones the first filter shows.
    premier.nbVisibles = 2;
    // The dialog returns the chosen file's absolute path with native separators.
    QCOMPARE(Utiliser(dialogue, dossier.path(), premier), QDir::toNativeSeparators(dossier.absoluteFilePath(QStringLiteral("eleves.csv"))));
    QCOMPARE(premier.titre, TitreExport);
    QCOMPARE(premier.filtreAuDepart, 0);
    QCOMPARE(premier.visibles, (QStringList{QStringLiteral("ELEVES2.CSV"), QStringLiteral("eleves.csv")}));

    // Opens in the folder the last use left; a typed name without extension takes
    // the default one; "Tous " shows every file, one without a dot in its name too.
    TUsageDialogue second;
    second.nomTape = QStringLiteral("ELEVES2");
    // Entry 2 is "Tous", which shows every file.
    second.filtreChoisi = 2;
    second.nbVisibles = 4;
    QCOMPARE(Utiliser(dialogue, dossier.path(), second), QDir::toNativeSeparators(dossier.absoluteFilePath(QStringLiteral("ELEVES2.CSV"))));
    QCOMPARE(second.dossierAuDepart, dossier.absolutePath());
    QCOMPARE(second.visibles, (QStringList{QStringLiteral("ELEVES2.CSV"), QStringLiteral("LISEZMOI"),
                                           QStringLiteral("eleves.csv"), QStringLiteral("notes.txt")}));

    // The filter entry last chosen is kept; a cancel gives nothing.
    TUsageDialogue troisieme;
    // No name is set for this run, so the dialog is cancelled.
    QCOMPARE(Utiliser(dialogue, dossier.path(), troisieme), QString());
    QCOMPARE(troisieme.filtreAuDepart, 2);
    QCOMPARE(troisieme.dossierAuDepart, dossier.absolutePath());
}

// The five values the export's first line with data gives, as the lists and the
// separator stand, before they are applied; and the pane's text as it changes.
void TestPageConfiguration::apercuChamps()
{
    // The file starts with an empty line and a blank line; the preview uses the first line that
    // holds data.
    const QString chemin = m_fenetre->Chemin(QStringLiteral("eleves.csv"));
    QVERIFY(
        Ecrire(chemin, "\r\n  \r\n4567;Jean Pierre;DUPONT;M;6A;x;01/02/2005\r\n4568;Luc;PETIT;M;6B;x;03/04/2006\r\n"));
    Configurer([&] { FichierSourceCSV = chemin; });
    Demarrer();
    auto *apercu = Controle<QLabel>(Fiche(), "LApercuChamps");
    QCOMPARE(apercu->textFormat(), Qt::PlainText);
    QCOMPARE(apercu->parentWidget()->objectName(), QStringLiteral("AdvGroupBox3"));
    // With the default order 5;3;2;1;7, the preview shows field 5 as the group, 3 as the last
    // name, 2 as the first name, 1 as the identifier and 7 as the birth date.
    QCOMPARE(apercu->text(),
             QStringLiteral("Groupe : 6A · Nom : DUPONT · Prénom : Jean Pierre · Identifiant IACA : 4567 "
                            "· Date de naissance : 01/02/2005"));

    // A list: the fourth field for the last name, at once.
    Controle<QComboBox>(Fiche(), "CBNom")->setCurrentIndex(3);
    QCOMPARE(apercu->text(), QStringLiteral("Groupe : 6A · Nom : M · Prénom : Jean Pierre · Identifiant IACA : 4567 "
                                            "· Date de naissance : 01/02/2005"));
    // The separator, not applied: the line has no comma and is each value whole.
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(1);
    // Choosing the comma in the list leaves the applied separator a semicolon, while the preview
    // already follows the list.
    QCOMPARE(CarSeparateur, QChar(u';'));
    const QString ligne = QStringLiteral("4567;Jean Pierre;DUPONT;M;6A;x;01/02/2005");
    QCOMPARE(apercu->text(), QStringLiteral("Groupe : %1 · Nom : %1 · Prénom : %1 · Identifiant IACA : %1 "
                                            "· Date de naissance : %1")
                                 .arg(ligne));

    // The pane edited: its new first line.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->setPlainText(QStringLiteral("\"12\",Ann,ROUX,F,5B,x,02/03/2004\n1,a"));
    QCOMPARE(apercu->text(), QStringLiteral("Groupe : 5B · Nom : F · Prénom : Ann · Identifiant IACA : 12 "
                                            "· Date de naissance : 02/03/2004"));
    // A long value is cut short.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->setPlainText(QString(100, u'x'));
    QCOMPARE(apercu->text(), QStringLiteral("Groupe : %1 · Nom : %1 · Prénom : %1 · Identifiant IACA : %1 "
                                            "· Date de naissance : %1")
                                 .arg(QString(60, u'x') + u'…'));
    // Nothing left: nothing shown.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->clear();
    // An empty pane gives an empty preview.
    QCOMPARE(apercu->text(), QString());
    QVERIFY(m_fenetre->Textes().isEmpty());
}

// QTEST_MAIN defines main. The member functions after it are already declared in the class, so
// where they are defined does not matter.
QTEST_MAIN(TestPageConfiguration)
void TestPageConfiguration::reponsesPrevues_data()
{
    QTest::addColumn<QStringList>("reponses"); // an empty text stands for "Cancel"
    QTest::newRow("one file") << QStringList{QStringLiteral("/a/eleves.csv")};
    QTest::newRow("cancel") << QStringList{QString()};
    QTest::newRow("three, in order") << QStringList{QStringLiteral("/a/eleves.csv"), QString(),
                                                    QStringLiteral("/b/Users.XML")};
}

// The planned answers of the open dialog: first planned, first taken, one a run,
// with what each run asked; the save dialog's answers are its own.
void TestPageConfiguration::reponsesPrevues()
{
    // Planned answers are taken first in, first out, one per run, and each run records its title,
    // default extension and filter. The save dialog has its own queue and its own records.
    QFETCH(QStringList, reponses);
    TReponsesDialogue &ouverture = TDialogueOuverture::ReponsesPrevues();
    TReponsesDialogue &enregistrement = TDialogueEnregistrement::ReponsesPrevues();
    // A save answer is planned first, to show that the open runs do not take it.
    enregistrement.Prevoir(QStringLiteral("/j/journal.txt"));
    for (const QString &reponse : reponses)
        ouverture.Prevoir(reponse);

    TDialogueOuverture dialogue;
    dialogue.ExtensionParDefaut = QStringLiteral(".CSV");
    dialogue.Filtre = FiltreExport;
    QStringList obtenues;
    QList<QStringList> demandes;
    for (int i = 0; i < reponses.size(); ++i) {
        dialogue.Titre = QStringLiteral("run %1").arg(i);
        demandes.append({dialogue.Titre, dialogue.ExtensionParDefaut, dialogue.Filtre});
        // One answer is used per run: with three planned, 3 remain before the first run, 2 before
        // the second, 1 before the third and 0 after.
        QCOMPARE(ouverture.Restantes(), reponses.size() - i);
        obtenues.append(dialogue.Executer());
    }
    QCOMPARE(obtenues, reponses);
    QCOMPARE(ouverture.Demandes(), demandes);
    QCOMPARE(ouverture.Restantes(), 0);
    // The save answer is untouched, and no save run has been recorded.
    QCOMPARE(enregistrement.Restantes(), 1);
    QVERIFY(enregistrement.Demandes().isEmpty());

    TDialogueEnregistrement sauvegarde;
    sauvegarde.Titre = QStringLiteral("Enregistrer le journal");
    sauvegarde.Filtre = QStringLiteral("Fichier texte (*.txt)|*.txt");
    sauvegarde.FichierPropose = QStringLiteral("/j/propose.txt");
    QCOMPARE(sauvegarde.Executer(), QStringLiteral("/j/journal.txt"));
    // A save run records its title, filter and proposed file instead.
    QCOMPARE(enregistrement.Demandes(),
             QList<QStringList>{(QStringList{sauvegarde.Titre, sauvegarde.Filtre, sauvegarde.FichierPropose})});
    // The save run adds nothing to the open dialog's records.
    QCOMPARE(ouverture.Demandes().size(), reponses.size());
}

#include "test_page_configuration.moc"
