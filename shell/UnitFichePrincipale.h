#pragma once
// The main window: account tree, journal, CSV pane, settings page, progress bar,
// main menu and the tree's context menu.

#include "accounts/TypesAppli.h"
#include "journal/JournalEnregistre.h"
#include "journal/LignesJournal.h"
#include "transfer/Transferts.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDialogueEnregistrement;
class TDialogueOuverture;
class TIndexExportIACA;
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
    // The save dialog; a test may put its own in place (owned by the window).
    TDialogueEnregistrement *SaveDialog1 = nullptr;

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

    QGroupBox *AdvGroupBox2 = nullptr;
    QGroupBox *AdvGroupBox3 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EFichierSourceCSV = nullptr;
    QPushButton *BtnFichier = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *CBSeparateur = nullptr;
    QLabel *Label14 = nullptr;
    QComboBox *CBGroupe = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *CBNom = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *CBPrenom = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *CBIdentifiantIACA = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *CBDateDeNaissance = nullptr;
    QGroupBox *AdvGroupBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *EFichierUsersVemraAdm = nullptr;
    QPushButton *BtnBaseVemra = nullptr;
    QGroupBox *AdvGroupBox4 = nullptr;
    QLabel *Label13 = nullptr;
    QLineEdit *ECheminSourceGroupes = nullptr;
    QLabel *Label11 = nullptr;
    QComboBox *CBCheminDestGroupes = nullptr;
    QGroupBox *GBCheminDest = nullptr;
    QLabel *Label10 = nullptr;
    QLineEdit *ESourceIACA = nullptr;
    QLabel *Label9 = nullptr;
    QComboBox *CBCheminDest = nullptr;
    // What a copy does with files already at the destination.
    QCheckBox *CBFichiersIdentiques = nullptr;
    QCheckBox *CBFichiersPlusRecents = nullptr;
    QPushButton *BtnAppliquer = nullptr;
    // Shared by the two pickers; a test may put its own in place (owned by the window).
    TDialogueOuverture *OpenDialog1 = nullptr;

public slots:
    void BtnFichierClick();
    void BtnBaseVemraClick();
    void BtnAppliquerClick();

private:
    void CreerPageConfiguration();
    // The lookup's index over MCSV's lines; dropped when the pane changes, rebuilt
    // when missing or built with another separator or other field numbers.
    mutable std::shared_ptr<const TIndexExportIACA> m_indexIACA;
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
    TParametresTransfert ParametresTransfert() const;
    void ActiverCommandesHorsTransfert(bool actives);
    bool m_transfertEnCours = false;
    TRegistreNonCopies m_nonCopies;
    bool m_fermetureDemandee = false;
    TAttributionsDossiers m_attributionsDossiers;
    // --- end of transfers ---

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;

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
    // The records of this window's tree are freed with it.
    void ViderArbreAvantDestruction();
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
    // and kept until the window goes; the pane's scroll bars, repaint and scroll to
    // the end, brought up to date once per round of events.
public:
    TAdvVemraLogMemoStyler *StylerJournal() const { return m_stylerJournal.get(); }

private:
    void MettreAJourJournalPlusTard();

    std::unique_ptr<TAdvVemraLogMemoStyler> m_stylerJournal;
    bool m_miseAJourJournalPrevue = false;
    bool m_journalSuivaitLaFin = false; // before the lines not yet shown
};

// The program's main window, once created.
extern TFichePrincipale *FichePrincipale;
