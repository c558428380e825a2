#include "shell/PanneauJournal.h"

#include "config/Constantes.h"
#include "journal/MiseEnFormeJournal.h"
#include "journal/ValeursJournal.h"
#include "journal/advVemraLog.h"
#include "shell/PoliceMemo.h"

#include "ui_PanneauJournal.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMenu>
#include <QDateTime>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <utility>

TPanneauJournal::TPanneauJournal(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::PanneauJournal>())
{
    m_ui->setupUi(this);
    m_ui->MJournal->setFont(PoliceMemo(13));
    m_minuterieRegroupement.setSingleShot(true);
    m_minuterieRegroupement.setInterval(IntervalleRegroupement);
    connect(&m_minuterieRegroupement, &QTimer::timeout, this, &TPanneauJournal::InsererEnAttente);
    connect(m_ui->MJournal->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &TPanneauJournal::NoterDefilementUtilisateur);
    m_effacer = new QAction(QStringLiteral("Effacer le journal"), this);
    m_effacer->setObjectName(QStringLiteral("EffacerJournal"));
    connect(m_effacer, &QAction::triggered, this, [this] {
        Vider();
        emit JournalEfface();
    });
    m_ui->MJournal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->MJournal, &QWidget::customContextMenuRequested, this, &TPanneauJournal::MontrerMenu);
}

// The text box's own menu (in the program's language), then the clearing.
void TPanneauJournal::MontrerMenu(const QPoint &position)
{
    QMenu *menu = m_ui->MJournal->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(m_effacer);
    menu->popup(m_ui->MJournal->viewport()->mapToGlobal(position));
}

void TPanneauJournal::PermettreEffacement(bool permis)
{
    m_effacer->setEnabled(permis);
}

TPanneauJournal::~TPanneauJournal() = default;

void TPanneauJournal::PreparerStyler()
{
    if (!m_styler)
        m_styler = std::make_unique<TAdvVemraLogMemoStyler>();
    if (m_styler->document() != m_ui->MJournal->document())
        m_styler->setDocument(m_ui->MJournal->document());
}

void TPanneauJournal::Vider()
{
    m_enAttente.clear();
    m_ui->MJournal->clear();
}

void TPanneauJournal::Regrouper(bool regrouper)
{
    m_regroupement = regrouper;
    if (!regrouper) {
        m_minuterieRegroupement.stop();
        InsererEnAttente();
    }
}

void TPanneauJournal::Ajouter(const QString &ligne)
{
    if (!m_regroupement) {
        Inserer({ligne});
        return;
    }
    m_enAttente.append(ligne);
    if (!m_minuterieRegroupement.isActive())
        m_minuterieRegroupement.start();
}

void TPanneauJournal::InsererEnAttente()
{
    if (!m_enAttente.isEmpty())
        Inserer(std::exchange(m_enAttente, QStringList()));
}

void TPanneauJournal::Inserer(const QStringList &lignes)
{
    QTextDocument *document = m_ui->MJournal->document();
    if (!m_miseAJourPrevue) {
        // First line since the pane was last brought up to date: whether it
        // showed the end is read now, while its scroll bar still tells.
        const QScrollBar *barre = m_ui->MJournal->verticalScrollBar();
        m_suivaitLaFin = barre->value() >= barre->maximum();
        MettreAJourPlusTard();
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
    // One edit for all the lines: the styler colours them in one pass.
    QTextCursor fin(document);
    fin.beginEditBlock();
    fin.movePosition(QTextCursor::End);
    // One line given is one line of the pane, and of every file it is saved to,
    // whatever a writer let through: the document would break it at a line feed,
    // a carriage return or a paragraph separator.
    for (const QString &ligne : lignes) {
        if (!document->isEmpty())
            fin.insertBlock();
        fin.insertText(ValeurJournal(ligne, TSorteValeur::Ligne));
    }
    fin.endEditBlock();
    document->setUndoRedoEnabled(annulable);
}

void TPanneauJournal::MettreAJourPlusTard()
{
    m_miseAJourPrevue = true;
    QTimer::singleShot(0, this, [this] {
        m_miseAJourPrevue = false;
        QScrollBar *barre = m_ui->MJournal->verticalScrollBar();
        const bool suivre = SuivreLaFin(*barre);
        m_finAMontrer = false;
        // What the layout held back: the document's new size, which sets the
        // scroll bars, and the lines to draw.
        QAbstractTextDocumentLayout *miseEnPage = m_ui->MJournal->document()->documentLayout();
        emit miseEnPage->documentSizeChanged(miseEnPage->documentSize());
        emit miseEnPage->update();
        if (suivre)
            barre->setValue(barre->maximum());
    });
}

bool TPanneauJournal::SuivreLaFin(const QScrollBar &barre) const
{
    if (m_finAMontrer)
        return true;
    if (m_execution)
        return !m_remonte;
    // Outside a run: still at the end unless the user scrolled up since the first line.
    return m_suivaitLaFin && barre.value() >= barre.maximum();
}

void TPanneauJournal::NoterDefilementUtilisateur()
{
    // The slider has moved already; the value follows once the signal is handled.
    const QScrollBar *barre = m_ui->MJournal->verticalScrollBar();
    if (m_execution)
        m_remonte = barre->sliderPosition() < barre->maximum();
}

void TPanneauJournal::DebuterExecution()
{
    m_execution = true;
    m_remonte = false;
}

void TPanneauJournal::FinirExecution()
{
    m_execution = false;
    m_finAMontrer = true;
    if (!m_miseAJourPrevue)
        MettreAJourPlusTard();
}

QString TPanneauJournal::Contenu(const QString &fichier, const TRegistreNonCopies &nonCopies) const
{
    const TEnTeteJournal entete{Constantes::Version, QDateTime::currentDateTime(), QSysInfo::machineHostName()};
    return ContenuJournal(fichier, entete, *m_ui->MJournal->document(), nonCopies);
}
