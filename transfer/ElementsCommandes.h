#pragma once
// The items of a command, gathered from the records of the account base in its
// order (the tree's): a user, the users of a class or of a primary group, the
// classes' shared folders, or what a check covers.

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "transfer/Transferts.h"

#include <QStringList>

// What a command takes below a record.
enum class TContenuCommande {
    Utilisateurs, // the users' personal folders
    Partages,     // the classes' shared folders
    Verification, // each class's users, then its shared folder
};

TElementsTransfert ElementsUtilisateur(PUtilisateur utilisateur, TContenuCommande contenu);
TElementsTransfert ElementsClasse(const TBaseComptes &base, const TGroupeSecondaire *groupe, TContenuCommande contenu);
TElementsTransfert ElementsGroupePrimaire(const TBaseComptes &base, const TGroupePrimaire *groupe,
                                          TContenuCommande contenu);
TElementsTransfert ElementsBase(const TBaseComptes &base, TContenuCommande contenu);

// Records named by their names: primary groups and classes by name, users by
// their identifier (all compared exactly). None at all: the whole base.
struct TSelectionComptes
{
    QStringList GroupesPrimaires;
    QStringList GroupesSecondaires;
    QStringList Utilisateurs;
    bool Vide() const { return GroupesPrimaires.isEmpty() && GroupesSecondaires.isEmpty() && Utilisateurs.isEmpty(); }
};

// The items below every selected record, in the base's order, each once. The names
// that match no record are added to introuvables, when given.
TElementsTransfert ElementsSelection(const TBaseComptes &base, const TSelectionComptes &selection,
                                     TContenuCommande contenu, QStringList *introuvables = nullptr);
