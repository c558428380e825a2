#pragma once
// The account tree as the tests read it back: drawn as text, and checked against
// what holds of every tree the account base reader builds.

#include "accounts/NoeudsArbre.h"

#include <QString>

class QTreeWidgetItem;

namespace Support {

// The tree below the root, one node a line, indented by level; users end with
// their image index.
QString Dessin(const QTreeWidgetItem *noeud, int niveau = 0);

// The record a node carries, as its type.
template <typename T>
T *Enregistrement(const QTreeWidgetItem *noeud)
{
    return static_cast<T *>(DonneesNoeud(noeud));
}

// What holds of every tree the reader builds: each node carries a record linked to
// its parent's record, groups show the folder, a group's name is its node's text
// cut to 100 characters, a user's node text is made from its record, and only the
// root is expanded. Fails the running test otherwise.
void VerifierStructure(const QTreeWidgetItem *racine);

} // namespace Support
