#pragma once
// The batch's journal: each line written to standard output as it comes, in the
// styler's colours (ANSI sequences) when standard output is a terminal, and kept
// in a document the styler formats as the journal pane's, so that it can be saved
// as the window saves its journal.

#include "journal/LignesJournal.h"

#include <QList>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdio>
#include <functional>
#include <memory>

class TAdvVemraLogMemoStyler;

class TJournalTerminal : public TLignesJournal
{
public:
    TJournalTerminal(FILE *sortie, bool couleurs);
    ~TJournalTerminal() override;

    void Add(const QString &ligne) override;

    const QTextDocument &Document() const { return m_document; }

    // Every "[WARNING]" and "[ERROR]" line written so far, as standard error shows
    // them (in colour when it is a terminal).
    QList<QByteArray> Alertes;
    bool CouleursAlertes = false;

    // Called before and after each line is written (the progress line is taken
    // off the terminal, then drawn again).
    std::function<void()> AvantLigne;
    std::function<void()> ApresLigne;

private:
    FILE *m_sortie;
    bool m_couleurs;
    QTextDocument m_document;
    std::unique_ptr<TAdvVemraLogMemoStyler> m_styler;
};

// The line with its formats turned into ANSI SGR sequences (24-bit colours, bold,
// italic, underline), the terminal's own look restored after each stretch.
QByteArray LigneAnsi(const QString &ligne, const QList<QTextLayout::FormatRange> &formats);
