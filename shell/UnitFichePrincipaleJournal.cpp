// Main window: the journal pane.

#include "shell/UnitFichePrincipale.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

void TFichePrincipale::AjouterJournal(const QString &ligne)
{
    // QPlainTextEdit::appendPlainText would scroll the pane, and lay out the
    // new line to decide so, at every line; a transfer writes many lines
    // between two repaints, so the line is added to the document and the pane,
    // if it showed the end, follows it once when events are next handled.
    const QScrollBar *barre = MJournal->verticalScrollBar();
    const bool suivreLaFin = barre->value() >= barre->maximum();
    QTextDocument *document = MJournal->document();
    QTextCursor fin(document);
    fin.beginEditBlock();
    fin.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        fin.insertBlock();
    fin.insertText(ligne);
    fin.endEditBlock();
    if (suivreLaFin)
        DefilerJournalPlusTard();
}

void TFichePrincipale::DefilerJournalPlusTard()
{
    if (m_defilementJournalPrevu)
        return;
    m_defilementJournalPrevu = true;
    QTimer::singleShot(0, this, [this] {
        m_defilementJournalPrevu = false;
        QScrollBar *barre = MJournal->verticalScrollBar();
        barre->setValue(barre->maximum());
    });
}
