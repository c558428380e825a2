#pragma once
// Account tree nodes: a node's level is its depth (root 0, primary group 1,
// secondary group 2, user 3) and nodes below the root carry their record.

#include <QTreeWidgetItem>

// Role under which a node keeps its record pointer.
constexpr int RoleEnregistrement = Qt::UserRole + 1;

inline int NiveauNoeud(const QTreeWidgetItem *noeud)
{
    int niveau = 0;
    for (const QTreeWidgetItem *parent = noeud ? noeud->parent() : nullptr; parent; parent = parent->parent())
        ++niveau;
    return niveau;
}

inline void *DonneesNoeud(const QTreeWidgetItem *noeud)
{
    return noeud ? reinterpret_cast<void *>(noeud->data(0, RoleEnregistrement).value<quintptr>()) : nullptr;
}

inline void FixerDonneesNoeud(QTreeWidgetItem *noeud, void *donnees)
{
    noeud->setData(0, RoleEnregistrement, QVariant::fromValue(reinterpret_cast<quintptr>(donnees)));
}
