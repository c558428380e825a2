#include "journal/StylerMemo.h"

#include <QStringView>

#include <algorithm>

namespace {

// A colour left invalid, or a style left off, keeps the pane's own.
QTextCharFormat FormatDe(const QColor &couleur, const QColor &fond, const TStylePolice &style)
{
    QTextCharFormat format;
    if (couleur.isValid())
        format.setForeground(couleur);
    if (fond.isValid())
        format.setBackground(fond);
    if (style.Gras)
        format.setFontWeight(QFont::Bold);
    if (style.Italique)
        format.setFontItalic(true);
    if (style.Souligne)
        format.setFontUnderline(true);
    return format;
}

bool EstChiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True when `motif` stands in `texte` at `position`.
bool CommencePar(const QString &texte, int position, const QString &motif)
{
    return !motif.isEmpty() && QStringView(texte).mid(position).startsWith(motif);
}

// A word ends at the end of the line or before a blank.
bool FinDeMot(const QString &texte, int position)
{
    return position >= texte.size() || texte.at(position).isSpace();
}

bool EstLettreAscii(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Characters that end a link: besides blanks, those an address never holds
// unescaped and that commonly stand around one.
bool FinitLien(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'<' || c == u'>' || c == u'{' || c == u'}';
}

// `prefixe` (lower-case ASCII) stands at `position`, in any letter case.
bool CommenceParSansCasse(const QString &texte, int position, QLatin1StringView prefixe)
{
    if (texte.size() - position < prefixe.size())
        return false;
    for (qsizetype k = 0; k < prefixe.size(); ++k) {
        char16_t c = texte.at(position + int(k)).unicode();
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (c != char16_t(prefixe.at(k).unicode()))
            return false;
    }
    return true;
}

// Length of the link's opening at `position` (a letter): a scheme and "://",
// "mailto:" or "www."; 0 when none is there.
int DebutDeLien(const QString &texte, int position)
{
    if (CommenceParSansCasse(texte, position, QLatin1StringView("mailto:")))
        return 7;
    if (CommenceParSansCasse(texte, position, QLatin1StringView("www.")))
        return 4;
    // scheme = letter *(letter / digit / "+" / "-" / ".")
    int i = position + 1;
    while (i < texte.size() && (EstLettreAscii(texte.at(i)) || EstChiffre(texte.at(i)) || texte.at(i) == u'+' ||
                                texte.at(i) == u'-' || texte.at(i) == u'.'))
        ++i;
    return CommencePar(texte, i, QStringLiteral("://")) ? i + 3 - position : 0;
}

} // namespace

TStylerMemo::TStylerMemo(QObject *owner) : QSyntaxHighlighter(owner)
{
    Compiler();
}

void TStylerMemo::FixerLineComment(const QString &texte)
{
    m_lineComment = texte;
    RegleModifiee();
}

void TStylerMemo::FixerMultiCommentLeft(const QString &texte)
{
    m_multiCommentLeft = texte;
    RegleModifiee();
}

void TStylerMemo::FixerMultiCommentRight(const QString &texte)
{
    m_multiCommentRight = texte;
    RegleModifiee();
}

void TStylerMemo::FixerCommentStyle(const TStyleTexte &style)
{
    m_commentStyle = style;
    RegleModifiee();
}

void TStylerMemo::FixerNumberStyle(const TStyleTexte &style)
{
    m_numberStyle = style;
    RegleModifiee();
}

void TStylerMemo::FixerUrlStyle(const TStyleTexte &style)
{
    m_urlStyle = style;
    RegleModifiee();
}

void TStylerMemo::AjouterStyle(const TElementStyle &element)
{
    m_allStyles.append(element);
    RegleModifiee();
}

void TStylerMemo::RegleModifiee()
{
    Compiler();
    if (document())
        rehighlight();
}

// Turns the rule table into formats built once and a role per character, so
// that the scan of a line does one table look-up per character and allocates
// nothing.
void TStylerMemo::Compiler()
{
    m_formatCommentaire = FormatDe(m_commentStyle.TextColor, m_commentStyle.BkColor, m_commentStyle.Style);
    m_formatNombre = FormatDe(m_numberStyle.TextColor, m_numberStyle.BkColor, m_numberStyle.Style);
    m_formatLien = FormatDe(m_urlStyle.TextColor, m_urlStyle.BkColor, m_urlStyle.Style);
    m_motsCles.clear();
    m_crochets.clear();
    m_symboles.clear();
    for (const TElementStyle &element : m_allStyles) {
        const QTextCharFormat format = FormatDe(element.FontColor, element.BGColor, element.FontStyle);
        switch (element.StyleType) {
        case TTypeStyle::MotCle:
            for (const QString &mot : element.KeyWords)
                if (!mot.isEmpty())
                    m_motsCles.push_back({mot, format});
            break;
        case TTypeStyle::Crochet:
            if (!element.BracketStart.isNull())
                m_crochets.push_back({element.BracketStart, element.BracketEnd, format});
            break;
        case TTypeStyle::Symbole:
            for (QChar c : element.Symbols)
                if (!SymboleEn(c))
                    m_symboles.push_back({c, format});
            break;
        }
    }
    // Where one keyword begins another, the longer one is tried first.
    std::stable_sort(m_motsCles.begin(), m_motsCles.end(),
                     [](const TMotCompile &a, const TMotCompile &b) { return a.mot.size() > b.mot.size(); });

    m_rolesAutres = 0;
    for (int c = 0; c < 128; ++c)
        m_rolesAscii[c] = RoleCalcule(QChar(c));
    auto noterNonAscii = [this](QChar c) {
        if (c.unicode() >= 128)
            m_rolesAutres = 1;
    };
    for (const TMotCompile &mot : m_motsCles)
        noterNonAscii(mot.mot.at(0));
    for (const TCrochetCompile &crochet : m_crochets)
        noterNonAscii(crochet.debut);
    for (const TSymboleCompile &symbole : m_symboles)
        noterNonAscii(symbole.caractere);
    if (!m_lineComment.isEmpty())
        noterNonAscii(m_lineComment.at(0));
    if (!m_multiCommentLeft.isEmpty())
        noterNonAscii(m_multiCommentLeft.at(0));
}

unsigned char TStylerMemo::RoleCalcule(QChar c) const
{
    unsigned char role = 0;
    if ((!m_lineComment.isEmpty() && m_lineComment.at(0) == c) ||
        (CommentaireBlocActif() && m_multiCommentLeft.at(0) == c))
        role |= DebutCommentaire;
    if (CrochetEn(c))
        role |= DebutCrochet;
    if (std::any_of(m_motsCles.begin(), m_motsCles.end(), [c](const TMotCompile &mot) { return mot.mot.at(0) == c; }))
        role |= DebutMotCle;
    if (SymboleEn(c))
        role |= EstSymbole;
    if (EstChiffre(c))
        role |= DebutChiffre;
    if (EstLettreAscii(c))
        role |= DebutLien;
    return role;
}

const TStylerMemo::TCrochetCompile *TStylerMemo::CrochetEn(QChar c) const
{
    for (const TCrochetCompile &crochet : m_crochets)
        if (crochet.debut == c)
            return &crochet;
    return nullptr;
}

const TStylerMemo::TSymboleCompile *TStylerMemo::SymboleEn(QChar c) const
{
    for (const TSymboleCompile &symbole : m_symboles)
        if (symbole.caractere == c)
            return &symbole;
    return nullptr;
}

// A block comment needs both its opening and its closing text.
bool TStylerMemo::CommentaireBlocActif() const
{
    return !m_multiCommentLeft.isEmpty() && !m_multiCommentRight.isEmpty();
}

bool TStylerMemo::CommenceCommentaireBloc(const QString &texte, int position) const
{
    return CommentaireBlocActif() && CommencePar(texte, position, m_multiCommentLeft);
}

const TStylerMemo::TMotCompile *TStylerMemo::MotCleEn(const QString &texte, int position) const
{
    const QChar c = texte.at(position);
    for (const TMotCompile &mot : m_motsCles)
        if (mot.mot.at(0) == c && CommencePar(texte, position, mot.mot) && FinDeMot(texte, position + mot.mot.size()))
            return &mot;
    return nullptr;
}

// End of the number that starts at `position`, or `position` when the digits
// there are not a word of their own.
int TStylerMemo::FinNombre(const QString &texte, int position)
{
    int fin = position;
    while (fin < texte.size() && EstChiffre(texte.at(fin)))
        ++fin;
    return fin > position && FinDeMot(texte, fin) ? fin : position;
}

// End of the link that starts at `position`, or `position` when none does. The
// link stops before a character that ends links or before `fin`.
int TStylerMemo::FinLien(const QString &texte, int position, QChar fin)
{
    const int debut = DebutDeLien(texte, position);
    if (debut == 0)
        return position;
    int i = position + debut;
    while (i < texte.size() && !FinitLien(texte.at(i)) && texte.at(i) != fin)
        ++i;
    // An opening with nothing after it is no address.
    return i > position + debut ? i : position;
}

// Draws a block comment from `debut` to its closing text, looked for from
// `debutRecherche` on; without one it runs to the end of the line, no further.
int TStylerMemo::DessinerCommentaireBloc(const QString &texte, int debut, int debutRecherche)
{
    const int fermeture = texte.indexOf(m_multiCommentRight, debutRecherche);
    if (fermeture < 0) {
        setFormat(debut, texte.size() - debut, m_formatCommentaire);
        return texte.size();
    }
    const int fin = fermeture + m_multiCommentRight.size();
    setFormat(debut, fin - debut, m_formatCommentaire);
    return fin;
}

// Draws a bracketed stretch up to its end character included, or up to the
// end of the line. A line comment inside ends it; a block comment inside
// interrupts it, and the stretch goes on after the comment's closing text.
int TStylerMemo::DessinerCrochet(const QString &texte, int position, const TCrochetCompile &crochet)
{
    const int taille = texte.size();
    int debut = position;
    int i = position + 1;
    while (i < taille) {
        const QChar c = texte.at(i);
        if (c == crochet.fin) {
            ++i;
            setFormat(debut, i - debut, crochet.format);
            return i;
        }
        if ((Role(c) & DebutLien) && (i == position + 1 || texte.at(i - 1).isSpace())) {
            const int finLien = FinLien(texte, i, crochet.fin);
            if (finLien > i) {
                setFormat(debut, i - debut, crochet.format);
                setFormat(i, finLien - i, m_formatLien);
                i = debut = finLien;
                continue;
            }
        }
        if (Role(c) & DebutCommentaire) {
            if (CommencePar(texte, i, m_lineComment)) {
                setFormat(debut, i - debut, crochet.format);
                return DessinerCommentaireLigne(texte, i);
            }
            if (CommenceCommentaireBloc(texte, i)) {
                setFormat(debut, i - debut, crochet.format);
                i = DessinerCommentaireBloc(texte, i, i + m_multiCommentLeft.size());
                debut = i;
                continue;
            }
        }
        ++i;
    }
    setFormat(debut, taille - debut, crochet.format);
    return taille;
}

int TStylerMemo::DessinerCommentaireLigne(const QString &texte, int debut)
{
    setFormat(debut, texte.size() - debut, m_formatCommentaire);
    return texte.size();
}

void TStylerMemo::highlightBlock(const QString &texte)
{
    const int taille = texte.size();
    int i = 0;
    while (i < taille) {
        const QChar c = texte.at(i);
        const unsigned char role = Role(c);
        // Most characters start nothing; a letter inside a word starts no link.
        if (role == 0 || (role == DebutLien && i > 0 && !texte.at(i - 1).isSpace())) {
            ++i;
            continue;
        }
        if (role & DebutCommentaire) {
            if (CommencePar(texte, i, m_lineComment)) {
                DessinerCommentaireLigne(texte, i);
                return;
            }
            if (CommenceCommentaireBloc(texte, i)) {
                i = DessinerCommentaireBloc(texte, i, i + m_multiCommentLeft.size());
                continue;
            }
        }
        if (role & DebutCrochet) {
            i = DessinerCrochet(texte, i, *CrochetEn(c));
            continue;
        }
        if ((role & (DebutMotCle | DebutChiffre | DebutLien)) && (i == 0 || texte.at(i - 1).isSpace())) {
            if (role & DebutLien) {
                const int finLien = FinLien(texte, i);
                if (finLien > i) {
                    setFormat(i, finLien - i, m_formatLien);
                    i = finLien;
                    continue;
                }
            }
            if (role & DebutMotCle) {
                if (const TMotCompile *mot = MotCleEn(texte, i)) {
                    setFormat(i, mot->mot.size(), mot->format);
                    i += mot->mot.size();
                    continue;
                }
            }
            const int finNombre = (role & DebutChiffre) ? FinNombre(texte, i) : i;
            if (finNombre > i) {
                setFormat(i, finNombre - i, m_formatNombre);
                i = finNombre;
                continue;
            }
        }
        if (role & EstSymbole) {
            // A run of the same symbol is drawn at once (a line of 100 "#"),
            // unless that character may also open a comment.
            int fin = i + 1;
            if (!(role & DebutCommentaire))
                while (fin < taille && texte.at(fin) == c)
                    ++fin;
            setFormat(i, fin - i, SymboleEn(c)->format);
            i = fin;
            continue;
        }
        ++i;
    }
}
