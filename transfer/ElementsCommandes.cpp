/*
 * Builds the list of transfer items for a command by walking the account base's primary groups,
 * their classes and the classes' users in the base's order. Each item holds either a user or a
 * class record, never both, and the content kind decides which are made: Partages drops the users,
 * Utilisateurs drops the class's shared folder, and Verification keeps both, users first.
 * ElementsSelection walks the base once, reuses the per-record builders, skips items it already
 * took, and reports the selected names that matched nothing.
 */
#include "transfer/ElementsCommandes.h"

#include <QSet>

namespace {

// For a class with users A and B under Verification the items come as {A}, {B}, then {nullptr,
// class record}; under Partages only the last one comes.
void AjouterClasse(const TClasseLue &classe, TContenuCommande contenu, TElementsTransfert &elements)
{
    if (contenu != TContenuCommande::Partages)
        for (const PUtilisateur utilisateur : classe.Utilisateurs)
            elements.push_back(TElementTransfert{utilisateur, nullptr});
    if (contenu != TContenuCommande::Utilisateurs)
        elements.push_back(TElementTransfert{nullptr, classe.Enregistrement});
}

void AjouterGroupePrimaire(const TGroupePrimaireLu &primaire, TContenuCommande contenu, TElementsTransfert &elements)
{
    for (const TClasseLue &classe : primaire.Classes)
        AjouterClasse(classe, contenu, elements);
}

} // namespace

TElementsTransfert ElementsUtilisateur(PUtilisateur utilisateur, TContenuCommande contenu)
{
    // A null user, or a command that takes only shared folders, gives no item, since a user has no
    // shared folder of its own.
    if (!utilisateur || contenu == TContenuCommande::Partages)
        return {};
    return {TElementTransfert{utilisateur, nullptr}};
}

TElementsTransfert ElementsClasse(const TBaseComptes &base, const TGroupeSecondaire *groupe, TContenuCommande contenu)
{
    TElementsTransfert elements;
    // When base.Classe gives null for groupe, the list stays empty.
    if (const TClasseLue *classe = base.Classe(groupe))
        AjouterClasse(*classe, contenu, elements);
    return elements;
}

TElementsTransfert ElementsGroupePrimaire(const TBaseComptes &base, const TGroupePrimaire *groupe,
                                          TContenuCommande contenu)
{
    TElementsTransfert elements;
    if (const TGroupePrimaireLu *primaire = base.GroupePrimaire(groupe))
        AjouterGroupePrimaire(*primaire, contenu, elements);
    return elements;
}

TElementsTransfert ElementsBase(const TBaseComptes &base, TContenuCommande contenu)
{
    TElementsTransfert elements;
    for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires)
        AjouterGroupePrimaire(primaire, contenu, elements);
    return elements;
}

TElementsTransfert ElementsSelection(const TBaseComptes &base, const TSelectionComptes &selection,
                                     TContenuCommande contenu, QStringList *introuvables)
{
    // An empty selection means the whole base, and introuvables is left untouched.
    if (selection.Vide())
        return ElementsBase(base, contenu);
    // Each matched name is kept with a one-letter prefix of its kind, so a class and a user with
    // the same text stay apart.
    QSet<QString> trouves;
    // One walk of the base in its order: an item under several selected records
    // comes once, where the base has it.
    TElementsTransfert elements;
    QSet<const void *> pris;
    const auto ajouter = [&](const TElementsTransfert &nouveaux) {
        for (const TElementTransfert &element : nouveaux) {
            // An item is keyed by its user pointer, or by its class record when it has no user, so
            // the same user or class reached through two selected records is added only once.
            const void *cle = element.Utilisateur ? static_cast<const void *>(element.Utilisateur)
                                                  : static_cast<const void *>(element.Groupe);
            if (!pris.contains(cle)) {
                pris.insert(cle);
                elements.push_back(element);
            }
        }
    };
    for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires) {
        const QString nomPrimaire = primaire.Enregistrement->Nom.Texte();
        // A selected primary group adds all its items before its classes and users are examined,
        // so a class or user also selected below it is still marked found but adds nothing new.
        if (selection.GroupesPrimaires.contains(nomPrimaire)) {
            trouves.insert(QStringLiteral("P") + nomPrimaire);
            ajouter(ElementsGroupePrimaire(base, primaire.Enregistrement, contenu));
        }
        for (const TClasseLue &classe : primaire.Classes) {
            const QString nomClasse = classe.Enregistrement->Nom.Texte();
            if (selection.GroupesSecondaires.contains(nomClasse)) {
                trouves.insert(QStringLiteral("S") + nomClasse);
                ajouter(ElementsClasse(base, classe.Enregistrement, contenu));
            }
            for (const PUtilisateur utilisateur : classe.Utilisateurs) {
                const QString identifiant = utilisateur->Identifiant.Texte();
                if (selection.Utilisateurs.contains(identifiant)) {
                    trouves.insert(QStringLiteral("U") + identifiant);
                    ajouter(ElementsUtilisateur(utilisateur, contenu));
                }
            }
        }
    }
    // Each selected name with no matching key is appended, once for each time it appears in the
    // selection.
    if (introuvables) {
        const auto noter = [&](const QStringList &noms, QChar sorte) {
            for (const QString &nom : noms)
                if (!trouves.contains(sorte + nom))
                    introuvables->append(nom);
        };
        noter(selection.GroupesPrimaires, u'P');
        noter(selection.GroupesSecondaires, u'S');
        noter(selection.Utilisateurs, u'U');
    }
    return elements;
}
