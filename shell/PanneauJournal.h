#pragma once
// The main window's journal pane (MJournal): lines added at its end, coloured by
// the journal's styler, and the journal as saved to a file. Its layout is in
// resources/PanneauJournal.ui.

#include "journal/JournalEnregistre.h"
#include "journal/LignesJournal.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include <memory>

class QScrollBar;
class TAdvVemraLogMemoStyler;

namespace Ui {
class PanneauJournal;
}

class TPanneauJournal : public QWidget
{
    Q_OBJECT
public:
    explicit TPanneauJournal(QWidget *parent = nullptr);
    ~TPanneauJournal() override;

    // Appends one line at the end of the pane.
    void Ajouter(const QString &ligne);
    // While a transfer writes its lines, they are kept and appended together every
    // IntervalleRegroupement, so the pane is laid out and drawn a few times a
    // second rather than once per line; when grouping ends, the lines kept are
    // appended at once.
    void Regrouper(bool regrouper);
    static constexpr std::chrono::milliseconds IntervalleRegroupement{100};
    // The pane as a journal the transfers write to.
    TLignesJournal &Lignes() { return m_lignes; }
    void Vider();

    // Makes the styler the first time (with no owner, kept until the pane goes)
    // and sets it on the pane's document.
    void PreparerStyler();
    TAdvVemraLogMemoStyler *Styler() const { return m_styler.get(); }

    // A run of a command starts: the pane follows its last line until the user
    // scrolls up in it (and again once the user scrolls back to the end).
    void DebuterExecution();
    // The run has ended: its last line is brought into view.
    void FinirExecution();

    // The journal as saved in that file, with what was not copied: a web page when
    // its name ends with .html or .htm, plain text otherwise.
    QString Contenu(const QString &fichier, const TRegistreNonCopies &nonCopies) const;

    // "Effacer le journal", in the pane's context menu after the standard commands:
    // offered only while no run writes to the pane.
    QAction *ActionEffacer() const { return m_effacer; }
    void PermettreEffacement(bool permis);

signals:
    // The administrator cleared the pane: what goes with its lines goes too.
    void JournalEfface();

private:
    void MontrerMenu(const QPoint &position);

    class TLignesMJournal : public TLignesJournal
    {
    public:
        explicit TLignesMJournal(TPanneauJournal &panneau) : m_panneau(panneau) {}
        void Add(const QString &ligne) override { m_panneau.Ajouter(ligne); }

    private:
        TPanneauJournal &m_panneau;
    };

    // The pane's scroll bars, repaint and scroll to the end, brought up to date
    // once per round of events.
    void MettreAJourPlusTard();
    void Inserer(const QStringList &lignes);
    void InsererEnAttente();
    // Whether the update under way ends at the last line.
    bool SuivreLaFin(const QScrollBar &barre) const;
    // A move of the scroll bar by the user (a drag, the wheel, a click, a key).
    void NoterDefilementUtilisateur();

    std::unique_ptr<Ui::PanneauJournal> m_ui;
    TLignesMJournal m_lignes{*this};
    std::unique_ptr<TAdvVemraLogMemoStyler> m_styler;
    bool m_miseAJourPrevue = false;
    bool m_suivaitLaFin = false; // before the lines not yet shown
    bool m_execution = false;    // a run is under way
    bool m_remonte = false;      // the user scrolled up since the run started
    bool m_finAMontrer = false;  // the run's last line, once laid out
    bool m_regroupement = false;
    QStringList m_enAttente;
    QTimer m_minuterieRegroupement;
    QAction *m_effacer = nullptr;
};
