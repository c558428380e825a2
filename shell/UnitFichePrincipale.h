#pragma once
// The main window: account tree, journal, CSV pane, settings page, progress bar,
// main menu and the tree's context menu.

#include "accounts/TypesAppli.h"
#include "journal/JournalEnregistre.h"
#include "journal/LignesJournal.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "transfer/Historique.h"
#include "transfer/Transferts.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TBarreProgression;
class TDialogueEnregistrement;
class TPageConfiguration;
class TPanneauExportIACA;
class TPanneauJournal;
class TSurlignageFocus;
class TAdvVemraLogMemoStyler;
class THoteTransfert;
class QCloseEvent;
class QHelpEvent;

class TFichePrincipale : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFichePrincipale(QWidget *parent = nullptr);
    ~TFichePrincipale() override;

    // Window caption from NbUtilisateurs.
    void TitreAppli();

    // Account base: releases the records, empties the tree to its root, reads the
    // user base again if its file exists, and shows the user count in the title.
    void ChargerBaseVemraAdm();

    // Appends one line at the end of the journal.
    void AjouterJournal(const QString &ligne);
    TLignesJournal &LignesJournal();

public slots:
    void FormCreate();
    void PopupArbrePopup();
    void RechargerlabasedeVemraAdministrator1Click();
    void Quitter1Click();
    void Cliquerdroitsurungroupeprimaire1Click();

    // --- The journal saved to a file (UnitFichePrincipaleJournal.cpp) ---
public:
    // Asks for a file, then writes the journal there, whole or not at all: as a
    // web page when its name ends with .html, as plain text otherwise.
    void EnregistrerJournal1Click();
    // Writes the journal to that file; false, after the error box, when it cannot.
    bool EcrireJournal(const QString &fichier);
    // What the copies of this run did not copy, and why.
    TRegistreNonCopies &NonCopies() { return m_nonCopies; }
    // The migration's history, beside the settings file: every run of this window
    // recorded there, and the tree's marks read from it.
    THistorique &Historique();

    // --- The tree's marks and its search (UnitFichePrincipaleRecherche.cpp) ---
public slots:
    // Looks every user of the tree up in the export as it stands and marks the
    // nodes (MarquerSelonExport); a search under way is run again.
    void MettreAJourMarques();
    // The same once the export's pane or the field lists have stopped changing.
    void MettreAJourMarquesPlusTard();
    // Shows only the users the text finds and the filter keeps (FiltrerUtilisateurs);
    // an empty text with "Tous les utilisateurs" brings the whole tree back, folded
    // as it was.
    void RechercherUtilisateurs(const QString &texte);
    // Marks each user and class with where it stands in the migration's history
    // (MarquerSelonHistorique), when there is one, and counts the filter's entries.
    void MarquerSelonHistorique();
    // Selects the next user the search shows, after the selected node, from the
    // top again after the last.
    void SelectionnerResultatSuivant();

private:
    void CreerRecherche(QWidget *parent);
    QLineEdit *ERecherche = nullptr;
    QComboBox *CBFiltre = nullptr; // under the search box
    QAction *RechercherUtilisateur1 = nullptr; // Ctrl+F
    QTimer *m_minuterieMarques = nullptr;
    bool m_rechercheActive = false;
    QSet<QTreeWidgetItem *> m_depliesAvantRecherche;
    std::vector<QTreeWidgetItem *> m_resultats;

    // --- The window's size, position and splitter, kept from one run to the next
    // with QSettings (UnitFichePrincipaleForme.cpp) ---
private:
    // False when nothing was kept: the window then opens as on a first start.
    bool RestaurerForme();
    void MemoriserForme() const;
    bool m_formeRestauree = false;

    // --- Settings page and IACA export (UnitFichePrincipaleConfiguration.cpp) ---
public:
    // Fills the settings page from the settings (run once by FormCreate).
    void RemplirPageConfiguration();
    // Loads the IACA export named by FichierSourceCSV into MCSV when the file exists;
    // a file that exists but cannot be read throws ErreurTramelo, MCSV unchanged.
    void ChargerBaseCSV();
    // The user's IACA identifier from the lines of MCSV as they stand and the five
    // field-number lists as they are selected now; empty when not found. Looked up
    // in an index of the lines, rebuilt only after they or the settings changed.
    // Also empty when several lines match with different identifiers.
    QString GetIACA_ID(PUtilisateur utilisateur) const;
    // The same lookup, telling a user found several times apart from one not found.
    TIdentifiantIACA RechercherIACA_ID(PUtilisateur utilisateur) const;
    // The lines of MCSV as they stand (an empty pane has none).
    QStringList LignesCSV() const;
    // Brings LBilanExport up to date with the tree's users against MCSV, by the
    // separator in force and the lists as they stand. When annoncer is set (the base,
    // the export or the settings in force changed) and fewer than half of ten users
    // or more are found in a pane that holds lines, an information box says so.
    void ActualiserBilanExport(bool annoncer);
    // The same, once the current event is handled: changes that come together (a
    // load, keystrokes in the pane) give one count. An announcement asked for by one
    // of them is kept.
    void PlanifierBilanExport(bool annoncer);
public:
    // Lists, in a window of their own, the users the export does not find or finds
    // on several lines (LBilanExport clicked, or "Voir les absents").
    void MontrerAbsents();

private:

public slots:
    void BtnFichierClick();
    void BtnBaseVemraClick();
    void BtnAppliquerClick();

private:
    // The summary of the export and the preview of the fields follow the pane, the
    // lists and the loads.
    void ConnecterSuiviExport();
    QTimer *m_minuterieBilan = nullptr;
    bool m_bilanAAnnoncer = false;
    // --- end of settings page and IACA export ---

    // --- Users' and classes' data transfers (UnitFichePrincipaleTransferts.cpp) ---
public slots:
    // Context menu: by the selected node's level, 1 CopierGP, 2 CopierGS, 3 CopierUsr.
    void PopupCopierClick();
    // Context menu: by the selected node's level, 1 CopierGroupeGP, 2 CopierGroupeGS.
    void Copierlesdonnesdesgroupessecondaires1Click();
    // Context menu, on every level: checks what a copy of the selected node's data
    // would do, without copying anything (VerifierAvantCopie).
    void PopupVerifierClick();
    // "Comparer la source et la destination": each item's destination compared with
    // its source below the node, nothing written.
    void PopupComparerClick();
    // From the root: every user's personal folder, or every class's shared folder,
    // once the administrator has said yes to the question.
    void CopierTousUtilisateurs();
    void CopierTousGroupes();

public:
    // Each command acts on the selected node and does nothing when that node is not
    // of its level, or while another transfer runs.
    void CopierUsr();
    void CopierGS();
    void CopierGP();
    void CopierGroupeGP();
    void CopierGroupeGS();
    // Checks the users' data and the classes' shared folders below the selected node
    // (the whole base on the root or without a selected node): a user alone; a
    // class's users, then its shared folder; each class of a primary group likewise.
    void VerifierAvantCopie();
    // True while a transfer runs: the reload, the pickers, the apply button and the
    // context menu's commands are disabled meanwhile.
    bool TransfertEnCours() const { return m_transfertEnCours; }
    // The folders the transfers have used, and for whom, until the program ends.
    TAttributionsDossiers &AttributionsDossiers() { return m_attributionsDossiers; }

protected:
    // During a transfer, closing asks it to stop after its current item; the window
    // closes once the transfer has written its closing lines.
    void closeEvent(QCloseEvent *evenement) override;

private:
    QTreeWidgetItem *NoeudSelectionne(int niveau) const;
    void ExecuterTransfert(const std::function<void(THoteTransfert &)> &transfert);
    void OuvrirMenuArbre(const QPoint &position);
    bool MontrerTexteCoupe(QHelpEvent *aide);
    void LancerTransfert(TCommandeTransfert commande, const TElementsTransfert &elements);
    // Before a command: when the settings page holds changes not applied, asks
    // whether to apply them first; false when the command is cancelled.
    bool ConfigurationPretePourTransfert();
    TParametresTransfert ParametresTransfert() const;
    void ActiverCommandesHorsTransfert(bool actives);
    void SignalerFinTransfert();
    bool m_transfertEnCours = false;
    TRegistreNonCopies m_nonCopies;
    bool m_fermetureDemandee = false;
    TAttributionsDossiers m_attributionsDossiers;
    std::unique_ptr<THistorique> m_historique;
    // --- end of transfers ---

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;

private:
    void CreerComposants();
    // The records of this window's tree are freed with it.
    void ViderArbreAvantDestruction();
    void CreerPageBaseUtilisateurs();
    void CreerMenus();
    void CreerMenuContextuel();

    // Controls (their objectName is their name).
    TBarreProgression *ProgressBar = nullptr;
    QTabWidget *OngletsGeneral = nullptr;
    QWidget *OngletBaseDesUtilisateurs = nullptr;
    QTreeWidget *Arbre = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTabWidget *OngletsBilan = nullptr;
    TPanneauJournal *OngletJournal = nullptr;       // MJournal
    TPanneauExportIACA *OngletFichierCSV = nullptr; // MCSV
    TPageConfiguration *OngletConfiguration = nullptr;

    QMenuBar *AdvMainMenu1 = nullptr;
    QMenu *Gnral1 = nullptr;
    QAction *RechargerlabasedeVemraAdministrator1 = nullptr;
    QAction *EnregistrerJournal1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Quitter1 = nullptr;
    QMenu *Aide1 = nullptr;
    QAction *Aproposde1 = nullptr;

    QMenu *PopupArbre = nullptr;
    QAction *PopupCopier = nullptr;
    QAction *Cliquerdroitsurungroupeprimaire1 = nullptr;
    QAction *Copierlesdonnesdesgroupessecondaires1 = nullptr;
    QAction *PopupVerifier = nullptr;
    QAction *PopupComparer = nullptr;
    QAction *PopupCopierTousUtilisateurs = nullptr;
    QAction *PopupCopierTousGroupes = nullptr;

    // The save dialog (SaveDialog1), owned by the window.
    TDialogueEnregistrement *SaveDialog1 = nullptr;

    // -- About window, pictures and focus highlighter (UnitFichePrincipaleAide.cpp)
public slots:
    // Shows the about window modally; returns when it is closed.
    void Aproposde1Click();
private:
    // Icons of the window, its tabs and menu items, the focus highlighter, the about command.
    void CreerComposantsAide();
    QList<QIcon> ImageOnglets;  // tabs: users, journal, CSV export, configuration
    QList<QIcon> ImageMenu;     // reload, quit, about, copy users, hint, copy groups
    TSurlignageFocus *AdvFocusHelper1 = nullptr;

    // -- Journal (UnitFichePrincipaleJournal.cpp): its styler, made once by FormCreate
    // and kept until the window goes.
public:
    TAdvVemraLogMemoStyler *StylerJournal() const;
};

// The program's main window, once created.
extern TFichePrincipale *FichePrincipale;
