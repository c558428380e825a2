// The main window's settings page, its two file pickers and its apply button, and
// the IACA export in MCSV with the identifier lookup over it: the window's
// commands, carried out by the pages.

#include "shell/UnitFichePrincipale.h"

#include "config/Variables.h"
#include "shell/PageConfiguration.h"
#include "shell/PanneauExportIACA.h"

void TFichePrincipale::RemplirPageConfiguration()
{
    OngletConfiguration->Remplir();
}

void TFichePrincipale::BtnFichierClick()
{
    if (OngletConfiguration->ChoisirExportIACA())
        ChargerBaseCSV();
}

void TFichePrincipale::BtnBaseVemraClick()
{
    if (OngletConfiguration->ChoisirBaseVemra())
        ChargerBaseVemraAdm();
}

void TFichePrincipale::BtnAppliquerClick()
{
    OngletConfiguration->Appliquer();
    // The separator applied changes what the lookup finds.
    MettreAJourMarques();
}

void TFichePrincipale::ChargerBaseCSV()
{
    OngletFichierCSV->Charger(FichierSourceCSV);
    MettreAJourMarques();
}

QStringList TFichePrincipale::LignesCSV() const
{
    return OngletFichierCSV->Lignes();
}

QString TFichePrincipale::GetIACA_ID(PUtilisateur utilisateur) const
{
    return RechercherIACA_ID(utilisateur).Identifiant;
}

TIdentifiantIACA TFichePrincipale::RechercherIACA_ID(PUtilisateur utilisateur) const
{
    if (!utilisateur)
        return TIdentifiantIACA();
    // The pane, the separator and the lists may change between two calls (edits
    // made while a transfer lets messages through): each call sees them as they are.
    return OngletFichierCSV->Rechercher(*utilisateur, CarSeparateur, OngletConfiguration->NumerosChamps());
}
