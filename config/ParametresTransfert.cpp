#include "config/ParametresTransfert.h"

#include "config/Variables.h"
#include "source/Utils.h"

TParametresTransfert ParametresTransfertReglages()
{
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = CheminSourceUtilisateurs;
    parametres.CheminDestUtilisateurs = CheminDestUtilisateurs;
    parametres.CheminSourceGroupes = CheminSourceGroupes;
    parametres.CheminDestGroupes = CheminDestGroupes;
    parametres.FichiersIdentiques = IgnorerFichiersIdentiques;
    parametres.FichiersPlusRecents = ConserverFichiersPlusRecents;
    parametres.DestinationMontee = DestinationMontee;
    parametres.Travailleurs = CopiesSimultanees;
    return parametres;
}

QChar SeparateurReglages()
{
    return CodeSeparateur(IndexSeparateur);
}

static int NumeroChamp(int position)
{
    bool entier = false;
    const int numero = ExtraireChampPointVirgule(OrdreChamps, position).toInt(&entier);
    if (!entier)
        return 1;
    return numero >= 1 && numero <= NombreChampsExport ? numero : 0;
}

TNumerosChamps NumerosChampsReglages()
{
    TNumerosChamps numeros;
    numeros.Groupe = NumeroChamp(1);
    numeros.Nom = NumeroChamp(2);
    numeros.Prenom = NumeroChamp(3);
    numeros.IdentifiantIACA = NumeroChamp(4);
    numeros.DateDeNaissance = NumeroChamp(5);
    return numeros;
}
