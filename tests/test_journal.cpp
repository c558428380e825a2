// The journal's styler, read back from the formats it leaves on the document,
// and the journal pane of the main window.

#include "config/Variables.h"
#include "journal/advVemraLog.h"
#include "shell/UnitFichePrincipale.h"
#include "fondations/BoiteMessage.h"
#include "support/Controles.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

// What a character looks like: colours left invalid are the pane's own.
struct TAspect
{
    // Left invalid by AspectLu when the format sets no foreground brush, so an invalid colour
    // means the pane's own text colour rather than black.
    QColor texte;
    // Left invalid when the format sets no background brush, which the '.' mask letter expects for
    // plain text.
    QColor fond;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
};

// All five fields must match; VerifierAspects fails on the first character where this returns
// false.
bool operator==(const TAspect &a, const TAspect &b)
{
    return a.texte == b.texte && a.fond == b.fond && a.gras == b.gras && a.italique == b.italique &&
           a.souligne == b.souligne;
}

// Used only to build the failure message, e.g. "text #ffffff on #008000, bold" for an [OK] tag, or
// "text plain on plain" for an unstyled character.
QString Decrire(const TAspect &aspect)
{
    return QStringLiteral("text %1 on %2%3%4%5")
        .arg(aspect.texte.isValid() ? aspect.texte.name() : QStringLiteral("plain"),
             aspect.fond.isValid() ? aspect.fond.name() : QStringLiteral("plain"),
             aspect.gras ? QStringLiteral(", bold") : QString(), aspect.italique ? QStringLiteral(", italic") : QString(),
             aspect.souligne ? QStringLiteral(", underlined") : QString());
}

const QColor Blanc(0xFF, 0xFF, 0xFF);
const QColor Noir(0x00, 0x00, 0x00);

// The letters of the expected-look masks below.
TAspect AspectAttendu(QChar lettre)
{
    // A letter outside Latin-1 converts to 0, matches no case and ends in qFatal like any other
    // unknown letter.
    switch (lettre.toLatin1()) {
    // Both colours left invalid and all three flags false, matching a character no format range
    // covers.
    case '.': return {};                                          // the pane's plain black
    // The fifth field, souligne, is left at its default false; only 'L' sets it.
    case 'K': return {Blanc, QColor(0x00, 0x80, 0x00), true, false}; // [OK]
    case 'S': return {Blanc, QColor(0x80, 0x00, 0x80), true, false}; // [STORAGE_COPY]
    case 'I': return {Blanc, QColor(0x00, 0x00, 0xFF), true, false}; // [INFO]
    case 'E': return {Blanc, QColor(0xFF, 0x00, 0x00), true, false}; // [ERROR]
    case 'W': return {Noir, QColor(0xFF, 0xFF, 0x00), true, false};  // [WARNING]
    case 'Q': return {QColor(0x00, 0x80, 0x00), Blanc, false, true}; // quoted text
    case '#': return {QColor(0x00, 0x80, 0x80), Blanc, true, false}; // "#"
    case 'C': return {QColor(0x00, 0x00, 0x80), Blanc, false, true}; // comment
    case 'N': return {Noir, Blanc, true, false};                     // number
    // The only letter with souligne set, through the fifth initialiser.
    case 'L': return {QColor(0x00, 0x00, 0xFF), Blanc, false, false, true}; // link
    }
    // qFatal aborts the test run, so a typo in a mask cannot pass silently as plain text.
    qFatal("unknown mask letter");
    // Never reached after qFatal.
    return {};
}

// The look of the character at `position` of `bloc`, from the formats the
// styler has put on the block's layout.
TAspect AspectLu(const QTextBlock &bloc, int position)
{
    // Stays a default format when no range covers the position, which AspectLu reads as the plain
    // aspect.
    QTextCharFormat format;
    const QList<QTextLayout::FormatRange> plages = bloc.layout()->formats();
    // When several ranges cover the position, the last one in the list wins, since each match
    // overwrites format.
    for (const QTextLayout::FormatRange &plage : plages)
        if (position >= plage.start && position < plage.start + plage.length)
            format = plage.format;
    TAspect aspect;
    // The hasProperty check keeps texte invalid when no brush was set, instead of reading the
    // default brush's colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        aspect.texte = format.foreground().color();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        aspect.fond = format.background().color();
    // Any weight from QFont::Bold up counts as bold, so a heavier weight would also pass for 'N'
    // or the tags.
    aspect.gras = format.fontWeight() >= QFont::Bold;
    aspect.italique = format.fontItalic();
    aspect.souligne = format.fontUnderline();
    return aspect;
}

// Checks every character of every block against its mask, one letter per character.
void VerifierAspects(QTextDocument &document, const QStringList &masques)
{
    // One mask per block: the lines must have been joined with '\n' so that each becomes its own
    // block.
    QCOMPARE(document.blockCount(), masques.size());
    for (int ligne = 0; ligne < masques.size(); ++ligne) {
        const QTextBlock bloc = document.findBlockByNumber(ligne);
        const QString &masque = masques.at(ligne);
        // A mask of the wrong length fails here before any character is compared.
        QCOMPARE(bloc.text().size(), masque.size());
        for (int position = 0; position < masque.size(); ++position) {
            const TAspect lu = AspectLu(bloc, position);
            const TAspect attendu = AspectAttendu(masque.at(position));
            // Reports only the first differing character, with its line, position, the character
            // itself and both aspects described.
            if (!(lu == attendu))
                QFAIL(qPrintable(QStringLiteral("line %1, position %2 ('%3'): got %4, expected %5")
                                     .arg(ligne).arg(position).arg(bloc.text().at(position))
                                     .arg(Decrire(lu), Decrire(attendu))));
        }
    }
}

QString Repete(char caractere, int fois)
{
    // Builds the 100-character separator lines and their masks, e.g. Repete('#', 100).
    return QString(fois, QLatin1Char(caractere));
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void proprietes();
    void elements_data();
    void elements();
    void surlignage_data();
    void surlignage();
    void commentaireDeBlocSuitLesModifications();
    void panneauDuJournal();
    void journalDansLaFenetre();
    void defilementSuitLaFin();
    void defilementRemonteAvantLaMiseAJour();
    void nouvelleLigneDessinee();
    void lignesHorsDeLaPileAnnulation();
};

void TestJournal::proprietes()
{
    // Built without an owner, so its parent must be null.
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

    // The block-comment look: navy italic on white, the same as mask letter 'C'.
    const TStyleTexte commentaire = styler.CommentStyle();
    QCOMPARE(commentaire.TextColor, QColor(0x00, 0x00, 0x80));
    QCOMPARE(commentaire.BkColor, QColor(0xFF, 0xFF, 0xFF));
    QVERIFY(commentaire.Style.Italique && !commentaire.Style.Gras && !commentaire.Style.Souligne);
    // Numbers are bold black on white, as mask letter 'N'.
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
    // Owned by proprietaire, which deletes it when this test returns.
    auto *possede = new TAdvVemraLogMemoStyler(&proprietaire);
    QCOMPARE(possede->parent(), &proprietaire);
}

void TestJournal::elements_data()
{
    // Index into the styler's list of seven styles; the rows below cover ranks 0 to 6 in order.
    QTest::addColumn<int>("rang");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("type");
    // What the style matches: a keyword for MotCle, the two bracket characters concatenated for
    // Crochet, the symbol string for Symbole.
    QTest::addColumn<QString>("correspond");
    // Colours are given as 0xRRGGBB, so 0xFFFFFF is white and 0x008000 the green behind [OK].
    QTest::addColumn<QColor>("couleur");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<bool>("italique");
    QTest::addColumn<QColor>("fond");
    const int motCle = int(TTypeStyle::MotCle);
    QTest::newRow("1 Log OK") << 0 << "Log OK" << motCle << "[OK]" << QColor(QRgb(0xFFFFFF)) << true << false << QColor(QRgb(0x008000));
    QTest::newRow("2 Log Storage") << 1 << "Log Storage" << motCle << "[STORAGE_COPY]" << QColor(QRgb(0xFFFFFF)) << true << false
                                   << QColor(QRgb(0x800080));
    QTest::newRow("3 Log Info") << 2 << "Log Info" << motCle << "[INFO]" << QColor(QRgb(0xFFFFFF)) << true << false << QColor(QRgb(0x0000FF));
    QTest::newRow("4 LOG Error") << 3 << "LOG Error" << motCle << "[ERROR]" << QColor(QRgb(0xFFFFFF)) << true << false
                                 << QColor(QRgb(0xFF0000));
    QTest::newRow("5 LOG Warning") << 4 << "LOG Warning" << motCle << "[WARNING]" << QColor(QRgb(0x000000)) << true << false
                                   << QColor(QRgb(0xFFFF00));
    // The quote style is a bracket pair whose start and end are both '"', written here as the two
    // characters concatenated.
    QTest::newRow("6 Double Quote") << 5 << "Double Quote" << int(TTypeStyle::Crochet) << "\"\"" << QColor(QRgb(0x008000))
                                    << false << true << QColor(QRgb(0xFFFFFF));
    QTest::newRow("7 LOG Symbols") << 6 << "LOG Symbols" << int(TTypeStyle::Symbole) << "###" << QColor(QRgb(0x008080)) << true
                                   << false << QColor(QRgb(0xFFFFFF));
}

void TestJournal::elements()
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
    // The list size is checked first so that at(rang) stays in range for every row.
    QCOMPARE(styler.AllStyles().size(), 7);
    const TElementStyle &element = styler.AllStyles().at(rang);
    QCOMPARE(element.Info, info);
    QCOMPARE(int(element.StyleType), type);
    // The enum type chooses which field holds the match; only the three types used by the rows are
    // checked.
    switch (element.StyleType) {
    case TTypeStyle::MotCle:
        QCOMPARE(element.KeyWords, QStringList{correspond});
        break;
    case TTypeStyle::Crochet:
        // BracketStart and BracketEnd are joined into one string, e.g. '"' and '"' give "\"\"".
        QCOMPARE(QString(element.BracketStart) + element.BracketEnd, correspond);
        break;
    case TTypeStyle::Symbole:
        QCOMPARE(element.Symbols, correspond);
        break;
    }
    QCOMPARE(element.FontColor, couleur);
    QCOMPARE(element.FontStyle.Gras, gras);
    QCOMPARE(element.FontStyle.Italique, italique);
    // None of the seven list styles is underlined; underlining comes only from the link style.
    QVERIFY(!element.FontStyle.Souligne);
    QCOMPARE(element.BGColor, fond);
}

// Each row: the journal's lines and, for each, a mask of the same length with
// one letter per character: "." plain, K S I E W the tags [OK] [STORAGE_COPY]
// [INFO] [ERROR] [WARNING], Q quoted, # symbol, C comment, N number, L link.
void TestJournal::surlignage_data()
{
    // One block per entry, joined with '\n' in surlignage.
    QTest::addColumn<QStringList>("lignes");
    // Same count and same lengths as lignes, one letter per character.
    QTest::addColumn<QStringList>("masques");

    // Every '#' takes the symbol look, even a hundred in a row.
    QTest::newRow("block separator") << QStringList{Repete('#', 100)} << QStringList{Repete('#', 100)};
    // '-' is neither a symbol nor a number, so the item separator stays plain.
    QTest::newRow("item separator") << QStringList{Repete('-', 100)} << QStringList{Repete('.', 100)};
    // "[STORAGE_COPY]" is 14 characters, hence 14 S; the trailing count "12" is NN, while the '2'
    // of "2 Ko" is N and " Ko" stays plain.
    QTest::newRow("copy report")
        << QStringList{"[STORAGE_COPY] /x/ || Nombre de dossiers copiés : 12",
                       "[STORAGE_COPY] Bilan global || Taille totale copiée : 2 Ko"}
        << QStringList{"SSSSSSSSSSSSSS....................................NN",
                       "SSSSSSSSSSSSSS........................................N..."};
    // The digits of "2024" and "E3A" sit between slashes, so only the final 0 after the colon is a
    // number.
    QTest::newRow("digits in a path are not a count")
        << QStringList{"[STORAGE_COPY] /mnt/2024/E3A/ || Nombre de fichiers copiés : 0"}
        << QStringList{"SSSSSSSSSSSSSS...............................................N"};
    // The quote marks are styled with the text between them: 16 Q for "\"/iaca/E3A/123/\"", and
    // the digits inside stay quoted, not numbers.
    QTest::newRow("missing source folder")
        << QStringList{"[ERROR] Le dossier source \"/iaca/E3A/123/\" est introuvable !"}
        << QStringList{"EEEEEEE...................QQQQQQQQQQQQQQQQ.................."};
    QTest::newRow("warning") << QStringList{"[WARNING] l'utilisateur ne figure pas dans la base IACA"}
                             << QStringList{"WWWWWWWWW.............................................."};
    QTest::newRow("information") << QStringList{"[INFO] Copie des données du groupe secondaire 3A"}
                                 << QStringList{"IIIIII.........................................."};
    // "[OK]" is 4 K, then the space, then the 1 as a number.
    QTest::newRow("ok") << QStringList{"[OK] 1"} << QStringList{"KKKK.N"};
    QTest::newRow("copy announcement") << QStringList{"Copie de \"/iaca/3A/*.*\" vers \"/vemra/3A/\""}
                                       << QStringList{".........QQQQQQQQQQQQQQ......QQQQQQQQQQQQ"};
    // "12" stands alone between spaces and is a number, while "utilisateurs(s)terminée" holds no
    // digit.
    QTest::newRow("closing summary")
        << QStringList{"Copie des données de 12 utilisateurs(s)terminée !", "Il y a eu 0 avertissement(s)",
                       "Il y a eu 3 erreur(s)"}
        << QStringList{".....................NN..........................", "..........N.................",
                       "..........N.........."};
    // A "//" inside quotes still opens a line comment, which runs to the end of the line, over the
    // closing quote too.
    QTest::newRow("// in a quoted path")
        << QStringList{"[ERROR] Le dossier source \"/iaca//E3A/\" est introuvable !"}
        << QStringList{"EEEEEEE...................QQQQQQCCCCCCCCCCCCCCCCCCCCCCCCC"};
    // The 3 before the comment stays a number; "// 4" is all comment, digit included.
    QTest::newRow("// in the text") << QStringList{"Il y a eu 3 // 4"} << QStringList{"..........N.CCCC"};
    // A block comment closed on its line interrupts the quoted path, which goes on after it.
    QTest::newRow("{ } within a line") << QStringList{"Copie de \"/a/{b}/c/\" vers 5"}
                                       << QStringList{".........QQQQCCCQQQQ......N"};
    // The unclosed '{' carries the comment over the block boundary until the '}' on the second
    // line, after which the count 7 and the third line are styled normally.
    QTest::newRow("{ } over two lines")
        << QStringList{"Copie de \"/a/{b/\" vers \"/c/\"", "[STORAGE_COPY] /d}/ || Nombre de dossiers copiés : 7",
                       "[INFO] 8"}
        << QStringList{".........QQQQCCCCCCCCCCCCCCC", "CCCCCCCCCCCCCCCCCC.................................N",
                       "IIIIII.N"};
    // Inside a block comment the tag, the number, '#' and the quotes are all plain comment.
    QTest::newRow("{ } over three lines") << QStringList{"{", "[ERROR] 1 # \"x\"", "}"}
                                          << QStringList{"C", "CCCCCCCCCCCCCCC", "C"};
    // A tag inside a path, in lower case, or followed by ':' is not styled; only "[ERROR]" between
    // spaces is.
    QTest::newRow("tags only as words of their own, with their case")
        << QStringList{"/a/[INFO]/b", "[info] x", "[ERROR]: x", "x [ERROR] y"}
        << QStringList{"...........", "........", "..........", "..EEEEEEE.."};
    // Positions 12-13 ("12") and 18 ("7") are numbers; "-4", "12a", "a12" and "E3A" stay plain.
    QTest::newRow("numbers only as words of their own") << QStringList{"E3A 12a a12 12 -4 7"}
                                                        << QStringList{"............NN....N"};
    // '#' is styled inside "a#b" and after "1", but inside quotes it keeps the quote look.
    QTest::newRow("# wherever it stands, but not quoted") << QStringList{"a#b \"#\" 1#"}
                                                          << QStringList{".#..QQQ..#"};
    // Link schemes match regardless of case, as "MAILTO:" shows, unlike the tags; the link stops
    // at the next space.
    QTest::newRow("links blue and underlined")
        << QStringList{"[INFO] Voir https://www.tramelo.example/aide ici", "www.tramelo.example", "MAILTO:support@x.fr 3"}
        << QStringList{"IIIIII......LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL....", "LLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLL.N"};
    // The "//" of the scheme and inside "a//b" belong to the link; the later "// d" opens a
    // comment.
    QTest::newRow("a link's // opens no comment") << QStringList{"ftp://a//b c // d"} << QStringList{"LLLLLLLLLL...CCCC"};
    QTest::newRow("quoted link") << QStringList{"Copie de \"file:///a/b/*.*\" vers \"smb://s/c d/\""}
                                 << QStringList{".........QLLLLLLLLLLLLLLLQ......QLLLLLLLLLQQQQ"};
    QTest::newRow("a link ends before a brace") << QStringList{"http://a/{b} 1"} << QStringList{"LLLLLLLLLCCC.N"};
    QTest::newRow("not links")
        << QStringList{"E:\\IACA\\x http:/a mailto: a.www.b /www.c www. https:", "x:// y", "(http://x", "{ http://x }", "// www.x"}
        << QStringList{Repete('.', 52), "..CCCC", "......CCC", "CCCCCCCCCCCC", "CCCCCCCC"};
    // The quote runs to the end of its own line only: the next line's "4" is a plain number.
    QTest::newRow("unclosed quote runs to the end") << QStringList{"[ERROR] \"/a/3", "4"}
                                                    << QStringList{"EEEEEEE.QQQQQ", "N"};
}

void TestJournal::surlignage()
{
    QFETCH(QStringList, lignes);
    QFETCH(QStringList, masques);

    QTextDocument document;
    // Gives the document the same layout as a QPlainTextEdit, one layout per block, which AspectLu
    // reads.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    TAdvVemraLogMemoStyler styler;
    styler.setDocument(&document);
    // Joining with '\n' makes one block per line, as VerifierAspects requires.
    document.setPlainText(lignes.join(QLatin1Char('\n')));
    // Forces a full pass so that every block, including continued comments, has its formats before
    // they are read.
    styler.rehighlight();
    VerifierAspects(document, masques);
}

// The block comment's reach follows edits of the text: removing its "}"
// extends it, putting one back ends it again.
void TestJournal::commentaireDeBlocSuitLesModifications()
{
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    TAdvVemraLogMemoStyler styler;
    styler.setDocument(&document);
    document.setPlainText(QStringLiteral("{a\nb}\n[INFO] 5"));
    // No rehighlight in this test: each check relies on the styler restyling blocks as the
    // document changes.
    VerifierAspects(document, {"CC", "CC", "IIIIII.N"});

    // Cursor at the start of "b}"; one step right puts it between 'b' and '}'.
    QTextCursor curseur(document.findBlockByNumber(1));
    curseur.movePosition(QTextCursor::Right);
    curseur.deleteChar(); // "b}" becomes "b"
    // Without its '}' the comment now runs through the last line, all 8 characters of "[INFO] 5".
    VerifierAspects(document, {"CC", "C", "CCCCCCCC"});

    // Inserted where the '}' was removed, so the text is back to the start and so are the looks.
    curseur.insertText(QStringLiteral("}"));
    VerifierAspects(document, {"CC", "CC", "IIIIII.N"});
}

// Builds a main window for one test and undoes its setup on destruction.
class TFenetreDeTest
{
public:
    TFenetreDeTest()
    {
        // Set before the window is built, so the window sees the temporary folder from its
        // construction.
        DossierProgrammeImpose = m_dossier.path();
        // The handler ignores both strings it receives.
        InterceptionMessages([](const QString &, const QString &) {});
        fiche = std::make_unique<TFichePrincipale>();
    }
    ~TFenetreDeTest()
    {
        // The window is destroyed first, while the interception and the folder are still in place;
        // m_dossier itself is removed after this body.
        fiche.reset();
        InterceptionMessages(nullptr);
        DossierProgrammeImpose.clear();
    }
    std::unique_ptr<TFichePrincipale> fiche;

private:
    QTemporaryDir m_dossier;
};

void TestJournal::panneauDuJournal()
{
    TFenetreDeTest fenetre;
    // The control looked up with the name "MJournal", used the same way by every test below.
    const QPlainTextEdit *journal = Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal");
    QCOMPARE(journal->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(journal->font().pixelSize(), 13);
    QCOMPARE(journal->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Editable on purpose: lignesHorsDeLaPileAnnulation types into it.
    QVERIFY(!journal->isReadOnly());
    QCOMPARE(journal->palette().color(QPalette::Highlight), QColor(0x00, 0x00, 0x80));
    QCOMPARE(journal->palette().color(QPalette::HighlightedText), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(journal->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x00));

    // One styler, on the journal's document, kept when the creation step runs again.
    TAdvVemraLogMemoStyler *styler = fenetre.fiche->StylerJournal();
    QVERIFY(styler);
    QCOMPARE(styler->parent(), nullptr);
    QCOMPARE(styler->document(), journal->document());
    // Running the creation step a second time must neither replace the styler nor move it to
    // another document.
    fenetre.fiche->FormCreate();
    QCOMPARE(fenetre.fiche->StylerJournal(), styler);
    QCOMPARE(styler->document(), journal->document());
    // Nothing has been written to the journal yet, even after the second creation step.
    QVERIFY(journal->document()->isEmpty());
}

// Lines written through the window's journal are appended whole, in order, and
// coloured as they arrive.
void TestJournal::journalDansLaFenetre()
{
    TFenetreDeTest fenetre;
    const QStringList lignes{Repete('#', 100), Repete('-', 100),
                             "[INFO] Copie des données du groupe secondaire 3A",
                             "Copie de \"/iaca/3A/*.*\" vers \"/vemra/3A/\"",
                             "[STORAGE_COPY] /vemra/3A/ || Nombre de dossiers copiés : 12"};
    // Lines go in through the journal list, not the pane, and must still reach the pane.
    for (const QString &ligne : lignes)
        fenetre.fiche->LignesJournal().Add(ligne);

    QTextDocument &document = *Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal")->document();
    QCOMPARE(document.toPlainText(), lignes.join(QLatin1Char('\n')));
    // The same looks as the matching rows of surlignage_data, read from the pane's own document.
    VerifierAspects(document, {Repete('#', 100), Repete('.', 100), "IIIIII..........................................",
                               ".........QQQQQQQQQQQQQQ......QQQQQQQQQQQQ",
                               "SSSSSSSSSSSSSS...........................................NN"});
}

// A pane that shows the end of the journal keeps showing it as lines arrive;
// one that the user has scrolled up stays where it is.
void TestJournal::defilementSuitLaFin()
{
    TFenetreDeTest fenetre;
    fenetre.fiche->show();
    QScrollBar *barre = Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal")->verticalScrollBar();
    // 300 lines are enough to give the scroll bar a range above zero in the shown window.
    for (int n = 0; n < 300; ++n)
        fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] ligne %1").arg(n));
    // Lets the pane's pending updates run before the scroll bar is read.
    QCoreApplication::processEvents();
    QVERIFY(barre->maximum() > 0);
    QCOMPARE(barre->value(), barre->maximum());
    QCOMPARE(Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal")->document()->lastBlock().text(),
             QStringLiteral("[INFO] ligne 299"));

    // The last line is in view, not merely the scroll bar at its end.
    QPlainTextEdit *journal = Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal");
    QTextCursor fin(journal->document());
    fin.movePosition(QTextCursor::End);
    // The cursor rectangle at the document's end must lie inside the visible viewport.
    QVERIFY(journal->viewport()->rect().contains(journal->cursorRect(fin)));

    // Simulates the user scrolling up away from the end.
    barre->setValue(10);
    const int maximum = barre->maximum();
    for (int n = 0; n < 50; ++n)
        fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] suite %1").arg(n));
    QCoreApplication::processEvents();
    QCOMPARE(barre->value(), 10);
    // The scroll bar reaches the new lines all the same.
    QCOMPARE(barre->maximum(), maximum + 50);
}

// A pane at the end when lines start to arrive, then scrolled up by the user
// before the pane is brought up to date, stays where the user put it.
void TestJournal::defilementRemonteAvantLaMiseAJour()
{
    TFenetreDeTest fenetre;
    fenetre.fiche->show();
    QScrollBar *barre = Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal")->verticalScrollBar();
    for (int n = 0; n < 300; ++n)
        fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] ligne %1").arg(n));
    QCoreApplication::processEvents();
    QCOMPARE(barre->value(), barre->maximum());

    // This line arrives while the pane still shows the end.
    fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] suite"));
    // The user scrolls up before the pending updates have run.
    barre->setValue(10);
    fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] suite encore"));
    QCoreApplication::processEvents();
    // The choice to follow the end is made against the position at update time, so the user's 10
    // wins over the position when the first line arrived.
    QCOMPARE(barre->value(), 10);
    QVERIFY(barre->maximum() > 10);
}

// A line appended to a shown pane is drawn, without anything else happening.
void TestJournal::nouvelleLigneDessinee()
{
    // Counts paint events on the object it filters.
    class TCompteurDessins : public QObject
    {
    public:
        int Dessins = 0;
        bool eventFilter(QObject *, QEvent *evenement) override
        {
            if (evenement->type() == QEvent::Paint)
                ++Dessins;
            // Returning false lets every paint go through; the filter only observes.
            return false;
        }
    };
    TFenetreDeTest fenetre;
    fenetre.fiche->show();
    // Waiting for the window to appear and then processing events lets the first paints happen
    // before the counter is installed, so only the append's paints are counted.
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.fiche.get()));
    QCoreApplication::processEvents();
    TCompteurDessins compteur;
    Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal")->viewport()->installEventFilter(&compteur);
    fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] ligne"));
    // QTRY_VERIFY keeps processing events until a paint is seen or its timeout ends, with no other
    // nudge from the test.
    QTRY_VERIFY(compteur.Dessins > 0);
}

// Journal lines never go on the undo stack: Undo removes none of them, and the
// stack does not grow with the journal. The user's own edit stays undoable
// until the next journal line.
void TestJournal::lignesHorsDeLaPileAnnulation()
{
    TFenetreDeTest fenetre;
    QPlainTextEdit *journal = Controle<QPlainTextEdit>(*fenetre.fiche, "MJournal");
    QTextDocument *document = journal->document();
    for (int n = 0; n < 3; ++n)
        fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] ligne %1").arg(n));
    const QString lignes = document->toPlainText();
    // Three journal lines and still nothing to undo.
    QVERIFY(!document->isUndoAvailable());
    QCOMPARE(document->availableUndoSteps(), 0);
    // Undo is a no-op, so the text is unchanged.
    journal->undo();
    QCOMPARE(document->toPlainText(), lignes);

    // The user types a note; it can be undone.
    QVERIFY(document->isUndoRedoEnabled());
    journal->moveCursor(QTextCursor::End);
    // Keystrokes go through the pane as a user's would, so they go on the undo stack.
    QTest::keyClicks(journal, QStringLiteral(" vu"));
    QCOMPARE(document->toPlainText(), lignes + QStringLiteral(" vu"));
    QVERIFY(document->isUndoAvailable());
    journal->undo();
    QCOMPARE(document->toPlainText(), lignes);

    // Once a journal line follows the note, Undo takes away neither.
    QTest::keyClicks(journal, QStringLiteral(" vu"));
    // Appended after the note; from now on the note can no longer be undone either.
    fenetre.fiche->AjouterJournal(QStringLiteral("[INFO] suite"));
    const QString tout = lignes + QStringLiteral(" vu\n[INFO] suite");
    QCOMPARE(document->toPlainText(), tout);
    // Neither " vu" nor the journal line is removed by this Undo.
    journal->undo();
    QCOMPARE(document->toPlainText(), tout);
    // Undo stays enabled on the document after the journal write.
    QVERIFY(document->isUndoRedoEnabled());
}

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
