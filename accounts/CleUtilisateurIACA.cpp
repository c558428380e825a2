/*
 * Builds the text key that compares a user record with the IACA export, and tallies over a list of
 * users the status that each key's lookup in the export index gives.
 */
#include "accounts/CleUtilisateurIACA.h"

TCleUtilisateurIACA CleUtilisateur(const TUtilisateur &utilisateur)
{
    TCleUtilisateurIACA cle;
    if (utilisateur.P_GroupeSecondaire)
        cle.Groupe = utilisateur.P_GroupeSecondaire->Nom.Texte();
    cle.Nom = utilisateur.Nom.Texte();
    cle.Prenom = utilisateur.Prenom.Texte();
    cle.DateDeNaissance = utilisateur.ID_DateDeNaissance.Texte();
    return cle;
}

TBilanExport BilanExport(const TIndexExportIACA &index, const std::vector<PUtilisateur> &utilisateurs)
{
    TBilanExport bilan;
    for (const PUtilisateur utilisateur : utilisateurs)
        if (utilisateur)
            bilan.Compter(StatutIACA(index.Chercher(CleUtilisateur(*utilisateur))));
    return bilan;
}
