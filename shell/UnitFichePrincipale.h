#pragma once
// The main window: account tree, journal, CSV pane, settings page, progress bar,
// main menu and the tree's context menu.

#include "transfer/LignesJournal.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBarreProgression;
class TSurlignageFocus;
class TAdvVemraLogMemoStyler;

class TFichePrincipale : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFichePrincipale(QWidget *parent = nullptr);
    ~TFichePrincipale() override;

    // Window caption from NbUtilisateurs.
    void TitreAppli();

    // Appends one line at the end of the journal.
    void AjouterJournal(const QString &ligne);
    TLignesJournal &LignesJournal() { return m_lignesJournal; }

    // Controls (their objectName is their name).
    TBarreProgression *ProgressBar = nullptr;
    QTabWidget *OngletsGeneral = nullptr;
    QWidget *OngletBaseDesUtilisateurs = nullptr;
    QTreeWidget *Arbre = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTabWidget *OngletsBilan = nullptr;
    QWidget *OngletJournal = nullptr;
    QPlainTextEdit *MJournal = nullptr;
    QWidget *OngletFichierCSV = nullptr;
    QPlainTextEdit *MCSV = nullptr;
    QWidget *OngletConfiguration = nullptr;

    QMenuBar *AdvMainMenu1 = nullptr;
    QMenu *Gnral1 = nullptr;
    QAction *RechargerlabasedeVemraAdministrator1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Quitter1 = nullptr;
    QMenu *Aide1 = nullptr;
    QAction *Aproposde1 = nullptr;

    QMenu *PopupArbre = nullptr;
    QAction *PopupCopier = nullptr;
    QAction *Cliquerdroitsurungroupeprimaire1 = nullptr;
    QAction *Copierlesdonnesdesgroupessecondaires1 = nullptr;

public slots:
    void FormCreate();
    void PopupArbrePopup();
    void RechargerlabasedeVemraAdministrator1Click();
    void Quitter1Click();
    void Cliquerdroitsurungroupeprimaire1Click();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    class TLignesMJournal : public TLignesJournal
    {
    public:
        explicit TLignesMJournal(TFichePrincipale &fiche) : m_fiche(fiche) {}
        void Add(const QString &ligne) override { m_fiche.AjouterJournal(ligne); }

    private:
        TFichePrincipale &m_fiche;
    };

    void CreerComposants();
    void CreerPageBaseUtilisateurs();
    void CreerPageFichierCSV();
    void CreerMenus();
    void CreerMenuContextuel();

    TLignesMJournal m_lignesJournal{*this};

    // -- About window, pictures and focus highlighter (UnitFichePrincipaleAide.cpp)
public:
    QList<QIcon> ImageOnglets;  // tabs: users, journal, CSV export, configuration
    QList<QIcon> ImageMenu;     // reload, quit, about, copy users, hint, copy groups
    TSurlignageFocus *AdvFocusHelper1 = nullptr;
public slots:
    // Shows the about window modally; returns when it is closed.
    void Aproposde1Click();
private:
    // Icons of the window, its tabs and menu items, the focus highlighter, the about command.
    void CreerComposantsAide();

    // -- Journal (UnitFichePrincipaleJournal.cpp): its styler, made once by FormCreate
    // and kept until the window goes, and the scroll to its end, once per round of events.
public:
    TAdvVemraLogMemoStyler *StylerJournal() const { return m_stylerJournal.get(); }

private:
    void DefilerJournalPlusTard();

    std::unique_ptr<TAdvVemraLogMemoStyler> m_stylerJournal;
    bool m_defilementJournalPrevu = false;
};

// The program's main window, once created.
extern TFichePrincipale *FichePrincipale;
