/*
 * Builds and looks after the account tree shown under a root item: a read base becomes
 * primary-group, class and user nodes, each pointing at its record, while the root keeps the base
 * itself as a heap pointer stored as an integer in one data role. RemplirArbre does the building
 * for both readers; a later base read under the same root is merged into the kept one.
 * LibererArbre must run before the nodes are deleted: it clears every node's pointer, then frees
 * the kept base. The other functions only read or mark the finished tree: counts, the list of user
 * nodes, and duplicate identifiers.
 */
#include "shell/ArbreBaseUtilisateurs.h"

#include "config/Variables.h"
#include "shell/ImagesArbre.h"
#include "shell/NoeudsArbre.h"

#include <QHash>
#include <QTreeWidget>

#include <memory>
#include <vector>

QTreeWidgetItem *NoeudRacine = nullptr;

namespace {

// Role under which the root keeps the base its nodes show.
constexpr int RoleBase = Qt::UserRole + 5;

TBaseComptes *BaseGardee(const QTreeWidgetItem *racine)
{
    // When racine is null or holds nothing under RoleBase, value<quintptr>() gives 0, so the
    // result is nullptr.
    return racine ? reinterpret_cast<TBaseComptes *>(racine->data(0, RoleBase).value<quintptr>()) : nullptr;
}

// A new node, last child of parent, carrying its record and showing its text.
QTreeWidgetItem *NouveauNoeud(QTreeWidgetItem *parent, void *enregistrement, const QString &texte)
{
    auto *noeud = new QTreeWidgetItem(parent);
    FixerDonneesNoeud(noeud, enregistrement);
    noeud->setText(0, texte);
    return noeud;
}

// Primary groups and classes get the folder image. Each user node gets its record before
// ImageUtilisateur runs, because ImageUtilisateur reads that record back to choose between the man
// and woman images.
void AjouterNoeuds(const TBaseComptes &base, QTreeWidgetItem *racine)
{
    for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires) {
        QTreeWidgetItem *noeudPrimaire = NouveauNoeud(racine, primaire.Enregistrement, primaire.Texte);
        FixerImageNoeud(noeudPrimaire, ImageDossier);
        for (const TClasseLue &classe : primaire.Classes) {
            QTreeWidgetItem *noeudClasse = NouveauNoeud(noeudPrimaire, classe.Enregistrement, classe.Texte);
            FixerImageNoeud(noeudClasse, ImageDossier);
            for (const PUtilisateur utilisateur : classe.Utilisateurs)
                ImageUtilisateur(NouveauNoeud(noeudClasse, utilisateur, TexteUtilisateur(*utilisateur)));
        }
    }
}

// Takes a top-level node out of its view while the base is read under it, so that
// adding thousands of nodes does not update the view each time; puts it back in
// its place (still current if it was) when the reading is over.
class THorsDeLaVue
{
public:
    THorsDeLaVue(QTreeWidget *arbre, QTreeWidgetItem *noeud) : m_arbre(arbre), m_noeud(noeud)
    {
        // Only a top-level item of this very tree is taken out. Otherwise m_position stays -1,
        // nodes are added in place and the destructor does nothing.
        if (!arbre || !noeud || noeud->parent() || noeud->treeWidget() != arbre)
            return;
        // Whether the node was current is noted before it is taken out, so the destructor can make
        // it current again.
        m_courant = arbre->currentItem() == noeud;
        m_position = arbre->indexOfTopLevelItem(noeud);
        arbre->takeTopLevelItem(m_position);
    }
    ~THorsDeLaVue()
    {
        if (m_position < 0)
            return;
        // It is put back at the same index it had, so the order of top-level items is unchanged.
        m_arbre->insertTopLevelItem(m_position, m_noeud);
        if (m_courant)
            m_arbre->setCurrentItem(m_noeud);
    }
    THorsDeLaVue(const THorsDeLaVue &) = delete;
    THorsDeLaVue &operator=(const THorsDeLaVue &) = delete;

private:
    QTreeWidget *m_arbre;
    QTreeWidgetItem *m_noeud;
    int m_position = -1;
    bool m_courant = false;
};

} // namespace

int LireBaseUtilisateurs(const QString &chemin, QTreeWidget *arbre, QTreeWidgetItem *racine, QString *erreur)
{
    TBaseComptes base = LireBaseComptes(chemin);
    if (erreur)
        *erreur = base.Erreur;
    // The error text is copied first, because the base is moved into RemplirArbre just after.
    RemplirArbre(std::move(base), arbre, racine);
    return NbUtilisateurs;
}

int LireBaseUtilisateursDepuis(const QByteArray &contenu, QTreeWidget *arbre, QTreeWidgetItem *racine)
{
    RemplirArbre(LireBaseComptesDepuis(contenu), arbre, racine);
    return NbUtilisateurs;
}

void RemplirArbre(TBaseComptes base, QTreeWidget *arbre, QTreeWidgetItem *racine)
{
    // Without a root nothing is shown, and the base is dropped when this call ends.
    if (!racine)
        return;
    {
        // This scope closes, putting the root back in its tree, before the root is expanded.
        const THorsDeLaVue horsDeLaVue(arbre, racine);
        AjouterNoeuds(base, racine);
    }
    racine->setExpanded(true);
    // The root keeps every record its nodes carry: a second base joins the first.
    if (TBaseComptes *gardee = BaseGardee(racine)) {
        for (TGroupePrimaireLu &primaire : base.GroupesPrimaires)
            gardee->GroupesPrimaires.push_back(std::move(primaire));
        base.GroupesPrimaires.clear();
        gardee->NbUtilisateurs += base.NbUtilisateurs;
        return;
    }
    // The first base read under this root is copied to the heap; LibererArbre deletes it.
    racine->setData(0, RoleBase, QVariant::fromValue(reinterpret_cast<quintptr>(new TBaseComptes(std::move(base)))));
}

const TBaseComptes *BaseArbre(const QTreeWidgetItem *racine)
{
    return BaseGardee(racine);
}

void ImageUtilisateur(QTreeWidgetItem *noeud)
{
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    if (!utilisateur)
        return;
    FixerImageNoeud(noeud, TitreMasculin(utilisateur->Titre) ? ImageHomme : ImageFemme);
}

int NbEnfants(const QTreeWidgetItem *noeud)
{
    return noeud ? noeud->childCount() : 0;
}

// Example: a root with two primary groups holding 3 and 4 classes gives 7. A null node gives 0.
int NbPetitsEnfants(const QTreeWidgetItem *noeud)
{
    int nombre = 0;
    for (int i = 0; i < NbEnfants(noeud); ++i)
        nombre += NbEnfants(noeud->child(i));
    return nombre;
}

// Goes depth first, so each child is cleared before its parent.
static void OterDonnees(QTreeWidgetItem *noeud)
{
    for (int i = 0; i < noeud->childCount(); ++i)
        OterDonnees(noeud->child(i));
    FixerDonneesNoeud(noeud, nullptr);
}

void LibererArbre(QTreeWidgetItem *racine)
{
    if (!racine)
        return;
    // No node keeps a pointer to a freed record: a second release frees nothing.
    OterDonnees(racine);
    // The role is emptied after the delete, so a second call finds nullptr and deletes nothing.
    delete BaseGardee(racine);
    racine->setData(0, RoleBase, QVariant());
}

// Only nodes exactly three levels down are collected. A null root gives an empty list.
std::vector<QTreeWidgetItem *> NoeudsUtilisateurs(QTreeWidgetItem *racine)
{
    std::vector<QTreeWidgetItem *> noeuds;
    for (int p = 0; racine && p < racine->childCount(); ++p)
        for (int s = 0; s < racine->child(p)->childCount(); ++s)
            for (int u = 0; u < racine->child(p)->child(s)->childCount(); ++u)
                noeuds.push_back(racine->child(p)->child(s)->child(u));
    return noeuds;
}

static QByteArray IdentifiantDuNoeud(const QTreeWidgetItem *noeud)
{
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    // Nodes without a record all share the empty identifier, so they are counted together.
    return utilisateur ? utilisateur->Identifiant.Octets() : QByteArray();
}

// Works in two passes: the first counts each identifier, the second marks nodes whose count is at
// least 2. Example: identifiers A, B, A give A=2 and B=1, so the first and third nodes are marked
// and 2 is returned. Marks set by an earlier call are not removed.
int MarquerIdentifiantsEnDouble(QTreeWidgetItem *racine)
{
    const std::vector<QTreeWidgetItem *> noeuds = NoeudsUtilisateurs(racine);
    std::vector<QByteArray> identifiants;
    identifiants.reserve(noeuds.size());
    QHash<QByteArray, int> occurrences;
    occurrences.reserve(qsizetype(noeuds.size()));
    for (const QTreeWidgetItem *noeud : noeuds)
        ++occurrences[identifiants.emplace_back(IdentifiantDuNoeud(noeud))];
    int marques = 0;
    for (size_t i = 0; i < noeuds.size(); ++i) {
        QTreeWidgetItem *noeud = noeuds[i];
        if (occurrences.value(identifiants[i]) < 2)
            continue;
        noeud->setForeground(0, CouleurIdentifiantEnDouble);
        noeud->setToolTip(0, TexteIdentifiantEnDouble);
        noeud->setData(0, RoleIdentifiantEnDouble, true);
        ++marques;
    }
    return marques;
}
