// The main window's account base: loading the user base into the tree.

#include "shell/UnitFichePrincipale.h"

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "config/Variables.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

void TFichePrincipale::ChargerBaseVemraAdm()
{
    if (NoeudRacine->childCount() > 0) {
        LibererArbre(NoeudRacine);
        qDeleteAll(NoeudRacine->takeChildren());
    }
    // Without a base file the tree is empty: the title shows 0 users, not the
    // count of the base that was loaded before.
    NbUtilisateurs = 0;
    if (QFileInfo(FichierBaseUtilisateurs).isFile())
        LireBaseUtilisateurs(FichierBaseUtilisateurs, Arbre, NoeudRacine);
    TitreAppli();
}
