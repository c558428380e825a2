// Text helpers: field splitting, quotes, first word, case-insensitive search,
// configuration element builders, separators and system error texts.

#include "source/Utils.h"

#include <QtTest>

#include <cerrno>

// Qt Test runs each private slot as a test; a slot ending in _data fills a table with addColumn
// and newRow, and the slot of the same name without it then runs once per row, reading the columns
// by name with QFETCH.
class TestUtilitaires : public QObject
{
    Q_OBJECT
private slots:
    void extraireChamp_data();
    void extraireChamp();
    void nombreChamps_data();
    void nombreChamps();
    void oterGuillemets_data();
    void oterGuillemets();
    void premierMot_data();
    void premierMot();
    void contientTexte_data();
    void contientTexte();
    void codeSeparateur_data();
    void codeSeparateur();
    void balises();
    void messageErreurSysteme();
    void messageErreurSystemeFrancais_data();
    void messageErreurSystemeFrancais();
};

void TestUtilitaires::extraireChamp_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("attendu");

    // Fields are numbered from 1, and a number past the last field gives an empty string, as in
    // "a;b;c" with 4.
    QTest::newRow("a;b;c 1") << "a;b;c" << ";" << 1 << "a";
    QTest::newRow("a;b;c 2") << "a;b;c" << ";" << 2 << "b";
    QTest::newRow("a;b;c 3") << "a;b;c" << ";" << 3 << "c";
    QTest::newRow("a;b;c 4") << "a;b;c" << ";" << 4 << "";
    QTest::newRow("a;b; 3") << "a;b;" << ";" << 3 << "";
    QTest::newRow(";b 1") << ";b" << ";" << 1 << "";
    QTest::newRow(";b 2") << ";b" << ";" << 2 << "b";
    // A line without the separator is returned whole for any number, even 0 or 7; only once a
    // separator is present do 0 and negative numbers give an empty string.
    QTest::newRow("abc 0") << "abc" << ";" << 0 << "abc";
    QTest::newRow("abc 1") << "abc" << ";" << 1 << "abc";
    QTest::newRow("abc 2") << "abc" << ";" << 2 << "abc";
    QTest::newRow("abc 7") << "abc" << ";" << 7 << "abc";
    QTest::newRow("a;b 0") << "a;b" << ";" << 0 << "";
    QTest::newRow("a;b -1") << "a;b" << ";" << -1 << "";
    QTest::newRow("a;;c 2") << "a;;c" << ";" << 2 << "";
    // A quoted field loses its enclosing quotes and a doubled inner quote becomes one, so
    // "O""Neil" gives O"Neil.
    QTest::newRow("quoted 1") << "\"Dupont\";\"Jean\"" << ";" << 1 << "Dupont";
    QTest::newRow("quoted 2") << "\"Dupont\";\"Jean\"" << ";" << 2 << "Jean";
    QTest::newRow("doubled quote") << "x;\"O\"\"Neil\"" << ";" << 2 << "O\"Neil";
    // Quotes do not shield the separator: "A;B" still splits into the field "A (quote kept) and
    // the field B".
    QTest::newRow("separator inside quotes 1") << "\"A;B\"" << ";" << 1 << "\"A";
    QTest::newRow("separator inside quotes 2") << "\"A;B\"" << ";" << 2 << "B\"";
    // Blanks around a field are kept, so field 2 of " a ; b " is " b ".
    QTest::newRow("blanks kept") << " a ; b " << ";" << 2 << " b ";
    QTest::newRow("tab separator") << "1\tJean\tDUPONT" << "\t" << 3 << "DUPONT";
    QTest::newRow("other separator ignored") << "1\tJean" << ";" << 2 << "1\tJean";
    QTest::newRow("comma") << "4567,Jean Pierre,DUPONT" << "," << 2 << "Jean Pierre";
    QTest::newRow("no separator quoted") << "\"abc\"" << ";" << 3 << "abc";
}

void TestUtilitaires::extraireChamp()
{
    QFETCH(QString, ligne);
    QFETCH(QString, separateur);
    QFETCH(int, numero);
    QFETCH(QString, attendu);
    // Only the first character of the separator column is passed; rows using ";" also check that
    // the semicolon-only variant gives the same result.
    QCOMPARE(ExtraireChamp(ligne, separateur.at(0), numero), attendu);
    if (separateur == QLatin1String(";"))
        QCOMPARE(ExtraireChampPointVirgule(ligne, numero), attendu);
}

void TestUtilitaires::nombreChamps_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<int>("attendu");
    // An empty line has no fields; otherwise the count is the number of separators plus one, so
    // ";" has 2 and "a;b;" has 3.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("abc") << "abc" << 1;
    QTest::newRow("a;;c") << "a;;c" << 3;
    QTest::newRow("a;b;") << "a;b;" << 3;
    QTest::newRow(";") << ";" << 2;
    QTest::newRow("quotes do not protect") << "\"a;b\";c" << 3;
}

void TestUtilitaires::nombreChamps()
{
    QFETCH(QString, ligne);
    QFETCH(int, attendu);
    QCOMPARE(NombreChamps(ligne, QLatin1Char(';')), attendu);
    QCOMPARE(NombreChampsPointVirgule(ligne), attendu);
}

void TestUtilitaires::oterGuillemets_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    // A lone quote and an enclosing pair are both removed entirely, leaving "".
    QTest::newRow("empty") << "" << "";
    QTest::newRow("two quotes") << "\"\"" << "";
    QTest::newRow("one quote") << "\"" << "";
    // The enclosing quotes go only when both ends hold one; a single leading or trailing quote
    // stays.
    QTest::newRow("leading quote only") << "\"abc" << "\"abc";
    QTest::newRow("trailing quote only") << "abc\"" << "abc\"";
    QTest::newRow("enclosed") << "\"abc\"" << "abc";
    // Inner doubled quotes are halved after the ends are stripped: "a" then three quotes then "b"
    // keeps the unpaired third, giving a""b, and four quotes lose the outer two then halve the
    // inner pair to one.
    QTest::newRow("inner pair halved") << "a\"\"b" << "a\"b";
    QTest::newRow("three inner quotes") << "a\"\"\"b" << "a\"\"b";
    QTest::newRow("four quotes") << "\"\"\"\"" << "\"";
    QTest::newRow("plain") << "abc" << "abc";
}

void TestUtilitaires::oterGuillemets()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(OterGuillemets(texte), attendu);
}

void TestUtilitaires::premierMot_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    // The first word ends at the first space only; a leading space gives an empty word, and tabs
    // or hyphens do not end it.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("two words") << "Jean Pierre" << "Jean";
    QTest::newRow("hyphen") << "Jean-Pierre" << "Jean-Pierre";
    QTest::newRow("leading blank") << " Jean" << "";
    QTest::newRow("tab is not a blank") << "Anne\tMarie" << "Anne\tMarie";
    QTest::newRow("trailing blank") << "Jean " << "Jean";
    // A 300-character word followed by " y" is returned whole, so no length limit applies to the
    // first word.
    QTest::newRow("long") << QString(300, QLatin1Char('x')) + QLatin1String(" y") << QString(300, QLatin1Char('x'));
}

void TestUtilitaires::premierMot()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(PremierMot(texte), attendu);
}

void TestUtilitaires::contientTexte_data()
{
    QTest::addColumn<QString>("cherche");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("attendu");
    // The result is the 1-based position of the sought text, or 0 when it is absent or either
    // string is empty; "MRS" found at the third character of "x mrs." gives 3.
    QTest::newRow("mme in MME") << "mme" << "MME" << 1;
    QTest::newRow("mme in Mme") << "mme" << "Mme" << 1;
    QTest::newRow("mle not in Mlle") << "mle" << "Mlle" << 0;
    QTest::newRow("empty text") << "mme" << "" << 0;
    QTest::newRow("empty sought") << "" << "Mme" << 0;
    // Case is ignored for "mme" against "MME", but "é" does not match "É", while it is found at
    // position 2 of "Hélène".
    QTest::newRow("accent case differs") << "é" << "É" << 0;
    QTest::newRow("accent same") << "é" << "Hélène" << 2;
    QTest::newRow("position") << "MRS" << "x mrs." << 3;
}

void TestUtilitaires::contientTexte()
{
    QFETCH(QString, cherche);
    QFETCH(QString, texte);
    QFETCH(int, attendu);
    QCOMPARE(ContientTexte(cherche, texte), attendu);
}

void TestUtilitaires::codeSeparateur_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("attendu");
    // Indexes 0, 1 and 2 give semicolon, comma and tab.
    QTest::newRow("0") << 0 << ";";
    QTest::newRow("1") << 1 << ",";
    QTest::newRow("2") << 2 << "\t";
    // Out of range (hand-edited configuration file): the default separator.
    QTest::newRow("3") << 3 << ";";
    QTest::newRow("-1") << -1 << ";";
}

void TestUtilitaires::codeSeparateur()
{
    QFETCH(int, index);
    QFETCH(QString, attendu);
    QCOMPARE(QString(CodeSeparateur(index)), attendu);
}

void TestUtilitaires::balises()
{
    // Integers keep their sign, so -12 is written "-12" between the tags.
    QCOMPARE(BaliseEntier(QStringLiteral("Separator"), 0), QStringLiteral("<Separator>0</Separator>"));
    QCOMPARE(BaliseEntier(QStringLiteral("Separator"), -12), QStringLiteral("<Separator>-12</Separator>"));
    QCOMPARE(BaliseTexte(QStringLiteral("FieldsOrder"), QStringLiteral("5;3;2;1;7")),
             QStringLiteral("<FieldsOrder>5;3;2;1;7</FieldsOrder>"));
    // An empty value still gives an opening and a closing tag.
    QCOMPARE(BaliseTexte(QStringLiteral("A"), QString()), QStringLiteral("<A></A>"));
    // The value goes in unchanged: escaping is the configuration writer's business.
    QCOMPARE(BaliseTexte(QStringLiteral("A"), QStringLiteral("x&y<z>")), QStringLiteral("<A>x&y<z></A>"));
}

void TestUtilitaires::messageErreurSysteme()
{
    // The text for ENOENT must be a single line with neither line feed nor carriage return;
    // outside Windows it must match the C library's text exactly.
    const QString fichierAbsent = MessageErreurSysteme(ENOENT);
    QVERIFY(!fichierAbsent.isEmpty());
    QVERIFY(!fichierAbsent.contains(QLatin1Char('\n')));
    QVERIFY(!fichierAbsent.contains(QLatin1Char('\r')));
#ifndef Q_OS_WIN
    QCOMPARE(fichierAbsent, QStringLiteral("No such file or directory"));
#endif
    // A code the system does not know gives an empty string, not a generic text.
    QCOMPARE(MessageErreurSysteme(987654), QString());
}

void TestUtilitaires::messageErreurSystemeFrancais_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("attendu");
#ifndef Q_OS_WIN
    // The French texts are checked only outside Windows, for missing file, refused access,
    // read-only file system and full disk.
    QTest::newRow("missing file") << int(ENOENT) << QStringLiteral("Aucun fichier ou dossier de ce type");
    QTest::newRow("access refused") << int(EACCES) << QStringLiteral("Permission non accordée");
    QTest::newRow("read-only file system") << int(EROFS) << QStringLiteral("Système de fichiers accessible en lecture seulement");
    QTest::newRow("disk full") << int(ENOSPC) << QStringLiteral("Aucun espace disponible sur le périphérique");
    // A code without a French text: the system's own, never "Unknown error".
    QTest::newRow("no French text") << int(ENOTSOCK) << MessageErreurSysteme(ENOTSOCK);
#endif
    // On every platform, an unknown code gives a French sentence carrying the number itself.
    QTest::newRow("unknown to the system") << 987654 << QStringLiteral("erreur 987654 du système");
}

void TestUtilitaires::messageErreurSystemeFrancais()
{
    QFETCH(int, code);
    QFETCH(QString, attendu);
    // The expected text must not be empty, so the ENOTSOCK row cannot pass by comparing two empty
    // strings.
    QVERIFY(!attendu.isEmpty());
    QCOMPARE(MessageErreurSystemeFrancais(code), attendu);
}

// The helpers are plain functions, so the tests run without creating an application object.
QTEST_APPLESS_MAIN(TestUtilitaires)
#include "test_utilitaires.moc"
