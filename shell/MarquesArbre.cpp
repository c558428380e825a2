/*
 * Keeps on each tree node, under its own data roles, what the IACA lookup and the migration
 * history found for it. AppliquerMarques is the one place where the node's colour, italic font and
 * tooltip are derived from those roles. Because of this, MarquerSelonExport and
 * MarquerSelonHistorique can run in any order without erasing each other's marks. Every walk goes
 * root → primary group → class → user. Filtering reads the same roles: Garde selects by status or
 * state, and the search text is built lazily from the node's record and its last IACA identifier.
 * Roles are written only when their value changes.
 */
#include "shell/MarquesArbre.h"

#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/NoeudsArbre.h"

#include <QFont>
#include <QStringList>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>

namespace {

// Roles under which a user's node keeps its IACA identifier as the lookup last
// found it, and the texts the search looks into. The latter is made by the first
// search that needs it, not at every lookup: most reloads are never searched.
constexpr int RoleTexteRecherche = Qt::UserRole + 4;
constexpr int RoleIdentifiantIACA = Qt::UserRole + 5;
// What the marks are made of: the export's status (TStatutIACA), a class's own
// tooltip, the history's state (TEtatMigration) and its tooltip lines.
constexpr int RoleStatutIACA = Qt::UserRole + 6;
// Only class nodes get this role. A primary group's summary goes straight into its ToolTipRole, in
// MarquerSelonExport.
constexpr int RoleBulleGroupe = Qt::UserRole + 7;
constexpr int RoleEtatMigration = Qt::UserRole + 8;
constexpr int RoleBulleHistorique = Qt::UserRole + 9;

// Sets a role only when it changes: an unchanged node is not repainted.
void FixerSiDifferent(QTreeWidgetItem *noeud, int role, const QVariant &valeur)
{
    // An invalid QVariant equals an absent role, so clearing a role that is already empty writes
    // nothing.
    if (noeud->data(0, role) != valeur)
        noeud->setData(0, role, valeur);
}

// A node the history has not marked yet counts as never copied, so the JamaisCopies filter keeps
// it.
TEtatMigration EtatDe(const QTreeWidgetItem *noeud)
{
    const QVariant etat = noeud->data(0, RoleEtatMigration);
    return etat.isValid() ? TEtatMigration(etat.toInt()) : TEtatMigration::JamaisCopie;
}

// JamaisCopie gets an invalid colour. Such nodes are marked by italics alone, and their colour is
// left to the other marks or the default.
QColor CouleurEtat(TEtatMigration etat)
{
    switch (etat) {
    case TEtatMigration::Copie:
        return CouleurCopie;
    case TEtatMigration::CopieAvecAlertes:
        return CouleurCopieAvecAlertes;
    case TEtatMigration::Differences:
        return CouleurDifferences;
    case TEtatMigration::JamaisCopie:
        break;
    }
    return QColor();
}

// A node's colour, font and tooltip from what its roles hold: a duplicate
// identifier first, then the export's status, then the history's state.
void AppliquerMarques(QTreeWidgetItem *noeud)
{
    const bool enDouble = noeud->data(0, RoleIdentifiantEnDouble).toBool();
    const QVariant statutGarde = noeud->data(0, RoleStatutIACA);
    const TStatutIACA statut = statutGarde.isValid() ? TStatutIACA(statutGarde.toInt()) : TStatutIACA::Trouve;
    QStringList bulles;
    QVariant couleur;
    if (enDouble) {
        bulles << TexteIdentifiantEnDouble;
        couleur = QBrush(CouleurIdentifiantEnDouble);
    }
    const QString groupe = noeud->data(0, RoleBulleGroupe).toString();
    if (!groupe.isEmpty())
        bulles << groupe;
    if (statut != TStatutIACA::Trouve) {
        const bool absent = statut == TStatutIACA::Absent;
        bulles << (absent ? TexteAbsentExport : TexteAmbiguExport);
        if (!enDouble)
            couleur = QBrush(absent ? CouleurAbsentExport : CouleurAmbiguExport);
    }
    const QVariant etat = noeud->data(0, RoleEtatMigration);
    if (etat.isValid()) {
        bulles << noeud->data(0, RoleBulleHistorique).toString();
        const QColor couleurEtat = CouleurEtat(TEtatMigration(etat.toInt()));
        if (!couleur.isValid() && couleurEtat.isValid())
            couleur = QBrush(couleurEtat);
    }
    // An invalid colour clears the foreground role, so the default colour comes back.
    FixerSiDifferent(noeud, Qt::ForegroundRole, couleur);
    FixerSiDifferent(noeud, Qt::ToolTipRole, bulles.isEmpty() ? QVariant() : QVariant(bulles.join(u'\n')));
    QFont police = noeud->font(0);
    // Italics need a history state that says never copied; a node with no history role stays
    // upright.
    const bool italique = etat.isValid() && TEtatMigration(etat.toInt()) == TEtatMigration::JamaisCopie;
    if (police.italic() != italique) {
        police.setItalic(italique);
        noeud->setFont(0, police);
    }
}

void MarquerUtilisateur(QTreeWidgetItem *noeud, TStatutIACA statut)
{
    FixerSiDifferent(noeud, RoleStatutIACA, int(statut));
    AppliquerMarques(noeud);
}

QString Date(const QDateTime &instant)
{
    return instant.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The state of one user or class in the history, and its tooltip lines.
std::pair<TEtatMigration, QString> EtatEtBulle(const TEtatHistorique *etat)
{
    // With no entry or no copy date, the node is never copied, unless a comparison found
    // differences, which outranks that. For example, no copy and 3 differences gives Differences,
    // with "jamais copié" plus the differences line. With 0 differences it stays JamaisCopie, with
    // no second line.
    if (!etat || !etat->DerniereCopie.isValid()) {
        QString bulle = QStringLiteral("jamais copié");
        if (etat && etat->DerniereComparaison.isValid() && etat->Differences > 0)
            return {TEtatMigration::Differences,
                    bulle + u'\n' +
                        QStringLiteral("différences à la dernière comparaison (%1) : %2 différence(s)")
                            .arg(Date(etat->DerniereComparaison))
                            .arg(etat->Differences)};
        return {TEtatMigration::JamaisCopie, bulle};
    }
    QStringList lignes;
    // A later comparison with differences overrides the copy state. A comparison with none only
    // adds the "identique" line and keeps Copie or CopieAvecAlertes.
    TEtatMigration resultat = etat->CopieAvecAlertes ? TEtatMigration::CopieAvecAlertes : TEtatMigration::Copie;
    lignes << (etat->CopieAvecAlertes
                   ? QStringLiteral("copié le %1 avec des avertissements ou des erreurs").arg(Date(etat->DerniereCopie))
                   : QStringLiteral("copié le %1").arg(Date(etat->DerniereCopie))) +
                  QStringLiteral(" : %1 fichier(s) copié(s), %2 non copié(s)")
                      .arg(etat->FichiersCopies)
                      .arg(etat->FichiersNonCopies);
    if (etat->DerniereComparaison.isValid()) {
        if (etat->Differences > 0) {
            resultat = TEtatMigration::Differences;
            lignes << QStringLiteral("différences à la dernière comparaison (%1) : %2 différence(s)")
                          .arg(Date(etat->DerniereComparaison))
                          .arg(etat->Differences);
        } else {
            lignes << QStringLiteral("identique à la dernière comparaison (%1)").arg(Date(etat->DerniereComparaison));
        }
    }
    return {resultat, lignes.join(u'\n')};
}

void FixerEtat(QTreeWidgetItem *noeud, const TEtatHistorique *etat)
{
    // A null etat gives JamaisCopie, so a node with no history entry turns italic after this call.
    const auto [etatMigration, bulle] = EtatEtBulle(etat);
    FixerSiDifferent(noeud, RoleEtatMigration, int(etatMigration));
    FixerSiDifferent(noeud, RoleBulleHistorique, bulle);
    AppliquerMarques(noeud);
}

const TEtatHistorique *Trouver(const QHash<QString, TEtatHistorique> &etats, const QString &cle)
{
    const auto trouve = etats.constFind(cle);
    // The pointer points into the hash and stays valid only while etats is not changed.
    return trouve == etats.cend() ? nullptr : &trouve.value();
}

bool Garde(const QTreeWidgetItem *noeud, TFiltreUtilisateurs filtre)
{
    switch (filtre) {
    case TFiltreUtilisateurs::AbsentsExport:
        return noeud->data(0, RoleStatutIACA).toInt() == int(TStatutIACA::Absent);
    case TFiltreUtilisateurs::JamaisCopies:
        return EtatDe(noeud) == TEtatMigration::JamaisCopie;
    case TFiltreUtilisateurs::CopiesAvecAlertes:
        return EtatDe(noeud) == TEtatMigration::CopieAvecAlertes;
    case TFiltreUtilisateurs::Differents:
        return EtatDe(noeud) == TEtatMigration::Differences;
    case TFiltreUtilisateurs::Tous:
        break;
    }
    // Tous keeps every node.
    return true;
}

// The result is in compared form, like the search text in FiltrerUtilisateurs, so matching ignores
// case and accents on both sides.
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
    // The role is invalid until the first search, and again after MarquerSelonExport clears it
    // because the identifier changed.
    const QVariant garde = noeud->data(0, RoleTexteRecherche);
    if (garde.isValid())
        return garde.toString();
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    // A node without a record gets an empty text, and nothing is stored, so the record is looked
    // for again at each search.
    if (!utilisateur)
        return QString();
    const QString texte = TexteRecherche(*utilisateur, noeud->data(0, RoleIdentifiantIACA).toString());
    noeud->setData(0, RoleTexteRecherche, texte);
    return texte;
}

// For example, (12, 3) gives "12 utilisateur(s), dont 3 absent(s) de l'export IACA".
QString TexteGroupe(int utilisateurs, int absents)
{
    return QStringLiteral("%1 utilisateur(s), dont %2 absent(s) de l'export IACA").arg(utilisateurs).arg(absents);
}

} // namespace

void MarquerSelonExport(QTreeWidgetItem *racine, const TRechercheIACA &recherche)
{
    // A null racine leaves the loop at once, and nothing is marked.
    for (int p = 0; racine && p < racine->childCount(); ++p) {
        QTreeWidgetItem *primaire = racine->child(p);
        int utilisateursPrimaire = 0, absentsPrimaire = 0;
        for (int s = 0; s < primaire->childCount(); ++s) {
            QTreeWidgetItem *classe = primaire->child(s);
            int absents = 0;
            for (int u = 0; u < classe->childCount(); ++u) {
                QTreeWidgetItem *noeud = classe->child(u);
                const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
                // A node without a record is skipped and never counted as absent, but it still
                // counts among the users through childCount below.
                if (!utilisateur)
                    continue;
                const TIdentifiantIACA resultat = recherche(*utilisateur);
                const TStatutIACA statut = StatutIACA(resultat);
                absents += statut == TStatutIACA::Absent;
                MarquerUtilisateur(noeud, statut);
                // The isValid test catches the first lookup when the identifier found is empty: an
                // invalid role's toString is also empty, so equality alone would miss it. Clearing
                // the search text makes the next search rebuild it with the new identifier.
                if (noeud->data(0, RoleIdentifiantIACA).toString() != resultat.Identifiant ||
                    !noeud->data(0, RoleIdentifiantIACA).isValid()) {
                    noeud->setData(0, RoleIdentifiantIACA, resultat.Identifiant);
                    FixerSiDifferent(noeud, RoleTexteRecherche, QVariant());
                }
            }
            FixerSiDifferent(classe, RoleBulleGroupe, TexteGroupe(classe->childCount(), absents));
            AppliquerMarques(classe);
            utilisateursPrimaire += classe->childCount();
            absentsPrimaire += absents;
        }
        FixerSiDifferent(primaire, Qt::ToolTipRole, TexteGroupe(utilisateursPrimaire, absentsPrimaire));
    }
}

void MarquerSelonHistorique(QTreeWidgetItem *racine, const QHash<QString, TEtatHistorique> &etats)
{
    for (int p = 0; racine && p < racine->childCount(); ++p) {
        QTreeWidgetItem *primaire = racine->child(p);
        // A class's key needs the primary group's name, and a user's key needs the class's name.
        // When either record is missing, that node keeps its previous history marks.
        const auto *groupePrimaire = static_cast<const TGroupePrimaire *>(DonneesNoeud(primaire));
        for (int s = 0; s < primaire->childCount(); ++s) {
            QTreeWidgetItem *classe = primaire->child(s);
            const auto *groupe = static_cast<const TGroupeSecondaire *>(DonneesNoeud(classe));
            if (groupe && groupePrimaire)
                FixerEtat(classe, Trouver(etats, CleHistoriqueClasse(groupe->Nom.Texte(), groupePrimaire->Nom.Texte())));
            for (int u = 0; u < classe->childCount(); ++u) {
                QTreeWidgetItem *noeud = classe->child(u);
                const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
                if (utilisateur && groupe)
                    FixerEtat(noeud, Trouver(etats, CleHistoriqueUtilisateur(utilisateur->Identifiant.Texte(),
                                                                             groupe->Nom.Texte())));
            }
        }
    }
}

QStringList TextesFiltres(QTreeWidgetItem *racine)
{
    // The entries follow the order of TFiltreUtilisateurs, so an entry's index is its filter's
    // value. A text reads, for example, "Jamais copiés (4)".
    const std::pair<TFiltreUtilisateurs, QString> filtres[] = {
        {TFiltreUtilisateurs::Tous, QStringLiteral("Tous les utilisateurs")},
        {TFiltreUtilisateurs::AbsentsExport, QStringLiteral("Absents de l'export IACA")},
        {TFiltreUtilisateurs::JamaisCopies, QStringLiteral("Jamais copiés")},
        {TFiltreUtilisateurs::CopiesAvecAlertes, QStringLiteral("Copiés avec avertissements ou erreurs")},
        {TFiltreUtilisateurs::Differents, QStringLiteral("Différents à la dernière comparaison")}};
    const std::vector<QTreeWidgetItem *> utilisateurs = NoeudsUtilisateurs(racine);
    QStringList textes;
    for (const auto &[filtre, texte] : filtres) {
        const auto nombre = std::count_if(utilisateurs.begin(), utilisateurs.end(),
                                          [filtre = filtre](const QTreeWidgetItem *noeud) { return Garde(noeud, filtre); });
        textes << QStringLiteral("%1 (%2)").arg(texte).arg(nombre);
    }
    return textes;
}

// For example, "Élodie" decomposes into E plus a combining acute; the mark is dropped and case
// folding gives "elodie".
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

std::vector<QTreeWidgetItem *> FiltrerUtilisateurs(QTreeWidgetItem *racine, const QString &texte,
                                                   TFiltreUtilisateurs filtre)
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
                // Garde comes first, so no search text is built for a node the filter already
                // rejects.
                const bool montre = Garde(noeud, filtre) && TexteRechercheDe(noeud).contains(cherche);
                noeud->setHidden(!montre);
                if (montre)
                    trouves.push_back(noeud);
                classeMontree |= montre;
            }
            classe->setHidden(!classeMontree);
            // A class with no user shown is hidden and collapsed; one with a user shown is
            // expanded so that user is visible.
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
    // Recurses to any depth and resets only the hidden flags; expansion stays as the last filter
    // left it.
    for (int i = 0; racine && i < racine->childCount(); ++i) {
        racine->child(i)->setHidden(false);
        MontrerTousLesNoeuds(racine->child(i));
    }
}
