// Fuzz target: the XML scanner and the account base reader, from arbitrary bytes
// into a tree, then the release of every record.

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/NoeudsArbre.h"
#include "accounts/TypesAppli.h"
#include "config/Variables.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The tree's images need a GUI application; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(*argc, *argv);
    return 0;
}

namespace {

// Users in the tree: the grandchildren of the primary groups.
int UtilisateursDansLArbre(const QTreeWidgetItem *racine)
{
    int nombre = 0;
    for (int i = 0; i < NbEnfants(racine); ++i)
        nombre += NbPetitsEnfants(racine->child(i));
    return nombre;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const int vivantsAvant = EnregistrementsVivants();
    auto *racine = new QTreeWidgetItem;
    const int lus = LireBaseUtilisateursDepuis(
        QByteArray::fromRawData(reinterpret_cast<const char *>(donnees), qsizetype(taille)), nullptr, racine);

    // Every user counted has its node; only a user cut short by the end of the
    // document has a node without being counted.
    const int noeuds = UtilisateursDansLArbre(racine);
    if (lus != NbUtilisateurs || lus < 0 || noeuds < lus || noeuds > lus + 1)
        abort();
    for (int i = 0; i < NbEnfants(racine); ++i) {
        const QTreeWidgetItem *groupe = racine->child(i);
        for (int j = 0; j < NbEnfants(groupe); ++j) {
            const QTreeWidgetItem *classe = groupe->child(j);
            for (int k = 0; k < NbEnfants(classe); ++k) {
                const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(classe->child(k)));
                if (!utilisateur || utilisateur->Identifiant.EstVide()
                    || utilisateur->P_GroupeSecondaire != DonneesNoeud(classe))
                    abort();
            }
        }
    }

    LibererArbre(racine);
    delete racine;
    if (EnregistrementsVivants() != vivantsAvant)
        abort();
    return 0;
}
