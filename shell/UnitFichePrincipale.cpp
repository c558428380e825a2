#include "shell/UnitFichePrincipale.h"

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/BarreProgression.h"
#include "shell/Centrage.h"
#include "shell/DialogueEnregistrement.h"
#include "shell/ImagesArbre.h"
#include "shell/NoeudsArbre.h"
#include "shell/PageConfiguration.h"
#include "shell/PanneauExportIACA.h"
#include "shell/PanneauJournal.h"
#include "shell/UnitFicheSplash.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

TFichePrincipale *FichePrincipale = nullptr;

namespace {

// The window's client area, below the menu.
const QSize TailleClient(752, 544);

QWidget *CreerPage(const QString &nom, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(nom);
    return page;
}

QAction *CreerAction(const QString &nom, const QString &libelle, QObject *parent)
{
    auto *action = new QAction(libelle, parent);
    action->setObjectName(nom);
    return action;
}

} // namespace

TFichePrincipale::TFichePrincipale(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FichePrincipale"));
    CreerComposants();
    CreerComposantsAide();
    if (!FichePrincipale)
        FichePrincipale = this;
    // An error inside the creation step ends its remaining steps and is shown by
    // the general error handler; the window is still created.
    try {
        FormCreate();
    } catch (...) {
        AfficherErreurCourante();
    }
}

TFichePrincipale::~TFichePrincipale()
{
    ViderArbreAvantDestruction();
    if (FichePrincipale == this)
        FichePrincipale = nullptr;
}

void TFichePrincipale::CreerComposants()
{
    QFont police(QStringLiteral("Tahoma"));
    police.setPointSize(8);
    setFont(police);

    auto *centre = new QWidget(this);
    auto *disposition = new QVBoxLayout(centre);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);

    OngletsGeneral = new QTabWidget(centre);
    OngletsGeneral->setObjectName(QStringLiteral("OngletsGeneral"));
    disposition->addWidget(OngletsGeneral, 1);

    ProgressBar = new TBarreProgression(centre);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedHeight(18);
    ProgressBar->setValue(0);
    disposition->addWidget(ProgressBar);
    setCentralWidget(centre);

    CreerPageBaseUtilisateurs();
    OngletFichierCSV = new TPanneauExportIACA(OngletsGeneral);
    OngletsGeneral->addTab(OngletFichierCSV, QStringLiteral("Export IACA (fichier texte tabulé CSV)"));
    OngletConfiguration = new TPageConfiguration(OngletsGeneral);
    OngletsGeneral->addTab(OngletConfiguration, QStringLiteral("Configuration"));
    ConnecterCommande(OngletConfiguration, &TPageConfiguration::FichierDemande, this, &TFichePrincipale::BtnFichierClick);
    ConnecterCommande(OngletConfiguration, &TPageConfiguration::BaseVemraDemandee, this,
                      &TFichePrincipale::BtnBaseVemraClick);
    ConnecterCommande(OngletConfiguration, &TPageConfiguration::AppliquerDemande, this,
                      &TFichePrincipale::BtnAppliquerClick);
    ConnecterSuiviExport();
    // The stored layout opens on the settings page; FormCreate shows the tree page.
    OngletsGeneral->setCurrentWidget(OngletConfiguration);

    CreerMenus();
    CreerMenuContextuel();

    // The marks follow the export's pane and the field lists the lookup reads.
    if (auto *csv = OngletFichierCSV->findChild<QPlainTextEdit *>(QStringLiteral("MCSV")))
        connect(csv, &QPlainTextEdit::textChanged, this, &TFichePrincipale::MettreAJourMarquesPlusTard);
    for (const char *nom : {"CBGroupe", "CBNom", "CBPrenom", "CBIdentifiantIACA", "CBDateDeNaissance"})
        if (auto *liste = OngletConfiguration->findChild<QComboBox *>(QLatin1String(nom)))
            connect(liste, &QComboBox::currentIndexChanged, this, &TFichePrincipale::MettreAJourMarquesPlusTard);

    resize(TailleClient + QSize(0, menuBar()->sizeHint().height()));
}

void TFichePrincipale::showEvent(QShowEvent *evenement)
{
    // At the first show, the size, place and splitter kept from the last run come
    // back. Without them the layout has given the window its final size: the
    // client area (below the menu) is brought to its size, and the window is
    // centred. A window placed before (move) is left where it was put.
    if (!m_formeRestauree) {
        m_formeRestauree = true;
        if (!testAttribute(Qt::WA_Moved) && RestaurerForme()) {
            QMainWindow::showEvent(evenement);
            return;
        }
    }
    if (!testAttribute(Qt::WA_Moved)) {
        const QSize ecart = TailleClient - centralWidget()->size();
        if (!ecart.isNull())
            resize(size() + ecart);
        CentrerSurEcran(this);
    }
    QMainWindow::showEvent(evenement);
}

void TFichePrincipale::CreerPageBaseUtilisateurs()
{
    OngletBaseDesUtilisateurs = CreerPage(QStringLiteral("OngletBaseDesUtilisateurs"), OngletsGeneral);
    auto *disposition = new QHBoxLayout(OngletBaseDesUtilisateurs);
    disposition->setContentsMargins(0, 0, 0, 0);

    Splitter1 = new QSplitter(Qt::Horizontal, OngletBaseDesUtilisateurs);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    disposition->addWidget(Splitter1);

    // The search box above the tree, both in the splitter's left part.
    auto *gauche = new QWidget(Splitter1);
    gauche->setObjectName(QStringLiteral("PanneauArbre"));
    auto *colonne = new QVBoxLayout(gauche);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    CreerRecherche(gauche);
    colonne->addWidget(ERecherche);
    colonne->addWidget(CBFiltre);
    Arbre = new QTreeWidget(gauche);
    colonne->addWidget(Arbre, 1);
    Arbre->setObjectName(QStringLiteral("Arbre"));
    Arbre->setHeaderHidden(true);
    Arbre->setColumnCount(1);
    Arbre->setIndentation(19);
    Arbre->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Arbre->setStyleSheet(QStringLiteral("QTreeWidget#Arbre { background-color: rgb(183, 209, 236); }"));
    Arbre->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the context menu without changing the selection.
    Arbre->viewport()->installEventFilter(this);

    OngletsBilan = new QTabWidget(Splitter1);
    OngletsBilan->setObjectName(QStringLiteral("OngletsBilan"));
    OngletJournal = new TPanneauJournal(OngletsBilan);
    OngletsBilan->addTab(OngletJournal, QStringLiteral("Journal"));
    // The journal saved afterwards holds what was not copied since the clearing only.
    connect(OngletJournal, &TPanneauJournal::JournalEfface, this, [this] { m_nonCopies.Vider(); });

    Splitter1->addWidget(gauche);
    Splitter1->addWidget(OngletsBilan);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({240, 512});

    // The caption's trailing blank is deliberate: keep it.
    OngletsGeneral->addTab(OngletBaseDesUtilisateurs, QStringLiteral("Base des utilisateurs de Vemra Administrator "));
}

void TFichePrincipale::CreerMenus()
{
    AdvMainMenu1 = menuBar();
    AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));

    Gnral1 = AdvMainMenu1->addMenu(QStringLiteral("Général"));
    Gnral1->setObjectName(QStringLiteral("Gnral1"));
    // The trailing blank of "Recharger les bases " is deliberate: keep it.
    RechargerlabasedeVemraAdministrator1 =
        CreerAction(QStringLiteral("RechargerlabasedeVemraAdministrator1"), QStringLiteral("Recharger les bases "), this);
    EnregistrerJournal1 =
        CreerAction(QStringLiteral("EnregistrerJournal1"), QStringLiteral("Enregistrer le journal..."), this);
    EnregistrerJournal1->setShortcut(QKeySequence::Save);
    N1 = CreerAction(QStringLiteral("N1"), QString(), this);
    N1->setSeparator(true);
    Quitter1 = CreerAction(QStringLiteral("Quitter1"), QStringLiteral("&Quitter"), this);
    Gnral1->addActions({RechargerlabasedeVemraAdministrator1, EnregistrerJournal1, N1, Quitter1});

    Aide1 = AdvMainMenu1->addMenu(QStringLiteral("Aide"));
    Aide1->setObjectName(QStringLiteral("Aide1"));
    Aproposde1 = CreerAction(QStringLiteral("Aproposde1"), QStringLiteral("A propos de ..."), this);
    Aide1->addAction(Aproposde1);

    ConnecterCommande(RechargerlabasedeVemraAdministrator1, &QAction::triggered, this,
                      &TFichePrincipale::RechargerlabasedeVemraAdministrator1Click);
    ConnecterCommande(Quitter1, &QAction::triggered, this, &TFichePrincipale::Quitter1Click);
    ConnecterCommande(EnregistrerJournal1, &QAction::triggered, this, &TFichePrincipale::EnregistrerJournal1Click);
    SaveDialog1 = new TDialogueEnregistrement(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
}

void TFichePrincipale::CreerMenuContextuel()
{
    PopupArbre = new QMenu(this);
    PopupArbre->setObjectName(QStringLiteral("PopupArbre"));
    PopupCopier = CreerAction(QStringLiteral("PopupCopier"), QStringLiteral("&Copier les données des utilisateurs"), this);
    Cliquerdroitsurungroupeprimaire1 = CreerAction(QStringLiteral("Cliquerdroitsurungroupeprimaire1"),
                                                   QStringLiteral("Cliquer droit sur un groupe primaire ou secondaire ..."), this);
    Copierlesdonnesdesgroupessecondaires1 = CreerAction(QStringLiteral("Copierlesdonnesdesgroupessecondaires1"),
                                                        QStringLiteral("Copier les données des groupes secondaires"), this);
    PopupVerifier = CreerAction(QStringLiteral("PopupVerifier"), QStringLiteral("Vérifier avant la copie"), this);
    PopupComparer =
        CreerAction(QStringLiteral("PopupComparer"), QStringLiteral("Comparer la source et la destination"), this);
    PopupCopierTousUtilisateurs = CreerAction(QStringLiteral("PopupCopierTousUtilisateurs"),
                                              QStringLiteral("Copier les données de tous les utilisateurs"), this);
    PopupCopierTousGroupes = CreerAction(QStringLiteral("PopupCopierTousGroupes"),
                                         QStringLiteral("Copier les données de tous les groupes secondaires"), this);
    PopupArbre->addActions({PopupCopier, Cliquerdroitsurungroupeprimaire1, Copierlesdonnesdesgroupessecondaires1,
                            PopupCopierTousUtilisateurs, PopupCopierTousGroupes, PopupVerifier, PopupComparer});

    ConnecterCommande(PopupArbre, &QMenu::aboutToShow, this, &TFichePrincipale::PopupArbrePopup);
    ConnecterCommande(Cliquerdroitsurungroupeprimaire1, &QAction::triggered, this,
                      &TFichePrincipale::Cliquerdroitsurungroupeprimaire1Click);
    ConnecterCommande(PopupCopier, &QAction::triggered, this, &TFichePrincipale::PopupCopierClick);
    ConnecterCommande(Copierlesdonnesdesgroupessecondaires1, &QAction::triggered, this,
                      &TFichePrincipale::Copierlesdonnesdesgroupessecondaires1Click);
    ConnecterCommande(PopupVerifier, &QAction::triggered, this, &TFichePrincipale::PopupVerifierClick);
    ConnecterCommande(PopupComparer, &QAction::triggered, this, &TFichePrincipale::PopupComparerClick);
    ConnecterCommande(PopupCopierTousUtilisateurs, &QAction::triggered, this, &TFichePrincipale::CopierTousUtilisateurs);
    ConnecterCommande(PopupCopierTousGroupes, &QAction::triggered, this, &TFichePrincipale::CopierTousGroupes);
    connect(Arbre, &QWidget::customContextMenuRequested, this, &TFichePrincipale::OuvrirMenuArbre);
}

// The commands act on the node the menu was opened on: a right-click on a node
// selects it first, as in a file manager; on empty space the selection stays.
void TFichePrincipale::OuvrirMenuArbre(const QPoint &position)
{
    if (QTreeWidgetItem *noeud = Arbre->itemAt(position))
        Arbre->setCurrentItem(noeud);
    PopupArbre->popup(Arbre->viewport()->mapToGlobal(position));
}

// A node whose text the tree's width cuts shows its whole text as a tooltip, above
// the node's own tooltip when it has one.
bool TFichePrincipale::MontrerTexteCoupe(QHelpEvent *aide)
{
    QTreeWidgetItem *noeud = Arbre->itemAt(aide->pos());
    if (!noeud)
        return false;
    const QModelIndex index = Arbre->indexAt(aide->pos());
    const QRect cellule = Arbre->visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(Arbre);
    option.decorationSize = Arbre->iconSize();
    const int largeurNecessaire = Arbre->itemDelegate()->sizeHint(option, index).width();
    const int largeurVisible = std::min(cellule.right(), Arbre->viewport()->width()) - cellule.left();
    QStringList bulle;
    if (largeurNecessaire > largeurVisible)
        bulle << noeud->text(0);
    if (!noeud->toolTip(0).isEmpty())
        bulle << noeud->toolTip(0);
    if (!bulle.isEmpty())
        QToolTip::showText(aide->globalPos(), bulle.join(u'\n'), Arbre->viewport(), cellule);
    else
        QToolTip::hideText();
    return true;
}

bool TFichePrincipale::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == Arbre->viewport() && evenement->type() == QEvent::ToolTip &&
        MontrerTexteCoupe(static_cast<QHelpEvent *>(evenement)))
        return true;
    if (objet == Arbre->viewport() &&
        (evenement->type() == QEvent::MouseButtonPress || evenement->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(evenement)->button() == Qt::RightButton)
        return true;
    return QMainWindow::eventFilter(objet, evenement);
}

void TFichePrincipale::FormCreate()
{
    // 1. The journal styler, made once with no owner and kept for the whole run.
    OngletJournal->PreparerStyler();

    // 2.
    OngletJournal->Vider();

    // 3.
    InformerSplash(QStringLiteral("Chargement des bases en cours ..."));

    // 4.
    OngletFichierCSV->Vider();

    // 5. The tree's root, kept for the whole run.
    NoeudRacine = new QTreeWidgetItem(QStringList{QStringLiteral("Utilisateurs")});
    FixerImageNoeud(NoeudRacine, ImageDossier);
    Arbre->setIconSize(QSize(16, 16));
    Arbre->insertTopLevelItem(0, NoeudRacine);

    // 6. The tree page and the journal page are the first pages seen.
    OngletsGeneral->setCurrentWidget(OngletBaseDesUtilisateurs);
    OngletsBilan->setCurrentWidget(OngletJournal);

    // 7, 8. Settings: defaults, then the configuration file over them.
    InitialiserReglages();
    LireConfiguration();

    // 9. The settings page shows the settings.
    RemplirPageConfiguration();

    // 10.
    OngletJournal->Vider();

    // 11. The account base is loaded into the tree; the title shows its user count.
    ChargerBaseVemraAdm();

    // 12. The IACA export, into MCSV.
    ChargerBaseCSV();
}

void TFichePrincipale::TitreAppli()
{
    setWindowTitle(QStringLiteral(":: Tramelo :: %1 utilisateur(s) dans la base de Vemra Administrator").arg(NbUtilisateurs));
}

void TFichePrincipale::PopupArbrePopup()
{
    // Without a selected node the menu shows what it shows on the root: the hint.
    const int niveau = NiveauNoeud(Arbre->currentItem());
    PopupCopier->setVisible(niveau > 0);
    Copierlesdonnesdesgroupessecondaires1->setVisible(niveau == 1 || niveau == 2);
    Cliquerdroitsurungroupeprimaire1->setVisible(!PopupCopier->isVisible());
    // A check changes nothing: offered on every level, the whole base included.
    PopupVerifier->setVisible(true);
    // A comparison, on the nodes a copy is offered on.
    PopupComparer->setVisible(niveau > 0);
    // The whole school, from the root.
    PopupCopierTousUtilisateurs->setVisible(niveau == 0);
    PopupCopierTousGroupes->setVisible(niveau == 0);
}

void TFichePrincipale::RechargerlabasedeVemraAdministrator1Click()
{
    ChargerBaseVemraAdm();
    ChargerBaseCSV();
}

void TFichePrincipale::Quitter1Click()
{
    close();
}

void TFichePrincipale::Cliquerdroitsurungroupeprimaire1Click()
{
    // A hint only: choosing it does nothing.
}
