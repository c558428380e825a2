/*
 * Compares settings values and derives from one value what the transfers and the export use: the
 * transfer parameters, the separator character and the five field numbers. Each function reads
 * only its argument, so it works equally on the global Reglages or on a copy being edited.
 */
#include "config/Reglages.h"

#include "source/Utils.h"

#include <tuple>

bool operator==(const TReglages &a, const TReglages &b)
{
    // std::tie bundles references to the fields and compares them in order. A field left out of
    // this list is ignored by both == and !=, so every field added to TReglages must be listed
    // here as well.
    const auto champs = [](const TReglages &r) {
        return std::tie(r.FichierBaseUtilisateurs, r.FichierSourceCSV, r.CheminSourceUtilisateurs,
                        r.CheminDestUtilisateurs, r.CheminSourceGroupes, r.CheminDestGroupes, r.IndexSeparateur,
                        r.OrdreChamps, r.IgnorerFichiersIdentiques, r.ConserverFichiersPlusRecents,
                        r.DestinationMontee, r.Travailleurs, r.ComparerContenu);
    };
    return champs(a) == champs(b);
}

// Copies the four path templates and the copy options under their transfer names. The data file
// names, separator and field order are not copied.
TParametresTransfert ParametresDeTransfert(const TReglages &reglages)
{
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = reglages.CheminSourceUtilisateurs;
    parametres.CheminDestUtilisateurs = reglages.CheminDestUtilisateurs;
    parametres.CheminSourceGroupes = reglages.CheminSourceGroupes;
    parametres.CheminDestGroupes = reglages.CheminDestGroupes;
    parametres.FichiersIdentiques = reglages.IgnorerFichiersIdentiques;
    parametres.FichiersPlusRecents = reglages.ConserverFichiersPlusRecents;
    parametres.DestinationMontee = reglages.DestinationMontee;
    parametres.Travailleurs = reglages.Travailleurs;
    parametres.ComparerContenu = reglages.ComparerContenu;
    return parametres;
}

QChar SeparateurDe(const TReglages &reglages)
{
    return CodeSeparateur(reglages.IndexSeparateur);
}

// A field that is not an integer gives 1, and an integer outside 1..NombreChampsExport gives 0.
// Examples: "abc" gives 1, "40" gives 0, "31" gives 31.
static int NumeroChamp(const QString &ordre, int position)
{
    bool entier = false;
    const int numero = ExtraireChampPointVirgule(ordre, position).toInt(&entier);
    if (!entier)
        return 1;
    return numero >= 1 && numero <= NombreChampsExport ? numero : 0;
}

TNumerosChamps NumerosChampsDe(const TReglages &reglages)
{
    TNumerosChamps numeros;
    // Positions 1 to 5 of OrdreChamps are group, last name, first name, identifier and birth date,
    // in that order.
    numeros.Groupe = NumeroChamp(reglages.OrdreChamps, 1);
    numeros.Nom = NumeroChamp(reglages.OrdreChamps, 2);
    numeros.Prenom = NumeroChamp(reglages.OrdreChamps, 3);
    numeros.IdentifiantIACA = NumeroChamp(reglages.OrdreChamps, 4);
    numeros.DateDeNaissance = NumeroChamp(reglages.OrdreChamps, 5);
    return numeros;
}
