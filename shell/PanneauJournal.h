#pragma once
// The main window's journal pane (MJournal): lines added at its end, coloured by
// the journal's styler, and the journal as saved to a file. Its layout is in
// resources/PanneauJournal.ui.

#include "journal/JournalEnregistre.h"
#include "journal/LignesJournal.h"

#include <QWidget>

#include <memory>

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
    // The pane as a journal the transfers write to.
    TLignesJournal &Lignes() { return m_lignes; }
    void Vider();

    // Makes the styler the first time (with no owner, kept until the pane goes)
    // and sets it on the pane's document.
    void PreparerStyler();
    TAdvVemraLogMemoStyler *Styler() const { return m_styler.get(); }

    // The journal as saved in that file, with what was not copied: a web page when
    // its name ends with .html or .htm, plain text otherwise.
    QString Contenu(const QString &fichier, const TRegistreNonCopies &nonCopies) const;

private:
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

    std::unique_ptr<Ui::PanneauJournal> m_ui;
    TLignesMJournal m_lignes{*this};
    std::unique_ptr<TAdvVemraLogMemoStyler> m_styler;
    bool m_miseAJourPrevue = false;
    bool m_suivaitLaFin = false; // before the lines not yet shown
};
