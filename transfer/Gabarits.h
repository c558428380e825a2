#pragma once
// Path templates: a template of the settings becomes a folder path by replacing
// its placeholders ("%SECONDARY_GROUP%", "%USER_ID%", ...) with the names of a
// user or of a secondary group. Each of the four templates honours its own
// placeholders, in its own order.

#include "accounts/TypesAppli.h"

#include <QString>

// Which template is expanded; it decides which placeholders are replaced.
enum class TGabarit {
    SourceUtilisateurs, // CheminSourceUtilisateurs
    DestUtilisateurs,   // CheminDestUtilisateurs
    SourceGroupes,      // CheminSourceGroupes
    DestGroupes,        // CheminDestGroupes
};

// The values that can replace a placeholder, already widened to Unicode.
struct TValeursGabarit
{
    QString IdentifiantIACA;  // %IACA_USER_ID%
    QString Identifiant;      // %USER_ID%
    QString Nom;              // %USER_LAST_NAME% and %USER_NAME%
    QString Prenom;           // %USER_FIRST_NAME%
    QString GroupeSecondaire; // %SECONDARY_GROUP%
    QString GroupePrimaire;   // %PRIMARY_GROUP%
};

// The values of a user (its groups through its links; a missing link gives empty
// names) with the IACA identifier found for it.
TValeursGabarit ValeursUtilisateur(const TUtilisateur &utilisateur, const QString &identifiantIACA);
// The values of a secondary group and of its primary group.
TValeursGabarit ValeursGroupe(const TGroupeSecondaire &groupe);

// Outcome of an expansion: the folder path, or the value that was refused.
struct TCheminGabarit
{
    QString Chemin;        // ends with the platform's separator; empty when refused
    bool Refuse = false;   // a value would have left the folder the template names
    QString ValeurRefusee; // that value, as it stands in the record
    // Index in Chemin of the first character that came from a placeholder: what
    // lies before it is the template's own text, written by the administrator.
    // Chemin's size when no placeholder was replaced.
    qsizetype DebutVariable = 0;
};

// The journal's error line for a refused expansion.
QString LigneRefus(const TCheminGabarit &chemin);

// A value that cannot go into a path: it holds "\" or "/" (it would open further
// folder levels) or it is "." or ".." (it would name the folder itself or its parent).
bool ValeurInterditeDansChemin(const QString &valeur);

// Expands a template:
// 1. both "\" and "/" become the platform's separator, and one is appended when the
//    text does not already end with one;
// 2. the template's placeholders are replaced in its order, each found without
//    regard to letter case, every occurrence from left to right, the inserted value
//    not searched again by the same placeholder; an empty value removes it;
// 3. placeholders the template does not honour stay as they are.
// The expansion stops at the first value to insert that ValeurInterditeDansChemin
// refuses; a placeholder absent from the text inserts nothing and refuses nothing.
TCheminGabarit DevelopperGabarit(const QString &gabarit, TGabarit sorte, const TValeursGabarit &valeurs);
