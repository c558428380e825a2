#pragma once
// The account tree: the user base's records shown as nodes with their pictures,
// the tree's counts and its release.
//
// The tree has four levels: the root, primary groups, secondary groups (classes)
// and users. Every node below the root carries its record (shell/NoeudsArbre.h);
// the root keeps the base that owns those records until LibererArbre frees it.

#include "accounts/API_GestionUtilisateursVemraAdm.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Root "Utilisateurs" of the main window's account tree.
extern QTreeWidgetItem *NoeudRacine;

// Reads the user base at chemin (LireBaseComptes) and shows its groups and users
// under racine, in the base's order, then expands racine by one level. Returns
// NbUtilisateurs. Raises nothing and shows nothing: erreur, when given, receives
// why the base could not be read to its end (empty when it was read whole).
int LireBaseUtilisateurs(const QString &chemin, QTreeWidget *arbre, QTreeWidgetItem *racine,
                         QString *erreur = nullptr);
// The same reading over a user base's content already in memory.
int LireBaseUtilisateursDepuis(const QByteArray &contenu, QTreeWidget *arbre, QTreeWidgetItem *racine);
// Shows a base under racine, which keeps it (added to the base it may keep already).
void RemplirArbre(TBaseComptes base, QTreeWidget *arbre, QTreeWidgetItem *racine);

// The base whose records the tree under racine shows; null when there is none.
const TBaseComptes *BaseArbre(const QTreeWidgetItem *racine);

// The user nodes under the root, in the tree's order: level 3, below primary and
// secondary groups.
std::vector<QTreeWidgetItem *> NoeudsUtilisateurs(QTreeWidgetItem *racine);

// Image of a user's node from its record's title: 1 a man, 2 a woman.
void ImageUtilisateur(QTreeWidgetItem *noeud);

// Users whose identifier (UserId, compared exactly) is carried by more than one user
// node under racine are shown apart: this foreground colour on their node and the
// tooltip TexteIdentifiantEnDouble (and RoleIdentifiantEnDouble), so that an administrator sees them before
// copying. Returns how many nodes were marked; texts and counts are unchanged.
inline const QColor CouleurIdentifiantEnDouble{176, 0, 0};
inline const QString TexteIdentifiantEnDouble = QStringLiteral("Identifiant en double");
// Role under which a marked node says so (true), for whoever marks it further.
constexpr int RoleIdentifiantEnDouble = Qt::UserRole + 3;
int MarquerIdentifiantsEnDouble(QTreeWidgetItem *racine);

// Number of children of a node (0 for none or for no node).
int NbEnfants(const QTreeWidgetItem *noeud);
// Sum of NbEnfants over the node's children.
int NbPetitsEnfants(const QTreeWidgetItem *noeud);

// Frees the base the root keeps, with every record of its nodes, and sets the data
// of every node to null. Deletes no node: the caller deletes the root's children
// right after. Does nothing when given no node.
void LibererArbre(QTreeWidgetItem *racine);
