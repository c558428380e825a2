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
