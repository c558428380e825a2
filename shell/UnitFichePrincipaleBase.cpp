// The main window's account base: loading the user base into the tree.

#include "shell/UnitFichePrincipale.h"

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/ArbreBaseUtilisateurs.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

// Frees the base the tree shows, with its records, and deletes the root's children; the root stays.
static void ViderArbre(QTreeWidgetItem *racine)
{
    if (racine) {
        LibererArbre(racine);
        qDeleteAll(racine->takeChildren());
    }
}

void TFichePrincipale::ViderArbreAvantDestruction()
{
    QTreeWidgetItem *racine = Arbre->topLevelItem(0);
    ViderArbre(racine);
    if (NoeudRacine == racine)
        NoeudRacine = nullptr;
}

void TFichePrincipale::ChargerBaseVemraAdm()
{
    // The search's results and the nodes it folded go with the nodes: once the
    // search is emptied, the new tree shows as just loaded.
    m_resultats.clear();
    if (m_rechercheActive)
        m_depliesAvantRecherche = {NoeudRacine};
    ViderArbre(NoeudRacine);
    // Without a base file the tree is empty: the title shows 0 users, not the
    // count of the base that was loaded before.
    NbUtilisateurs = 0;
    if (QFileInfo(FichierBaseUtilisateurs).isFile()) {
        QString erreur;
        LireBaseUtilisateurs(FichierBaseUtilisateurs, Arbre, NoeudRacine, &erreur);
        // Two accounts with one identifier would share their destination folders.
        MarquerIdentifiantsEnDouble(NoeudRacine);
        // Never half a school in silence.
        if (!erreur.isEmpty())
            MessageErreur(TexteBaseIncomplete(FichierBaseUtilisateurs, erreur));
    }
    MettreAJourMarques();
    TitreAppli();
    PlanifierBilanExport(true);
}
