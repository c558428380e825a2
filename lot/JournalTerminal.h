#pragma once
// The batch's journal: each line written to standard output as it comes, in the
// journal's colours (ANSI sequences) when standard output is a terminal, and kept
// as plain lines, so that it can be saved as the window saves its journal.

#include "journal/LignesJournal.h"
#include "journal/StyleJournal.h"

#include <QList>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

class TJournalTerminal : public TLignesJournal
{
public:
    TJournalTerminal(FILE *sortie, bool couleurs);

    void Add(const QString &ligne) override;

    const QStringList &Lignes() const { return m_lignes; }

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
    QStringList m_lignes;
};

// The line with its formats turned into ANSI SGR sequences (24-bit colours, bold,
// italic, underline), the terminal's own look restored after each stretch.
QByteArray LigneAnsi(const QString &ligne, const std::vector<TPlageFormat> &formats);
