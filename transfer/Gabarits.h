#pragma once
// Path templates: a template of the settings becomes a folder path by replacing
// its placeholders ("%SECONDARY_GROUP%", "%USER_ID%", ...) with the names of a
// user or of a secondary group. Each of the four templates honours its own
// placeholders, in its own order.

#include "accounts/TypesAppli.h"

#include <QString>
#include <QStringList>

#include <vector>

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

// Why an expansion was refused.
enum class TMotifRefus {
    Nom,            // a value, or a path component holding a value, cannot name a folder
    CheminNonAbsolu // the expanded folder is not an absolute path on this system
};

// Outcome of an expansion: the folder path, or what was refused.
struct TCheminGabarit
{
    QString Chemin;        // ends with the platform's separator; empty when refused
    bool Refuse = false;
    TMotifRefus Motif = TMotifRefus::Nom; // when refused
    // When refused: the value as it stands in the record, the path component as
    // expanded, or the whole expanded path.
    QString ValeurRefusee;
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

// A path component that names no folder of its own: empty, "." or "..".
bool ComposantInterdit(const QString &composant);

// Whether a path, written with the platform's separators, is absolute on this
// system: from a drive ("E:\") or a share ("\\serveur\partage") on Windows; from
// a single "/" elsewhere ("//serveur/partage" is a share written for Windows).
bool EstCheminAbsolu(const QString &chemin);

// Expands a template:
// 1. both "\" and "/" become the platform's separator, and one is appended when the
//    text does not already end with one;
// 2. the template's placeholders are replaced in its order, each found without
//    regard to letter case, every occurrence from left to right, the inserted value
//    not searched again by the same placeholder; an empty value removes it;
// 3. placeholders the template does not honour stay as they are.
// Refused, in this order:
// - at the first value to insert that ValeurInterditeDansChemin refuses (a
//   placeholder absent from the text inserts nothing and refuses nothing);
// - at the first path component, from the left, that holds text from a placeholder
//   (or the place of a placeholder replaced by an empty value) and that
//   ComposantInterdit refuses, whichever replacements built it;
// - when the result is not an absolute path (EstCheminAbsolu).
TCheminGabarit DevelopperGabarit(const QString &gabarit, TGabarit sorte, const TValeursGabarit &valeurs);

// What a template gives whatever values go into it, found once before any item.
struct TExamenGabarit
{
    // Its written part (the text before its first placeholder, or all of it, with the
    // platform's separators) is not an absolute path: no value makes it one.
    bool NonAbsolu = false;
    // The folder of an absolute written part: the written part up to its last separator.
    QString DossierEcrit;
    // Each "%NAME%" (letters, digits, "_") that is none of the placeholders this kind
    // of template takes, as written, once, in the order met: a typo, or a
    // placeholder of the other kind. The expansion would leave it as it stands.
    QStringList VariablesInconnues;
};
TExamenGabarit ExaminerGabarit(const QString &gabarit, TGabarit sorte);

// A template of the settings with the kind it is expanded as.
struct TGabaritUtilise
{
    QString Texte;
    TGabarit Sorte;
};

// The journal lines of a command's templates, each looked at once before any item.
struct TControleGabarits
{
    // One line per template whose written part is not absolute, one per unknown
    // placeholder of a template, one per destination not on a mounted share when
    // one is required: no item can run.
    QStringList Erreurs;
    // For a check: the written folder of a destination template that does not exist
    // (the copy would create it there, on the local disk when a share is not mounted).
    QStringList Avertissements;
    // The written folders of the destination templates whose written part is absolute.
    QStringList DossiersDestination;
};
// destinationMontee: each destination template's written folder (or its nearest
// existing parent) must lie on a mounted share, not on the root folder's file
// system (on Windows: on a drive that answers); otherwise one error per template.
TControleGabarits ControlerGabarits(const std::vector<TGabaritUtilise> &gabarits, bool destinationMontee = false);

// The folder itself, or its nearest parent that exists.
QString DossierExistant(const QString &dossier);
