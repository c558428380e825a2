// Main window: the journal pane.

#include "shell/UnitFichePrincipale.h"

#include "config/Constantes.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/DialogueEnregistrement.h"
#include "source/Utils.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextBlock>
#include <QTextLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cerrno>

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

namespace {

// The pane's lines with the formats the styler gave them.
QList<TLigneMiseEnForme> LignesMisesEnForme(const QTextDocument &document)
{
    QList<TLigneMiseEnForme> lignes;
    for (QTextBlock bloc = document.begin(); bloc.isValid(); bloc = bloc.next())
        lignes.append(TLigneMiseEnForme{bloc.text(), bloc.layout() ? bloc.layout()->formats()
                                                                   : QList<QTextLayout::FormatRange>()});
    return lignes;
}

bool EstPageWeb(const QString &fichier)
{
    const QString suffixe = QFileInfo(fichier).suffix().toLower();
    return suffixe == QLatin1String("html") || suffixe == QLatin1String("htm");
}

} // namespace

void TFichePrincipale::EnregistrerJournal1Click()
{
    SaveDialog1->Titre = QStringLiteral("Enregistrer le journal");
    SaveDialog1->Filtre = QStringLiteral("Fichier texte (*.txt)|*.txt|Page web (*.html)|*.html");
    SaveDialog1->FichierPropose =
        CheminAppli + QStringLiteral("Journal Tramelo %1.txt")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss")));
    const QString fichier = SaveDialog1->Executer();
    if (!fichier.isEmpty())
        EcrireJournal(fichier);
}

bool TFichePrincipale::EcrireJournal(const QString &fichier)
{
    // The journal only is read: saving is fine while a transfer runs.
    const TEnTeteJournal entete{Constantes::Version, QDateTime::currentDateTime(), QSysInfo::machineHostName()};
    const QString texte = EstPageWeb(fichier)
                              ? JournalEnHtml(entete, LignesMisesEnForme(*MJournal->document()), m_nonCopies)
                              : JournalEnTexte(entete, MJournal->toPlainText().split(u'\n'), m_nonCopies);
    const QByteArray octets = texte.toUtf8();
    errno = 0;
    QSaveFile sortie(fichier);
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size() || !sortie.commit()) {
        const int code = DerniereErreurSysteme();
        sortie.cancelWriting();
        MessageErreur(TexteEchecEcriture(fichier, code));
        return false;
    }
    return true;
}
