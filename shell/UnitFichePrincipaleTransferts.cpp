// The main window's transfer commands: they pick the selected node, keep other
// commands away while they run, and hand the work to transfer/.

#include "shell/UnitFichePrincipale.h"

#include "accounts/TypesAppli.h"
#include "config/ParametresTransfert.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/BarreProgression.h"
#include "shell/NoeudsArbre.h"
#include "shell/PageConfiguration.h"
#include "shell/PanneauJournal.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "transfer/ElementsCommandes.h"
#include "transfer/Transferts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>

namespace {

// Draws a widget every IntervalleDessin for its own life, and only then: the
// repaints it asks for meanwhile (a progress bar repaints itself at once at every
// step, its text on a timer of its own) are held back and made together at the
// next tick. Its values change as before; only their drawing waits, for less than
// the interval.
class TDessinEspace
{
public:
    static constexpr std::chrono::milliseconds IntervalleDessin{100};

    explicit TDessinEspace(QWidget &widget) : m_widget(widget)
    {
        m_widget.setUpdatesEnabled(false);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { Dessiner(); });
        m_minuterie.start(IntervalleDessin);
    }
    ~TDessinEspace() { m_widget.setUpdatesEnabled(true); } // drawn with the next events

private:
    void Dessiner()
    {
        m_widget.setUpdatesEnabled(true);
        m_widget.repaint();
        m_widget.setUpdatesEnabled(false);
    }

    QWidget &m_widget;
    QTimer m_minuterie;
};

// The transfers' view of the program's windows. The progress bar is drawn every
// IntervalleDessin rather than at every step.
class THoteFenetres : public THoteTransfert
{
public:
    THoteFenetres(TFichePrincipale &fiche, TBarreProgression &progression)
        : m_fiche(fiche), m_progression(progression), m_dessinProgression(progression)
    {
    }

    TLignesJournal &Journal() override { return m_fiche.LignesJournal(); }

    // A command over several items runs under the progress window, its bar moved
    // item by item; a command over one under the wait window. Showing the progress
    // window clears ArretDemande; its stop button sets it.
    void CommandeCommencee(TCommandeTransfert commande, int elements) override
    {
        m_barreSuivie = CommandeSurPlusieursElements(commande);
        if (!m_barreSuivie)
            return FichePatientez->Montrer();
        m_progression.setValue(0);
        m_progression.setMaximum(elements);
        m_progression.DebuterSuivi();
        FicheEnCours->Montrer();
    }
    void ElementCommence(int) override
    {
        if (m_barreSuivie)
            m_progression.setValue(m_progression.value() + 1);
    }
    void CommandeTerminee(TCommandeTransfert commande) override
    {
        if (ProgressionRemiseAZero(commande)) {
            m_progression.ArreterSuivi();
            m_progression.setValue(0);
        }
        if (m_barreSuivie)
            FicheEnCours->Fermer();
        else
            FichePatientez->Fermer();
    }

    TIdentifiantIACA IdentifiantIACA(const TUtilisateur &utilisateur) override
    {
        return m_fiche.RechercherIACA_ID(const_cast<PUtilisateur>(&utilisateur));
    }

    TAttributionsDossiers &Attributions() override { return m_fiche.AttributionsDossiers(); }

    THistorique *Historique() override { return &m_fiche.Historique(); }

    bool ArretDemande() override { return ::ArretDemande; }

    void NonCopie(const QString &element, const TNonCopie &entree) override { Enregistrer(element, entree); }
    // A check's entries, under their item marked as checked: the register then
    // tells them apart from what a copy did not copy.
    void NonCopiePrevue(const QString &element, const TNonCopie &entree) override
    {
        Enregistrer(ElementVerifie(element), entree);
    }
    void Difference(const QString &element, const TNonCopie &entree) override
    {
        Enregistrer(ElementCompare(element), entree);
    }

private:
    void Enregistrer(const QString &element, const TNonCopie &entree)
    {
        TRegistreNonCopies &registre = m_fiche.NonCopies();
        registre.DebuterElement(element);
        registre.Ajouter({entree.Chemin, TexteGenre(entree.Genre), entree.Raison});
    }

    TFichePrincipale &m_fiche;
    TBarreProgression &m_progression;
    TDessinEspace m_dessinProgression;
    bool m_barreSuivie = false; // the running command moves the progress bar item by item
};

template <typename T>
T *Donnees(const QTreeWidgetItem *noeud)
{
    return static_cast<T *>(DonneesNoeud(noeud));
}

// The items a command takes below a node of the tree, from the base the tree shows:
// a user alone; a class's; every class's of a primary group; the whole base's on
// the root.
TElementsTransfert ElementsNoeud(const QTreeWidgetItem *noeud, TContenuCommande contenu)
{
    const TBaseComptes *base = BaseArbre(NoeudRacine);
    if (!noeud || !base)
        return {};
    switch (NiveauNoeud(noeud)) {
    case 3:
        return ElementsUtilisateur(Donnees<TUtilisateur>(noeud), contenu);
    case 2:
        return ElementsClasse(*base, Donnees<TGroupeSecondaire>(noeud), contenu);
    case 1:
        return ElementsGroupePrimaire(*base, Donnees<TGroupePrimaire>(noeud), contenu);
    default:
        return ElementsBase(*base, contenu);
    }
}

} // namespace

void TFichePrincipale::PopupVerifierClick()
{
    VerifierAvantCopie();
}

void TFichePrincipale::VerifierAvantCopie()
{
    const QTreeWidgetItem *noeud = Arbre->currentItem();
    LancerTransfert(TCommandeTransfert::Verification,
                    ElementsNoeud(noeud ? noeud : NoeudRacine, TContenuCommande::Verification));
}

void TFichePrincipale::PopupComparerClick()
{
    const QTreeWidgetItem *noeud = Arbre->currentItem();
    if (NiveauNoeud(noeud) > 0)
        LancerTransfert(TCommandeTransfert::Comparaison, ElementsNoeud(noeud, TContenuCommande::Verification));
}

namespace {

// Whether the administrator confirms a copy of the whole school; Escape says no.
bool CopieDeToutConfirmee(const QString &question)
{
    enum { Oui, Non };
    return MessageQuestion(QStringLiteral("Confirmation"), question, {QStringLiteral("Oui"), QStringLiteral("Non")},
                           Non) == Oui;
}

int NombreDeClasses(const TBaseComptes &base)
{
    int classes = 0;
    for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires)
        classes += int(primaire.Classes.size());
    return classes;
}

} // namespace

void TFichePrincipale::CopierTousUtilisateurs()
{
    const TBaseComptes *base = BaseArbre(NoeudRacine);
    const TElementsTransfert elements = base ? ElementsBase(*base, TContenuCommande::Utilisateurs) : TElementsTransfert();
    if (!elements.empty() &&
        !CopieDeToutConfirmee(QStringLiteral("Copier les données de %1 utilisateurs de %2 groupes secondaires ?")
                                  .arg(elements.size())
                                  .arg(NombreDeClasses(*base))))
        return;
    LancerTransfert(TCommandeTransfert::DonneesGroupePrimaire, elements);
}

void TFichePrincipale::CopierTousGroupes()
{
    const TBaseComptes *base = BaseArbre(NoeudRacine);
    const TElementsTransfert elements = base ? ElementsBase(*base, TContenuCommande::Partages) : TElementsTransfert();
    if (!elements.empty() &&
        !CopieDeToutConfirmee(
            QStringLiteral("Copier les données partagées de %1 groupes secondaires ?").arg(elements.size())))
        return;
    LancerTransfert(TCommandeTransfert::PartagesGroupePrimaire, elements);
}

void TFichePrincipale::PopupCopierClick()
{
    switch (NiveauNoeud(Arbre->currentItem())) {
    case 1:
        CopierGP();
        break;
    case 2:
        CopierGS();
        break;
    case 3:
        CopierUsr();
        break;
    default:
        break;
    }
}

void TFichePrincipale::Copierlesdonnesdesgroupessecondaires1Click()
{
    switch (NiveauNoeud(Arbre->currentItem())) {
    case 1:
        CopierGroupeGP();
        break;
    case 2:
        CopierGroupeGS();
        break;
    default:
        break;
    }
}

void TFichePrincipale::CopierUsr()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(3))
        LancerTransfert(TCommandeTransfert::DonneesUtilisateur, ElementsNoeud(noeud, TContenuCommande::Utilisateurs));
}

void TFichePrincipale::CopierGS()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(2))
        LancerTransfert(TCommandeTransfert::DonneesGroupeSecondaire,
                        ElementsNoeud(noeud, TContenuCommande::Utilisateurs));
}

void TFichePrincipale::CopierGP()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(1))
        LancerTransfert(TCommandeTransfert::DonneesGroupePrimaire,
                        ElementsNoeud(noeud, TContenuCommande::Utilisateurs));
}

void TFichePrincipale::CopierGroupeGP()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(1))
        LancerTransfert(TCommandeTransfert::PartagesGroupePrimaire, ElementsNoeud(noeud, TContenuCommande::Partages));
}

void TFichePrincipale::CopierGroupeGS()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(2))
        LancerTransfert(TCommandeTransfert::PartageGroupeSecondaire, ElementsNoeud(noeud, TContenuCommande::Partages));
}

// The settings as they stand when a transfer starts.
TParametresTransfert TFichePrincipale::ParametresTransfert() const
{
    return ParametresTransfertReglages();
}

// Runs a command of the engine over the items gathered from the tree; with no
// item, the error box and nothing else.
void TFichePrincipale::LancerTransfert(TCommandeTransfert commande, const TElementsTransfert &elements)
{
    if (elements.empty()) {
        MessageErreur(MessageRienATraiter(commande));
        return;
    }
    if (m_transfertEnCours || !ConfigurationPretePourTransfert())
        return;
    QString occupee;
    const TParametresTransfert parametres = ParametresTransfert();
    const QTreeWidgetItem *noeud = Arbre->currentItem();
    Historique().Decrire(QStringLiteral("Tramelo"), noeud ? noeud->text(0) : NoeudRacine->text(0),
                         TexteOptionsHistorique(parametres));
    ExecuterTransfert([&](THoteTransfert &hote) {
        occupee = ::ExecuterTransfert(hote, parametres, commande, elements).DestinationOccupee;
    });
    // Another copy (the nightly batch program, another window) fills that destination.
    if (!occupee.isEmpty())
        MessageErreur(MessageDestinationOccupee(occupee));
}

THistorique &TFichePrincipale::Historique()
{
    const QString fichier = FichierHistorique(QFileInfo(FichierConf).absolutePath());
    if (!m_historique || m_historique->Fichier() != fichier)
        m_historique = std::make_unique<THistorique>(fichier);
    return *m_historique;
}

bool TFichePrincipale::ConfigurationPretePourTransfert()
{
    if (!OngletConfiguration->DiffereDesReglages())
        return true;
    enum { AppliquerEtContinuer, ContinuerSansAppliquer, Annuler };
    const int reponse = MessageQuestion(
        QStringLiteral("Configuration non appliquée"),
        QStringLiteral("La page Configuration contient des modifications qui ne sont pas appliquées."),
        {QStringLiteral("Appliquer et continuer"), QStringLiteral("Continuer sans appliquer"),
         QStringLiteral("Annuler")},
        Annuler);
    switch (reponse) {
    case AppliquerEtContinuer:
        BtnAppliquerClick();
        return true;
    case ContinuerSansAppliquer:
        return true;
    default:
        return false;
    }
}

// The selected node when it is of that level: a node of another level carries
// another kind of record.
QTreeWidgetItem *TFichePrincipale::NoeudSelectionne(int niveau) const
{
    QTreeWidgetItem *noeud = Arbre->currentItem();
    return noeud && NiveauNoeud(noeud) == niveau ? noeud : nullptr;
}

// Runs one transfer at a time. While it runs, the commands that would free or
// change the records and nodes it walks (reload, pickers, apply) and the other
// transfers are disabled; a close asked for meanwhile is carried out at its end.
void TFichePrincipale::ExecuterTransfert(const std::function<void(THoteTransfert &)> &transfert)
{
    if (m_transfertEnCours)
        return;
    struct TFinTransfert
    {
        TFichePrincipale &fiche;
        ~TFinTransfert()
        {
            fiche.OngletJournal->Regrouper(false);
            fiche.m_transfertEnCours = false;
            fiche.ActiverCommandesHorsTransfert(true);
        }
    };
    {
        m_transfertEnCours = true;
        ActiverCommandesHorsTransfert(false);
        TFinTransfert fin{*this};
        OngletJournal->DebuterExecution();
        OngletJournal->Regrouper(true);
        THoteFenetres hote(*this, *ProgressBar);
        transfert(hote);
    }
    SignalerFinTransfert();
    if (m_fermetureDemandee) {
        m_fermetureDemandee = false;
        close();
    }
}

// The run's last line in view, no progress text left, and the window asks for
// attention: the administrator may be working in another one.
void TFichePrincipale::SignalerFinTransfert()
{
    // Where each user now stands, from the run just recorded.
    MarquerSelonHistorique();
    OngletJournal->FinirExecution();
    ProgressBar->ArreterSuivi();
    QApplication::alert(this);
}

void TFichePrincipale::ActiverCommandesHorsTransfert(bool actives)
{
    for (QAction *commande :
         {RechargerlabasedeVemraAdministrator1, PopupCopier, Copierlesdonnesdesgroupessecondaires1, PopupVerifier,
          PopupComparer, PopupCopierTousUtilisateurs, PopupCopierTousGroupes})
        commande->setEnabled(actives);
    OngletConfiguration->ActiverCommandes(actives);
    OngletJournal->PermettreEffacement(actives);
}

void TFichePrincipale::closeEvent(QCloseEvent *evenement)
{
    if (m_transfertEnCours) {
        // As the progress window's stop button: the transfer stops after its current item.
        m_fermetureDemandee = true;
        ArretDemande = true;
        evenement->ignore();
        return;
    }
    MemoriserForme();
    QMainWindow::closeEvent(evenement);
}
