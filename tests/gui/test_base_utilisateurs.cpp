// The account base: records, the user base reader and the account tree.

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/ImagesArbre.h"
#include "shell/NoeudsArbre.h"
#include "support/ArbreComptes.h"
#include "support/Fichiers.h"

#include <QCollator>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Support;

namespace {

// A root in a tree view, as the main window has it; frees its records when done.
class TArbreDeTest
{
public:
    // Creates the root and hands it to the tree view, which then owns the item and deletes it
    // along with the view. The reader is given this same root, and lecture checks afterwards that
    // it is still the first top-level item.
    TArbreDeTest() : racine(new QTreeWidgetItem(QStringList{QStringLiteral("Utilisateurs")}))
    {
        arbre.addTopLevelItem(racine);
    }
    // The destructor body runs before the QTreeWidget member is destroyed, so racine is still
    // valid here. Without this call every record would stay live, and cleanup would fail on
    // EnregistrementsVivants().
    ~TArbreDeTest() { Vider(); }
    // Reads the test file accounts/<fichier> found through Donnee into this tree. It returns the
    // number of users the reader reports, which the tests compare with NbUtilisateurs.
    int Lire(const QString &fichier)
    {
        return LireBaseUtilisateurs(Donnee(QStringLiteral("accounts/") + fichier), &arbre, racine);
    }
    // LibererArbre is handed the root while its children are still attached, so it reaches their
    // records; only then are the child items detached and deleted. The root itself is kept, so the
    // same object can be read into again, as rechargementsLiberentChaqueEnregistrementUneFois
    // does.
    void Vider()
    {
        LibererArbre(racine);
        qDeleteAll(racine->takeChildren());
    }
    // Declared before racine, so the view exists when the constructor body adds the root to it.
    QTreeWidget arbre;
    QTreeWidgetItem *racine;
};

// The tree of tri.xml in French order: accents and case come after the letters.
const QString ArbreTrie = QStringLiteral("Collège\n"
                                         "École\n"
                                         "lycée\n"
                                         "  5A\n"
                                         "  6a\n"
                                         "    adam  (adam) #1\n"
                                         "    Adam  (adam) #1\n"
                                         "    Élodie  (e) #1\n"
                                         "    M. Zola  (b) #1\n"
                                         "    Mme Bernard  (m) #2\n"
                                         "    Zoé  (z) #1\n"
                                         "  6B\n");

// The platform orders texts the French way.
bool CollationFrancaise()
{
    // Without French collation, "Zoé" sorts before "école" because of the byte values. The French
    // collator files é with e, ahead of Z, so a true result means order-dependent expectations
    // such as ArbreTrie can hold.
    return QCollator(QLocale(QLocale::French)).compare(QStringLiteral("école"), QStringLiteral("Zoé")) < 0;
}

// Follows child indices from noeud, one level per index. For example, {0, 0} gives the first child
// of the first child. Each index must name an existing child at its level.
const QTreeWidgetItem *Chemin(const QTreeWidgetItem *noeud, std::initializer_list<int> indices)
{
    for (const int i : indices)
        noeud = noeud->child(i);
    return noeud;
}

} // namespace

// Qt Test calls init before each private slot and cleanup after it. Between them, every test must
// release every record it creates.
class TestBaseUtilisateurs : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests. ordreIndependantDeLaLangue changes this default and sets it
    // back.
    void initTestCase();
    void init();
    void cleanup();

    void baseEntiereOuRaisonDonnee_data();
    void baseEntiereOuRaisonDonnee();

    void lecture_data();
    void lecture();
    void ordreIndependantDeLaLangue_data();
    void ordreIndependantDeLaLangue();
    void champsCoupes();
    void titres_data();
    void titres();
    void fichierAbsent();
    void comptes();
    void liberationArbreVide();
    void rechargementsLiberentChaqueEnregistrementUneFois();
    void imagesArbre();
    void identifiantsEnDouble();
};

void TestBaseUtilisateurs::initTestCase()
{
    // The tree is sorted in the user's language: the administrators are French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

// A test that starts with live records would mean an earlier test leaked them.
void TestBaseUtilisateurs::init()
{
    QCOMPARE(EnregistrementsVivants(), 0);
}

// TArbreDeTest frees its records in its destructor, so a test that keeps its trees in local
// objects ends at zero here.
void TestBaseUtilisateurs::cleanup()
{
    QCOMPARE(EnregistrementsVivants(), 0);
}

// Each row gives a file under accounts/, the tree drawn by Dessin with two spaces of indent per
// level, and the user count the reader should return. In the drawings, users titled Mme show #2
// and the others #1.
void TestBaseUtilisateurs::lecture_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("nbUtilisateurs");

    QTest::newRow("node texts and images") << "textes.xml"
                                           << "Collège\n"
                                              "  6A\n"
                                              "    Durand Paul (pdurand) #1\n"
                                              "    M. Dupont Jean (jdupont) #1\n"
                                              "    M. Martin  (lmartin) #1\n"
                                              "    Mme Petit Anne (apetit) #2\n"
                                           << 4;
    QTest::newRow("two lists, groups outside a list ignored") << "listes.xml"
                                                              << "Collège\n"
                                                                 "  6A\n"
                                                                 "    Deux  (u2) #1\n"
                                                                 "Lycée\n"
                                                                 "  2nde1\n"
                                                                 "    Un  (u1) #1\n"
                                                              << 2;
    QTest::newRow("sections passed over at their levels only") << "sections.xml"
                                                               << "Collège\n"
                                                                  "  Echange 6A\n"
                                                                  "    Attribut  (jdupont) #1\n"
                                                               << 1;
    QTest::newRow("CDATA name not taken") << "cdata.xml"
                                          << "Collège\n"
                                             "  6A\n"
                                             "    M.  Jean (jdupont) #1\n"
                                          << 1;
    // An empty file, a file that is not XML and a base without PrimaryGroups all give an empty
    // tree and zero users.
    QTest::newRow("empty file") << "vide.xml"
                                << "" << 0;
    QTest::newRow("not XML") << "pas_xml.xml"
                             << "" << 0;
    QTest::newRow("no PrimaryGroups") << "sans_liste.xml"
                                      << "" << 0;
    // Each character Windows-1252 cannot hold becomes one ¿ in the name.
    QTest::newRow("UTF-8 to Windows-1252") << "utf8.xml"
                                           << "Collège\n"
                                              "  6A\n"
                                              "    Élève Zoé (zelodie) #1\n"
                                              "    Wa¿¿sa ¿ukasz (lwalesa) #1\n"
                                           << 2;
    QTest::newRow("ISO-8859-1 byte for byte") << "latin1.xml"
                                              << "Collège\n"
                                                 "  6A\n"
                                                 "    Élève Zoé (zelodie) #1\n"
                                              << 1;
    // Two users are drawn but only one is counted: the user cut short by the end of the document
    // is placed without being counted. This is the same leeway CiblesFuzz::BaseUtilisateurs
    // allows, one user beyond the count.
    QTest::newRow("document cut short") << "coupe.xml"
                                        << "Collège\n"
                                           "  6A\n"
                                           "    Dupont  (jdupont) #1\n"
                                           "    M. Durand  (pdurand) #1\n"
                                        << 1;
    QTest::newRow("runs of white space") << "blancs.xml"
                                         << "Collège Jean Moulin\n"
                                            "  6A\n"
                                            "    M. Du Pont Jean Pierre (jdupont) #1\n"
                                         << 1;
    // A user with no identifier is left out of both the tree and the count. The file keeps 2
    // primary and 3 secondary groups, which rechargementsLiberentChaqueEnregistrementUneFois
    // counts as 2 + 3 + 4 records.
    QTest::newRow("users without identifier swallow nothing") << "sans_identifiant.xml"
                                                              << "Collège\n"
                                                                 "  6A\n"
                                                                 "    Un  (u1) #1\n"
                                                                 "  6B\n"
                                                                 "    Deux  (u2) #1\n"
                                                                 "    Quatre  (u4) #1\n"
                                                                 "Lycée\n"
                                                                 "  2nde1\n"
                                                                 "    Cinq  (u5) #1\n"
                                                              << 4;
    QTest::newRow("sorted in French at every level") << "tri.xml" << ArbreTrie << 6;
    QTest::newRow("byte-order mark, then ISO-8859-1 declared") << "bom_latin1.xml"
                                                               << "Collège\n"
                                                                  "  6A\n"
                                                                  "    ¿uro € € (euro) #1\n"
                                                                  "    Mme élève Zoé (zelodie) #2\n"
                                                               << 2;
    QTest::newRow("version 1.1") << "version11.xml"
                                 << "Collège\n"
                                    "  6A\n"
                                    "    élève Zoé (zelodie) #1\n"
                                 << 1;
    QTest::newRow("empty-element tags do nothing") << "balises_vides.xml"
                                                   << "Collège\n"
                                                      "  6A\n"
                                                      "    Un  (u1) #1\n"
                                                   << 1;
    QTest::newRow("declared entities not expanded") << "rires.xml"
                                                    << "Collège\n"
                                                       "  6A\n"
                                                       "    Un  (u1) #1\n"
                                                    << 1;
}

// The drawings depend on French order, so the test is skipped where the platform cannot collate
// that way.
void TestBaseUtilisateurs::lecture()
{
    QFETCH(QString, fichier);
    QFETCH(QString, attendu);
    QFETCH(int, nbUtilisateurs);
    if (!CollationFrancaise())
        QSKIP("This platform has no French collation");

    TArbreDeTest arbre;
    // A value no reader result can take: if the reader never writes NbUtilisateurs, the next
    // comparison fails instead of passing on a value left by an earlier test.
    NbUtilisateurs = -1;
    QCOMPARE(arbre.Lire(fichier), nbUtilisateurs);
    QCOMPARE(NbUtilisateurs, nbUtilisateurs);
    QCOMPARE(Dessin(arbre.racine), attendu);
    VerifierStructure(arbre.racine);
    // The reader adds under the given root and does not replace it.
    QCOMPARE(arbre.arbre.topLevelItem(0), arbre.racine);
}

// Each row sets a different default locale whose collation rules differ from French. One of them
// is Turkish, whose case rules for i differ from most languages.
void TestBaseUtilisateurs::ordreIndependantDeLaLangue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::newRow("C") << "C";
    QTest::newRow("French") << "fr_FR";
    QTest::newRow("English") << "en_US";
    QTest::newRow("Swedish") << "sv_SE";
    QTest::newRow("Turkish") << "tr_TR";
}

// The tree's order is French whatever the language the program runs in.
void TestBaseUtilisateurs::ordreIndependantDeLaLangue()
{
    QFETCH(QString, langue);
    if (!CollationFrancaise())
        QSKIP("This platform has no French collation");
    // The default locale is put back before the comparison. A failing QCOMPARE returns at once, so
    // the later rows and tests still start from French.
    const QLocale avant;
    QLocale::setDefault(QLocale(langue));
    TArbreDeTest arbre;
    arbre.Lire(QStringLiteral("tri.xml"));
    QLocale::setDefault(avant);
    QCOMPARE(Dessin(arbre.racine), ArbreTrie);
}

// Fields longer than the record's capacity: the node shows the whole text read, while the record
// keeps only its first bytes. The limits are 100 for group names, 10 for the title, 20 for the
// identifier and date, and 50 for names.
void TestBaseUtilisateurs::champsCoupes()
{
    TArbreDeTest arbre;
    QCOMPARE(arbre.Lire(QStringLiteral("coupes.xml")), 2);
    VerifierStructure(arbre.racine);

    const QTreeWidgetItem *primaire = Chemin(arbre.racine, {0});
    // 150 characters on the node, 100 bytes in the TGroupePrimaire record.
    QCOMPARE(primaire->text(0), QString(100, u'G') + QString(50, u'H'));
    QCOMPARE(Enregistrement<TGroupePrimaire>(primaire)->Nom.Octets(), QByteArray(100, 'G'));
    const QTreeWidgetItem *secondaire = Chemin(primaire, {0});
    QCOMPARE(secondaire->text(0), QString(100, u'S') + QString(50, u'T'));
    QCOMPARE(Enregistrement<TGroupeSecondaire>(secondaire)->Nom.Octets(), QByteArray(100, 'S'));

    // "é..." sorts before "Monsieur M...".
    const QTreeWidgetItem *noeud = Chemin(secondaire, {1});
    const auto *utilisateur = Enregistrement<TUtilisateur>(noeud);
    QCOMPARE(utilisateur->Identifiant.Octets(), QByteArray(20, 'i'));
    // "Monsieur M" is the title's first 10 bytes, the same capacity as the TTexteFixe<10> used in
    // titres.
    QCOMPARE(utilisateur->Titre.Octets(), QByteArray("Monsieur M"));
    QCOMPARE(utilisateur->Nom.Octets(), QByteArray(50, 'N'));
    QCOMPARE(utilisateur->Prenom.Octets(), QByteArray(50, 'P'));
    // The date's first 20 bytes: ten for the day, T, eight for the time, and the sign that begins
    // the offset.
    QCOMPARE(utilisateur->ID_DateDeNaissance.Octets(), QByteArray("2012-03-12T00:00:00+"));
    // "Mme" was cut off the title: a man.
    QCOMPARE(ImageNoeud(noeud), int(ImageHomme));
    QCOMPARE(noeud->text(0), QStringLiteral("Monsieur M ") + QString(50, u'N') + u' ' + QString(50, u'P') +
                                 QStringLiteral(" (") + QString(20, u'i') + u')');

    // An e acute is one character, a letter Windows-1252 lacks becomes one "¿".
    const auto *accents = Enregistrement<TUtilisateur>(Chemin(secondaire, {0}));
    // In Windows-1252, é is the single byte 0xE9 and ¿ is 0xBF, so 49 + 1 bytes fill the 50-byte
    // name exactly.
    QCOMPARE(accents->Nom.Octets(), QByteArray(49, '\xE9') + '\xBF');
    QCOMPARE(accents->Nom.Texte(), QString(49, u'é') + u'¿');
}

// Only these forms count as feminine: Mme, MME, Mmes, Mrs., Mle, and mme surrounded by blanks.
// Case is ignored and blanks are trimmed. Mlle, Madame, Mr, M. and an empty title all count as
// masculine.
void TestBaseUtilisateurs::titres_data()
{
    QTest::addColumn<QByteArray>("titre");
    QTest::addColumn<bool>("masculin");
    QTest::newRow("Mme") << QByteArray("Mme") << false;
    QTest::newRow("MME") << QByteArray("MME") << false;
    QTest::newRow("Mmes") << QByteArray("Mmes") << false;
    QTest::newRow("Mrs.") << QByteArray("Mrs.") << false;
    QTest::newRow("Mle") << QByteArray("Mle") << false;
    QTest::newRow("blanks around") << QByteArray(" \tmme ") << false;
    QTest::newRow("Mlle") << QByteArray("Mlle") << true;
    QTest::newRow("Madame") << QByteArray("Madame") << true;
    QTest::newRow("Mr") << QByteArray("Mr") << true;
    QTest::newRow("M.") << QByteArray("M.") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestBaseUtilisateurs::titres()
{
    QFETCH(QByteArray, titre);
    QFETCH(bool, masculin);
    // Assigning the QByteArray stores it in the same 10-byte fixed text a user's title uses.
    TTexteFixe<10> texte;
    texte = titre;
    QCOMPARE(TitreMasculin(texte), masculin);
}

// NbUtilisateurs starts at 12 so the check below proves that a missing file resets it to 0.
void TestBaseUtilisateurs::fichierAbsent()
{
    QTemporaryDir dossier;
    TArbreDeTest arbre;
    NbUtilisateurs = 12;
    QCOMPARE(LireBaseUtilisateurs(dossier.filePath(QStringLiteral("absent.xml")), &arbre.arbre, arbre.racine), 0);
    QCOMPARE(NbUtilisateurs, 0);
    QCOMPARE(arbre.racine->childCount(), 0);
    // A folder at the path is no file either.
    QCOMPARE(LireBaseUtilisateurs(dossier.path(), &arbre.arbre, arbre.racine), 0);
    QCOMPARE(arbre.racine->childCount(), 0);
}

// comptes.xml has three primary groups. The first holds two classes of 3 and 4 users, and the
// other two hold nothing. NbPetitsEnfants(a) adds 3 + 4 = 7, users have no children, and NbEnfants
// accepts nullptr as zero.
void TestBaseUtilisateurs::comptes()
{
    TArbreDeTest arbre;
    QCOMPARE(arbre.Lire(QStringLiteral("comptes.xml")), 7);
    const QTreeWidgetItem *a = Chemin(arbre.racine, {0});
    const QTreeWidgetItem *b = Chemin(arbre.racine, {1});
    const QTreeWidgetItem *c = Chemin(arbre.racine, {2});
    QCOMPARE(NbEnfants(arbre.racine), 3);
    QCOMPARE(NbEnfants(a), 2);
    QCOMPARE(NbEnfants(a->child(0)), 3);
    QCOMPARE(NbEnfants(a->child(1)), 4);
    QCOMPARE(NbPetitsEnfants(a), 7);
    QCOMPARE(NbPetitsEnfants(b), 0);
    QCOMPARE(NbPetitsEnfants(c), 0);
    QCOMPARE(NbEnfants(c), 0);
    QCOMPARE(NbEnfants(Chemin(a, {0, 0})), 0);
    QCOMPARE(NbEnfants(nullptr), 0);
}

// On a root that never held a record, LibererArbre leaves its data null and its children at zero.
// It also accepts nullptr.
void TestBaseUtilisateurs::liberationArbreVide()
{
    TArbreDeTest arbre;
    LibererArbre(arbre.racine);
    QCOMPARE(DonneesNoeud(arbre.racine), nullptr);
    QCOMPARE(arbre.racine->childCount(), 0);
    LibererArbre(nullptr);
}

// Reading the same file twice with Vider in between gives the same count again, so records neither
// pile up nor get freed twice.
void TestBaseUtilisateurs::rechargementsLiberentChaqueEnregistrementUneFois()
{
    TArbreDeTest arbre;
    arbre.Lire(QStringLiteral("comptes.xml"));
    // 3 primary groups, 4 secondary groups, 7 users.
    QCOMPARE(EnregistrementsVivants(), 14);
    arbre.Vider();
    QCOMPARE(EnregistrementsVivants(), 0);
    arbre.Lire(QStringLiteral("textes.xml"));
    // textes.xml gives 1 primary group + 1 class + 4 users.
    QCOMPARE(EnregistrementsVivants(), 6);
    arbre.Vider();
    arbre.Lire(QStringLiteral("textes.xml"));
    QCOMPARE(EnregistrementsVivants(), 6);
    // Users without identifier leave no record behind.
    arbre.Vider();
    arbre.Lire(QStringLiteral("sans_identifiant.xml"));
    QCOMPARE(EnregistrementsVivants(), 2 + 3 + 4);
}

// Each tree image has 16×16 as its first available size. FixerImageNoeud stores both the icon and
// its index, which ImageNoeud gives back; a null node gives -1.
void TestBaseUtilisateurs::imagesArbre()
{
    for (const QIcon &image : ImagesArbre()) {
        QVERIFY(!image.isNull());
        QCOMPARE(image.availableSizes().value(0), QSize(16, 16));
    }
    QTreeWidgetItem noeud;
    FixerImageNoeud(&noeud, ImageFemme);
    QCOMPARE(ImageNoeud(&noeud), int(ImageFemme));
    // Equal cache keys show that the node holds the icon from ImagesArbre() itself, not another
    // one drawn the same way.
    QCOMPARE(noeud.icon(0).cacheKey(), ImagesArbre()[ImageFemme].cacheKey());
    QCOMPARE(ImageNoeud(nullptr), -1);
}

// Users sharing an identifier, wherever they are in the tree, are shown apart; the
// others, and the node texts and counts, stay as they are.
void TestBaseUtilisateurs::identifiantsEnDouble()
{
    // Builds one User element titled M. with first name Jean, so that only the identifier and the
    // name differ between users.
    const auto utilisateur = [](const char *id, const char *nom) {
        return QByteArray("<User><UserId>") + id + "</UserId><Title>M.</Title><Name>" + nom +
               "</Name><FirstName>Jean</FirstName></User>";
    };
    // jdupont appears once in each primary group, and JDUPONT once in the second.
    const QByteArray base = "<Base><PrimaryGroups>"
                            "<PrimaryGroup><Name>COLLEGE</Name><SecondaryGroups>"
                            "<SecondaryGroup><Name>6A</Name><Users>" +
                            utilisateur("jdupont", "DUPONT") + utilisateur("lmartin", "MARTIN") +
                            "</Users></SecondaryGroup>"
                            "</SecondaryGroups></PrimaryGroup>"
                            "<PrimaryGroup><Name>LYCEE</Name><SecondaryGroups>"
                            "<SecondaryGroup><Name>2B</Name><Users>" +
                            utilisateur("jdupont", "DURAND") + utilisateur("JDUPONT", "DUVAL") +
                            "</Users></SecondaryGroup>"
                            "</SecondaryGroups></PrimaryGroup>"
                            "</PrimaryGroups></Base>";
    TArbreDeTest arbre;
    // The reader also accepts bytes in memory. It returns the four users read.
    QCOMPARE(LireBaseUtilisateursDepuis(base, &arbre.arbre, arbre.racine), 4);
    const QString avant = Dessin(arbre.racine);

    // Returns 2: the two jdupont users. JDUPONT is not counted with them.
    QCOMPARE(MarquerIdentifiantsEnDouble(arbre.racine), 2);

    // Marking changes only the tooltip and colour, never the node texts.
    QCOMPARE(Dessin(arbre.racine), avant);
    QCOMPARE(NbUtilisateurs, 4);
    QStringList marques;
    for (int p = 0; p < arbre.racine->childCount(); ++p)
        for (int s = 0; s < arbre.racine->child(p)->childCount(); ++s)
            for (int u = 0; u < arbre.racine->child(p)->child(s)->childCount(); ++u) {
                const QTreeWidgetItem *noeud = arbre.racine->child(p)->child(s)->child(u);
                // An unmarked user must have no foreground role at all, not merely the default
                // colour.
                if (noeud->toolTip(0).isEmpty()) {
                    QVERIFY(!noeud->data(0, Qt::ForegroundRole).isValid());
                    continue;
                }
                QCOMPARE(noeud->toolTip(0), QStringLiteral("Identifiant en double"));
                QCOMPARE(noeud->foreground(0).color(), CouleurIdentifiantEnDouble);
                marques << noeud->text(0);
            }
    // The identifier is compared exactly: JDUPONT is another one.
    QCOMPARE(marques,
             (QStringList{QStringLiteral("M. DUPONT Jean (jdupont)"), QStringLiteral("M. DURAND Jean (jdupont)")}));
    // The groups are not marked.
    QVERIFY(arbre.racine->child(0)->toolTip(0).isEmpty());
    QVERIFY(arbre.racine->child(0)->child(0)->toolTip(0).isEmpty());
}

// lus is the number of users the reader should return, and erreur whether it should give a reason
// for stopping.
void TestBaseUtilisateurs::baseEntiereOuRaisonDonnee_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<int>("lus");
    QTest::addColumn<bool>("erreur"); // a reason given for a base not read to its end
    const auto utilisateur = [](const QByteArray &id, const QByteArray &nom) {
        return "<User><UserId>" + id + "</UserId><Name>" + nom + "</Name><FirstName>Eve</FirstName></User>";
    };
    const QByteArray debut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Base><PrimaryGroups><PrimaryGroup><Name>C"
                             "</Name><SecondaryGroups><SecondaryGroup><Name>6A</Name><Users>";
    const QByteArray fin = "</Users></SecondaryGroup></SecondaryGroups></PrimaryGroup></PrimaryGroups></Base>";
    // Bytes 0x01 and 0x1B are control characters XML 1.0 forbids. The reader keeps them as
    // characters of the names.
    const QByteArray quatre = utilisateur("un", "UN") + utilisateur("deux", "De\x01ux") + utilisateur("trois", "TROIS") +
                              utilisateur("quatre", "QUA\x1bTRE");
    // Control characters XML forbids are characters of the names: all four read.
    QTest::newRow("caractères de contrôle dans les noms") << debut + quatre + fin << 4 << false;
    // The same bytes declared as ISO-8859-1 go through the 8-bit path and must still read all four
    // users.
    QByteArray ancienne = debut + quatre + fin;
    ancienne.replace("UTF-8", "ISO-8859-1");
    QTest::newRow("caractères de contrôle, base en 8 bits") << ancienne << 4 << false;
    // Cut inside a tag after two whole users: both are read, and a reason is given.
    QTest::newRow("base coupée") << debut + utilisateur("un", "UN") + utilisateur("deux", "DEUX") + "<User><Use"
                                 << 2 << true;
    // A stray </Name> after the first user stops the reading there: one user read, with a reason.
    QTest::newRow("balise mal fermée") << debut + utilisateur("un", "UN") + "</Name>" + fin << 1 << true;
    // Semicolon-separated text gives no users and a reason.
    QTest::newRow("pas du XML") << QByteArray("Nom;Prenom\nDupont;Jean\n") << 0 << true;
}

// The reader reads the whole base, or says where and why it stopped.
void TestBaseUtilisateurs::baseEntiereOuRaisonDonnee()
{
    QFETCH(QByteArray, base);
    QFETCH(int, lus);
    QFETCH(bool, erreur);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    // LireBaseUtilisateurs takes a path, so the bytes are written to a temporary file, which is
    // removed with the folder.
    const QString chemin = dossier.filePath(QStringLiteral("base.xml"));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(base);
    fichier.close();
    TArbreDeTest arbre;
    QString raison;
    QCOMPARE(LireBaseUtilisateurs(chemin, &arbre.arbre, arbre.racine, &raison), lus);
    QCOMPARE(!raison.isEmpty(), erreur);
    if (erreur)
        QVERIFY2(raison.startsWith(QStringLiteral("ligne 1, position ")), qPrintable(raison));
    else
        QVERIFY(Dessin(arbre.racine).contains(QStringLiteral("De\x01ux")));
}

// Generates main, which builds the application and runs every private slot. The moc file included
// below supplies the Q_OBJECT code for a class declared in a .cpp.
QTEST_MAIN(TestBaseUtilisateurs)
#include "test_base_utilisateurs.moc"
