#pragma once
// What the account tree shows of the IACA export before any copy: the users the
// lookup does not find, or finds several times, marked on their nodes; each class
// and primary group saying how many of its users are missing; and the search over
// the users' names and identifiers.

#include "accounts/TypesAppli.h"
#include "source/ExportIACA.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QTreeWidgetItem;

inline const QColor CouleurAbsentExport{112, 112, 112};
inline const QColor CouleurAmbiguExport{192, 88, 0};
inline const QString TexteAbsentExport = QStringLiteral("Absent de l'export IACA");
inline const QString TexteAmbiguExport = QStringLiteral("Plusieurs lignes de l'export IACA");

using TRechercheIACA = std::function<TIdentifiantIACA(const TUtilisateur &)>;

// Looks every user under racine up once and marks its node: grey with
// TexteAbsentExport, dark orange with TexteAmbiguExport, nothing when found. A node
// marked as a duplicate identifier keeps its colour and its tooltip comes first.
// Each class's and primary group's tooltip counts its users and those absent.
// Also keeps, on each user node, the texts the search looks into.
void MarquerSelonExport(QTreeWidgetItem *racine, const TRechercheIACA &recherche);

// A text as the search compares it: letter case and accents dropped.
QString TexteCompareRecherche(const QString &texte);

// Shows, under racine, only the users whose last name, first name, identifier or
// IACA identifier (as MarquerSelonExport last found it) contains the text (compared
// with TexteCompareRecherche), with their class and primary group, expanded.
// Returns the users shown, in tree order.
std::vector<QTreeWidgetItem *> FiltrerUtilisateurs(QTreeWidgetItem *racine, const QString &texte);

// Shows every node under racine again.
void MontrerTousLesNoeuds(QTreeWidgetItem *racine);
