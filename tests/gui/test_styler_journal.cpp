// The journal's styler, read back from the formats it leaves on the document.

#include "journal/StyleJournal.h"
#include "journal/advVemraLog.h"
#include "support/ApparenceJournal.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <optional>
#include <vector>

using namespace Support;

namespace {

// Lines in a document of the pane's kind, drawn by the journal's styler.
struct TJournalSurligne
{
    explicit TJournalSurligne(const QStringList &lignes)
    {
        // The layout is set before the styler is attached and the text loaded, so the document
        // gets the same plain-text layout a QPlainTextEdit gives it. The document, as the layout's
        // parent, owns it.
        Document.setDocumentLayout(new QPlainTextDocumentLayout(&Document));
        // The styler is attached before the text is set, so it colours the lines as they arrive.
        // The rehighlight below then redoes every block once the whole text is in place.
        Styler.setDocument(&Document);
        Document.setPlainText(lignes.join(QLatin1Char('\n')));
        Styler.rehighlight();
    }
    // Members are destroyed in reverse order of declaration, so Styler goes before Document and
    // never outlives the document it is attached to.
    QTextDocument Document;
    TAdvVemraLogMemoStyler Styler;
};

} // namespace

class TestStylerJournal : public QObject
{
    Q_OBJECT
private slots:
    void proprietes();
    void elements_data();
    void elements();
    void surlignage_data();
    void surlignage();
    void sansEcranCommeLePanneau_data();
    void sansEcranCommeLePanneau();
    void commentaireDeBlocSurSaLigne();
};

// A default-built styler has no parent. Its names, filter, extension and comment markers are fixed
// strings, checked here as they stand.
void TestStylerJournal::proprietes()
{
    TAdvVemraLogMemoStyler styler;
    QCOMPARE(styler.parent(), nullptr);
    QCOMPARE(styler.Version(), QStringLiteral("1.0"));
    QCOMPARE(styler.Description(), QStringLiteral("LOG Files (LOG)"));
    QCOMPARE(styler.Filter(), QStringLiteral("LOG Files (*.log)|*.log"));
    QCOMPARE(styler.DefaultExtension(), QStringLiteral(".log"));
    QCOMPARE(styler.StylerName(), QStringLiteral("LOG Files"));
    QCOMPARE(styler.Extensions(), QStringLiteral("log"));
    QCOMPARE(styler.MultiCommentLeft(), QStringLiteral("{"));
    QCOMPARE(styler.MultiCommentRight(), QStringLiteral("}"));
    QCOMPARE(styler.LineComment(), QStringLiteral("//"));

    // Comments are navy italic on white.
    const TStyleTexte commentaire = styler.CommentStyle();
    QCOMPARE(commentaire.TextColor, QColor(0x00, 0x00, 0x80));
    QCOMPARE(commentaire.BkColor, QColor(0xFF, 0xFF, 0xFF));
    QVERIFY(commentaire.Style.Italique && !commentaire.Style.Gras && !commentaire.Style.Souligne);
    // Numbers are bold black on white, with no other style.
    const TStyleTexte nombre = styler.NumberStyle();
    QCOMPARE(nombre.TextColor, QColor(0x00, 0x00, 0x00));
    QCOMPARE(nombre.BkColor, QColor(0xFF, 0xFF, 0xFF));
    QVERIFY(nombre.Style.Gras && !nombre.Style.Italique && !nombre.Style.Souligne);
    // Links: blue and underlined on white.
    const TStyleTexte lien = styler.UrlStyle();
    QCOMPARE(lien.TextColor, QColor(0x00, 0x00, 0xFF));
    QCOMPARE(lien.BkColor, QColor(0xFF, 0xFF, 0xFF));
    QVERIFY(lien.Style.Souligne && !lien.Style.Gras && !lien.Style.Italique);

    // An owner, when given, is the styler's parent.
    QObject proprietaire;
    // The owner, being its QObject parent, deletes the styler when it goes out of scope at the end
    // of the test, so no explicit delete is needed.
    auto *possede = new TAdvVemraLogMemoStyler(&proprietaire);
    QCOMPARE(possede->parent(), &proprietaire);
}

// rang is the element's index in AllStyles(). correspond holds the keyword for a MotCle, the start
// and end brackets joined for a Crochet, or the symbol string for a Symbole.
void TestStylerJournal::elements_data()
{
    QTest::addColumn<int>("rang");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("correspond");
    QTest::addColumn<QColor>("couleur");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<bool>("italique");
    QTest::addColumn<QColor>("fond");
    const int motCle = int(TTypeStyle::MotCle);
    // Tags are bold white text on a coloured background, except WARNING, which is black on yellow.
    QTest::newRow("1 Log OK") << 0 << "Log OK" << motCle << "[OK]" << QColor(QRgb(0xFFFFFF)) << true << false << QColor(QRgb(0x008000));
    QTest::newRow("2 Log Storage") << 1 << "Log Storage" << motCle << "[STORAGE_COPY]" << QColor(QRgb(0xFFFFFF)) << true << false
                                   << QColor(QRgb(0x800080));
    QTest::newRow("3 Log Info") << 2 << "Log Info" << motCle << "[INFO]" << QColor(QRgb(0xFFFFFF)) << true << false << QColor(QRgb(0x0000FF));
    QTest::newRow("4 LOG Error") << 3 << "LOG Error" << motCle << "[ERROR]" << QColor(QRgb(0xFFFFFF)) << true << false
                                 << QColor(QRgb(0xFF0000));
    QTest::newRow("5 LOG Warning") << 4 << "LOG Warning" << motCle << "[WARNING]" << QColor(QRgb(0x000000)) << true << false
                                   << QColor(QRgb(0xFFFF00));
    // Both brackets of this element are a double quote, so joined they give the two-character
    // string "\"\"".
    QTest::newRow("6 Double Quote") << 5 << "Double Quote" << int(TTypeStyle::Crochet) << "\"\"" << QColor(QRgb(0x008000))
                                    << false << true << QColor(QRgb(0xFFFFFF));
    QTest::newRow("7 LOG Symbols") << 6 << "LOG Symbols" << int(TTypeStyle::Symbole) << "###" << QColor(QRgb(0x008080)) << true
                                   << false << QColor(QRgb(0xFFFFFF));
    QTest::newRow("8 Log Compare") << 7 << "Log Compare" << motCle << "[COMPARE]" << QColor(QRgb(0xFFFFFF)) << true << false
                                   << QColor(QRgb(0x008080));
}

void TestStylerJournal::elements()
{
    QFETCH(int, rang);
    QFETCH(QString, info);
    QFETCH(int, type);
    QFETCH(QString, correspond);
    QFETCH(QColor, couleur);
    QFETCH(bool, gras);
    QFETCH(bool, italique);
    QFETCH(QColor, fond);

    TAdvVemraLogMemoStyler styler;
    // Exactly eight elements, and the rows cover indices 0 to 7, one each.
    QCOMPARE(styler.AllStyles().size(), 8);
    const TElementStyle &element = styler.AllStyles().at(rang);
    QCOMPARE(element.Info, info);
    QCOMPARE(int(element.StyleType), type);
    // Only the field that matches the element's type is compared. A type with no case here
    // compares none of them.
    switch (element.StyleType) {
    case TTypeStyle::MotCle:
        QCOMPARE(element.KeyWords, QStringList{correspond});
        break;
    case TTypeStyle::Crochet:
        // The first bracket is wrapped in a QString so that + concatenates, e.g. '"' and '"' give
        // "\"\"", rather than adding two character codes.
        QCOMPARE(QString(element.BracketStart) + element.BracketEnd, correspond);
        break;
    case TTypeStyle::Symbole:
        QCOMPARE(element.Symbols, correspond);
        break;
    }
    QCOMPARE(element.FontColor, couleur);
    QCOMPARE(element.FontStyle.Gras, gras);
    QCOMPARE(element.FontStyle.Italique, italique);
    // No element of the styler is underlined.
    QVERIFY(!element.FontStyle.Souligne);
    QCOMPARE(element.BGColor, fond);
}

// Each row: the journal's lines and, for each, a mask of the same length with
// one letter per character: "." plain, K S I E W the tags [OK] [STORAGE_COPY]
// [INFO] [ERROR] [WARNING], Q quoted, # symbol, C comment, N number, L link.
void TestStylerJournal::surlignage_data()
{
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QStringList>("masques");

    // A line of 100 '#' is symbols throughout, while a line of 100 '-' stays plain.
    QTest::newRow("block separator") << QStringList{Repete('#', 100)} << QStringList{Repete('#', 100)};
    QTest::newRow("item separator") << QStringList{Repete('-', 100)} << QStringList{Repete('.', 100)};
    QTest::newRow("copy report")
        << QStringList{"[STORAGE_COPY] /x/ || Nombre de dossiers copiés : 12",
                       "[STORAGE_COPY] Bilan global || Taille totale copiée : 2 Ko"}
        << QStringList{"SSSSSSSSSSSSSS....................................NN",
                       "SSSSSSSSSSSSSS........................................N..."};
    // The digits inside "/mnt/2024/E3A/" stay plain. Only the standalone 0 at the end is a number.
    QTest::newRow("digits in a path are not a count")
        << QStringList{"[STORAGE_COPY] /mnt/2024/E3A/ || Nombre de fichiers copiés : 0"}
        << QStringList{"SSSSSSSSSSSSSS...............................................N"};
    QTest::newRow("missing source folder")
        << QStringList{"[ERROR] Le dossier source \"/iaca/E3A/123/\" est introuvable !"}
        << QStringList{"EEEEEEE...................QQQQQQQQQQQQQQQQ.................."};
    QTest::newRow("warning") << QStringList{"[WARNING] l'utilisateur ne figure pas dans la base IACA"}
                             << QStringList{"WWWWWWWWW.............................................."};
    QTest::newRow("information") << QStringList{"[INFO] Copie des données du groupe secondaire 3A"}
                                 << QStringList{"IIIIII.........................................."};
    // "[OK] 1" gives four tag characters, the space, and the number at position 5.
    QTest::newRow("ok") << QStringList{"[OK] 1"} << QStringList{"KKKK.N"};
    QTest::newRow("copy announcement") << QStringList{"Copie de \"/iaca/3A/*.*\" vers \"/vemra/3A/\""}
                                       << QStringList{".........QQQQQQQQQQQQQQ......QQQQQQQQQQQQ"};
    QTest::newRow("closing summary")
        << QStringList{"Copie des données de 12 utilisateurs(s)terminée !", "Il y a eu 0 avertissement(s)",
                       "Il y a eu 3 erreur(s)"}
        << QStringList{".....................NN..........................", "..........N.................",
                       "..........N.........."};
    QTest::newRow("// in a quoted path")
        << QStringList{"[ERROR] Le dossier source \"/iaca//E3A/\" est introuvable !"}
        << QStringList{"EEEEEEE...................QQQQQQCCCCCCCCCCCCCCCCCCCCCCCCC"};
    // "3" at position 10 is a number, and from "//" at position 12 the comment covers the
    // remaining four characters.
    QTest::newRow("// in the text") << QStringList{"Il y a eu 3 // 4"} << QStringList{"..........N.CCCC"};
    // A block comment closed on its line interrupts the quoted path, which goes on after it.
    QTest::newRow("{ } within a line") << QStringList{"Copie de \"/a/{b}/c/\" vers 5"}
                                       << QStringList{".........QQQQCCCQQQQ......N"};
    // A line's colours depend on that line alone: a "{" left open ends with its line.
    QTest::newRow("{ left open ends with its line")
        << QStringList{"Copie de \"/a/{b/\" vers \"/c/\"", "[STORAGE_COPY] /d}/ || Nombre de dossiers copiés : 7",
                       "[INFO] 8"}
        << QStringList{".........QQQQCCCCCCCCCCCCCCC", "SSSSSSSSSSSSSS.....................................N",
                       "IIIIII.N"};
    // A "{" alone on its line is a one-character comment. The next line is coloured normally, and
    // the lone "}" stays plain.
    QTest::newRow("{ alone on a line") << QStringList{"{", "[ERROR] 1 # \"x\"", "}"}
                                       << QStringList{"C", "EEEEEEE.N.#.QQQ", "."};
    // Each "{" here is left open, so the comment runs from it to the end of its own line only. In
    // the second line the quote is cut by the "{" and the comment takes the rest.
    QTest::newRow("a class named 5B{") << QStringList{"[INFO] Copie des données du groupe secondaire 5B{",
                                                      "[ERROR] Le dossier source \"/iaca/E5B{/\" est introuvable !",
                                                      "[STORAGE_COPY] /vemra/5B{/ || Nombre de fichiers copiés : 3",
                                                      "[ERROR] Le dossier destination \"/x/\" est introuvable !",
                                                      "Il y a eu 1 erreur(s)"}
                                       << QStringList{"IIIIII" + Repete('.', 42) + "C",
                                                      "EEEEEEE" + Repete('.', 19) + Repete('Q', 10) + Repete('C', 21),
                                                      Repete('S', 14) + Repete('.', 10) + Repete('C', 35),
                                                      "EEEEEEE" + Repete('.', 24) + "QQQQQ" + Repete('.', 18),
                                                      "..........N.........."};
    // A tag is coloured only as a separate word in capitals: embedded in a path, in lower case, or
    // followed by ':' it stays plain.
    QTest::newRow("tags only as words of their own, with their case")
        << QStringList{"/a/[INFO]/b", "[info] x", "[ERROR]: x", "x [ERROR] y"}
        << QStringList{"...........", "........", "..........", "..EEEEEEE.."};
    // Positions: "12" at 12–13 and "7" at 18 are numbers. "12a", "a12" and "-4" stay plain, the
    // minus sign included.
    QTest::newRow("numbers only as words of their own") << QStringList{"E3A 12a a12 12 -4 7"}
                                                        << QStringList{"............NN....N"};
    // '#' is a symbol even inside a word, but within quotes it takes the quote's colour.
    QTest::newRow("# wherever it stands, but not quoted") << QStringList{"a#b \"#\" 1#"}
                                                          << QStringList{".#..QQQ..#"};
    QTest::newRow("links blue and underlined")
        << QStringList{"[INFO] Voir https://www.tramelo.example/aide ici", "www.tramelo.example", "MAILTO:support@x.fr 3"}
        << QStringList{"IIIIII......LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL....", "LLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLL.N"};
    QTest::newRow("a link's // opens no comment") << QStringList{"ftp://a//b c // d"} << QStringList{"LLLLLLLLLL...CCCC"};
    QTest::newRow("quoted link") << QStringList{"Copie de \"file:///a/b/*.*\" vers \"smb://s/c d/\""}
                                 << QStringList{".........QLLLLLLLLLLLLLLLQ......QLLLLLLLLLQQQQ"};
    QTest::newRow("a link ends before a brace") << QStringList{"http://a/{b} 1"} << QStringList{"LLLLLLLLLCCC.N"};
    QTest::newRow("not links")
        << QStringList{"E:\\IACA\\x http:/a mailto: a.www.b /www.c www. https:", "x:// y", "(http://x", "{ http://x }", "// www.x"}
        << QStringList{Repete('.', 52), "..CCCC", "......CCC", "CCCCCCCCCCCC", "CCCCCCCC"};
    // The quote opened on the first line runs to its end but does not carry over, so "4" on the
    // next line is a plain number.
    QTest::newRow("unclosed quote runs to the end") << QStringList{"[ERROR] \"/a/3", "4"}
                                                    << QStringList{"EEEEEEE.QQQQQ", "N"};
}

void TestStylerJournal::surlignage()
{
    QFETCH(QStringList, lignes);
    QFETCH(QStringList, masques);

    // Each mask is matched with the line of the same index, since lines joined with '\n' give one
    // block per line.
    TJournalSurligne journal(lignes);
    VerifierApparences(journal.Document, masques);
}

// The look of each character as the pane draws it, in the terms of the journal's
// own formats (what the saved page and the batch's terminal use).
std::vector<std::optional<TFormatJournal>> AspectPanneau(const QTextBlock &bloc)
{
    // bloc.length() counts the block's trailing separator, hence the -1. Characters no format
    // range covers stay empty (nullopt).
    std::vector<std::optional<TFormatJournal>> aspects(size_t(bloc.length() - 1));
    // A missing brush property gives Aucune. Otherwise the RGB is masked to 24 bits, dropping
    // alpha, e.g. 0xFF0000FF becomes 0x0000FF.
    const auto couleur = [](const QTextCharFormat &format, QTextFormat::Property propriete) {
        return format.hasProperty(propriete) ? TCouleurJournal(format.brushProperty(propriete).color().rgb() & 0xFFFFFF)
                                             : Aucune;
    };
    for (const QTextLayout::FormatRange &plage : bloc.layout()->formats()) {
        // Bold means a font weight of at least QFont::Bold, so heavier weights count as bold too.
        const TFormatJournal format{couleur(plage.format, QTextFormat::ForegroundBrush),
                                    couleur(plage.format, QTextFormat::BackgroundBrush),
                                    plage.format.fontWeight() >= QFont::Bold, plage.format.fontItalic(),
                                    plage.format.fontUnderline()};
        // A later range overwrites an earlier one where they overlap. The bound on aspects.size()
        // keeps a range from reaching past the line's characters.
        for (int i = plage.start; i < plage.start + plage.length && i < int(aspects.size()); ++i)
            aspects[size_t(i)] = format;
    }
    return aspects;
}

std::vector<std::optional<TFormatJournal>> AspectSansEcran(const QString &ligne)
{
    // One slot per character of the line, the same count AspectPanneau gets from a block holding
    // this line.
    std::vector<std::optional<TFormatJournal>> aspects(size_t(ligne.size()));
    for (const TPlageFormat &plage : AnalyseJournal().Formater(ligne))
        for (int i = plage.Debut; i < plage.Debut + plage.Longueur; ++i)
            aspects[size_t(i)] = plage.Format;
    return aspects;
}

void TestStylerJournal::sansEcranCommeLePanneau_data()
{
    // The same rows as surlignage. Only the lines column is read by the test, the masks are not.
    surlignage_data();
}

// Without a display, the journal's lines get the very look the pane gives them.
void TestStylerJournal::sansEcranCommeLePanneau()
{
    QFETCH(QStringList, lignes);

    const TJournalSurligne journal(lignes);
    for (int i = 0; i < lignes.size(); ++i) {
        const QTextBlock bloc = journal.Document.findBlockByNumber(i);
        // On a mismatch the failing line's text is printed, so the row's offending line is named.
        QVERIFY2(AspectSansEcran(lignes[i]) == AspectPanneau(bloc), qPrintable(lignes[i]));
    }
}

// Edits of a line change its own colours only: a "}" removed or a "{" added
// leaves the lines after it as they were.
void TestStylerJournal::commentaireDeBlocSurSaLigne()
{
    // Set up as in TJournalSurligne, but the document is kept at hand so it can be edited
    // afterwards.
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    TAdvVemraLogMemoStyler styler;
    styler.setDocument(&document);
    document.setPlainText(QStringLiteral("{a}\nb\n[INFO] 5"));
    VerifierApparences(document, {"CCC", ".", "IIIIII.N"});

    // The cursor starts at the beginning of the first block and is moved to its end, so the
    // character deleted is the closing "}".
    QTextCursor curseur(document.findBlockByNumber(0));
    curseur.movePosition(QTextCursor::EndOfBlock);
    curseur.deletePreviousChar(); // "{a}" becomes "{a"
    // Only the first line's colours change: its comment now ends with the line, and the two lines
    // after it are unchanged.
    VerifierApparences(document, {"CC", ".", "IIIIII.N"});

    // The position of the second block is its first character, so the "{" lands before "b".
    curseur.setPosition(document.findBlockByNumber(1).position());
    curseur.insertText(QStringLiteral("{")); // "b" becomes "{b"
    VerifierApparences(document, {"CC", "CC", "IIIIII.N"});
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestStylerJournal)
#include "test_styler_journal.moc"
