/*
 * Checks, character by character, how the journal pane's styler has formatted a document, against
 * masks that hold one string per block and one letter per character. Each letter stands for an
 * expected look: text and background colour, bold, italic and underline. VerifierApparences walks
 * the blocks and their positions. It reads each character's look from the block layout's format
 * ranges through ApparenceLue and takes the expected look from the letter through
 * ApparenceAttendue. It fails at the first mismatch, describing both looks with Decrire.
 */
#include "support/ApparenceJournal.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace Support {

namespace {

// What a character looks like: colours left invalid are the pane's own.
struct TApparence
{
    QColor texte;
    QColor fond;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
};

// All five fields must match. An invalid colour equals only another invalid one, so the plain
// letter '.' fails if the styler gives a character any colour.
bool operator==(const TApparence &a, const TApparence &b)
{
    return a.texte == b.texte && a.fond == b.fond && a.gras == b.gras && a.italique == b.italique &&
           a.souligne == b.souligne;
}

// The 'K' look, for example, reads "text #ffffff on #008000, bold".
QString Decrire(const TApparence &apparence)
{
    return QStringLiteral("text %1 on %2%3%4%5")
        .arg(apparence.texte.isValid() ? apparence.texte.name() : QStringLiteral("plain"),
             apparence.fond.isValid() ? apparence.fond.name() : QStringLiteral("plain"),
             apparence.gras ? QStringLiteral(", bold") : QString(),
             apparence.italique ? QStringLiteral(", italic") : QString(),
             apparence.souligne ? QStringLiteral(", underlined") : QString());
}

const QColor Blanc(0xFF, 0xFF, 0xFF);
const QColor Noir(0x00, 0x00, 0x00);

// The letters of the expected-look masks below.
TApparence ApparenceAttendue(QChar lettre)
{
    // toLatin1 gives 0 for a character outside Latin-1, which no case matches, so such a letter
    // also reaches qFatal.
    switch (lettre.toLatin1()) {
    case '.':
        return {}; // the pane's plain black
    case 'K':
        return {Blanc, QColor(0x00, 0x80, 0x00), true, false}; // [OK]
    case 'S':
        return {Blanc, QColor(0x80, 0x00, 0x80), true, false}; // [STORAGE_COPY]
    case 'I':
        return {Blanc, QColor(0x00, 0x00, 0xFF), true, false}; // [INFO]
    case 'E':
        return {Blanc, QColor(0xFF, 0x00, 0x00), true, false}; // [ERROR]
    case 'W':
        return {Noir, QColor(0xFF, 0xFF, 0x00), true, false}; // [WARNING]
    case 'Q':
        return {QColor(0x00, 0x80, 0x00), Blanc, false, true}; // quoted text
    case '#':
        return {QColor(0x00, 0x80, 0x80), Blanc, true, false}; // "#"
    case 'C':
        return {QColor(0x00, 0x00, 0x80), Blanc, false, true}; // comment
    case 'N':
        return {Noir, Blanc, true, false}; // number
    case 'L':
        return {QColor(0x00, 0x00, 0xFF), Blanc, false, false, true}; // link
    }
    qFatal("unknown mask letter");
    return {};
}

// The look of the character at `position` of `bloc`, from the formats the
// styler has put on the block's layout.
TApparence ApparenceLue(const QTextBlock &bloc, int position)
{
    // With no range covering the position, this default format has neither brush, so the character
    // reads as plain.
    QTextCharFormat format;
    const QList<QTextLayout::FormatRange> plages = bloc.layout()->formats();
    // Where ranges overlap, the last one covering the position replaces the earlier ones rather
    // than merging with them.
    for (const QTextLayout::FormatRange &plage : plages)
        if (position >= plage.start && position < plage.start + plage.length)
            format = plage.format;
    TApparence apparence;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        apparence.texte = format.foreground().color();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        apparence.fond = format.background().color();
    // Any weight from Bold up counts as bold, so Black passes as bold too.
    apparence.gras = format.fontWeight() >= QFont::Bold;
    apparence.italique = format.fontItalic();
    apparence.souligne = format.fontUnderline();
    return apparence;
}

} // namespace

void VerifierApparences(QTextDocument &document, const QStringList &masques)
{
    // Block counts must match first; a document ending in a newline has a trailing empty block
    // that needs an empty mask.
    QCOMPARE(document.blockCount(), masques.size());
    for (int ligne = 0; ligne < masques.size(); ++ligne) {
        const QTextBlock bloc = document.findBlockByNumber(ligne);
        const QString &masque = masques.at(ligne);
        // Equal lengths give every character exactly one letter, with none left over.
        QCOMPARE(bloc.text().size(), masque.size());
        for (int position = 0; position < masque.size(); ++position) {
            const TApparence lu = ApparenceLue(bloc, position);
            const TApparence attendu = ApparenceAttendue(masque.at(position));
            // QFAIL returns from this function, so only the first wrong character is reported.
            if (!(lu == attendu))
                QFAIL(qPrintable(QStringLiteral("line %1, position %2 ('%3'): got %4, expected %5")
                                     .arg(ligne)
                                     .arg(position)
                                     .arg(bloc.text().at(position))
                                     .arg(Decrire(lu), Decrire(attendu))));
        }
    }
}

QString Repete(char caractere, int fois)
{
    // Repete('.', 3), for example, gives "..." for three plain characters within a mask.
    return QString(fois, QLatin1Char(caractere));
}

} // namespace Support
