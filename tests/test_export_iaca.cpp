// The IACA export read from its file: the encoding each kind of file is read in,
// the files that are no CSV export, and what an export matches of a base's users.

#include "accounts/CleUtilisateurIACA.h"
#include "fondations/Erreurs.h"
#include "source/ExportIACA.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Support;

class TestExportIACA : public QObject
{
    Q_OBJECT

private slots:
    void encodages_data();
    void encodages();
    void pasUnExportCSV_data();
    void pasUnExportCSV();
    void bilan();
    void peuTrouves_data();
    void peuTrouves();

private:
    // The bytes as a file of a temporary folder, read as the pane reads it.
    QStringList Lire(const QByteArray &octets);
    // Made once with the test object and kept for all its tests, so every call of Lire reuses the
    // same export.csv path inside it.
    QTemporaryDir m_dossier;
};

// Writes the bytes to a file and reads them back through LireLignesExport. A failed write stops
// the whole run with qFatal, because no row can be checked against a file that was never written.
QStringList TestExportIACA::Lire(const QByteArray &octets)
{
    const QString chemin = m_dossier.filePath(QStringLiteral("export.csv"));
    if (!Ecrire(chemin, octets))
        qFatal("Cannot write %s", qPrintable(chemin));
    return LireLignesExport(chemin);
}

// Each row pairs raw bytes with the text DecoderTexteExport must give. A byte-order mark decides
// the encoding. Without a mark, the file is read as UTF-8 only when every byte forms valid UTF-8;
// otherwise the whole file is read in the code page.
void TestExportIACA::encodages_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");

    QTest::newRow("ASCII only") << QByteArray("4567;DUPONT") << QStringLiteral("4567;DUPONT");
    QTest::newRow("Windows-1252") << QByteArray("H\xE9l\xE8ne;\x8C"
                                                "dipe")
                                  << QStringLiteral("Hélène;Œdipe");
    QTest::newRow("UTF-8 without mark") << QByteArray("H\xC3\xA9l\xC3\xA8ne;\xC5\x92"
                                                      "dipe")
                                        << QStringLiteral("Hélène;Œdipe");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFH\xC3\xA9l\xC3\xA8ne") << QStringLiteral("Hélène");
    QTest::newRow("UTF-8 mark, ASCII only") << QByteArray("\xEF\xBB\xBF"
                                                          "abc")
                                            << QStringLiteral("abc");
    // Once a UTF-8 mark is present it wins: stray code-page bytes after it become U+FFFD
    // replacement characters instead of switching the encoding.
    QTest::newRow("UTF-8 mark, Windows-1252 bytes after it")
        << QByteArray("\xEF\xBB\xBFH\xE9l\xE8ne") << QStringLiteral("H\uFFFDl\uFFFDne");
    QTest::newRow("UTF-8, four bytes") << QByteArray("\xF0\x9F\x98\x80;a") << QStringLiteral("\U0001F600;a");
    // The explicit length 8 keeps the embedded zero bytes, where the char* constructor would stop
    // at the first one.
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEH\0\xE9\0l\0", 8) << QStringLiteral("Hél");
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\0H\0\xE9\0l", 8) << QStringLiteral("Hél");
    // Bytes that are not valid UTF-8 throughout: the whole file is in the code page.
    QTest::newRow("UTF-8 and a Windows-1252 letter")
        << QByteArray("cr\xC3\xA8me;caf\xE9") << QStringLiteral("crÃ¨me;café");
    // A lead byte with no continuation at the end is enough to make the file invalid UTF-8, so the
    // whole row decodes in the code page.
    QTest::newRow("UTF-8 sequence cut at the end") << QByteArray("abc\xC3") << QStringLiteral("abcÃ");
    // Overlong forms and encoded surrogates are refused as UTF-8 too, so their bytes are read one
    // by one in the code page.
    QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF") << QStringLiteral("À¯");
    QTest::newRow("UTF-8 of a surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
    QTest::newRow("continuation byte alone") << QByteArray("a\x80z") << QStringLiteral("a€z");
}

// Every row also through the file as the pane loads it, with a second line written
// in the row's encoding.
void TestExportIACA::encodages()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    QCOMPARE(DecoderTexteExport(octets), texte);
    QVERIFY(EstExportCSV(octets));
    // A second line holding only a separator is appended with CRLF. For UTF-16 rows it is written
    // in the same byte order as the mark, so the file stays in one encoding.
    QByteArray suite("\r\n;\r\n");
    if (octets.startsWith("\xFF\xFE"))
        suite = QByteArray("\r\0\n\0;\0\r\0\n\0", 10);
    else if (octets.startsWith("\xFE\xFF"))
        suite = QByteArray("\0\r\0\n\0;\0\r\0\n", 10);
    // The file must split into exactly two lines, the decoded row and ";". The trailing CRLF must
    // neither leave a carriage return nor add an empty third line.
    QCOMPARE(Lire(octets + suite), (QStringList{texte, QStringLiteral(";")}));
}

// refuse is true when EstExportCSV must reject the bytes. That happens for markup as the first
// character after any byte-order mark, or for a NUL within the first 4096 bytes, whether a raw
// byte or a zero UTF-16 unit.
void TestExportIACA::pasUnExportCSV_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("refuse");

    QTest::newRow("the XML user base") << QByteArray("<?xml version=\"1.0\"?>\n<Base/>\n") << true;
    QTest::newRow("any markup") << QByteArray("<html>") << true;
    QTest::newRow("XML after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>") << true;
    QTest::newRow("XML in UTF-16 LE") << QByteArray("\xFF\xFE<\0?\0x\0m\0l\0", 12) << true;
    QTest::newRow("XML in UTF-16 BE") << QByteArray("\xFE\xFF\0<\0?", 6) << true;
    QTest::newRow("NUL byte in a line") << QByteArray("4567;DUPONT\0;6A", 15) << true;
    QTest::newRow("NUL byte, last of the first 4 KiB") << QByteArray(4095, 'a') + QByteArray(1, '\0') << true;
    QTest::newRow("UTF-16 without mark") << QByteArray("4\0005\0;\0", 6) << true;
    QTest::newRow("NUL character in UTF-16") << QByteArray("\xFF\xFE"
                                                           "a\0\0\0",
                                                           6)
                                             << true;
    // Only the first 4096 bytes are searched: the same NUL one byte later passes.
    QTest::newRow("NUL byte after the first 4 KiB") << QByteArray(4096, 'a') + QByteArray(1, '\0') << false;
    // The zero high bytes of UTF-16 text after a mark are not NULs; only a whole zero code unit
    // is.
    QTest::newRow("UTF-16 LE text") << QByteArray("\xFF\xFE"
                                                  "4\0;\0",
                                                  6)
                                    << false;
    QTest::newRow("< further on") << QByteArray("4567;<DUPONT>\n<6A") << false;
    QTest::newRow("blank before <") << QByteArray(" <a") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestExportIACA::pasUnExportCSV()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, refuse);
    QCOMPARE(EstExportCSV(octets), !refuse);
    // Built only to check the error text, which names the file.
    const QString chemin = m_dossier.filePath(QStringLiteral("export.csv"));
    if (!refuse) {
        // An accepted file must give the same lines whether read from disk or decoded and split in
        // memory.
        QCOMPARE(Lire(octets), DecouperLignes(DecoderTexteExport(octets)));
        return;
    }
    // A refused file must make Lire throw ErreurTramelo; reaching QFAIL means the read went
    // through.
    try {
        Lire(octets);
        QFAIL("the file was read");
    } catch (const ErreurTramelo &erreur) {
        QCOMPARE(erreur.Texte(), QStringLiteral("Le fichier \"%1\" n'est pas un export CSV.").arg(chemin));
    }
}

// The users of a class against an export: found, absent (no line, or a line with
// an empty identifier), found with two identifiers; a user without class.
void TestExportIACA::bilan()
{
    TEcoleTest ecole;
    PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    PUtilisateur dupont = ecole.Eleve(classe, "jdupont", "DUPONT", "Jean");
    PUtilisateur martin = ecole.Eleve(classe, "mmartin", "MARTIN", "Marie");
    PUtilisateur petit = ecole.Eleve(classe, "lpetit", "PETIT", "Luc");
    PUtilisateur roux = ecole.Eleve(classe, "proux", "ROUX", "Paul");
    PUtilisateur vide = ecole.Eleve(classe, "lvide", "VIDE", "Léa");
    // PETIT has two lines with different identifiers, ROUX's only line is in class 6B, VIDE's line
    // has an empty first field, and MARTIN has no line.
    const QStringList lignes{QStringLiteral("1;Jean;DUPONT;M;6A"), QStringLiteral("2;Luc;PETIT;M;6A"),
                             QStringLiteral("3;Luc;PETIT;M;6A"), QStringLiteral("4;Paul;ROUX;M;6B"),
                             QStringLiteral(";Léa;VIDE;F;6A")};
    TNumerosChamps numeros;
    numeros.DateDeNaissance = 6; // no line has it, nor any user
    const TIndexExportIACA index(lignes, u';', numeros);

    const auto statut = [&index](PUtilisateur utilisateur) {
        return StatutIACA(index.Chercher(CleUtilisateur(*utilisateur)));
    };
    QCOMPARE(statut(dupont), TStatutIACA::Trouve);
    QCOMPARE(statut(martin), TStatutIACA::Absent);
    QCOMPARE(statut(petit), TStatutIACA::Ambigu);
    // A line in another class does not match, so ROUX reads as absent rather than found.
    QCOMPARE(statut(roux), TStatutIACA::Absent);
    QCOMPARE(statut(vide), TStatutIACA::Absent);

    // The null entry is not counted: six entries give five users, and 1 found + 3 absent + 1
    // ambiguous = 5.
    const TBilanExport bilan = BilanExport(index, {dupont, martin, nullptr, petit, roux, vide});
    QCOMPARE(bilan.Utilisateurs, 5);
    QCOMPARE(bilan.Trouves, 1);
    QCOMPARE(bilan.Absents, 3);
    QCOMPARE(bilan.Ambigus, 1);
    QVERIFY(!bilan.PeuTrouves()); // fewer than ten users
}

// With at least ten users, PeuTrouves holds when fewer than half are found. 5 of 10 is exactly
// half and passes, 5 of 11 falls below half, and 265 of 760 is about 35%.
void TestExportIACA::peuTrouves_data()
{
    QTest::addColumn<int>("utilisateurs");
    QTest::addColumn<int>("trouves");
    QTest::addColumn<bool>("peu");
    QTest::newRow("4 of 10") << 10 << 4 << true;
    QTest::newRow("5 of 10: half") << 10 << 5 << false;
    QTest::newRow("5 of 11") << 11 << 5 << true;
    QTest::newRow("0 of 9: too few users to tell") << 9 << 0 << false;
    QTest::newRow("0 of 0") << 0 << 0 << false;
    QTest::newRow("760 of 1500") << 1500 << 760 << false;
    QTest::newRow("265 of 760") << 760 << 265 << true;
}

// The tally is built by Compter alone: the first trouves calls count as found and the rest as
// absent, so the counts are checked before the rule.
void TestExportIACA::peuTrouves()
{
    QFETCH(int, utilisateurs);
    QFETCH(int, trouves);
    QFETCH(bool, peu);
    TBilanExport bilan;
    for (int i = 0; i < utilisateurs; ++i)
        bilan.Compter(i < trouves ? TStatutIACA::Trouve : TStatutIACA::Absent);
    QCOMPARE(bilan.Trouves, trouves);
    QCOMPARE(bilan.Absents, utilisateurs - trouves);
    QCOMPARE(bilan.PeuTrouves(), peu);
}

QTEST_GUILESS_MAIN(TestExportIACA)
#include "test_export_iaca.moc"
