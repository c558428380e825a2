#pragma once
// A generated school in memory: its primary groups, classes and users, from which
// the user base, the IACA export and the IACA storage tree are all written, so
// that the three agree.

#include <QString>
#include <QStringList>

#include <vector>

struct TOptionsEcole {
    quint64 Graine = 1;
    int NbGroupesPrimaires = 2;
    int NbClasses = 8;
    int NbUtilisateurs = 120;
    int PourcentAbsents = 3;   // share of the users left out of the IACA export
};

struct TClasse {
    QString Nom;               // "6A", "CE1B", ...: unique in the school
    int GroupePrimaire = 0;    // index in TEcole::GroupesPrimaires
};

struct TUtilisateurEcole {
    QString Identifiant;       // Vemra account (UserId), unique, ASCII
    QString Titre;             // "M." or "Mme"
    QString Nom;
    QString Prenom;            // one word in the user base
    QString PrenomExport;      // the export's first name: Prenom, sometimes followed by a second one
    QString NomExport;         // the export's last name: capitals when the name is plain ASCII
    QString DateNaissance;     // dd/MM/yyyy, written alike in the base and the export
    QString IdentifiantIACA;   // number naming the user's IACA folder
    QString Sexe;              // "M" or "F", the export's fourth field
    int Classe = 0;            // index in TEcole::Classes
    bool DansExport = true;
};

struct TEcole {
    QStringList GroupesPrimaires;
    std::vector<TClasse> Classes;
    std::vector<TUtilisateurEcole> Utilisateurs;
};

// Builds the school; the same options give the same school. Throws ErreurTramelo
// on options that cannot make one.
TEcole ConstruireEcole(const TOptionsEcole &options);
