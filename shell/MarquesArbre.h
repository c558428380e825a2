#pragma once
// What the account tree shows of the IACA export before any copy: the users the
// lookup does not find, or finds several times, marked on their nodes; each class
// and primary group saying how many of its users are missing; and the search over
// the users' names and identifiers.

#include "accounts/TypesAppli.h"
#include "source/ExportIACA.h"
#include "transfer/Historique.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QTreeWidgetItem;

// The marks' colours keep a contrast of 4.5:1 or more on the tree's background
// (CouleurFondArbre).
inline const QColor CouleurFondArbre{183, 209, 236};
inline const QColor CouleurAbsentExport{85, 85, 85};
inline const QColor CouleurAmbiguExport{140, 56, 0};
// Where a user or class stands in the migration's history.
inline const QColor CouleurCopie{0, 100, 0};
inline const QColor CouleurCopieAvecAlertes{150, 0, 90};
inline const QColor CouleurDifferences{0, 0, 150};
inline const QString TexteAbsentExport = QStringLiteral("Absent de l'export IACA");
inline const QString TexteAmbiguExport = QStringLiteral("Plusieurs lignes de l'export IACA");

using TRechercheIACA = std::function<TIdentifiantIACA(const TUtilisateur &)>;

// Looks every user under racine up once and marks its node: grey with
// TexteAbsentExport, dark orange with TexteAmbiguExport, nothing when found. A node
// marked as a duplicate identifier keeps its colour and its tooltip comes first.
// Each class's and primary group's tooltip counts its users and those absent.
// Also keeps, on each user node, the texts the search looks into.
void MarquerSelonExport(QTreeWidgetItem *racine, const TRechercheIACA &recherche);

// What the history says of a user or a class, the latest that matters first.
enum class TEtatMigration {
    JamaisCopie,      // shown in italics
    Copie,            // its last copy had no warning or error
    CopieAvecAlertes, // its last copy had warnings or errors
    Differences,      // its last comparison found differences
};

// Marks every user and class under racine with its state in the history (etats,
// by CleHistoriqueUtilisateur and CleHistoriqueClasse), beside the export's marks:
// a colour when no export mark holds one, italics for never copied, and a tooltip
// line per state with its date and counts.
void MarquerSelonHistorique(QTreeWidgetItem *racine, const QHash<QString, TEtatHistorique> &etats);

// The users the filter under the search box shows.
enum class TFiltreUtilisateurs { Tous, AbsentsExport, JamaisCopies, CopiesAvecAlertes, Differents };
// The filter's entries, in order, each followed by the number of users it keeps.
QStringList TextesFiltres(QTreeWidgetItem *racine);

// A text as the search compares it: letter case and accents dropped.
QString TexteCompareRecherche(const QString &texte);

// Shows, under racine, only the users whose last name, first name, identifier or
// IACA identifier (as MarquerSelonExport last found it) contains the text (compared
// with TexteCompareRecherche), with their class and primary group, expanded.
// Returns the users shown, in tree order.
// With a filter other than Tous, only the users it keeps.
std::vector<QTreeWidgetItem *> FiltrerUtilisateurs(QTreeWidgetItem *racine, const QString &texte,
                                                   TFiltreUtilisateurs filtre = TFiltreUtilisateurs::Tous);

// Shows every node under racine again.
void MontrerTousLesNoeuds(QTreeWidgetItem *racine);
