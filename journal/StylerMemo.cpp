/*
 * Turns the styler's rule table, held in the pane's own types (QColor, TStyleTexte,
 * TElementStyle), into the journal's colour-and-flag form, builds a TAnalyseStyle from it, and
 * uses that scan to format each block Qt asks to highlight. Every rule setter stores its value and
 * calls RegleModifiee, which rebuilds the scan and its list of QTextCharFormat through Compiler,
 * then redraws any attached document. m_formats is indexed by the format rank each scanned stretch
 * carries, so it is rebuilt together with m_analyse. The free functions convert between the two
 * forms in both directions.
 */
#include "journal/StylerMemo.h"

namespace {

TCouleurJournal CouleurDe(const QColor &couleur)
{
    // An invalid QColor becomes Aucune; a valid one keeps only its red, green and blue bytes, the
    // mask dropping the alpha byte that QColor::rgb() puts above them.
    return couleur.isValid() ? TCouleurJournal(couleur.rgb() & 0xFFFFFF) : Aucune;
}

TFormatJournal FormatJournalDe(const QColor &couleur, const QColor &fond, const TStylePolice &style)
{
    return {CouleurDe(couleur), CouleurDe(fond), style.Gras, style.Italique, style.Souligne};
}

TStylePolice PoliceDe(const TFormatJournal &format)
{
    return {format.Gras, format.Italique, format.Souligne};
}

// A colour left out, or a style left off, keeps the pane's own.
QTextCharFormat FormatPanneau(const TFormatJournal &format)
{
    QTextCharFormat resultat;
    if (format.Couleur != Aucune)
        resultat.setForeground(CouleurQt(format.Couleur));
    if (format.Fond != Aucune)
        resultat.setBackground(CouleurQt(format.Fond));
    if (format.Gras)
        resultat.setFontWeight(QFont::Bold);
    if (format.Italique)
        resultat.setFontItalic(true);
    if (format.Souligne)
        resultat.setFontUnderline(true);
    return resultat;
}

} // namespace

QColor CouleurQt(TCouleurJournal couleur)
{
    // QColor::fromRgb(QRgb) ignores the alpha byte, so a value from CouleurDe, which has none,
    // comes back opaque.
    return couleur == Aucune ? QColor() : QColor::fromRgb(QRgb(couleur));
}

TStyleTexte StyleTexteDe(const TFormatJournal &format)
{
    // An absent journal colour becomes an invalid QColor here, not the black or white a default
    // TStyleTexte starts with.
    return {CouleurQt(format.Couleur), CouleurQt(format.Fond), PoliceDe(format)};
}

TElementStyle ElementStyleDe(const TRegleStyle &regle)
{
    // The rule's format is split into the three look fields, which Compiler joins back through
    // FormatJournalDe.
    TElementStyle element;
    element.Info = regle.Info;
    element.StyleType = regle.Type;
    element.KeyWords = regle.MotsCles;
    element.BracketStart = regle.Debut;
    element.BracketEnd = regle.Fin;
    element.Symbols = regle.Symboles;
    element.FontColor = CouleurQt(regle.Format.Couleur);
    element.FontStyle = PoliceDe(regle.Format);
    element.BGColor = CouleurQt(regle.Format.Fond);
    return element;
}

TStylerMemo::TStylerMemo(QObject *owner) : QSyntaxHighlighter(owner)
{
    // Compiled once here so that m_analyse exists before any block is drawn, even for a styler
    // given no rules at all.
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
    // Elements only accumulate, and each addition recompiles the whole table: a styler that adds n
    // rules compiles n times, plus once in the constructor.
    m_allStyles.append(element);
    RegleModifiee();
}

void TStylerMemo::RegleModifiee()
{
    // Compiler runs even with no document attached, so the formats are ready when one is set; a
    // redraw is only needed when there are blocks.
    Compiler();
    if (document())
        rehighlight();
}

void TStylerMemo::Compiler()
{
    // Each TStyleTexte and TElementStyle goes back to a TFormatJournal, so an invalid colour
    // becomes Aucune and leaves the pane's own.
    TReglesStyle regles;
    regles.CommentaireLigne = m_lineComment;
    regles.CommentaireBlocDebut = m_multiCommentLeft;
    regles.CommentaireBlocFin = m_multiCommentRight;
    regles.Commentaire = FormatJournalDe(m_commentStyle.TextColor, m_commentStyle.BkColor, m_commentStyle.Style);
    regles.Nombre = FormatJournalDe(m_numberStyle.TextColor, m_numberStyle.BkColor, m_numberStyle.Style);
    regles.Lien = FormatJournalDe(m_urlStyle.TextColor, m_urlStyle.BkColor, m_urlStyle.Style);
    for (const TElementStyle &element : m_allStyles)
        regles.Elements.push_back({element.Info, element.StyleType, element.KeyWords, element.BracketStart,
                                   element.BracketEnd, element.Symbols,
                                   FormatJournalDe(element.FontColor, element.BGColor, element.FontStyle)});
    // A new scan replaces the old one, and m_formats is refilled in the rank order of its
    // Formats(), the order highlightBlock indexes by plage.Format.
    m_analyse = std::make_unique<TAnalyseStyle>(regles);
    m_formats.clear();
    for (const TFormatJournal &format : m_analyse->Formats())
        m_formats.push_back(FormatPanneau(format));
}

void TStylerMemo::highlightBlock(const QString &texte)
{
    // Debut and Longueur are positions within this block's text, as setFormat expects.
    m_analyse->Analyser(texte, m_plages);
    for (const TPlageStyle &plage : m_plages)
        setFormat(plage.Debut, plage.Longueur, m_formats[size_t(plage.Format)]);
}
