// Settings, their defaults and the configuration file beside the executable.

#include "config/API_GestionFichierConf.h"
#include "config/Constantes.h"
#include "config/Variables.h"
#include "source/Utils.h"
#include "fondations/BoiteMessage.h"
#include "support/Fichiers.h"
#include "support/ProgrammeTest.h"
#include "support/Remplacements.h"

#include <QtTest>

#include <array>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace Support;

// The 19 lines the program writes, CR LF each, for the given element lines 9 to 17.
QByteArray FichierAttendu(const QList<QByteArray> &elements)
{
    QList<QByteArray> lignes = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "<CONFIGURATION_Drumelin>",
        "<Info>",
        "<Version>1.3.0.0</Version>",
        "<Copyright>" + Constantes::Copyright.toLatin1() + "</Copyright>",
        "</Info>",
        "",
        ""};
    lignes += elements;
    lignes += "</CONFIGURATION_Drumelin>";
    QByteArray contenu;
    // CR LF ends every line, the last one included, so the comparison is byte for byte.
    for (const QByteArray &ligne : lignes)
        contenu += ligne + "\r\n";
    return contenu;
}

} // namespace

class TestConfiguration : public QObject
{
    Q_OBJECT
private slots:
    // init and cleanup run around each test function, so every test starts from a fresh
    // TProgrammeTest and its own temporary folder.
    void init();
    void cleanup();
    void defauts();
    void cheminAppliBesideExecutable();
    void ecritureOctetParOctet_data();
    void ecritureOctetParOctet();
    void relecture();
    void relectureValeursVidesEtBlancs();
    void lecture_data();
    void lecture();
    void ecritureImpossible();
    void ecritureRateeGardeAncienFichier();
    void ecritureParUnLien();
    void reglagesDuPaquet();
    void relectureCaractereDeControle_data();
    void relectureCaractereDeControle();
    void dossierEnLectureSeule_data();
    void dossierEnLectureSeule();
    void optionsCopie_data();
    void optionsCopie();
    void lectureOptionsCopie_data();
    void lectureOptionsCopie();
    void valeurRelue_data();
    void valeurRelue();

private:
    // The program's folder is a temporary one, the message boxes are recorded.
    std::unique_ptr<TProgrammeTest> m_programme;
};

void TestConfiguration::init()
{
    m_programme = std::make_unique<TProgrammeTest>();
    // Without a valid program folder every later check would read or write in the wrong place, so
    // the test stops here.
    QVERIFY(m_programme->Valide());
}

void TestConfiguration::cleanup()
{
    // Resetting here tears down the program folder and its recorded messages before the next test
    // builds new ones.
    m_programme.reset();
}

void TestConfiguration::defauts()
{
    // No configuration file exists yet, so the values checked below are the defaults.
    LireConfiguration(); // no file: nothing changes
    QCOMPARE(FichierBaseUtilisateurs, QString());
    QCOMPARE(FichierSourceCSV, QString());
    QCOMPARE(OrdreChamps, QStringLiteral("5;3;2;1;7"));
    QCOMPARE(CheminDestUtilisateurs, QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"));
    QCOMPARE(CheminSourceUtilisateurs, QStringLiteral("E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%"));
    QCOMPARE(CheminSourceGroupes, QStringLiteral("E:\\CLASSES\\E%SECONDARY_GROUP%"));
    QCOMPARE(CheminDestGroupes, QStringLiteral("E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'échange"));
    QCOMPARE(IndexSeparateur, 0);
    // Reading never creates the file.
    QVERIFY(!QFile::exists(FichierConf));
}

void TestConfiguration::cheminAppliBesideExecutable()
{
    // The seam is emptied so the path comes from the real executable's folder rather than the test
    // folder.
    const TRemplacement sansDossierImpose(DossierProgrammeImpose, QString());
    InitialiserReglages();
    // The path ends with the native separator, so the file name can be appended to it directly.
    const QString attendu = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    QCOMPARE(CheminAppli, attendu);
    QCOMPARE(FichierConf, attendu + QStringLiteral("Tramelo.XML"));
    // The current folder plays no part.
    {
        // Moving the current folder elsewhere and initialising again must leave the path
        // unchanged.
        const TDossierCourant ailleurs(m_programme->Dossier());
        QVERIFY(ailleurs.Valide());
        InitialiserReglages();
    }
    QCOMPARE(CheminAppli, attendu);
}

void TestConfiguration::ecritureOctetParOctet_data()
{
    QTest::addColumn<QString>("baseUtilisateurs");
    QTest::addColumn<QString>("cheminDestGroupes");
    QTest::addColumn<int>("separateur");
    QTest::addColumn<QByteArray>("ligne9");
    QTest::addColumn<QByteArray>("ligne14");
    QTest::addColumn<QByteArray>("ligne16");

    QTest::newRow("defaults") << QString() << Defauts::CheminDestGroupes << 0
                              << QByteArray("<VemraAdministratorUsersDataBase></VemraAdministratorUsersDataBase>")
                              << QByteArray("<VemraAdministratorGroupsDestinationPath>E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'\xE9"
                                            "change</VemraAdministratorGroupsDestinationPath>")
                              << QByteArray("<Separator>0</Separator>");
    QTest::newRow("ampersand and brackets") << QStringLiteral("D:\\A&B\\<x>.xml") << QStringLiteral("F:\\Élèves") << -3
                                            << QByteArray("<VemraAdministratorUsersDataBase>D:\\A&amp;B\\&lt;x&gt;.xml</VemraAdministratorUsersDataBase>")
                                            << QByteArray("<VemraAdministratorGroupsDestinationPath>F:\\\xC9l\xE8ves</VemraAdministratorGroupsDestinationPath>")
                                            << QByteArray("<Separator>-3</Separator>");
    // The expected bytes are the ones the writer produces for characters its code page cannot
    // hold; the row pins that result.
    QTest::newRow("character outside the code page") << QStringLiteral("C:\\Łódź.xml") << QStringLiteral("x") << 2
                                                     << QByteArray("<VemraAdministratorUsersDataBase>C:\\\xBF\xF3" "d\xBF.xml</VemraAdministratorUsersDataBase>")
                                                     << QByteArray("<VemraAdministratorGroupsDestinationPath>x</VemraAdministratorGroupsDestinationPath>")
                                                     << QByteArray("<Separator>2</Separator>");
}

// Sets the three settings, writes, and compares the whole file byte for byte. The other seven
// element lines show that everything else keeps its default.
void TestConfiguration::ecritureOctetParOctet()
{
    QFETCH(QString, baseUtilisateurs);
    QFETCH(QString, cheminDestGroupes);
    QFETCH(int, separateur);
    QFETCH(QByteArray, ligne9);
    QFETCH(QByteArray, ligne14);
    QFETCH(QByteArray, ligne16);
    FichierBaseUtilisateurs = baseUtilisateurs;
    CheminDestGroupes = cheminDestGroupes;
    IndexSeparateur = separateur;

    EcrireConfiguration();

    // A successful write shows no message box.
    QVERIFY(m_programme->Messages().isEmpty());
    const QByteArray attendu = FichierAttendu({
        ligne9,
        "<IACATextFileDataBase></IACATextFileDataBase>",
        "<VemraAdministratorUsersDestinationPath>E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents</VemraAdministratorUsersDestinationPath>",
        "<IACAUsersSourcePath>E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%</IACAUsersSourcePath>",
        "<IACAGroupsSourcePath>E:\\CLASSES\\E%SECONDARY_GROUP%</IACAGroupsSourcePath>",
        ligne14,
        "<TextDataBaseParams>",
        ligne16,
        "<FieldsOrder>5;3;2;1;7</FieldsOrder>",
        "</TextDataBaseParams>",
    });
    QCOMPARE(Lire(FichierConf), attendu);
}

void TestConfiguration::relecture()
{
    // The values include &, <, > and letters outside ASCII, so they travel through escaping and
    // encoding and come back.
    FichierBaseUtilisateurs = QStringLiteral("/data/base&co.xml");
    FichierSourceCSV = QStringLiteral("/data/export élèves.csv");
    CheminSourceUtilisateurs = QStringLiteral("/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%");
    CheminDestUtilisateurs = QStringLiteral("/mnt/vemra/<%USER_ID%>");
    CheminSourceGroupes = QStringLiteral("/mnt/iaca/CLASSES/E%SECONDARY_GROUP%");
    CheminDestGroupes = QStringLiteral("/mnt/vemra/CLASSES/%SECONDARY_GROUP%/Espace d'échange");
    IndexSeparateur = 2;
    OrdreChamps = QStringLiteral("4;3;2;1;5");
    EcrireConfiguration();

    InitialiserReglages();
    // After a reset these two are changed once more, so a read that left them untouched would fail
    // the checks below.
    IndexSeparateur = 0;
    FichierSourceCSV.clear();
    LireConfiguration();
    QCOMPARE(FichierBaseUtilisateurs, QStringLiteral("/data/base&co.xml"));
    QCOMPARE(FichierSourceCSV, QStringLiteral("/data/export élèves.csv"));
    QCOMPARE(CheminSourceUtilisateurs, QStringLiteral("/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%"));
    QCOMPARE(CheminDestUtilisateurs, QStringLiteral("/mnt/vemra/<%USER_ID%>"));
    QCOMPARE(CheminSourceGroupes, QStringLiteral("/mnt/iaca/CLASSES/E%SECONDARY_GROUP%"));
    QCOMPARE(CheminDestGroupes, QStringLiteral("/mnt/vemra/CLASSES/%SECONDARY_GROUP%/Espace d'échange"));
    QCOMPARE(IndexSeparateur, 2);
    QCOMPARE(OrdreChamps, QStringLiteral("4;3;2;1;5"));
}

void TestConfiguration::relectureValeursVidesEtBlancs()
{
    // An empty value is saved as empty but read back as the default.
    CheminSourceGroupes.clear();                                  // saved empty: comes back as the default
    // Reading trims both ends and turns every run of blanks into one space: "  /x   y\t/z  "
    // becomes "/x y /z".
    CheminDestGroupes = QStringLiteral("  /x   y\t/z  ");          // trimmed and packed
    EcrireConfiguration();
    InitialiserReglages();
    LireConfiguration();
    QCOMPARE(CheminSourceGroupes, Defauts::CheminSourceGroupes);
    QCOMPARE(CheminDestGroupes, QStringLiteral("/x y /z"));
}

// Each row is a raw file and the four settings expected after reading it. Tag names match whatever
// their case; the Separator and FieldsOrder keys count only inside the TextDataBaseParams section,
// and the path keys only outside it. The last value met wins at any depth. A Separator that is not
// an integer leaves 0, one out of range is kept, and a file that stops short keeps what was read
// before the break.
void TestConfiguration::lecture_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("sourceGroupes");
    QTest::addColumn<int>("separateur");
    QTest::addColumn<QString>("ordre");

    const QString defautGroupes = Defauts::CheminSourceGroupes;
    QTest::newRow("names in capitals")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT><VEMRAADMINISTRATORUSERSDATABASE>/b.xml</VEMRAADMINISTRATORUSERSDATABASE>"
                      "<textdatabaseparams><SEPARATOR>1</SEPARATOR><fieldsorder>1;2;3;4;5</fieldsorder></textdatabaseparams></ROOT>")
        << "/b.xml" << defautGroupes << 1 << "1;2;3;4;5";
    QTest::newRow("separator not an integer")
        << QByteArray("<r><TextDataBaseParams><Separator>deux</Separator></TextDataBaseParams></r>")
        << "" << defautGroupes << 0 << "5;3;2;1;7";
    QTest::newRow("separator out of range kept")
        << QByteArray("<r><TextDataBaseParams><Separator>7</Separator></TextDataBaseParams></r>")
        << "" << defautGroupes << 7 << "5;3;2;1;7";
    // The section is never closed, so the two path keys that follow are read as inside it and
    // ignored.
    QTest::newRow("section without end tag swallows the rest")
        << QByteArray("<r><TextDataBaseParams><Separator>2</Separator><IACAGroupsSourcePath>/g</IACAGroupsSourcePath>"
                      "<VemraAdministratorUsersDataBase>/b.xml</VemraAdministratorUsersDataBase></r>")
        << "" << defautGroupes << 2 << "5;3;2;1;7";
    QTest::newRow("keys met twice: last wins, any depth")
        << QByteArray("<r><VemraAdministratorUsersDataBase>/1.xml</VemraAdministratorUsersDataBase><a><b>"
                      "<VemraAdministratorUsersDataBase>/2.xml</VemraAdministratorUsersDataBase></b></a>"
                      "<TextDataBaseParams><FieldsOrder>1</FieldsOrder><FieldsOrder>2</FieldsOrder></TextDataBaseParams></r>")
        << "/2.xml" << defautGroupes << 0 << "2";
    QTest::newRow("section keys ignored outside the section")
        << QByteArray("<r><Separator>2</Separator><FieldsOrder>9</FieldsOrder><IACAGroupsSourcePath>/g</IACAGroupsSourcePath></r>")
        << "" << "/g" << 0 << "5;3;2;1;7";
    QTest::newRow("path keys ignored inside the section")
        << QByteArray("<r><TextDataBaseParams><IACAGroupsSourcePath>/g</IACAGroupsSourcePath></TextDataBaseParams></r>")
        << "" << defautGroupes << 0 << "5;3;2;1;7";
    // Named and numeric character references are decoded.
    QTest::newRow("entities decoded")
        << QByteArray("<r><IACAGroupsSourcePath>/a&amp;b&#233;</IACAGroupsSourcePath></r>")
        << "" << "/a&bé" << 0 << "5;3;2;1;7";
    QTest::newRow("utf-8 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><IACAGroupsSourcePath>/\xC3\xA9l\xC3\xA8ve</IACAGroupsSourcePath></r>")
        << "" << "/élève" << 0 << "5;3;2;1;7";
    // The file ends inside the second value; the first value, read earlier, is kept.
    QTest::newRow("cut short keeps what was read")
        << QByteArray("<r><VemraAdministratorUsersDataBase>/b.xml</VemraAdministratorUsersDataBase><IACAGroupsSourcePath>/g")
        << "/b.xml" << defautGroupes << 0 << "5;3;2;1;7";
    QTest::newRow("byte-order mark, then ISO-8859-1 declared")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r><VemraAdministratorUsersDataBase>"
                      "/\xE9l\xE8ve.xml</VemraAdministratorUsersDataBase>\r\n<IACAGroupsSourcePath>/g</IACAGroupsSourcePath>\r\n"
                      "<TextDataBaseParams><Separator>1</Separator><FieldsOrder>1;2;3;4;5</FieldsOrder></TextDataBaseParams></r>")
        << "/élève.xml" << "/g" << 1 << "1;2;3;4;5";
    QTest::newRow("version 1.1")
        << QByteArray("<?xml version=\"1.1\" encoding=\"ISO-8859-1\"?><r><IACAGroupsSourcePath>/\xE9l\xE8ve</IACAGroupsSourcePath>"
                      "<TextDataBaseParams><Separator>2</Separator></TextDataBaseParams></r>")
        << "" << "/élève" << 2 << "5;3;2;1;7";
    // These character references and the raw byte must decode to the row's expected text in the
    // declared code page.
    QTest::newRow("C1 references in ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><IACAGroupsSourcePath>/&#128;&#x9F;\x80</IACAGroupsSourcePath></r>")
        << "" << "/¿¿€" << 0 << "5;3;2;1;7";
    // An unreadable file, or an empty one, changes nothing: every value stays at its default.
    QTest::newRow("not xml") << QByteArray("\x00\x01\x02 binaire", 11) << "" << defautGroupes << 0 << "5;3;2;1;7";
    QTest::newRow("empty file") << QByteArray() << "" << defautGroupes << 0 << "5;3;2;1;7";
}

// Writes the row's bytes as the configuration file, reads it, and compares four settings. Those
// the row does not set show the defaults the fresh program started with.
void TestConfiguration::lecture()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, base);
    QFETCH(QString, sourceGroupes);
    QFETCH(int, separateur);
    QFETCH(QString, ordre);
    QVERIFY(Ecrire(FichierConf, contenu));
    LireConfiguration();
    QCOMPARE(FichierBaseUtilisateurs, base);
    QCOMPARE(CheminSourceGroupes, sourceGroupes);
    QCOMPARE(IndexSeparateur, separateur);
    QCOMPARE(OrdreChamps, ordre);
}

void TestConfiguration::ecritureImpossible()
{
    // A folder that does not exist: the file cannot be created.
    FichierConf = m_programme->Chemin(QStringLiteral("absent/Tramelo.XML"));
    // The write fails and shows a message box; the program keeps running.
    EcrireConfiguration();
    // Each recorded message is the box's kind, "|", then its text. The text holds the path with
    // native separators, the French system error message and advice to run with administration
    // rights.
    QCOMPARE(m_programme->Messages(),
             QStringList{QStringLiteral("Erreur|Le fichier de configuration \"") + QDir::toNativeSeparators(FichierConf) +
                         QStringLiteral("\" ne peut pas être enregistré : ") + MessageErreurSystemeFrancais(ENOENT) +
                         QStringLiteral(". Lancez Tramelo avec les droits d'administration pour le modifier.")});
    QVERIFY(!QFile::exists(FichierConf));
}

void TestConfiguration::ecritureRateeGardeAncienFichier()
{
    // The previous file sits in a folder that becomes read-only: the new write fails.
    EcrireConfiguration();
    const QByteArray avant = Lire(FichierConf);
    QVERIFY(avant.startsWith("<?xml"));

    const QString dossierBloque = m_programme->Chemin(QStringLiteral("bloque"));
    QVERIFY(QDir().mkpath(dossierBloque));
    const QString ancien = dossierBloque + QStringLiteral("/Tramelo.XML");
    QVERIFY(QFile::copy(FichierConf, ancien));
    FichierConf = ancien;
    // A new value, so a write that got through would show up as a change in the file.
    FichierBaseUtilisateurs = QStringLiteral("/nouveau.xml");
    // A read-only file system makes the write fail even for root.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), QStringLiteral("-o"), QStringLiteral("ro"),
                                                     dossierBloque, dossierBloque}) != 0)
        QSKIP("cannot make a read-only bind mount here");
    // The remount makes the bind mount read-only. A read-only file system stops the write even for
    // root, which permission bits would not.
    QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), dossierBloque});
    EcrireConfiguration();
    // The mount is removed before any check, since a failing QCOMPARE returns at once and would
    // leave it in place.
    QProcess::execute(QStringLiteral("umount"), {dossierBloque});
    QCOMPARE(m_programme->Messages().size(), 1);
    QVERIFY2(m_programme->Messages().first().contains(QStringLiteral(" : ") + MessageErreurSystemeFrancais(EROFS) +
                                                      QStringLiteral(". Lancez Tramelo")),
             qPrintable(m_programme->Messages().first()));
    // A failed write leaves the previous file exactly as it was, not cut short or emptied.
    QCOMPARE(Lire(ancien), avant);
}

// Installed, the file beside the program is a link to the one under /etc: the
// settings are read and written through it, the link stays, and a failure names the
// file the link leads to.
void TestConfiguration::ecritureParUnLien()
{
    const QString etc = m_programme->Chemin(QStringLiteral("etc"));
    const QString programme = m_programme->Chemin(QStringLiteral("lib"));
    QVERIFY(QDir().mkpath(etc) && QDir().mkpath(programme));
    const QString reel = etc + QStringLiteral("/Tramelo.XML");
    FichierConf = programme + QStringLiteral("/Tramelo.XML");
    // QFile::link(target, link): the configuration path becomes a link to a file that does not
    // exist yet.
    QVERIFY(QFile::link(reel, FichierConf));

    FichierBaseUtilisateurs = QStringLiteral("/srv/base.xml");
    // Writing through the dangling link creates the file it leads to.
    EcrireConfiguration();
    QVERIFY(m_programme->Messages().isEmpty());
    // The link is still a link after the write, so the file was not replaced by a plain one.
    QVERIFY(QFileInfo(FichierConf).isSymLink());
    QVERIFY(Lire(reel).contains("<VemraAdministratorUsersDataBase>/srv/base.xml</VemraAdministratorUsersDataBase>"));
    FichierBaseUtilisateurs.clear();
    LireConfiguration();
    QCOMPARE(FichierBaseUtilisateurs, QStringLiteral("/srv/base.xml"));

    // The folder under the link's end gone: the message names that file.
    QVERIFY(QFile::remove(reel) && QDir(etc).removeRecursively());
    QVERIFY(QDir().mkpath(etc + QStringLiteral("/sous")));
    QFile::remove(FichierConf);
    QVERIFY(QFile::link(etc + QStringLiteral("/sous/Tramelo.XML"), FichierConf));
    QVERIFY(QDir(etc + QStringLiteral("/sous")).removeRecursively());
    EcrireConfiguration();
    QCOMPARE(m_programme->Messages().size(), 1);
    // The message names the file the link leads to, with native separators, not the link itself.
    QVERIFY2(m_programme->Messages().first().startsWith(QStringLiteral("Erreur|Le fichier de configuration \"") +
                                                        QDir::toNativeSeparators(etc + QStringLiteral("/sous/Tramelo.XML\" ne peut"))),
             qPrintable(m_programme->Messages().first()));
    QVERIFY(QFileInfo(FichierConf).isSymLink());
}

// The Debian package installs a settings file under /etc: the program's defaults,
// written as "Appliquer et sauver" writes them.
void TestConfiguration::reglagesDuPaquet()
{
    // The file is read from the source tree, next to the test data. Any change to the defaults or
    // to the way they are written must be made in that file as well.
    QFile fichier(QStringLiteral(TRAMELO_TEST_DATA "/../../cmake/paquet/Tramelo.XML"));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), ContenuReglages(TReglages()));
}

void TestConfiguration::relectureCaractereDeControle_data()
{
    // Index into the seven settings listed in the test: 0 is the users' database file, 1 the
    // export, 2 to 5 the four paths, 6 the field order.
    QTest::addColumn<int>("reglage");  // index in Reglages()
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("relue");
    QTest::newRow("start of heading in the first path") << 0 << QStringLiteral("/data/ba\x01se.xml") << QStringLiteral("/data/base.xml");
    // The explicit length of 17 keeps the NUL inside the string.
    QTest::newRow("NUL in the export's path") << 1 << QString::fromUtf16(u"/data/ex\0port.csv", 17) << QStringLiteral("/data/export.csv");
    QTest::newRow("escape in the users' destination") << 2 << QStringLiteral("\x1B/mnt/vemra/%USER_ID%") << QStringLiteral("/mnt/vemra/%USER_ID%");
    // Vertical tab and form feed are dropped, not turned into a space as blanks are, which is why
    // the expected text has none.
    QTest::newRow("vertical tab and form feed in the groups' destination")
        << 5 << QStringLiteral("/mnt/\x0B\x0Cvemra/élève\x1F") << QStringLiteral("/mnt/vemra/élève");
    QTest::newRow("in the field order") << 6 << QStringLiteral("4;3\x02;2;1;5") << QStringLiteral("4;3;2;1;5");
    // DEL is 0x7F, which is not below 0x20, so it is written and read back unchanged.
    QTest::newRow("delete is a character like another") << 3 << QStringLiteral("/mnt/iaca/\x7F") << QStringLiteral("/mnt/iaca/\x7F");
}

// A character XML cannot hold, typed into one setting, is left out: the file reads
// back whole, every later setting included.
void TestConfiguration::relectureCaractereDeControle()
{
    QFETCH(int, reglage);
    QFETCH(QString, valeur);
    QFETCH(QString, relue);
    const std::array<QString *, 7> reglages = {&FichierBaseUtilisateurs, &FichierSourceCSV, &CheminDestUtilisateurs,
                                               &CheminSourceUtilisateurs, &CheminSourceGroupes, &CheminDestGroupes,
                                               &OrdreChamps};
    const std::array<QString, 7> ecrites = {QStringLiteral("/data/base.xml"), QStringLiteral("/data/export.csv"),
                                            QStringLiteral("/mnt/vemra/%USER_ID%"), QStringLiteral("/mnt/iaca/%IACA_USER_ID%"),
                                            QStringLiteral("/mnt/iaca/CLASSES"), QStringLiteral("/mnt/vemra/CLASSES"),
                                            QStringLiteral("4;3;2;1;5")};
    for (size_t i = 0; i < reglages.size(); ++i)
        *reglages[i] = ecrites[i];
    *reglages[size_t(reglage)] = valeur;
    IndexSeparateur = 1;
    EcrireConfiguration();
    QVERIFY(m_programme->Messages().isEmpty());
    // Every byte of the file is at least 0x20, CR or LF. char may be signed, so the cast keeps
    // bytes from 0x80 up from failing the check.
    for (const char octet : Lire(FichierConf))
        QVERIFY2(static_cast<unsigned char>(octet) >= 0x20 || octet == '\r' || octet == '\n', qPrintable(QString::number(octet)));

    // The reset and the two changed values make sure the checks below only pass if they come from
    // the file.
    InitialiserReglages();
    IndexSeparateur = 0;
    FichierSourceCSV.clear();
    LireConfiguration();
    for (size_t i = 0; i < reglages.size(); ++i)
        QCOMPARE(*reglages[i], int(i) == reglage ? relue : ecrites[i]);
    QCOMPARE(IndexSeparateur, 1);
}


// One row writes in place; the other, with the file read-only too, expects the error box and the
// old file.
void TestConfiguration::dossierEnLectureSeule_data()
{
    QTest::addColumn<bool>("fichierModifiable");
    QTest::newRow("writable file: written in place") << true;
    QTest::newRow("read-only file: the error box, the file kept") << false;
}

// A folder where no temporary file can be made: a file that can be written is
// written in place.
void TestConfiguration::dossierEnLectureSeule()
{
#ifndef Q_OS_UNIX
    QSKIP("file modes of this test are POSIX ones");
#else
    QFETCH(bool, fichierModifiable);
    // A first write gives a file whose mode can be changed before the folder is blocked.
    EcrireConfiguration();
    const QByteArray avant = Lire(FichierConf);
    const QString dossier = m_programme->Dossier();
    QVERIFY(chmod(QFile::encodeName(FichierConf).constData(), fichierModifiable ? 0666 : 0444) == 0);
    // 0555 lets nobody create an entry in the folder, so no temporary file can be made next to the
    // settings.
    QVERIFY(chmod(QFile::encodeName(dossier).constData(), 0555) == 0);
    FichierBaseUtilisateurs = QStringLiteral("/nouvelle/base.xml");
    {
        // Root ignores permission bits, so the write has to run with rights given up. The folder
        // gets 0700 back before skipping, so it can still be removed.
        const TSansPrivileges personne;
        if (!personne.Valide()) {
            chmod(QFile::encodeName(dossier).constData(), 0700);
            QSKIP("cannot give up root's rights here");
        }
        EcrireConfiguration();
    }
    // The folder gets its write right back before any check, since a failing check returns at
    // once.
    QVERIFY(chmod(QFile::encodeName(dossier).constData(), 0700) == 0);

    const QByteArray apres = Lire(FichierConf);
    if (fichierModifiable) {
        QVERIFY(m_programme->Messages().isEmpty());
        // The file was rewritten in full: the new value is there and the file ends with the root's
        // end tag and CR LF.
        QVERIFY(apres.contains("<VemraAdministratorUsersDataBase>/nouvelle/base.xml</VemraAdministratorUsersDataBase>\r\n"));
        QVERIFY(apres.endsWith("</CONFIGURATION_Drumelin>\r\n"));
    } else {
        QCOMPARE(m_programme->Messages().size(), 1);
        // What a user but root is told of the installed settings: which file, why,
        // and what to do, in French.
        QCOMPARE(m_programme->Messages().first(),
                 QStringLiteral("Erreur|Le fichier de configuration \"") + FichierConf +
                     QStringLiteral("\" ne peut pas être enregistré : Permission non accordée. "
                                    "Lancez Tramelo avec les droits d'administration pour le modifier."));
        // The refused write leaves the file as it was.
        QCOMPARE(apres, avant);
    }
    // Nothing else was left in the folder.
    QCOMPARE(QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(FichierConf).fileName()});
#endif
}

// copies 8 writes no Workers line, while any other count does. The extra lines follow a fixed
// order: identical, newer, mounted destination, workers.
void TestConfiguration::optionsCopie_data()
{
    QTest::addColumn<bool>("identiques");
    QTest::addColumn<bool>("plusRecents");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("montee");
    QTest::addColumn<QList<QByteArray>>("lignesEnPlus");
    // With every option at its default the file is the nineteen lines of FichierAttendu.
    QTest::newRow("both off: the nineteen lines") << false << false << 8 << false << QList<QByteArray>();
    QTest::newRow("identical files") << true << false << 8 << false
                                     << QList<QByteArray>{"<SkipIdenticalFiles>1</SkipIdenticalFiles>"};
    QTest::newRow("newer files") << false << true << 8 << false << QList<QByteArray>{"<KeepNewerFiles>1</KeepNewerFiles>"};
    QTest::newRow("both") << true << true << 8 << false
                          << QList<QByteArray>{"<SkipIdenticalFiles>1</SkipIdenticalFiles>",
                                               "<KeepNewerFiles>1</KeepNewerFiles>"};
    QTest::newRow("one file at a time") << false << false << 1 << false << QList<QByteArray>{"<Workers>1</Workers>"};
    QTest::newRow("both, 32 at once") << true << true << 32 << false
                                      << QList<QByteArray>{"<SkipIdenticalFiles>1</SkipIdenticalFiles>",
                                                           "<KeepNewerFiles>1</KeepNewerFiles>",
                                                           "<Workers>32</Workers>"};
    QTest::newRow("mounted destination") << false << false << 8 << true
                                         << QList<QByteArray>{"<RequireMountedDestination>1</RequireMountedDestination>"};
    QTest::newRow("all three, 32 at once") << true << true << 32 << true
                                           << QList<QByteArray>{"<SkipIdenticalFiles>1</SkipIdenticalFiles>",
                                                                "<KeepNewerFiles>1</KeepNewerFiles>",
                                                                "<RequireMountedDestination>1</RequireMountedDestination>",
                                                                "<Workers>32</Workers>"};
}

// An option's line only when it is on, just before the root's end tag; read back
// as written.
void TestConfiguration::optionsCopie()
{
    // Sets the four options, writes, and compares the whole file; then resets and reads, and the
    // options must come back as they were set.
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(int, copies);
    QFETCH(bool, montee);
    QFETCH(QList<QByteArray>, lignesEnPlus);
    IgnorerFichiersIdentiques = identiques;
    ConserverFichiersPlusRecents = plusRecents;
    DestinationMontee = montee;
    Travailleurs = copies;
    EcrireConfiguration();
    QVERIFY(m_programme->Messages().isEmpty());
    QList<QByteArray> elements = {
        "<VemraAdministratorUsersDataBase></VemraAdministratorUsersDataBase>",
        "<IACATextFileDataBase></IACATextFileDataBase>",
        "<VemraAdministratorUsersDestinationPath>E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents</VemraAdministratorUsersDestinationPath>",
        "<IACAUsersSourcePath>E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%</IACAUsersSourcePath>",
        "<IACAGroupsSourcePath>E:\\CLASSES\\E%SECONDARY_GROUP%</IACAGroupsSourcePath>",
        "<VemraAdministratorGroupsDestinationPath>E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'\xE9"
        "change</VemraAdministratorGroupsDestinationPath>",
        "<TextDataBaseParams>",
        "<Separator>0</Separator>",
        "<FieldsOrder>5;3;2;1;7</FieldsOrder>",
        "</TextDataBaseParams>",
    };
    const QByteArray contenu = Lire(FichierConf);
    // The extra lines come after the ten element lines and before the root's end tag.
    QCOMPARE(contenu, FichierAttendu(elements + lignesEnPlus));
    // One more CR LF for each extra line: all three options with 32 at once make 23.
    QCOMPARE(contenu.count("\r\n"), 19 + lignesEnPlus.size());

    InitialiserReglages();
    // After the reset every option is off and the count is 8, so any other value read back can
    // only come from the file.
    QVERIFY(!IgnorerFichiersIdentiques && !ConserverFichiersPlusRecents && !DestinationMontee);
    QCOMPARE(Travailleurs, 8);
    LireConfiguration();
    QCOMPARE(IgnorerFichiersIdentiques, identiques);
    QCOMPARE(ConserverFichiersPlusRecents, plusRecents);
    QCOMPARE(DestinationMontee, montee);
    QCOMPARE(Travailleurs, copies);
}

// Tag names match whatever their case; a missing or non-integer value leaves the option off and
// the count at 8. The count is held between 1 and 64, even for values beyond an int, and blanks
// around the number are allowed.
void TestConfiguration::lectureOptionsCopie_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<bool>("identiques");
    QTest::addColumn<bool>("plusRecents");
    QTest::addColumn<int>("copies");
    QTest::newRow("names in capitals") << QByteArray("<R><SKIPIDENTICALFILES>1</SKIPIDENTICALFILES>"
                                                     "<KEEPNEWERFILES>1</KEEPNEWERFILES><WORKERS>3</WORKERS></R>")
                                       << true << true << 3;
    QTest::newRow("names in small letters") << QByteArray("<r><skipidenticalfiles>1</skipidenticalfiles></r>") << true
                                            << false << 8;
    QTest::newRow("missing: off, eight at once")
        << QByteArray("<r><IACAGroupsSourcePath>/g</IACAGroupsSourcePath></r>") << false << false << 8;
    QTest::newRow("zero: off") << QByteArray("<r><SkipIdenticalFiles>0</SkipIdenticalFiles><KeepNewerFiles>0</KeepNewerFiles></r>")
                               << false << false << 8;
    QTest::newRow("not an integer: off, default") << QByteArray("<r><KeepNewerFiles>oui</KeepNewerFiles><Workers>beaucoup</Workers></r>")
                                                  << false << false << 8;
    QTest::newRow("no worker: one") << QByteArray("<r><Workers>0</Workers></r>") << false << false << 1;
    QTest::newRow("too many: 64") << QByteArray("<r><Workers>1000</Workers></r>") << false << false << 64;
    QTest::newRow("beyond an integer: 64") << QByteArray("<r><Workers>99999999999</Workers></r>") << false << false << 64;
    QTest::newRow("below an integer: one") << QByteArray("<r><Workers> -99999999999 </Workers></r>") << false << false
                                           << 1;
}

void TestConfiguration::lectureOptionsCopie()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(int, copies);
    // Set beforehand: what the file says (or its silence) is what counts.
    IgnorerFichiersIdentiques = ConserverFichiersPlusRecents = true;
    Travailleurs = 5;
    InitialiserReglages();
    QVERIFY(Ecrire(FichierConf, contenu));
    LireConfiguration();
    QCOMPARE(IgnorerFichiersIdentiques, identiques);
    QCOMPARE(ConserverFichiersPlusRecents, plusRecents);
    QCOMPARE(Travailleurs, copies);
}

// Registration lets TReglages be a QTest column type.
Q_DECLARE_METATYPE(TReglages)

void TestConfiguration::valeurRelue_data()
{
    QTest::addColumn<TReglages>("reglages");
    QTest::newRow("défauts") << TReglages();
    TReglages tous;
    // Every field differs from its default, and this path holds &, <, > and letters outside ASCII,
    // so it runs through escaping on the way out and decoding on the way back.
    tous.FichierBaseUtilisateurs = "/srv/vemra/base & <élèves>.xml";
    tous.FichierSourceCSV = "/srv/iaca/export.csv";
    tous.CheminSourceUtilisateurs = "/iaca/%SECONDARY_GROUP%/%IACA_USER_ID%";
    tous.CheminDestUtilisateurs = "/vemra/%PRIMARY_GROUP%/%USER_ID%";
    tous.CheminSourceGroupes = "/iaca/classes/%SECONDARY_GROUP%";
    tous.CheminDestGroupes = "/vemra/classes/%SECONDARY_GROUP%";
    tous.IndexSeparateur = 2;
    tous.OrdreChamps = "1;2;3;4;5";
    tous.IgnorerFichiersIdentiques = tous.ConserverFichiersPlusRecents = tous.DestinationMontee = true;
    // 3 differs from the default 8, so the Workers line is written and read back.
    tous.Travailleurs = 3;
    QTest::newRow("tout changé") << tous;
}

// A settings value written and read back is the same value, and neither step
// touches the settings in force.
void TestConfiguration::valeurRelue()
{
    QFETCH(TReglages, reglages);
    InitialiserReglages();
    // A copy of the settings in force, taken before the round trip, to show it changes nothing.
    const TReglages enVigueur = Reglages;
    // Reading starts from a fresh TReglages, so a field that was not written would come back as
    // its default and fail the equality check.
    const TReglages relus = LireReglagesDepuis(ContenuReglages(reglages), TReglages());
    QVERIFY(relus == reglages);
    QVERIFY(Reglages == enVigueur);
    // Each setting's own name is its field in the value in force.
    Travailleurs = 7;
    CheminDestGroupes = "/ailleurs";
    QCOMPARE(Reglages.Travailleurs, 7);
    QCOMPARE(Reglages.CheminDestGroupes, QString("/ailleurs"));
    QCOMPARE(ParametresTransfertReglages().CheminDestGroupes, QString("/ailleurs"));
}

// Generates the main function that builds the application and runs every slot of the class.
QTEST_MAIN(TestConfiguration)
#include "test_configuration.moc"


