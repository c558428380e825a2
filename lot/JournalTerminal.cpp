#include "lot/JournalTerminal.h"

#include "journal/advVemraLog.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <vector>

namespace {

QByteArray Sequence(const QTextCharFormat &format)
{
    QByteArray codes;
    const auto ajouter = [&codes](const QByteArray &code) {
        if (!codes.isEmpty())
            codes += ';';
        codes += code;
    };
    if (format.fontWeight() >= QFont::Bold)
        ajouter("1");
    if (format.fontItalic())
        ajouter("3");
    if (format.fontUnderline())
        ajouter("4");
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor couleur = format.foreground().color();
        ajouter(QByteArray("38;2;") + QByteArray::number(couleur.red()) + ';' + QByteArray::number(couleur.green()) +
                ';' + QByteArray::number(couleur.blue()));
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        const QColor couleur = format.background().color();
        ajouter(QByteArray("48;2;") + QByteArray::number(couleur.red()) + ';' + QByteArray::number(couleur.green()) +
                ';' + QByteArray::number(couleur.blue()));
    }
    return codes.isEmpty() ? QByteArray() : "\x1b[" + codes + 'm';
}

} // namespace

QByteArray LigneAnsi(const QString &ligne, const QList<QTextLayout::FormatRange> &formats)
{
    // The format of each character: the last range over it wins, as in the pane.
    std::vector<int> formatDe(size_t(ligne.size()), -1);
    for (int f = 0; f < formats.size(); ++f)
        for (int i = std::max(0, formats[f].start);
             i < std::min<qsizetype>(ligne.size(), formats[f].start + formats[f].length); ++i)
            formatDe[size_t(i)] = f;
    QByteArray sortie;
    qsizetype debut = 0;
    while (debut < ligne.size()) {
        qsizetype fin = debut + 1;
        while (fin < ligne.size() && formatDe[size_t(fin)] == formatDe[size_t(debut)])
            ++fin;
        const int f = formatDe[size_t(debut)];
        const QByteArray sequence = f >= 0 ? Sequence(formats[f].format) : QByteArray();
        sortie += sequence + ligne.mid(debut, fin - debut).toUtf8();
        if (!sequence.isEmpty())
            sortie += "\x1b[0m";
        debut = fin;
    }
    return sortie;
}

TJournalTerminal::TJournalTerminal(FILE *sortie, bool couleurs) : m_sortie(sortie), m_couleurs(couleurs) {}

TJournalTerminal::~TJournalTerminal() = default;

QByteArray TJournalTerminal::EnCouleurs(const QString &ligne)
{
    if (!m_document) {
        m_document = std::make_unique<QTextDocument>();
        m_document->setUndoRedoEnabled(false);
        m_styler = std::make_unique<TAdvVemraLogMemoStyler>();
        m_styler->setDocument(m_document.get());
    }
    // As the journal pane adds a line: a new block at the end.
    QTextCursor fin(m_document.get());
    fin.movePosition(QTextCursor::End);
    if (!m_document->isEmpty())
        fin.insertBlock();
    fin.insertText(ligne);
    const QTextBlock bloc = m_document->lastBlock();
    // A document without layout (no display here) tells its styler nothing of its
    // changes: the new line is formatted here, after the lines before it.
    m_styler->rehighlightBlock(bloc);
    return bloc.layout() ? LigneAnsi(bloc.text(), bloc.layout()->formats()) : ligne.toUtf8();
}

void TJournalTerminal::Add(const QString &ligne)
{
    m_lignes << ligne;
    const bool alerte = ligne.startsWith(QLatin1String("[WARNING]")) || ligne.startsWith(QLatin1String("[ERROR]"));
    const QByteArray simple = ligne.toUtf8();
    const QByteArray enCouleurs = m_couleurs || CouleursAlertes ? EnCouleurs(ligne) : QByteArray();
    const QByteArray &octets = m_couleurs ? enCouleurs : simple;
    if (alerte)
        Alertes << (CouleursAlertes ? enCouleurs : simple);
    if (AvantLigne)
        AvantLigne();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), m_sortie);
    std::fputc('\n', m_sortie);
    // A terminal shows each line as it comes; a file or a pipe takes them in blocks.
    if (m_couleurs)
        std::fflush(m_sortie);
    if (ApresLigne)
        ApresLigne();
}
