#pragma once
// The Vemra Administrator user base: the reader that turns it into records and
// nodes of the account tree, and the tree's counts and release.
//
// The tree has four levels: the root, primary groups, secondary groups (classes)
// and users. Every node below the root carries its record (accounts/NoeudsArbre.h)
// and owns it until LibererArbre frees the records before a reload.

#include "accounts/TypesAppli.h"

#include <QByteArray>
#include <QColor>
#include <QLatin1StringView>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TXmlParser;

// Reads the user base at chemin and builds its groups and users under racine,
// then sorts the children of every node by text (French linguistic order) and expands racine
// by one level. Sets NbUtilisateurs to the number of complete users and returns
// it. Raises nothing and shows nothing: a missing, unreadable or malformed file
// leaves whatever was read before the problem.
int LireBaseUtilisateurs(const QString &chemin, QTreeWidget *arbre, QTreeWidgetItem *racine);
// The same reading over a user base's content already in memory.
int LireBaseUtilisateursDepuis(const QByteArray &contenu, QTreeWidget *arbre, QTreeWidgetItem *racine);

// The nested readers. Each takes parts from the shared scanner up to and including
// its own element's end tag, or up to the end of the document.
void LireGroupePrimaire(TXmlParser &scanner, PGroupePrimaire groupe, QTreeWidgetItem *noeud);
void LireGroupesSecondaires(TXmlParser &scanner, QTreeWidgetItem *noeudGroupePrimaire);
void LireGroupeSecondaire(TXmlParser &scanner, PGroupeSecondaire groupe, QTreeWidgetItem *noeud);
void LireUtilisateurs(TXmlParser &scanner, QTreeWidgetItem *noeudGroupeSecondaire);
// Reads a user's fields up to its end tag, where the user counts in NbUtilisateurs
// if its identifier is not empty. False when the document ended first.
bool LireUtilisateur(TXmlParser &scanner, PUtilisateur utilisateur);
// Passes over the rest of a section: parts up to the first end tag named nom.
void SauterSection(TXmlParser &scanner, QLatin1StringView nom);

// False when the title holds "Mme", "Mle" or "Mrs" (ASCII letters in any case).
bool TitreMasculin(const TTexteFixe<10> &titre);
// Image of a user's node from its record's title: 1 a man, 2 a woman.
void ImageUtilisateur(QTreeWidgetItem *noeud);
// Text of a user's node: "Titre Nom Prenom (Identifiant)" without blanks or
// control characters at either end.
QString TexteUtilisateur(const TUtilisateur &utilisateur);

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

// Frees every record under the root and sets the data of the root and of the
// group nodes to null. Deletes no node: the caller deletes the root's children
// right after. Each does nothing when given no node.
void LibererArbre(QTreeWidgetItem *racine);
void LibererGroupePrimaire(QTreeWidgetItem *noeud);
void LibererGroupeSecondaire(QTreeWidgetItem *noeud);
