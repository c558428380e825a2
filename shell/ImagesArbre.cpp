#include "shell/ImagesArbre.h"

#include <QPixmap>
#include <QTreeWidgetItem>

namespace {

// Role under which a node keeps its image index.
constexpr int RoleImage = Qt::UserRole + 2;

QIcon ImageDeRessource(const QString &nom)
{
    const QPixmap image(nom);
    return image.isNull() ? QIcon() : QIcon(image);
}

} // namespace

const TImagesArbre &ImagesArbre()
{
    // Made once and never destroyed: pictures must not be freed after the
    // application object, which static destructors would do.
    static const TImagesArbre *const images = new TImagesArbre{ImageDeRessource(QStringLiteral(":/ARBRE_DOSSIER")),
                                                               ImageDeRessource(QStringLiteral(":/ARBRE_HOMME")),
                                                               ImageDeRessource(QStringLiteral(":/ARBRE_FEMME"))};
    return *images;
}

void FixerImageNoeud(QTreeWidgetItem *noeud, TImageArbre image)
{
    noeud->setData(0, RoleImage, int(image));
    noeud->setIcon(0, ImagesArbre()[image]);
}

int ImageNoeud(const QTreeWidgetItem *noeud)
{
    const QVariant image = noeud ? noeud->data(0, RoleImage) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}
