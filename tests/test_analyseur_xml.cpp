// The XML pull scanner: parts, names, normalising mode, 8-bit output, entities.

#include "fondations/LibXmlParser.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bytes of a text shown printable: ASCII as is, every other byte as \xHH.
QString Octets(const QByteArray &octets)
{
    // The cast to unsigned char keeps bytes of 0x80 and above from going negative, so the range
    // test below sees values from 0 to 255.
    QString resultat;
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        // Only 0x20 to 0x7E pass as they are; tab, CR, LF and every byte from 0x7F up are escaped.
        // For 0xE9, arg gives "\xe9", toUpper turns it into "\XE9" and the replace restores the
        // lower x, giving \xE9 as the table below writes it.
        if (octet >= 0x20 && octet < 0x7F)
            resultat += QLatin1Char(c);
        else
            resultat += QStringLiteral("\\x%1").arg(octet, 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("\\X"), QLatin1String("\\x"));
    }
    return resultat;
}

// Every part of a document, one word each: <?xml> declaration, <a> start tag,
// </a> end tag, <a/> empty-element tag, name:'text' text, ? other part.
QString Parties(TXmlParser &scanner, int maximum = 1000)
{
    // The maximum ends the loop after that many parts, so a Scan that kept returning true could
    // not hang the test; 1000 is far above the parts of any row.
    QStringList parties;
    while (scanner.Scan() && parties.size() < maximum) {
        switch (scanner.CurPartType) {
        case TPartType::ptXmlProlog: parties << QStringLiteral("<?xml>"); break;
        case TPartType::ptStartTag: parties << QLatin1Char('<') + scanner.CurName + QLatin1Char('>'); break;
        case TPartType::ptEndTag: parties << QStringLiteral("</") + scanner.CurName + QLatin1Char('>'); break;
        case TPartType::ptEmptyTag: parties << QLatin1Char('<') + scanner.CurName + QStringLiteral("/>"); break;
        // A text takes CurName as its name, which the rows below show to be the last tag's name or
        // processing-instruction target seen before it.
        case TPartType::ptContent:
            parties << scanner.CurName + QStringLiteral(":'") + Octets(scanner.CurContent) + QLatin1Char('\'');
            break;
        case TPartType::ptOther: parties << QStringLiteral("?"); break;
        // ptNone shows only if Scan reported a part while giving it no type; no row expects it.
        case TPartType::ptNone: parties << QStringLiteral("NONE"); break;
        }
    }
    return parties.join(QLatin1Char(' '));
}

// A text in UTF-16 (little-endian) with its byte-order mark.
QByteArray Utf16(const QString &texte)
{
    // WriteBom puts the little-endian byte-order mark before the text, as the UTF-16 row needs.
    QStringEncoder encodeur(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encodeur.encode(texte);
}

// Runs one table row: a fresh scanner, Normalize set before the buffer is loaded, then every part
// as one line of words.
QString Parties(const QByteArray &document, bool normaliser)
{
    TXmlParser scanner;
    scanner.Normalize = normaliser;
    scanner.LoadFromBuffer(document);
    return Parties(scanner);
}

} // namespace

class TestAnalyseurXml : public QObject
{
    Q_OBJECT
private slots:
    void parties_data();
    void parties();
    void finDuDocumentPermanente();
    void entiteExterneJamaisChargee();
    void expansionBornee();
    void fichierIntrouvable();
    void nomSansCasse();
};

void TestAnalyseurXml::parties_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("normaliser");
    QTest::addColumn<QString>("attendu");

    // Normalising trims both ends and packs each run of blanks, CR, LF and tab included, into one
    // space: "  x \r\n\t y  " becomes 'x y'.
    QTest::newRow("normalising trims and packs")
        << QByteArray("<a>  x \r\n\t y  </a>") << true << "<a> a:'x y' </a>";
    // Texts made only of blanks give no part in normalising mode, so the line breaks between tags
    // vanish; in the raw row below a single space still gives a:' '.
    QTest::newRow("normalising drops blank texts")
        << QByteArray("<a>\r\n  <b>1</b>\n</a>") << true << "<a> <b> b:'1' </b> </a>";
    QTest::newRow("raw mode keeps white space")
        << QByteArray("<a> <b> x  y </b></a>") << false << "<a> a:' ' <b> b:' x  y ' </b> </a>";
    // The \xA0 bytes stay in the text beside the kept space, since normalising treats only space,
    // tab, CR and LF as blanks.
    QTest::newRow("only the four XML blanks are white space")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x\xA0 y\xA0</a>") << true
        << "<?xml> <a> a:'x\\xA0 y\\xA0' </a>";
    // A '/' or '>' inside a quoted attribute value neither ends the tag nor makes it empty, and
    // blanks, a line break included, may stand before "/>".
    QTest::newRow("empty-element tags are not start tags")
        << QByteArray("<a><b/><c></c><d x=\"/\"/><e x='1>2' \r\n/><f x=\"/\">t</f></a>") << true
        << "<a> <b/> <c> </c> <d/> <e/> <f> f:'t' </f> </a>";
    QTest::newRow("empty root element") << QByteArray("<User/>") << true << "<User/>";
    QTest::newRow("CDATA is another part")
        << QByteArray("<a><Name><![CDATA[Dupont]]></Name></a>") << true << "<a> <Name> ? </Name> </a>";
    // t1 follows <b/> and is named b; t2 follows the instruction and is named after its target;
    // the comment before t3 leaves that name as it was.
    QTest::newRow("text name: last tag, PI target, unchanged by a comment")
        << QByteArray("<a><b/>t1<?cible x?>t2<!-- c -->t3</a>") << true << "<a> <b/> b:'t1' ? cible:'t2' ? cible:'t3' </a>";
    QTest::newRow("text after an end tag takes its name")
        << QByteArray("<a><b>1</b>2</a>") << true << "<a> <b> b:'1' </b> b:'2' </a>";
    QTest::newRow("declaration and comment are other parts")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>") << true << "<?xml> ? <a/>";
    // Characters that have a byte in the 8-bit output come out as that byte; the last two, a
    // two-byte and a four-byte sequence, have none and each become \xBF.
    QTest::newRow("UTF-8 to Windows-1252")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9 \xE2\x82\xAC \xC5\x81 \xF0\x9F\x98\x80!</a>") << true
        << "<?xml> <a> a:'\\xE9 \\x80 \\xBF \\xBF!' </a>";
    QTest::newRow("encoding name in any case")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA9</a>") << true << "<?xml> <a> a:'\\xE9' </a>";
    QTest::newRow("no declaration is UTF-8")
        << QByteArray("<a>\xC3\xA9</a>") << true << "<a> a:'\\xE9' </a>";
    QTest::newRow("declaration without encoding is UTF-8")
        << QByteArray("<?xml version=\"1.0\"?><a>\xC3\xA9</a>") << true << "<?xml> <a> a:'\\xE9' </a>";
    QTest::newRow("byte-order mark skipped")
        << QByteArray("\xEF\xBB\xBF<a>\xC3\xA9</a>") << true << "<a> a:'\\xE9' </a>";
    // With ISO-8859-1 declared the text is not converted: its bytes go out unchanged, the C1 bytes
    // \x80 and \x9F included.
    QTest::newRow("other encoding passed byte for byte")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\x80\x9F\xFF</a>") << true
        << "<?xml> <a> a:'\\xE9\\x80\\x9F\\xFF' </a>";
    // A UTF-8 byte-order mark does not override the declaration: the declared ISO-8859-1 still
    // passes the bytes unchanged.
    QTest::newRow("byte-order mark, then another encoding declared")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9l\xE8ve \x80\x9F</a>") << true
        << "<?xml> <a> a:'\\xE9l\\xE8ve \\x80\\x9F' </a>";
    QTest::newRow("byte-order mark, then Windows-1252 declared")
        << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1252'?>\r\n<a>\xE9l\xE8ve</a>") << true
        << "<?xml> <a> a:'\\xE9l\\xE8ve' </a>";
    QTest::newRow("byte-order mark, then UTF-8 declared")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9l\xC3\xA8ve</a>") << true
        << "<?xml> <a> a:'\\xE9l\\xE8ve' </a>";
    // UTF-16 input reaches the same 8-bit output as UTF-8 input: the three non-ASCII characters
    // come out as \xE9, \xE8 and \x80.
    QTest::newRow("UTF-16 with its byte-order mark")
        << Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u00E9l\u00E8ve \u20AC</a>"))
        << true << "<?xml> <a> a:'\\xE9l\\xE8ve \\x80' </a>";
    QTest::newRow("version 1.1 read like 1.0")
        << QByteArray("<?xml version=\"1.1\"?><a><b>\xC3\xA9</b></a>") << true << "<?xml> <a> <b> b:'\\xE9' </b> </a>";
    QTest::newRow("version 1.1 in another encoding")
        << QByteArray("<?xml version='1.1' encoding='ISO-8859-1'?><a>\xE9</a>") << true << "<?xml> <a> a:'\\xE9' </a>";
    QTest::newRow("version 1.1 after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version = '1.1' encoding='ISO-8859-1' ?><a>\xE9</a>") << true << "<?xml> <a> a:'\\xE9' </a>";
    // References into 128 to 159 become \xBF while the same raw bytes pass unchanged, so the two
    // ways into the text differ here.
    QTest::newRow("C1 references in a byte-for-byte document")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a>&#128;&#x9F;&#129;&#159;\x80\x81\x9F</a>") << true
        << "<?xml> <a> a:'\\xBF\\xBF\\xBF\\xBF\\x80\\x81\\x9F' </a>";
    // Windows-1252 declared is passed byte for byte as well, so a UTF-8 sequence comes out as its
    // two bytes rather than as one character.
    QTest::newRow("Windows-1252 declared passed byte for byte")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xC3\xA9</a>") << true
        << "<?xml> <a> a:'\\xC3\\xA9' </a>";
    // References are converted even where the text's bytes are not: 233 gives \xE9, 8364 gives
    // \x80, and the two with no 8-bit form give \xBF.
    QTest::newRow("references in a byte-for-byte document")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a>&#233;&#8364;&#x141;&#x1F600;</a>") << true
        << "<?xml> <a> a:'\\xE9\\x80\\xBF\\xBF' </a>";
    // The five predefined entities give their characters, and decimal and hexadecimal references
    // to one character give the same byte.
    QTest::newRow("predefined entities and references")
        << QByteArray("<a>&lt;&gt;&amp;&quot;&apos; &#233;&#xE9;&#x20AC;&#x141;</a>") << true
        << "<a> a:'<>&\"' \\xE9\\xE9\\x80\\xBF' </a>";
    // The entity does not split the text into parts, and normalising packs the line break and
    // indent after it into one space.
    QTest::newRow("a text broken by references is one text")
        << QByteArray("<a>Dupont &amp;\n   Fils</a>") << true << "<a> a:'Dupont & Fils' </a>";
    // Only whole parts are reported: the scan ends after <c>, and the unfinished text y is
    // dropped.
    QTest::newRow("document cut short")
        << QByteArray("<a><b>x</b><c>y") << true << "<a> <b> b:'x' </b> <c>";
    // The \x01 byte ends the whole scan, not just this text: neither ab nor anything after it is
    // reported.
    QTest::newRow("text broken off by a character XML forbids")
        << QByteArray("<a><b>x</b><c>ab\x01" "cd</c><d>e</d></a>") << true << "<a> <b> b:'x' </b> <c>";
    // Empty input and input with no tag give no part at all, so the first Scan already returns
    // false.
    QTest::newRow("empty document") << QByteArray() << true << "";
    QTest::newRow("not XML") << QByteArray("Nom;Prenom\nDupont;Jean\n") << true << "";
    // The DOCTYPE with its internal subset is one other part, and the "] >" inside its comment
    // does not end it; the declared entity x adds no text, leaving '12'.
    QTest::newRow("declared entity not expanded")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a [\n<!ENTITY x \"hello\">\n<!-- ] > -->\n]>\n<a>1&x;2<b>q</b></a>") << true
        << "<?xml> ? <a> a:'12' <b> b:'q' </b> </a>";
    // An undeclared entity is dropped like a declared one, and the scan goes on to the <b/> after
    // it.
    QTest::newRow("undeclared entity dropped, reading goes on")
        << QByteArray("<a>x&inconnu;y<b/></a>") << true << "<a> a:'xy' <b/> </a>";
}

void TestAnalyseurXml::parties()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, normaliser);
    QFETCH(QString, attendu);
    QCOMPARE(Parties(document, normaliser), attendu);
}

// Once the end is reached, each further Scan keeps returning false with the part type at ptNone;
// three calls are checked.
void TestAnalyseurXml::finDuDocumentPermanente()
{
    TXmlParser scanner;
    scanner.LoadFromBuffer("<a>x</a>");
    while (scanner.Scan()) {
    }
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!scanner.Scan());
        QCOMPARE(scanner.CurPartType, TPartType::ptNone);
    }
}

void TestAnalyseurXml::entiteExterneJamaisChargee()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QFile secret(dossier.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET");
    secret.close();
    const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();
    // The real file's URL, as encoded bytes, goes straight into the SYSTEM identifier, so the
    // entity names a file that surely exists; SECRET must never appear and the text stays '12'.
    const QByteArray document = "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + url + "\">]><a>1&e;2</a>";
    QCOMPARE(Parties(document, true), QStringLiteral("? <a> a:'12' </a>"));
}

// An exponential entity ("billion laughs"): the scanner returns with the parts
// around it, never expanding it.
void TestAnalyseurXml::expansionBornee()
{
    QByteArray dtd = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    // Each of lol1 to lol12 holds ten references to the one before, so lol12 stands for 10^12
    // copies of "lol", three million million bytes.
    for (int i = 1; i <= 12; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&lol" + QByteArray::number(i - 1) + ';';
        dtd += "\">";
    }
    dtd += "]>";
    TXmlParser scanner;
    scanner.Normalize = true;
    scanner.LoadFromBuffer(dtd + "<a><b>&lol12;</b><c>fin</c></a>");
    // <b> gets no text part at all, and the scan still reaches <c> and its text after it.
    QCOMPARE(Parties(scanner), QStringLiteral("? <a> <b> </b> <c> c:'fin' </c> </a>"));
}

void TestAnalyseurXml::fichierIntrouvable()
{
    QTemporaryDir dossier;
    TXmlParser scanner;
    // The temporary folder is new and empty, so absent.xml surely does not exist; LoadFromFile
    // must throw.
    QVERIFY_THROWS_EXCEPTION(std::exception, scanner.LoadFromFile(dossier.filePath(QStringLiteral("absent.xml"))));
}

void TestAnalyseurXml::nomSansCasse()
{
    TXmlParser scanner;
    scanner.LoadFromBuffer("<uSeR/>");
    // EstNom compares the whole current name ignoring case: a longer name or a mere prefix does
    // not match.
    QVERIFY(scanner.Scan());
    QVERIFY(scanner.EstNom(QLatin1StringView("User")));
    QVERIFY(scanner.EstNom(QLatin1StringView("USER")));
    QVERIFY(!scanner.EstNom(QLatin1StringView("Users")));
    QVERIFY(!scanner.EstNom(QLatin1StringView("Use")));
}

QTEST_MAIN(TestAnalyseurXml)
#include "test_analyseur_xml.moc"
