// The main window's transfer commands: they pick the selected node, keep other
// commands away while they run, and hand the work to transfer/.

#include "shell/UnitFichePrincipale.h"

#include "accounts/NoeudsArbre.h"
#include "accounts/TypesAppli.h"
#include "config/Variables.h"
#include "shell/BarreProgression.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "transfer/Transferts.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The transfers' view of the program's windows.
class TFenetresProgramme : public TFenetresTransfert
{
public:
    explicit TFenetresProgramme(TFichePrincipale &fiche) : m_fiche(fiche) {}

    TLignesJournal &Journal() override { return m_fiche.LignesJournal(); }

    void DemarrerProgression(int maximum) override
    {
        m_fiche.ProgressBar->setValue(0);
        m_fiche.ProgressBar->setMaximum(maximum);
        m_fiche.ProgressBar->repaint();
    }
    void AvancerProgression() override
    {
        m_fiche.ProgressBar->setValue(m_fiche.ProgressBar->value() + 1);
        m_fiche.ProgressBar->repaint();
    }
    void RemettreProgressionAZero() override
    {
        m_fiche.ProgressBar->setValue(0);
        m_fiche.ProgressBar->repaint();
    }

    void MontrerEnCours() override { FicheEnCours->Montrer(); }
    void FermerEnCours() override { FicheEnCours->Fermer(); }
    void MontrerPatientez() override { FichePatientez->Montrer(); }
    void FermerPatientez() override { FichePatientez->Fermer(); }

    QString IdentifiantIACA(PUtilisateur utilisateur) override { return m_fiche.GetIACA_ID(utilisateur); }

private:
    TFichePrincipale &m_fiche;
};

template <typename T>
T *Donnees(QTreeWidgetItem *noeud)
{
    return static_cast<T *>(DonneesNoeud(noeud));
}

} // namespace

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
    if (QTreeWidgetItem *noeud = NoeudSelectionne(3))
        ExecuterTransfert([noeud](TFenetresTransfert &f) { CopierDonneesUtilisateur(f, Donnees<TUtilisateur>(noeud)); });
}

void TFichePrincipale::CopierGS()
{
    if (QTreeWidgetItem *noeud = NoeudSelectionne(2))
        ExecuterTransfert([noeud](TFenetresTransfert &f) { CopierDonneesGroupeSecondaire(f, noeud); });
}

void TFichePrincipale::CopierGP()
{
    if (QTreeWidgetItem *noeud = NoeudSelectionne(1))
        ExecuterTransfert([noeud](TFenetresTransfert &f) { CopierDonneesGroupePrimaire(f, noeud); });
}

void TFichePrincipale::CopierGroupeGP()
{
    if (QTreeWidgetItem *noeud = NoeudSelectionne(1))
        ExecuterTransfert([noeud](TFenetresTransfert &f) { CopierPartagesGroupePrimaire(f, noeud); });
}

void TFichePrincipale::CopierGroupeGS()
{
    if (QTreeWidgetItem *noeud = NoeudSelectionne(2))
        ExecuterTransfert(
            [noeud](TFenetresTransfert &f) { CopierPartageGroupeSecondaire(f, Donnees<TGroupeSecondaire>(noeud)); });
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
void TFichePrincipale::ExecuterTransfert(const std::function<void(TFenetresTransfert &)> &transfert)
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
        TFenetresProgramme fenetres(*this);
        transfert(fenetres);
    }
    if (m_fermetureDemandee) {
        m_fermetureDemandee = false;
        close();
    }
}

void TFichePrincipale::ActiverCommandesHorsTransfert(bool actives)
{
    for (QAction *commande : {RechargerlabasedeVemraAdministrator1, PopupCopier, Copierlesdonnesdesgroupessecondaires1})
        commande->setEnabled(actives);
    for (QPushButton *bouton : {BtnFichier, BtnBaseVemra, BtnAppliquer})
        bouton->setEnabled(actives);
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
    QMainWindow::closeEvent(evenement);
}
