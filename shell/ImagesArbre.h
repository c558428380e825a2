#pragma once
// The account tree's image list: three 16 x 16 pictures by index. A node keeps
// its image index (which is also its selected-image index) beside its picture.

#include <QIcon>

#include <array>

class QTreeWidgetItem;

enum TImageArbre { ImageDossier = 0, ImageHomme = 1, ImageFemme = 2 };

using TImagesArbre = std::array<QIcon, 3>;

// The list, loaded from the resources ":/ARBRE_DOSSIER", ":/ARBRE_HOMME" and
// ":/ARBRE_FEMME" on first use; a picture missing from the resources is a null icon.
const TImagesArbre &ImagesArbre();

// Sets the node's image index and selected-image index, and shows the picture.
void FixerImageNoeud(QTreeWidgetItem *noeud, TImageArbre image);
// The node's image index; -1 when it has none.
int ImageNoeud(const QTreeWidgetItem *noeud);
