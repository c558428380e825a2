// The main window's transfer commands: they pick the selected node, keep other
// commands away while they run, and hand the work to transfer/.

#include "shell/UnitFichePrincipale.h"

#include "accounts/NoeudsArbre.h"
#include "accounts/TypesAppli.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/BarreProgression.h"
#include "shell/PageConfiguration.h"
#include "shell/PanneauJournal.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "transfer/Transferts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QTreeWidget>

namespace {

// The transfers' view of the program's windows.
class THoteFenetres : public THoteTransfert
{
public:
    THoteFenetres(TFichePrincipale &fiche, TBarreProgression &progression) : m_fiche(fiche), m_progression(progression)
    {
    }

    TLignesJournal &Journal() override { return m_fiche.LignesJournal(); }

    void DemarrerProgression(int maximum) override
    {
        m_progression.setValue(0);
        m_progression.setMaximum(maximum);
        m_progression.DebuterSuivi();
        m_progression.repaint();
    }
    void AvancerProgression() override
    {
        m_progression.setValue(m_progression.value() + 1);
        m_progression.repaint();
    }
    void RemettreProgressionAZero() override
    {
        m_progression.ArreterSuivi();
        m_progression.setValue(0);
        m_progression.repaint();
    }

    // Showing the progress window clears ArretDemande; its stop button sets it.
    void MontrerEnCours() override { FicheEnCours->Montrer(); }
    void FermerEnCours() override { FicheEnCours->Fermer(); }
    void MontrerPatientez() override { FichePatientez->Montrer(); }
    void FermerPatientez() override { FichePatientez->Fermer(); }

    TIdentifiantIACA IdentifiantIACA(const TUtilisateur &utilisateur) override
    {
        return m_fiche.RechercherIACA_ID(const_cast<PUtilisateur>(&utilisateur));
    }

    TAttributionsDossiers &Attributions() override { return m_fiche.AttributionsDossiers(); }

    bool ArretDemande() override { return ::ArretDemande; }

    void NonCopie(const QString &element, const TNonCopie &entree) override { Enregistrer(element, entree); }
    // A check's entries, under their item marked as checked: the register then
    // tells them apart from what a copy did not copy.
    void NonCopiePrevue(const QString &element, const TNonCopie &entree) override
    {
        Enregistrer(element + QStringLiteral(" (vérification avant la copie : ne sera pas copié)"), entree);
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
};

template <typename T>
T *Donnees(const QTreeWidgetItem *noeud)
{
    return static_cast<T *>(DonneesNoeud(noeud));
}

// The records carried by the children of a node, in tree order.
template <typename T>
std::vector<T *> RecordsEnfants(const QTreeWidgetItem *noeud)
{
    std::vector<T *> records;
    for (int i = 0; i < noeud->childCount(); ++i)
        records.push_back(Donnees<T>(noeud->child(i)));
    return records;
}

// The users of every secondary group of a primary group node, in tree order.
std::vector<PUtilisateur> UtilisateursPetitsEnfants(const QTreeWidgetItem *groupePrimaire)
{
    std::vector<PUtilisateur> utilisateurs;
    for (int i = 0; i < groupePrimaire->childCount(); ++i)
        for (PUtilisateur utilisateur : RecordsEnfants<TUtilisateur>(groupePrimaire->child(i)))
            utilisateurs.push_back(utilisateur);
    return utilisateurs;
}

// What a check covers below a node, in tree order: a user alone; a class's users,
// then its shared folder; every class of a primary group, of every primary group on
// the root.
void AjouterElementsAVerifier(const QTreeWidgetItem *noeud, TElementsTransfert &elements)
{
    if (!noeud)
        return;
    switch (NiveauNoeud(noeud)) {
    case 3:
        elements.push_back(TElementTransfert{Donnees<TUtilisateur>(noeud), nullptr});
        return;
    case 2:
        for (int i = 0; i < noeud->childCount(); ++i)
            AjouterElementsAVerifier(noeud->child(i), elements);
        elements.push_back(TElementTransfert{nullptr, Donnees<TGroupeSecondaire>(noeud)});
        return;
    default:
        for (int i = 0; i < noeud->childCount(); ++i)
            AjouterElementsAVerifier(noeud->child(i), elements);
        return;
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
    TElementsTransfert elements;
    AjouterElementsAVerifier(noeud ? noeud : NoeudRacine, elements);
    LancerTransfert(TCommandeTransfert::Verification, elements);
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
        LancerTransfert(TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({Donnees<TUtilisateur>(noeud)}));
}

void TFichePrincipale::CopierGS()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(2))
        LancerTransfert(TCommandeTransfert::DonneesGroupeSecondaire,
                        ElementsUtilisateurs(RecordsEnfants<TUtilisateur>(noeud)));
}

void TFichePrincipale::CopierGP()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(1))
        LancerTransfert(TCommandeTransfert::DonneesGroupePrimaire, ElementsUtilisateurs(UtilisateursPetitsEnfants(noeud)));
}

void TFichePrincipale::CopierGroupeGP()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(1))
        LancerTransfert(TCommandeTransfert::PartagesGroupePrimaire,
                        ElementsGroupes(RecordsEnfants<TGroupeSecondaire>(noeud)));
}

void TFichePrincipale::CopierGroupeGS()
{
    if (const QTreeWidgetItem *noeud = NoeudSelectionne(2))
        LancerTransfert(TCommandeTransfert::PartageGroupeSecondaire, ElementsGroupes({Donnees<TGroupeSecondaire>(noeud)}));
}

// The settings as they stand when a transfer starts.
TParametresTransfert TFichePrincipale::ParametresTransfert() const
{
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = CheminSourceUtilisateurs;
    parametres.CheminDestUtilisateurs = CheminDestUtilisateurs;
    parametres.CheminSourceGroupes = CheminSourceGroupes;
    parametres.CheminDestGroupes = CheminDestGroupes;
    parametres.FichiersIdentiques = IgnorerFichiersIdentiques;
    parametres.FichiersPlusRecents = ConserverFichiersPlusRecents;
    return parametres;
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
    ExecuterTransfert([&](THoteTransfert &hote) { ::ExecuterTransfert(hote, ParametresTransfert(), commande, elements); });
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
            fiche.m_transfertEnCours = false;
            fiche.ActiverCommandesHorsTransfert(true);
        }
    };
    {
        m_transfertEnCours = true;
        ActiverCommandesHorsTransfert(false);
        TFinTransfert fin{*this};
        OngletJournal->DebuterExecution();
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
    OngletJournal->FinirExecution();
    ProgressBar->ArreterSuivi();
    QApplication::alert(this);
}

void TFichePrincipale::ActiverCommandesHorsTransfert(bool actives)
{
    for (QAction *commande :
         {RechargerlabasedeVemraAdministrator1, PopupCopier, Copierlesdonnesdesgroupessecondaires1, PopupVerifier})
        commande->setEnabled(actives);
    OngletConfiguration->ActiverCommandes(actives);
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
