// Main window: the journal pane.

#include "shell/UnitFichePrincipale.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

void TFichePrincipale::AjouterJournal(const QString &ligne)
{
    QTextDocument *document = MJournal->document();
    if (!m_miseAJourJournalPrevue) {
        // First line since the pane was last brought up to date: whether it
        // showed the end is read now, while its scroll bar still tells.
        const QScrollBar *barre = MJournal->verticalScrollBar();
        m_journalSuivaitLaFin = barre->value() >= barre->maximum();
        MettreAJourJournalPlusTard();
    }

    // The document's layout tells the pane of every line as it arrives, and the
    // pane then lays out the new line and the one before it (the inserted line
    // break belongs to it) to size its scroll bar: most of a line's cost, spent
    // again on every line between two repaints. Held back here, the pane is
    // brought up to date once, when events are next handled, and then lays out
    // only the lines it shows.
    const QSignalBlocker silence(document->documentLayout());

    // A line of the journal is not an edit of the user's: it never goes on the
    // undo stack, which would otherwise grow with the journal for the whole run
    // and let Undo remove journal lines. Switching undo off empties the stack,
    // so the user's own edits can be undone until the next journal line.
    const bool annulable = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor fin(document);
    fin.beginEditBlock();
    fin.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        fin.insertBlock();
    fin.insertText(ligne);
    fin.endEditBlock();
    document->setUndoRedoEnabled(annulable);
}

void TFichePrincipale::MettreAJourJournalPlusTard()
{
    m_miseAJourJournalPrevue = true;
    QTimer::singleShot(0, this, [this] {
        m_miseAJourJournalPrevue = false;
        QScrollBar *barre = MJournal->verticalScrollBar();
        // Still at the end unless the user scrolled up since the first line.
        const bool suivre = m_journalSuivaitLaFin && barre->value() >= barre->maximum();
        // What the layout held back: the document's new size, which sets the
        // scroll bars, and the lines to draw.
        QAbstractTextDocumentLayout *miseEnPage = MJournal->document()->documentLayout();
        emit miseEnPage->documentSizeChanged(miseEnPage->documentSize());
        emit miseEnPage->update();
        if (suivre)
            barre->setValue(barre->maximum());
    });
}
