#pragma once
// How the journal's lines are drawn, without a display: a rule table (keywords,
// bracketed stretches, symbols, comments, numbers, links), the formats it gives,
// and the scan that finds where each format goes in a line. The journal pane's
// highlighter, the saved web page and the batch's terminal colours all draw from
// it, so the three agree; only the pane needs Qt Gui.
//
// A line's formats depend on that line alone: nothing is carried from one line to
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

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// A colour as 0xRRGGBB; Aucune: the pane's own.
using TCouleurJournal = qint32;
constexpr TCouleurJournal Aucune = -1;

// What a stretch looks like; what is not set comes from the pane.
struct TFormatJournal
{
    TCouleurJournal Couleur = Aucune;
    TCouleurJournal Fond = Aucune;
    bool Gras = false;
    bool Italique = false;
    bool Souligne = false;
};
bool operator==(const TFormatJournal &a, const TFormatJournal &b);

// "#rrggbb", as a web page writes a colour.
QString NomCouleur(TCouleurJournal couleur);

// Kind of an element style: what it matches.
enum class TTypeStyle
{
    MotCle,  // one of its keywords
    Crochet, // from its start character to its end character
    Symbole  // any one of its characters
};

// One element of the rule table.
struct TRegleStyle
{
    QString Info;
    TTypeStyle Type = TTypeStyle::MotCle;
    QStringList MotsCles;
    QChar Debut;
    QChar Fin;
    QString Symboles;
    TFormatJournal Format;
};

// The whole table. An empty comment delimiter switches that comment off.
struct TReglesStyle
{
    QString CommentaireLigne;
    QString CommentaireBlocDebut;
    QString CommentaireBlocFin;
    TFormatJournal Commentaire;
    TFormatJournal Nombre;
    TFormatJournal Lien{0x0000FF, 0xFFFFFF, false, false, true};
    std::vector<TRegleStyle> Elements;
};

// The journal's own table: level tags, quoted paths, separator lines, counts.
const TReglesStyle &ReglesJournal();

// A stretch of a line and the format drawn over it: a rank in Formats() of the
// scan that found it.
struct TPlageStyle
{
    int Debut = 0;
    int Longueur = 0;
    int Format = 0;
};

// A stretch with its format itself, as the saved journal and the terminal take it.
struct TPlageFormat
{
    int Debut = 0;
    int Longueur = 0;
    TFormatJournal Format;
};

// A line of taille characters cut into stretches of one look: each character takes
// the format of the last range over it (none: the pane's own), as the pane draws
// it, and neighbours of the same look go together. Format points into formats.
struct TMorceauJournal
{
    qsizetype Debut = 0;
    qsizetype Fin = 0;
    const TFormatJournal *Format = nullptr;
};
std::vector<TMorceauJournal> MorceauxDeLigne(qsizetype taille, const std::vector<TPlageFormat> &formats);

// The scan of a table, built once: a role per character and formats ranked, so that
// a line costs one table look-up per character.
class TAnalyseStyle
{
public:
    explicit TAnalyseStyle(const TReglesStyle &regles);

    // Every format the scan may give: the comment's, the number's, the link's, then
    // one per element of the table, in its order.
    const std::vector<TFormatJournal> &Formats() const { return m_formats; }
    static constexpr int FormatCommentaire = 0;
    static constexpr int FormatNombre = 1;
    static constexpr int FormatLien = 2;

    // The stretches of a line, in order, none overlapping; replaces plages' content.
    void Analyser(const QString &texte, std::vector<TPlageStyle> &plages) const;
    // The same with the formats themselves.
    std::vector<TPlageFormat> Formater(const QString &texte) const;

private:
    struct TMot
    {
        QString mot;
        int format;
    };
    struct TCrochet
    {
        QChar debut;
        QChar fin;
        int format;
    };
    struct TSymbole
    {
        QChar caractere;
        int format;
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
    // The scan of one line, writing into plages.
    class TLigne;

    unsigned char RoleCalcule(QChar c) const;
    unsigned char Role(QChar c) const
    {
        return c.unicode() < 128 ? m_rolesAscii[c.unicode()] : (m_rolesAutres ? RoleCalcule(c) : 0);
    }
    bool CommentaireBlocActif() const;
    bool CommenceCommentaireBloc(const QString &texte, int position) const;
    const TMot *MotCleEn(const QString &texte, int position) const;
    const TCrochet *CrochetEn(QChar c) const;
    const TSymbole *SymboleEn(QChar c) const;

    QString m_commentaireLigne;
    QString m_blocDebut;
    QString m_blocFin;
    std::vector<TFormatJournal> m_formats;
    std::vector<TMot> m_motsCles;
    std::vector<TCrochet> m_crochets;
    std::vector<TSymbole> m_symboles;
    unsigned char m_rolesAscii[128] = {};
    unsigned char m_rolesAutres = 0; // union of the roles of non-ASCII characters
};

// The journal's scan, made once for the program.
const TAnalyseStyle &AnalyseJournal();
