#pragma once
// A memo styler driven by a table of rules: keywords, bracketed stretches,
// symbol characters, a line comment, a block comment, and numbers. A concrete
// styler (such as the journal's) only fills the table in its constructor; the
// highlighting itself lives here.
//
// A line's colours depend on that line alone: nothing is carried from one line to
// the next, so no text a line holds (a class named "5B{" in a journal) can change
// how the lines after it are drawn.
//
// How text is matched, in order of precedence at each position of a line:
// 1. Comments. The line comment runs to the end of the line; the block comment
//    runs to its closing text, or to the end of the line when the line does not
//    close it. A comment opener is seen everywhere outside a
//    comment, even inside a bracketed stretch: a line comment ends the stretch;
//    a block comment interrupts it, and the stretch goes on after the comment
//    if the comment closes on the same line.
// 2. Bracketed stretches: from the start character to the next end character on
//    the same line, both included. Without an end character the stretch runs to
//    the end of the line. Nothing but comments is matched inside.
// 3. Keywords: matched with their case, only as a word of their own, that is
//    with the start of the line or a blank before and the end of the line or a
//    blank after. "[INFO] x" holds a keyword; "/a/[INFO]/b" does not.
// 4. Numbers: a run of decimal digits 0-9 standing as a word of its own, with
//    the same blanks or line ends around it. So the counts of a report line
//    ("... : 12", "... : 3 Ko") are numbers, while digits inside a word or a
//    path ("E3A", "/2024/") are not.
// 5. Symbols: each symbol character, wherever it stands.
// Links (web and e-mail addresses) are drawn in the link style: a word that
// begins with a scheme and "://" (http://, ftp://, file://...), with "mailto:"
// or with "www." (letters in any case), standing at the start of the line, after
// a blank, or at the start of a bracketed stretch, and running to the next
// blank, double quote, angle bracket or brace (or the stretch's end character).
// A link is matched where a keyword or a number would be, and also inside a
// bracketed stretch; its "//" opens no comment. Inside a comment it is comment.
// Text that no rule matches keeps the pane's own format.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

// Font style of a highlighted stretch; what is not set comes from the pane.
struct TStylePolice
{
    bool Gras = false;
    bool Italique = false;
    bool Souligne = false;
};

// Look of comments and of numbers.
struct TStyleTexte
{
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    TStylePolice Style;
};

// Kind of an element style: what it matches.
enum class TTypeStyle
{
    MotCle,  // one of KeyWords
    Crochet, // from BracketStart to BracketEnd
    Symbole  // any one character of Symbols
};

// One element of the rule table.
struct TElementStyle
{
    QString Info;
    TTypeStyle StyleType = TTypeStyle::MotCle;
    QStringList KeyWords;
    QChar BracketStart;
    QChar BracketEnd;
    QString Symbols;
    QColor FontColor = Qt::black;
    TStylePolice FontStyle;
    QColor BGColor = Qt::white;
};

class TStylerMemo : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit TStylerMemo(QObject *owner = nullptr);

    // Descriptive values, for a file dialog or a list of stylers.
    const QString &Version() const { return m_version; }
    const QString &Description() const { return m_description; }
    void FixerDescription(const QString &texte) { m_description = texte; }
    const QString &Filter() const { return m_filter; }
    void FixerFilter(const QString &texte) { m_filter = texte; }
    const QString &DefaultExtension() const { return m_defaultExtension; }
    void FixerDefaultExtension(const QString &texte) { m_defaultExtension = texte; }
    const QString &StylerName() const { return m_stylerName; }
    void FixerStylerName(const QString &texte) { m_stylerName = texte; }
    const QString &Extensions() const { return m_extensions; }
    void FixerExtensions(const QString &texte) { m_extensions = texte; }

    // The rules. An empty comment delimiter switches that comment off.
    // A change rehighlights the attached document at once.
    const QString &LineComment() const { return m_lineComment; }
    void FixerLineComment(const QString &texte);
    const QString &MultiCommentLeft() const { return m_multiCommentLeft; }
    void FixerMultiCommentLeft(const QString &texte);
    const QString &MultiCommentRight() const { return m_multiCommentRight; }
    void FixerMultiCommentRight(const QString &texte);
    const TStyleTexte &CommentStyle() const { return m_commentStyle; }
    void FixerCommentStyle(const TStyleTexte &style);
    const TStyleTexte &NumberStyle() const { return m_numberStyle; }
    void FixerNumberStyle(const TStyleTexte &style);
    // Look of links: blue, underlined, on white unless set otherwise.
    const TStyleTexte &UrlStyle() const { return m_urlStyle; }
    void FixerUrlStyle(const TStyleTexte &style);
    const QList<TElementStyle> &AllStyles() const { return m_allStyles; }
    void AjouterStyle(const TElementStyle &element);

protected:
    void FixerVersion(const QString &texte) { m_version = texte; }
    void highlightBlock(const QString &texte) override;

private:
    // The rule table turned into what the scan needs, rebuilt on each change.
    struct TMotCompile
    {
        QString mot;
        QTextCharFormat format;
    };
    struct TCrochetCompile
    {
        QChar debut;
        QChar fin;
        QTextCharFormat format;
    };
    struct TSymboleCompile
    {
        QChar caractere;
        QTextCharFormat format;
    };
    // What a character may start, for a quick test of the ASCII ones.
    enum : unsigned char {
        DebutCommentaire = 1,
        DebutCrochet = 2,
        DebutMotCle = 4,
        EstSymbole = 8,
        DebutChiffre = 16,
        DebutLien = 32
    };

    void RegleModifiee();
    void Compiler();
    unsigned char RoleCalcule(QChar c) const;
    unsigned char Role(QChar c) const
    {
        return c.unicode() < 128 ? m_rolesAscii[c.unicode()] : (m_rolesAutres ? RoleCalcule(c) : 0);
    }
    bool CommentaireBlocActif() const;
    bool CommenceCommentaireBloc(const QString &texte, int position) const;
    // Each returns the position after what it has drawn.
    int DessinerCommentaireLigne(const QString &texte, int debut);
    int DessinerCommentaireBloc(const QString &texte, int debut, int debutRecherche);
    int DessinerCrochet(const QString &texte, int position, const TCrochetCompile &crochet);
    const TMotCompile *MotCleEn(const QString &texte, int position) const;
    static int FinNombre(const QString &texte, int position);
    static int FinLien(const QString &texte, int position, QChar fin = QChar());
    const TCrochetCompile *CrochetEn(QChar c) const;
    const TSymboleCompile *SymboleEn(QChar c) const;

    QString m_version;
    QString m_description;
    QString m_filter;
    QString m_defaultExtension;
    QString m_stylerName;
    QString m_extensions;
    QString m_lineComment;
    QString m_multiCommentLeft;
    QString m_multiCommentRight;
    TStyleTexte m_commentStyle;
    TStyleTexte m_numberStyle;
    TStyleTexte m_urlStyle{QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0xFF), {false, false, true}};
    QList<TElementStyle> m_allStyles;

    QTextCharFormat m_formatCommentaire;
    QTextCharFormat m_formatNombre;
    QTextCharFormat m_formatLien;
    std::vector<TMotCompile> m_motsCles;
    std::vector<TCrochetCompile> m_crochets;
    std::vector<TSymboleCompile> m_symboles;
    unsigned char m_rolesAscii[128] = {};
    unsigned char m_rolesAutres = 0; // union of the roles of non-ASCII characters
};
