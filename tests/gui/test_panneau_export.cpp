// The IACA export: reading its file into MCSV (byte-order marks, ANSI code page,
// line breaks), when it is loaded, a file that cannot be read, and the lookup of a
// user's IACA identifier over the pane's lines.

#include "accounts/CleUtilisateurIACA.h"
#include "accounts/TypesAppli.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/Erreurs.h"
#include "shell/Application.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"
#include "support/EcoleTest.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

#include <memory>

using namespace Support;

namespace {

// A file of the export fixtures.
QString Export(const QString &nom)
{
    return Donnee(QStringLiteral("export/") + nom);
}

// The lines of every export fixture, whatever its encoding and line breaks.
const QStringList LignesFixture = {
    QStringLiteral("Identifiant;Prénom;Nom;Sexe;Classe;Divers;Né(e) le"),
    QStringLiteral("4567;Jean Pierre;DUPONT;M;6A;x;01/02/2005"),
    QStringLiteral("4568;Jean;DUPONT;M;6A;x;01/02/2005"),
    QStringLiteral(";Marie;MARTIN;F;5B;x;03/04/2006"),
    QStringLiteral("4570;Marie;MARTIN;F;5B;x;03/04/2006"),
    QStringLiteral("4571;Hélène;LEGRAND;F;4C;x;"),
    QStringLiteral("4572;Paul; ROUX;M;3D;x;05/06/2007"),
    QStringLiteral("\"4575\";\"Luc\";\"PETIT\";\"M\";\"6B\";\"x\";\"11/12/2005\""),
    QStringLiteral("4576;Yann;LE\u00A0GOFF;M;6A;x;12/12/2005"),
    QStringLiteral("4577;Œdipe;ÉLOI;M;6A;x;13/01/2005"),
};

// A path that names an existing file whose reading fails, or empty where the
// platform offers none to a test.
QString FichierIllisible(const QString &dossier)
{
#ifdef Q_OS_LINUX
    Q_UNUSED(dossier);
    // A regular file whose first bytes cannot be read (EIO), even by root.
    return QStringLiteral("/proc/self/mem");
#else
    const QString chemin = dossier + QStringLiteral("/illisible.csv");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return QString();
    fichier.write("1;a\n");
    fichier.close();
    fichier.setPermissions(QFileDevice::Permissions());
    return fichier.open(QIODevice::ReadOnly) ? QString() : chemin;
#endif
}

// Random exports and users built from a few pieces that make near misses likely:
// letter case, accents, blanks, quotes, empty fields, first words.
struct TGenerateur
{
    // A seeded generator gives the same sequence for the same seed, so a failing case comes back
    // on every run.
    QRandomGenerator alea;
    // The pieces pair near misses: empty text, one letter in both cases, an accented letter in
    // both cases, a letter with a blank before or after, quoted text, an empty quoted field, and
    // two-word values whose first word is a piece of its own.
    const QStringList morceaux = {QString(), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"),
                                  QStringLiteral("é"), QStringLiteral("É"), QStringLiteral(" a"), QStringLiteral("a "),
                                  QStringLiteral("\"a\""), QStringLiteral("\"\""), QStringLiteral("a b"),
                                  QStringLiteral("A c"), QStringLiteral("6A"), QStringLiteral("6a")};
    const QList<QChar> separateurs = {QChar(u';'), QChar(u','), QChar(u'\t')};

    explicit TGenerateur(quint32 graine) : alea(graine) {}
    // QRandomGenerator::bounded excludes its bound, so max + 1 makes max itself reachable:
    // Entier(2) yields 0, 1 or 2, and Entier(0) always yields 0.
    int Entier(int max) { return int(alea.bounded(max + 1)); }
    // Entier(size - 1) ranges over every index of the list, from 0 to size - 1.
    QString Morceau() { return morceaux[Entier(int(morceaux.size()) - 1)]; }
    QChar Separateur() { return separateurs[Entier(2)]; }
    QString Ligne()
    {
        QStringList champs;
        // Zero to seven fields, so an empty line is possible; Entier(4) == 0 holds one time in
        // five, giving an identifier-like "idN" with N from 0 to 99 instead of a piece.
        for (int n = Entier(7); n > 0; --n)
            champs << (Entier(4) == 0 ? QStringLiteral("id%1").arg(Entier(99)) : Morceau());
        return champs.join(Separateur());
    }
    QStringList Lignes()
    {
        QStringList lignes;
        // Zero to thirty lines, so an export with no line at all is produced too.
        for (int n = Entier(30); n > 0; --n)
            lignes << Ligne();
        return lignes;
    }
    // Field numbers 0 to 8; in the window test below the numbers are list entries plus one, so 0
    // there stands for a list with no entry.
    int Numero() { return Entier(8); }
    TNumerosChamps Numeros() { return {Numero(), Numero(), Numero(), Numero(), Numero()}; }
    // Mostly the person of a line (matches and first-match cases), sometimes with
    // one text changed (near misses), sometimes made up.
    std::unique_ptr<TUtilisateurSeul> Utilisateur(const QStringList &lignes, QChar separateur,
                                                  const TNumerosChamps &numeros)
    {
        // Lines must not be empty before a line is picked, since Entier(-1) would ask bounded for
        // zero; one time in four the user is also made up, which mostly gives misses.
        if (lignes.isEmpty() || Entier(3) == 0)
            return std::make_unique<TUtilisateurSeul>(Morceau(), Morceau(), Morceau(), Morceau());
        const QString ligne = lignes[Entier(int(lignes.size()) - 1)];
        // The four texts are read with the same separator and numbers as the lookup, so the
        // unaltered user matches at least the picked line.
        QStringList textes = {ExtraireChamp(ligne, separateur, numeros.Groupe), ExtraireChamp(ligne, separateur, numeros.Nom),
                              ExtraireChamp(ligne, separateur, numeros.Prenom),
                              ExtraireChamp(ligne, separateur, numeros.DateDeNaissance)};
        // Half the time the first name is cut to its first word, as a first name "Jean" is
        // expected to match an export field "Jean Pierre".
        if (Entier(1) == 0)
            textes[2] = PremierMot(textes[2]);
        // One time in three, one of the four texts is replaced by a random piece, which turns most
        // such users into near misses.
        if (Entier(2) == 0)
            textes[Entier(3)] = Morceau();
        return std::make_unique<TUtilisateurSeul>(textes[0], textes[1], textes[2], textes[3]);
    }
};

// The base of ten pupils of 6A: ELEVE01 to ELEVE10, Zoé, born 01/01/2010.
QByteArray BaseDixEleves()
{
    QByteArray utilisateurs;
    for (int n = 1; n <= 10; ++n) {
        // rightJustified pads to two digits: 1 gives "01", 10 stays "10", so identifiers e01 to
        // e10 and names ELEVE01 to ELEVE10.
        const QByteArray numero = QByteArray::number(n).rightJustified(2, '0');
        utilisateurs += "<User><UserId>e" + numero + "</UserId><Title>Mme</Title><Name>ELEVE" + numero +
                        "</Name><FirstName>Zo\xC3\xA9</FirstName><Birthdate>01/01/2010</Birthdate></User>\n";
    }
    // All ten users sit under the single secondary group 6A, the class that the export lines of
    // LignesEleves carry.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Base><PrimaryGroups><PrimaryGroup><Name>COLLEGE</Name>"
           "<SecondaryGroups><SecondaryGroup><Name>6A</Name><Users>\n" +
           utilisateurs + "</Users></SecondaryGroup></SecondaryGroups></PrimaryGroup></PrimaryGroups></Base>\n";
}

// Export lines of the pupils from premier to dernier, in the default field order;
// the first name "Zoé" in the given bytes.
QByteArray LignesEleves(int premier, int dernier, char separateur = ';', const QByteArray &prenom = "Zo\xE9")
{
    QByteArray lignes;
    for (int n = premier; n <= dernier; ++n) {
        const QByteArray numero = QByteArray::number(n).rightJustified(2, '0');
        // Fields in the order Identifiant, first name, Nom, Sexe, Classe, Divers, birth date,
        // which the default lists read; the identifier is "9" and the number, so pupil 7 gets
        // "907".
        lignes += QByteArrayList{"9" + numero, prenom, "ELEVE" + numero, "F", "6A", "x", "01/01/2010"}.join(
                      separateur) +
                  "\r\n";
    }
    return lignes;
}

// Compared whole with the box texts; %1 takes the number found out of the ten users.
const QString PeuTrouves = QStringLiteral(
    "Seuls %1 utilisateurs sur 10 figurent dans l'export IACA : vérifiez le séparateur et l'ordre des "
    "champs (page Configuration).");

QString TexteBilan(int trouves, int absents, int enDouble)
{
    // The total is written as 10 because every school of these tests is the one of BaseDixEleves.
    return QStringLiteral("%1 utilisateur(s) sur 10 trouvé(s) dans l'export, %2 absent(s), %3 en double")
        .arg(trouves)
        .arg(absents)
        .arg(enDouble);
}

} // namespace

// Each private slot is one test function; the *_data slots give the rows that QFETCH reads in the
// slot of the same name.
class TestPanneauExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void decouperLignes_data();
    void decouperLignes();
    void lectureFichier_data();
    void lectureFichier();
    void recherche_data();
    void recherche();
    void ligneModifieeDansLePanneau();
    void panneauVide();
    void chargementAuDemarrage();
    void rechargementParLeMenu();
    void nomApplique_chargeAuRechargementSeulement();
    void fichierIllisible_demarrage();
    void fichierIllisible_pioche();
    void lignesEnDouble_data();
    void lignesEnDouble();
    void indexCommeParcours_exportsAleatoires();
    void indexCommeParcours_modificationsAleatoires();
    void bilanExport_data();
    void bilanExport();
    void bilanSuitLesChangements();
    void piocheDUnFichierQuiNEstPasUnExport();

private:
    // The ten pupils' base, the export and the settings naming them, the separator
    // at that index; the export not written when it is null.
    void EcrireEcoleDeDix(const QByteArray &export_, int separateur = 0);
    // Text of the summary label above the pane, as the window shows it at that moment.
    QString Bilan() const { return Controle<QLabel>(Fiche(), "LBilanExport")->text(); }
    // A new main window, as at a start of the program in the temporary folder.
    void Demarrer() { m_fenetre->Demarrer(); }
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }
    void EcrireConfigurationAvecExport(const QString &chemin);

    // Made anew by init for each test function and destroyed by cleanup, so the windows, messages
    // and temporary folder of one function do not reach the next.
    std::unique_ptr<TFenetreTest> m_fenetre;
};

void TestPanneauExport::init()
{
    m_fenetre = std::make_unique<TFenetreTest>();
    // A fixture that is not valid fails the test function at once, before any of its steps runs.
    QVERIFY(m_fenetre->Valide());
}

void TestPanneauExport::cleanup()
{
    m_fenetre.reset();
}

void TestPanneauExport::EcrireConfigurationAvecExport(const QString &chemin)
{
    // Settings go back to their initial values first, so the configuration written holds only the
    // export path as set here.
    InitialiserReglages();
    FichierSourceCSV = chemin;
    EcrireConfiguration();
    // FichierConf must exist afterwards, otherwise a later Demarrer would start without the export
    // named here.
    QVERIFY(QFile::exists(FichierConf));
}

void TestPanneauExport::decouperLignes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("lignes");
    // CR, LF and CR LF each end a line; a final break adds no line, while "a\n\rb" counts LF then
    // CR as two breaks and gives "a", an empty line and "b".
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("one line without break") << QStringLiteral("a;b") << QStringList{QStringLiteral("a;b")};
    QTest::newRow("final CR LF adds no line") << QStringLiteral("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("final lone CR adds no line") << QStringLiteral("a\r") << QStringList{QStringLiteral("a")};
    QTest::newRow("lone CR, lone LF, CR LF") << QStringLiteral("a\rb\nc\r\nd")
                                             << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("LF then CR is two breaks") << QStringLiteral("a\n\rb")
                                              << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("CR CR LF is two breaks") << QStringLiteral("a\r\r\nb")
                                            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("empty line before the final break kept") << QStringLiteral("a\r\n\r\n")
                                                            << QStringList{QStringLiteral("a"), QString()};
    QTest::newRow("a break alone is one empty line") << QStringLiteral("\n") << QStringList{QString()};
    QTest::newRow("tabs stay in the line") << QStringLiteral("a\tb\n") << QStringList{QStringLiteral("a\tb")};
}

void TestPanneauExport::decouperLignes()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, lignes);
    // DecouperLignes is called with no window at all.
    QCOMPARE(DecouperLignes(texte), lignes);
}

void TestPanneauExport::lectureFichier_data()
{
    QTest::addColumn<QString>("fichier");
    // Every fixture holds the same lines as LignesFixture, so one expected list covers all four
    // encodings and line breaks.
    QTest::newRow("Windows-1252, CR LF") << QStringLiteral("eleves_ansi.csv");
    QTest::newRow("UTF-8 mark, LF, no final break") << QStringLiteral("eleves_utf8.csv");
    QTest::newRow("UTF-16 LE mark, lone CR") << QStringLiteral("eleves_utf16le.csv");
    QTest::newRow("UTF-16 BE mark, CR LF") << QStringLiteral("eleves_utf16be.csv");
}

void TestPanneauExport::lectureFichier()
{
    QFETCH(QString, fichier);
    Demarrer();
    // The path is set after the start and the load is called directly, so this checks the reading
    // alone and not the loading at start-up.
    FichierSourceCSV = Export(fichier);
    Fiche().ChargerBaseCSV();
    // Accents, the Windows-1252 "Œ" and the no-break space come through; the mark
    // is not part of the first line; no empty line is added at the end.
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);
    // The pane shows exactly those lines: one block per line and no empty block after the last
    // one.
    QCOMPARE(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->blockCount(), LignesFixture.size());
    // No message text was raised while reading.
    QVERIFY(m_fenetre->Textes().isEmpty());
}

void TestPanneauExport::recherche_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<int>("separateur");      // entry of CBSeparateur, applied
    QTest::addColumn<QList<int>>("selection"); // entries of the five lists, not applied
    QTest::addColumn<QStringList>("personne"); // class, last name, first name, birth date
    QTest::addColumn<QString>("identifiant");
    QTest::addColumn<bool>("ambigu"); // lines match with different identifiers

    const QString ansi = QStringLiteral("eleves_ansi.csv");
    // Entry k of a list reads field k + 1: group from field 5 (Classe), last name from 3, first
    // name from 2, identifier from 1, birth date from 7, matching the fixture header.
    const QList<int> defaut = {4, 2, 1, 0, 6};
    // The literals are UTF-8, so accented names arrive in the QString as they read in the source.
    auto personne = [](const char *classe, const char *nom, const char *prenom, const char *date) {
        return QStringList{QString::fromUtf8(classe), QString::fromUtf8(nom), QString::fromUtf8(prenom),
                           QString::fromUtf8(date)};
    };

    QTest::newRow("header line is compared like any line")
        << ansi << 0 << defaut << personne("Classe", "Nom", "Prénom", "Né(e) le") << QStringLiteral("Identifiant") << false;
    // Jean and Jean Pierre DUPONT: the first word of both is Jean.
    QTest::newRow("two matches with different identifiers: ambiguous")
        << ansi << 0 << defaut << personne("6A", "DUPONT", "Jean", "01/02/2005") << QString() << true;
    // The first-word rule applies to the export's field only: "Jean Pierre" on the account side
    // finds no line, not even the one holding "Jean Pierre".
    QTest::newRow("account first name is not cut to its first word")
        << ansi << 0 << defaut << personne("6A", "DUPONT", "Jean Pierre", "01/02/2005") << QString() << false;
    QTest::newRow("empty identifier and another one: ambiguous")
        << ansi << 0 << defaut << personne("5B", "MARTIN", "Marie", "03/04/2006") << QString() << true;
    QTest::newRow("other group")
        << ansi << 0 << defaut << personne("6B", "DUPONT", "Jean", "01/02/2005") << QString() << false;
    QTest::newRow("empty birth date matches an empty field")
        << ansi << 0 << defaut << personne("4C", "LEGRAND", "Hélène", "") << QStringLiteral("4571") << false;
    QTest::newRow("birth date against an empty field")
        << ansi << 0 << defaut << personne("4C", "LEGRAND", "Hélène", "01/01/2000") << QString() << false;
    QTest::newRow("empty birth date against a filled field")
        << ansi << 0 << defaut << personne("6A", "DUPONT", "Jean", "") << QString() << false;
    QTest::newRow("birth date written otherwise")
        << ansi << 0 << defaut << personne("6A", "DUPONT", "Jean", "1/2/2005") << QString() << false;
    QTest::newRow("ASCII letter case is folded")
        << ansi << 0 << defaut << personne("6b", "Petit", "lUC", "11/12/2005") << QStringLiteral("4575") << false;
    QTest::newRow("accented letter case is not folded")
        << ansi << 0 << defaut << personne("4C", "LEGRAND", "HÉLÈNE", "") << QString() << false;
    QTest::newRow("accented capital against small letter")
        << ansi << 0 << defaut << personne("6A", "éLOI", "Œdipe", "13/01/2005") << QString() << false;
    QTest::newRow("Windows-1252 letters match")
        << ansi << 0 << defaut << personne("6A", "ÉLOI", "Œdipe", "13/01/2005") << QStringLiteral("4577") << false;
    // No trimming on either side: " ROUX" in the export does not equal "ROUX".
    QTest::newRow("leading blank in the export's field")
        << ansi << 0 << defaut << personne("3D", "ROUX", "Paul", "05/06/2007") << QString() << false;
    QTest::newRow("same leading blank on both sides")
        << ansi << 0 << defaut << personne("3D", " ROUX", "Paul", "05/06/2007") << QStringLiteral("4572") << false;
    QTest::newRow("trailing blank on the account side")
        << ansi << 0 << defaut << personne("6A", "DUPONT ", "Jean", "01/02/2005") << QString() << false;
    QTest::newRow("no-break space kept as it stands")
        << ansi << 0 << defaut << personne("6A", "LE\u00A0GOFF", "Yann", "12/12/2005") << QStringLiteral("4576") << false;
    QTest::newRow("no-break space is not a blank")
        << ansi << 0 << defaut << personne("6A", "LE GOFF", "Yann", "12/12/2005") << QString() << false;
    QTest::newRow("quoted fields unquoted")
        << ansi << 0 << defaut << personne("6B", "PETIT", "Luc", "11/12/2005") << QStringLiteral("4575") << false;
    // Last name and first name lists swapped after the apply: the lookup reads the lists when
    // called, so it compares the account's "Jean" with field 2 of each line and finds 4568.
    QTest::newRow("selection read at the call, not applied")
        << ansi << 0 << QList<int>{4, 1, 2, 0, 6} << personne("6A", "Jean", "DUPONT", "01/02/2005") << QStringLiteral("4568") << false;
    // An entry of -1 in the identifier list returns no identifier, even though the person matches.
    QTest::newRow("identifier list with no entry")
        << ansi << 0 << QList<int>{4, 2, 1, -1, 6} << personne("6A", "DUPONT", "Jean", "01/02/2005") << QString() << false;
    QTest::newRow("group list with no entry")
        << ansi << 0 << QList<int>{-1, 2, 1, 0, 6} << personne("6A", "DUPONT", "Jean", "01/02/2005") << QString() << false;
    // Entry 30 reads field 31, which is empty on every line, so it equals an empty birth date.
    QTest::newRow("empty entry 31 reads a field no line has")
        << ansi << 0 << QList<int>{4, 2, 1, 0, 30} << personne("6B", "PETIT", "Luc", "") << QStringLiteral("4575") << false;
    QTest::newRow("tab export, separator tab")
        << QStringLiteral("eleves_tab.txt") << 2 << defaut << personne("6B", "PETIT", "Luc", "11/12/2005") << QStringLiteral("4575") << false;
    // With ";" on a tab-separated file nothing is split, so each selected field reads the whole
    // line and no person matches.
    QTest::newRow("tab export, separator ;: whole line in every field")
        << QStringLiteral("eleves_tab.txt") << 0 << defaut << personne("6A", "DUPONT", "Jean", "01/02/2005") << QString() << false;
    QTest::newRow("semicolon export, separator ,")
        << ansi << 1 << defaut << personne("6A", "DUPONT", "Jean", "01/02/2005") << QString() << false;
    // The accent and Windows-1252 cases again through each of the other encodings, with the same
    // expected answers.
    for (const char *fichier : {"eleves_utf8.csv", "eleves_utf16le.csv", "eleves_utf16be.csv"}) {
        QTest::newRow(qPrintable(QStringLiteral("accents through %1").arg(QLatin1String(fichier))))
            << QString::fromLatin1(fichier) << 0 << defaut << personne("4C", "LEGRAND", "Hélène", "") << QStringLiteral("4571") << false;
        QTest::newRow(qPrintable(QStringLiteral("Windows-1252 letters through %1").arg(QLatin1String(fichier))))
            << QString::fromLatin1(fichier) << 0 << defaut << personne("6A", "ÉLOI", "Œdipe", "13/01/2005") << QStringLiteral("4577") << false;
    }
}

void TestPanneauExport::recherche()
{
    QFETCH(QString, fichier);
    QFETCH(int, separateur);
    QFETCH(QList<int>, selection);
    QFETCH(QStringList, personne);
    QFETCH(QString, identifiant);
    QFETCH(bool, ambigu);

    Demarrer();
    FichierSourceCSV = Export(fichier);
    Fiche().ChargerBaseCSV();
    // The separator takes effect only once the Apply button is clicked; the five lists are set
    // afterwards and stay unapplied.
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(separateur);
    Fiche().BtnAppliquerClick();
    QComboBox *listes[] = {Controle<QComboBox>(Fiche(), "CBGroupe"), Controle<QComboBox>(Fiche(), "CBNom"),
                           Controle<QComboBox>(Fiche(), "CBPrenom"), Controle<QComboBox>(Fiche(), "CBIdentifiantIACA"),
                           Controle<QComboBox>(Fiche(), "CBDateDeNaissance")};
    // The order of listes must follow the order of the selection column: group, last name, first
    // name, identifier, birth date.
    for (int k = 0; k < 5; ++k)
        listes[k]->setCurrentIndex(selection[k]);

    TUtilisateurSeul u(personne[0], personne[1], personne[2], personne[3]);
    // GetIACA_ID gives the identifier alone, RechercherIACA_ID also says whether lines disagreed;
    // both are checked on each row, so they must agree.
    QCOMPARE(Fiche().GetIACA_ID(&u.Utilisateur), identifiant);
    QCOMPARE(Fiche().RechercherIACA_ID(&u.Utilisateur), (TIdentifiantIACA{identifiant, ambigu}));
}

void TestPanneauExport::ligneModifieeDansLePanneau()
{
    // A copy in the temporary folder, so the fixture stays untouched and the bytes can be compared
    // with it at the end.
    const QString copie = m_fenetre->Chemin(QStringLiteral("eleves.csv"));
    QVERIFY(QFile::copy(Export(QStringLiteral("eleves_ansi.csv")), copie));
    EcrireConfigurationAvecExport(copie);
    Demarrer();
    TUtilisateurSeul jean(QStringLiteral("6A"), QStringLiteral("DUPONT"), QStringLiteral("Jean"),
                          QStringLiteral("01/02/2005"));
    // Jean and Jean Pierre both match Jean, with different identifiers.
    QCOMPARE(Fiche().RechercherIACA_ID(&jean.Utilisateur), (TIdentifiantIACA{QString(), true}));
    QCOMPARE(Fiche().GetIACA_ID(&jean.Utilisateur), QString());

    // The user corrects the upper line's class: the next lookup finds the other one.
    QTextCursor curseur(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->findBlockByNumber(1));
    curseur.select(QTextCursor::LineUnderCursor);
    curseur.insertText(QStringLiteral("4567;Jean Pierre;DUPONT;M;6B;x;01/02/2005"));
    QCOMPARE(Fiche().GetIACA_ID(&jean.Utilisateur), QStringLiteral("4568"));

    // A line added at the end is looked at as well.
    TUtilisateurSeul luc(QStringLiteral("6C"), QStringLiteral("NOUVEAU"), QStringLiteral("Luc"), QString());
    QCOMPARE(Fiche().GetIACA_ID(&luc.Utilisateur), QString());
    // The line is only appended to the pane, with no reload, so the lookup reads the pane's
    // current text.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->appendPlainText(QStringLiteral("9001;Luc;NOUVEAU;M;6C;x;"));
    QCOMPARE(Fiche().GetIACA_ID(&luc.Utilisateur), QStringLiteral("9001"));

    // Nothing is written back to the file.
    QFile fichier(copie);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QFile original(Export(QStringLiteral("eleves_ansi.csv")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The copy still holds the same bytes as the fixture after the edits.
    QCOMPARE(fichier.readAll(), original.readAll());
}

void TestPanneauExport::panneauVide()
{
    Demarrer();
    // No configuration was written, so nothing is loaded at start.
    QVERIFY(Fiche().LignesCSV().isEmpty());
    // A user with nothing filled in does not match the pane's single empty block.
    TUtilisateurSeul vide{QString(), QString(), QString(), QString()};
    QCOMPARE(Fiche().GetIACA_ID(&vide.Utilisateur), QString());
    // A null user gives an empty identifier.
    QCOMPARE(Fiche().GetIACA_ID(nullptr), QString());
}

void TestPanneauExport::chargementAuDemarrage()
{
    // An export named in the configuration is loaded when the window is made.
    EcrireConfigurationAvecExport(Export(QStringLiteral("eleves_utf8.csv")));
    Demarrer();
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);
    QVERIFY(m_fenetre->Textes().isEmpty());

    // A configured file that does not exist leaves the pane empty, silently.
    EcrireConfigurationAvecExport(m_fenetre->Chemin(QStringLiteral("absent.csv")));
    Demarrer();
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->isEmpty());
    QVERIFY(m_fenetre->Textes().isEmpty());
}

void TestPanneauExport::rechargementParLeMenu()
{
    const QString chemin = m_fenetre->Chemin(QStringLiteral("eleves.csv"));
    // CR LF breaks in the file give two lines and no trailing empty one.
    QVERIFY(Ecrire(chemin, "1;a\r\n2;b\r\n"));
    EcrireConfigurationAvecExport(chemin);
    Demarrer();
    QCOMPARE(Fiche().LignesCSV(), (QStringList{QStringLiteral("1;a"), QStringLiteral("2;b")}));

    // The file changes and the pane gets a line typed by hand; the reload replaces both with the
    // file's single line.
    QVERIFY(Ecrire(chemin, "3;c\n"));
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->appendPlainText(QStringLiteral("edited"));
    // The menu action is triggered directly; it reloads the file named by FichierSourceCSV.
    Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1")->trigger();
    QCOMPARE(Fiche().LignesCSV(), QStringList{QStringLiteral("3;c")});

    // The file gone: the pane keeps what it shows.
    QVERIFY(QFile::remove(chemin));
    Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1")->trigger();
    QCOMPARE(Fiche().LignesCSV(), QStringList{QStringLiteral("3;c")});
    QVERIFY(m_fenetre->Textes().isEmpty());
}

void TestPanneauExport::nomApplique_chargeAuRechargementSeulement()
{
    Demarrer();
    // Typing the path in the text box and applying changes FichierSourceCSV but loads nothing: the
    // pane stays empty until the reload action.
    Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->setText(Export(QStringLiteral("eleves_ansi.csv")));
    Fiche().BtnAppliquerClick();
    QCOMPARE(FichierSourceCSV, Export(QStringLiteral("eleves_ansi.csv")));
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->isEmpty());

    Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1")->trigger();
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);

    // And the next start loads the applied file.
    Demarrer();
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);
}

void TestPanneauExport::fichierIllisible_demarrage()
{
    const QString illisible = FichierIllisible(m_fenetre->Dossier());
    // QSKIP ends the test function as skipped when FichierIllisible gives an empty path.
    if (illisible.isEmpty())
        QSKIP("No unreadable file can be made here.");
    EcrireConfigurationAvecExport(illisible);
    Demarrer();
    // The creation step's error reaches the general error handler; the window is made.
    QCOMPARE(m_fenetre->Textes().size(), 1);
    QVERIFY2(
        m_fenetre->Textes()[0].startsWith(QStringLiteral("Impossible de lire l'export IACA \"%1\" : ").arg(illisible)),
        qPrintable(m_fenetre->Textes()[0]));
    // The pane stays empty after the failed load.
    QVERIFY(Controle<QPlainTextEdit>(Fiche(), "MCSV")->document()->isEmpty());
}

void TestPanneauExport::fichierIllisible_pioche()
{
    const QString illisible = FichierIllisible(m_fenetre->Dossier());
    if (illisible.isEmpty())
        QSKIP("No unreadable file can be made here.");
    // A readable export loaded first, so the test can show the pane keeps it after the failures.
    EcrireConfigurationAvecExport(Export(QStringLiteral("eleves_ansi.csv")));
    Demarrer();
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);

    // Called on its own, the load raises the error to its caller.
    FichierSourceCSV = illisible;
    // ErreurTramelo comes out of ChargerBaseCSV and the pane's lines stay as they were.
    QVERIFY_THROWS_EXCEPTION(ErreurTramelo, Fiche().ChargerBaseCSV());
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);

    // Picked with the button: the click's error reaches the general error handler,
    // and the pane keeps its lines.
    TReponsesDialogue &dialogue = TDialogueOuverture::ReponsesPrevues();
    dialogue.Prevoir(illisible);
    // The window is shown and the Configuration tab made current so that the button is visible and
    // receives a real mouse click.
    Fiche().show();
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")
        ->setCurrentWidget(Controle<QWidget>(Fiche(), "OngletConfiguration"));
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    QTest::mouseClick(Controle<QPushButton>(Fiche(), "BtnFichier"), Qt::LeftButton);
    // The dialog was asked exactly once per click.
    QCOMPARE(dialogue.Demandes().size(), 1);
    QCOMPARE(m_fenetre->Textes().size(), 1);
    QVERIFY2(m_fenetre->Textes()[0].contains(illisible), qPrintable(m_fenetre->Textes()[0]));
    QCOMPARE(Fiche().LignesCSV(), LignesFixture);
}

// Several lines for one user: one answer when they give the same identifier, an
// ambiguous lookup when they do not. The scan and the index agree on every row.
void TestPanneauExport::lignesEnDouble_data()
{
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QString>("identifiant");
    QTest::addColumn<bool>("ambigu");

    // %1 takes the identifier, so rows differ only by it unless written otherwise.
    const QString jean = QStringLiteral("%1;Jean;DUPONT;M;6A;x;01/02/2005");
    const QString autre = QStringLiteral("9999;Paul;MARTIN;M;6A;x;01/02/2005");
    QTest::newRow("one line") << QStringList{autre, jean.arg(4567)} << "4567" << false;
    QTest::newRow("same identifier twice") << QStringList{jean.arg(4567), autre, jean.arg(4567)} << "4567" << false;
    // Names and class differ in ASCII letter case only, so both lines match; with the same
    // identifier there is one answer.
    QTest::newRow("same identifier, letter case of the names apart")
        << QStringList{jean.arg(4567), QStringLiteral("4567;jean;Dupont;M;6a;x;01/02/2005")} << "4567" << false;
    // The quotes around one identifier are removed before identifiers are compared, so "4567"
    // equals 4567.
    QTest::newRow("same identifier, quoted once")
        << QStringList{jean.arg(4567), QStringLiteral("\"4567\";Jean;DUPONT;M;6A;x;01/02/2005")} << "4567" << false;
    QTest::newRow("different identifiers") << QStringList{jean.arg(4567), jean.arg(4568)} << "" << true;
    QTest::newRow("different identifiers, far apart")
        << QStringList{jean.arg(4567), autre, autre, autre, jean.arg(4568)} << "" << true;
    QTest::newRow("third line differs") << QStringList{jean.arg(4567), jean.arg(4567), jean.arg(4568)} << "" << true;
    QTest::newRow("twins with the same first word")
        << QStringList{QStringLiteral("2001;Jean Claude;DUPONT;M;6A;x;01/02/2005"),
                       QStringLiteral("2002;Jean Marc;DUPONT;M;6A;x;01/02/2005")}
        << "" << true;
    // Identifiers are compared with their letter case: ab12 and AB12 differ, hence ambiguous.
    QTest::newRow("identifiers differing in letter case")
        << QStringList{jean.arg(QStringLiteral("ab12")), jean.arg(QStringLiteral("AB12"))} << "" << true;
    // An empty identifier next to a filled one makes the lookup ambiguous, as two different
    // values.
    QTest::newRow("empty identifier, then one") << QStringList{jean.arg(QString()), jean.arg(4567)} << "" << true;
    // Two empty identifiers agree: not ambiguous, and the answer is empty.
    QTest::newRow("empty identifier twice") << QStringList{jean.arg(QString()), jean.arg(QString())} << "" << false;
    QTest::newRow("no line") << QStringList{autre} << "" << false;
}

void TestPanneauExport::lignesEnDouble()
{
    QFETCH(QStringList, lignes);
    QFETCH(QString, identifiant);
    QFETCH(bool, ambigu);

    TCleUtilisateurIACA cle;
    cle.Groupe = QStringLiteral("6A");
    cle.Nom = QStringLiteral("DUPONT");
    cle.Prenom = QStringLiteral("Jean");
    cle.DateDeNaissance = QStringLiteral("01/02/2005");
    const TIdentifiantIACA attendu{identifiant, ambigu};
    // Every row is in the default field order, so default-constructed numbers read these lines.
    const TNumerosChamps numeros;
    QCOMPARE(ChercherIdentifiantIACA(lignes, u';', numeros, cle), attendu);
    // The linear scan and the index built from the same lines must give the same answer,
    // identifier and flag.
    QCOMPARE(TIndexExportIACA(lignes, u';', numeros).Chercher(cle), attendu);
}

void TestPanneauExport::indexCommeParcours_exportsAleatoires()
{
    // Fixed seed: the same 300 exports and users on each run.
    TGenerateur generateur(20261213);
    int trouves = 0;
    int ambigus = 0;
    for (int essai = 0; essai < 300; ++essai) {
        const QStringList lignes = generateur.Lignes();
        const QChar separateur = generateur.Separateur();
        const TNumerosChamps numeros = generateur.Numeros();
        // One index per export, queried twenty times, each answer compared with a fresh scan of
        // the same lines.
        const TIndexExportIACA index(lignes, separateur, numeros);
        for (int u = 0; u < 20; ++u) {
            const auto utilisateur = generateur.Utilisateur(lignes, separateur, numeros);
            const TIdentifiantIACA attendu = ChercherIdentifiantIACA(lignes, separateur, numeros,
                                                                     CleUtilisateur(utilisateur->Utilisateur));
            QCOMPARE(index.Chercher(CleUtilisateur(utilisateur->Utilisateur)), attendu);
            trouves += attendu.Identifiant.isEmpty() ? 0 : 1;
            ambigus += attendu.Ambigu ? 1 : 0;
        }
    }
    // The cases are not all misses, and some users are found on lines that disagree.
    QVERIFY2(trouves > 1000, qPrintable(QString::number(trouves)));
    QVERIFY2(ambigus > 0, qPrintable(QString::number(ambigus)));
}

void TestPanneauExport::indexCommeParcours_modificationsAleatoires()
{
    Demarrer();
    TGenerateur generateur(4242);
    // Random lines joined with LF make the pane's starting text.
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->setPlainText(generateur.Lignes().join(QLatin1Char('\n')));
    QComboBox *listes[] = {Controle<QComboBox>(Fiche(), "CBGroupe"), Controle<QComboBox>(Fiche(), "CBNom"),
                           Controle<QComboBox>(Fiche(), "CBPrenom"), Controle<QComboBox>(Fiche(), "CBIdentifiantIACA"),
                           Controle<QComboBox>(Fiche(), "CBDateDeNaissance")};
    int trouves = 0;
    for (int pas = 0; pas < 400; ++pas) {
        // One change of what the lookup reads, as a user makes it between two users.
        QTextDocument *document = Controle<QPlainTextEdit>(Fiche(), "MCSV")->document();
        // Entier(blockCount - 1) picks any block, from the first to the last.
        QTextCursor curseur(document->findBlockByNumber(generateur.Entier(document->blockCount() - 1)));
        // Entier(5) yields 0 to 5, so value 5 reaches the default case.
        switch (generateur.Entier(5)) {
        case 0: // a line changed
            // For any block but the first, BlockUnderCursor also selects the break before it, so a
            // "\n" is put back to keep the line count; the first block has no break before it.
            curseur.select(QTextCursor::BlockUnderCursor);
            curseur.insertText((curseur.block().blockNumber() > 0 ? QStringLiteral("\n") : QString()) + generateur.Ligne());
            break;
        case 1: // a line added
            curseur.movePosition(QTextCursor::EndOfBlock);
            curseur.insertText(QStringLiteral("\n") + generateur.Ligne());
            break;
        case 2: // a line deleted
            // The break before the block is removed with it, except on the first block.
            curseur.select(QTextCursor::BlockUnderCursor);
            curseur.removeSelectedText();
            break;
        case 3: // one character typed into a line
            // A block's length counts its break, so moving 0 to length - 1 places the cursor
            // anywhere from the start to the end of the text.
            curseur.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, generateur.Entier(curseur.block().length() - 1));
            curseur.insertText(generateur.Entier(1) ? QStringLiteral(";") : QStringLiteral("a"));
            break;
        case 4: // another field number selected
            // Entier(9) - 1 gives -1 to 8, where -1 leaves the list with no entry.
            listes[generateur.Entier(4)]->setCurrentIndex(generateur.Entier(9) - 1);
            break;
        default: // another separator applied
            // CarSeparateur is changed directly, as the separator in force.
            CarSeparateur = generateur.Separateur();
            break;
        }
        // Each list's index plus one: index 0 reads field 1, and -1 gives 0.
        const TNumerosChamps numeros{listes[0]->currentIndex() + 1, listes[1]->currentIndex() + 1,
                                     listes[2]->currentIndex() + 1, listes[3]->currentIndex() + 1,
                                     listes[4]->currentIndex() + 1};
        for (int u = 0; u < 5; ++u) {
            // Lines are read again before each user, and the window's answer must equal a scan of
            // them, so whatever the window keeps between lookups must follow every kind of change
            // above.
            const QStringList lignes = Fiche().LignesCSV();
            const auto utilisateur = generateur.Utilisateur(lignes, CarSeparateur, numeros);
            const TIdentifiantIACA attendu = ChercherIdentifiantIACA(lignes, CarSeparateur, numeros,
                                                                     CleUtilisateur(utilisateur->Utilisateur));
            QCOMPARE(Fiche().RechercherIACA_ID(&utilisateur->Utilisateur), attendu);
            QCOMPARE(Fiche().GetIACA_ID(&utilisateur->Utilisateur), attendu.Identifiant);
            trouves += attendu.Identifiant.isEmpty() ? 0 : 1;
        }
    }
    // 400 steps of 5 users give 2000 lookups; more than 300 found shows that matches do occur.
    QVERIFY2(trouves > 300, qPrintable(QString::number(trouves)));
}

void TestPanneauExport::EcrireEcoleDeDix(const QByteArray &export_, int separateur)
{
    QVERIFY(Ecrire(m_fenetre->Chemin(QStringLiteral("base.xml")), BaseDixEleves()));
    // Null and empty differ: QByteArray("") writes an empty export, while a null QByteArray writes
    // no export file at all.
    if (!export_.isNull())
        QVERIFY(Ecrire(m_fenetre->Chemin(QStringLiteral("export.csv")), export_));
    InitialiserReglages();
    FichierBaseUtilisateurs = m_fenetre->Chemin(QStringLiteral("base.xml"));
    FichierSourceCSV = m_fenetre->Chemin(QStringLiteral("export.csv"));
    // The separator goes in the configuration as an index of the separator list: 0 for ";", 1 for
    // ",", 2 for tab, as in the rows below.
    IndexSeparateur = separateur;
    EcrireConfiguration();
}

// What the export matches of the base, above the pane, once the window is made;
// fewer than half found from a loaded export: one information box.
void TestPanneauExport::bilanExport_data()
{
    QTest::addColumn<QByteArray>("export_");
    QTest::addColumn<int>("separateur");
    QTest::addColumn<QString>("bilan");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("all found") << LignesEleves(1, 10) << 0 << TexteBilan(10, 0, 0) << QStringList();
    QTest::newRow("header, three absent, one with two identifiers")
        << "Identifiant;Pr\xE9nom;Nom;Sexe;Classe;Divers;N\xE9 le\r\n" + LignesEleves(1, 7) +
               "917;Zo\xE9;ELEVE07;F;6A;x;01/01/2010\r\n"
        << 0 << TexteBilan(6, 3, 1) << QStringList();
    // 4 of 10 is below half, so one box with the count 4.
    QTest::newRow("four of ten") << LignesEleves(1, 4) << 0 << TexteBilan(4, 6, 0) << QStringList{PeuTrouves.arg(4)};
    // Exactly half gives no box: only fewer than half found raises it.
    QTest::newRow("five of ten: half") << LignesEleves(1, 5) << 0 << TexteBilan(5, 5, 0) << QStringList();
    // The comma-separated file read with ";" splits nothing, so no pupil is found and the box says
    // 0.
    QTest::newRow("comma export, semicolon in force")
        << LignesEleves(1, 10, ',') << 0 << TexteBilan(0, 10, 0) << QStringList{PeuTrouves.arg(0)};
    QTest::newRow("comma export, comma in force")
        << LignesEleves(1, 10, ',') << 1 << TexteBilan(10, 0, 0) << QStringList();
    QTest::newRow("tab export, tab in force")
        << LignesEleves(1, 10, '\t') << 2 << TexteBilan(10, 0, 0) << QStringList();
    // An export in UTF-8 with no byte-order mark must still give "Zoé" so all ten match.
    QTest::newRow("UTF-8 without mark") << LignesEleves(1, 10, ';', "Zo\xC3\xA9") << 0 << TexteBilan(10, 0, 0)
                                        << QStringList();
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + LignesEleves(1, 10, ';', "Zo\xC3\xA9") << 0
                                     << TexteBilan(10, 0, 0) << QStringList();
    // Nothing loaded yet: the summary alone says it.
    QTest::newRow("empty export") << QByteArray("") << 0 << TexteBilan(0, 10, 0) << QStringList();
    // No export file behaves like an empty one: zero found and no box.
    QTest::newRow("no export file") << QByteArray() << 0 << TexteBilan(0, 10, 0) << QStringList();
}

void TestPanneauExport::bilanExport()
{
    QFETCH(QByteArray, export_);
    QFETCH(int, separateur);
    QFETCH(QString, bilan);
    QFETCH(QStringList, messages);
    EcrireEcoleDeDix(export_, separateur);
    Demarrer();
    // The base was read: ten users.
    QCOMPARE(NbUtilisateurs, 10);
    // QTRY_COMPARE waits for the summary, since it may be written after the window is made.
    QTRY_COMPARE(Bilan(), bilan);
    // Pending events are run so that any box due has been raised before the messages are compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_fenetre->Textes(), messages);
    // Every box raised is an information box, not an error.
    for (const TMessage &boite : m_fenetre->Boites())
        QCOMPARE(boite.Genre, TGenreMessage::Information);
}

// The summary follows the pane's text and the lists as they change, without a box;
// the box comes again with each change of the settings in force or of the files.
void TestPanneauExport::bilanSuitLesChangements()
{
    EcrireEcoleDeDix(LignesEleves(1, 10));
    Demarrer();
    QTRY_COMPARE(Bilan(), TexteBilan(10, 0, 0));

    auto *pane = Controle<QPlainTextEdit>(Fiche(), "MCSV");
    // Four of the ten lines, decoded as Latin-1, so the summary falls to 4 found and 6 absent.
    pane->setPlainText(QString::fromLatin1(LignesEleves(1, 4)));
    QTRY_COMPARE(Bilan(), TexteBilan(4, 6, 0));
    // Keystrokes: one more line typed at the end, then taken away.
    pane->moveCursor(QTextCursor::End);
    // The accented letter is inserted directly between two runs of keystrokes; the whole line ends
    // as the fifth pupil's.
    QTest::keyClicks(pane, QStringLiteral("905;Zo"));
    pane->insertPlainText(QStringLiteral("é"));
    QTest::keyClicks(pane, QStringLiteral(";ELEVE05;F;6A;x;01/01/2010"));
    QTRY_COMPARE(Bilan(), TexteBilan(5, 5, 0));
    // The cursor is at the end of the typed line; its block goes with the break before it, back to
    // four lines.
    QTextCursor curseur = pane->textCursor();
    curseur.select(QTextCursor::BlockUnderCursor);
    curseur.removeSelectedText();
    QTRY_COMPARE(Bilan(), TexteBilan(4, 6, 0));
    // A list read at once by the lookup: field 4 holds the sex, not the last name.
    Controle<QComboBox>(Fiche(), "CBNom")->setCurrentIndex(3);
    QTRY_COMPARE(Bilan(), TexteBilan(0, 10, 0));
    Controle<QComboBox>(Fiche(), "CBNom")->setCurrentIndex(2);
    QTRY_COMPARE(Bilan(), TexteBilan(4, 6, 0));
    QCoreApplication::processEvents();
    // No box for edits of the pane or the lists.
    QCOMPARE(m_fenetre->Textes(), QStringList());

    // Applied: the settings in force changed, the box says it once.
    Fiche().BtnAppliquerClick();
    // Applying makes the box come for the 4 found out of 10.
    QTRY_COMPARE(m_fenetre->Textes(), QStringList{PeuTrouves.arg(4)});
    // Reloaded from the file: ten found again.
    Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1")->trigger();
    // The file still holds all ten lines, so the reload replaces the pane's four.
    QTRY_COMPARE(Bilan(), TexteBilan(10, 0, 0));
    // The separator counts once applied only.
    Controle<QComboBox>(Fiche(), "CBSeparateur")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The separator list changed but is not applied, so the summary keeps 10.
    QCOMPARE(Bilan(), TexteBilan(10, 0, 0));
    Fiche().BtnAppliquerClick();
    QTRY_COMPARE(Bilan(), TexteBilan(0, 10, 0));
    QCoreApplication::processEvents();
    // Messages add up: the earlier box for 4, then the one for 0 after the comma is applied.
    QCOMPARE(m_fenetre->Textes(), (QStringList{PeuTrouves.arg(4), PeuTrouves.arg(0)}));
}

// The user base picked as the export: refused with the error box, and the pane,
// the text box and the setting keep the export they had.
void TestPanneauExport::piocheDUnFichierQuiNEstPasUnExport()
{
    EcrireEcoleDeDix(LignesEleves(1, 10));
    Demarrer();
    const QStringList lignes = Fiche().LignesCSV();
    // The ten pupil lines of the export are loaded, with no header.
    QCOMPARE(lignes.size(), 10);
    const QString base = m_fenetre->Chemin(QStringLiteral("base.xml"));
    TDialogueOuverture::ReponsesPrevues().Prevoir(base);
    // click() needs no shown window, unlike the mouse click of fichierIllisible_pioche.
    Controle<QPushButton>(Fiche(), "BtnFichier")->click();
    QCOMPARE(TDialogueOuverture::ReponsesPrevues().Demandes().size(), 1);
    QCOMPARE(m_fenetre->Textes(), QStringList{QStringLiteral("Le fichier \"%1\" n'est pas un export CSV.").arg(base)});
    // The first box raised is titled "Erreur".
    QCOMPARE(m_fenetre->Boites().first().Titre, QStringLiteral("Erreur"));
    QCOMPARE(Fiche().LignesCSV(), lignes);
    QCOMPARE(FichierSourceCSV, m_fenetre->Chemin(QStringLiteral("export.csv")));
    QCOMPARE(Controle<QLineEdit>(Fiche(), "EFichierSourceCSV")->text(), FichierSourceCSV);
    // The summary still counts the ten pupils of the kept export.
    QTRY_COMPARE(Bilan(), TexteBilan(10, 0, 0));

    // The same file named in the settings: the box at start-up, an empty pane.
    InitialiserReglages();
    // The base is named both as users' base and as export, so at start-up the export load meets
    // the same refusal.
    FichierBaseUtilisateurs = base;
    FichierSourceCSV = base;
    EcrireConfiguration();
    Demarrer();
    // Messages of the window before the restart are still counted: the first refusal and the one
    // raised at start-up.
    QCOMPARE(m_fenetre->Textes().size(), 2);
    QCOMPARE(m_fenetre->Textes().last(), QStringLiteral("Le fichier \"%1\" n'est pas un export CSV.").arg(base));
    // The refused file leaves the pane empty after the start.
    QVERIFY(Fiche().LignesCSV().isEmpty());
}

int main(int argc, char *argv[])
{
    // The program's own application object exists before the test object, and qExec then runs each
    // private slot in turn, with init before and cleanup after each.
    TApplication application(argc, argv);
    TestPanneauExport test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_panneau_export.moc"
