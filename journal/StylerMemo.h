#pragma once
// A memo highlighter driven by a table of rules: keywords, bracketed stretches,
// symbol characters, a line comment, a block comment, and numbers. A concrete
// styler (such as the journal's) only fills the table in its constructor; what
// each rule matches, and the scan itself, are those of journal/StyleJournal.h,
// which draws the same lines without a display.

#include "journal/StyleJournal.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <memory>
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

// The pane's form of the journal's own colours, styles and rules (an absent colour:
// an invalid QColor, the pane's own).
QColor CouleurQt(TCouleurJournal couleur);
TStyleTexte StyleTexteDe(const TFormatJournal &format);
TElementStyle ElementStyleDe(const TRegleStyle &regle);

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
    // The rule table turned into the scan and the pane's formats, rebuilt on each change.
    void RegleModifiee();
    void Compiler();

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

    std::unique_ptr<TAnalyseStyle> m_analyse;
    std::vector<QTextCharFormat> m_formats; // the pane's form of m_analyse's formats, by rank
    std::vector<TPlageStyle> m_plages;      // the stretches of the line being drawn, kept for its capacity
};
