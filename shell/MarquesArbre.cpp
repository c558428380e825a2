#include "shell/MarquesArbre.h"

#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/NoeudsArbre.h"

#include <QStringList>
#include <QTreeWidgetItem>

namespace {

// Roles under which a user's node keeps its IACA identifier as the lookup last
// found it, and the texts the search looks into. The latter is made by the first
// search that needs it, not at every lookup: most reloads are never searched.
constexpr int RoleTexteRecherche = Qt::UserRole + 4;
constexpr int RoleIdentifiantIACA = Qt::UserRole + 5;

// Sets a role only when it changes: an unchanged node is not repainted.
void FixerSiDifferent(QTreeWidgetItem *noeud, int role, const QVariant &valeur)
{
    if (noeud->data(0, role) != valeur)
        noeud->setData(0, role, valeur);
}

void MarquerUtilisateur(QTreeWidgetItem *noeud, TStatutIACA statut)
{
    const bool enDouble = noeud->data(0, RoleIdentifiantEnDouble).toBool();
    QStringList bulles;
    QVariant couleur;
    if (enDouble) {
        bulles << TexteIdentifiantEnDouble;
        couleur = QBrush(CouleurIdentifiantEnDouble);
    }
    if (statut != TStatutIACA::Trouve) {
        const bool absent = statut == TStatutIACA::Absent;
        bulles << (absent ? TexteAbsentExport : TexteAmbiguExport);
        if (!enDouble)
            couleur = QBrush(absent ? CouleurAbsentExport : CouleurAmbiguExport);
    }
    FixerSiDifferent(noeud, Qt::ForegroundRole, couleur);
    FixerSiDifferent(noeud, Qt::ToolTipRole, bulles.isEmpty() ? QVariant() : QVariant(bulles.join(u'\n')));
}

QString TexteRecherche(const TUtilisateur &utilisateur, const QString &identifiantIACA)
{
    // A separator the search box cannot hold: no match runs over two fields.
    return TexteCompareRecherche(QStringList{utilisateur.Nom.Texte(), utilisateur.Prenom.Texte(),
                                             utilisateur.Identifiant.Texte(), identifiantIACA}
                                     .join(u'\n'));
}

// The texts the search looks into, made once for the identifier last found.
QString TexteRechercheDe(QTreeWidgetItem *noeud)
{
    const QVariant garde = noeud->data(0, RoleTexteRecherche);
    if (garde.isValid())
        return garde.toString();
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    if (!utilisateur)
        return QString();
    const QString texte = TexteRecherche(*utilisateur, noeud->data(0, RoleIdentifiantIACA).toString());
    noeud->setData(0, RoleTexteRecherche, texte);
    return texte;
}

QString TexteGroupe(int utilisateurs, int absents)
{
    return QStringLiteral("%1 utilisateur(s), dont %2 absent(s) de l'export IACA").arg(utilisateurs).arg(absents);
}

} // namespace

void MarquerSelonExport(QTreeWidgetItem *racine, const TRechercheIACA &recherche)
{
    for (int p = 0; racine && p < racine->childCount(); ++p) {
        QTreeWidgetItem *primaire = racine->child(p);
        int utilisateursPrimaire = 0, absentsPrimaire = 0;
        for (int s = 0; s < primaire->childCount(); ++s) {
            QTreeWidgetItem *classe = primaire->child(s);
            int absents = 0;
            for (int u = 0; u < classe->childCount(); ++u) {
                QTreeWidgetItem *noeud = classe->child(u);
                const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
                if (!utilisateur)
                    continue;
                const TIdentifiantIACA resultat = recherche(*utilisateur);
                const TStatutIACA statut = StatutIACA(resultat);
                absents += statut == TStatutIACA::Absent;
                MarquerUtilisateur(noeud, statut);
                if (noeud->data(0, RoleIdentifiantIACA).toString() != resultat.Identifiant ||
                    !noeud->data(0, RoleIdentifiantIACA).isValid()) {
                    noeud->setData(0, RoleIdentifiantIACA, resultat.Identifiant);
                    FixerSiDifferent(noeud, RoleTexteRecherche, QVariant());
                }
            }
            FixerSiDifferent(classe, Qt::ToolTipRole, TexteGroupe(classe->childCount(), absents));
            utilisateursPrimaire += classe->childCount();
            absentsPrimaire += absents;
        }
        FixerSiDifferent(primaire, Qt::ToolTipRole, TexteGroupe(utilisateursPrimaire, absentsPrimaire));
    }
}

QString TexteCompareRecherche(const QString &texte)
{
    // Decomposed, an accented letter is its base letter followed by marks.
    const QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString sansAccents;
    sansAccents.reserve(decompose.size());
    for (const QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing)
            sansAccents.append(c);
    return sansAccents.toCaseFolded();
}

std::vector<QTreeWidgetItem *> FiltrerUtilisateurs(QTreeWidgetItem *racine, const QString &texte)
{
    const QString cherche = TexteCompareRecherche(texte);
    std::vector<QTreeWidgetItem *> trouves;
    for (int p = 0; racine && p < racine->childCount(); ++p) {
        QTreeWidgetItem *primaire = racine->child(p);
        bool primaireMontre = false;
        for (int s = 0; s < primaire->childCount(); ++s) {
            QTreeWidgetItem *classe = primaire->child(s);
            bool classeMontree = false;
            for (int u = 0; u < classe->childCount(); ++u) {
                QTreeWidgetItem *noeud = classe->child(u);
                const bool montre = TexteRechercheDe(noeud).contains(cherche);
                noeud->setHidden(!montre);
                if (montre)
                    trouves.push_back(noeud);
                classeMontree |= montre;
            }
            classe->setHidden(!classeMontree);
            classe->setExpanded(classeMontree);
            primaireMontre |= classeMontree;
        }
        primaire->setHidden(!primaireMontre);
        primaire->setExpanded(primaireMontre);
    }
    if (racine)
        racine->setExpanded(true);
    return trouves;
}

void MontrerTousLesNoeuds(QTreeWidgetItem *racine)
{
    for (int i = 0; racine && i < racine->childCount(); ++i) {
        racine->child(i)->setHidden(false);
        MontrerTousLesNoeuds(racine->child(i));
    }
}
