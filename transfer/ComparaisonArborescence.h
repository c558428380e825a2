#pragma once
// Whether a destination tree holds what its source holds: both trees walked
// together, read-only, through the same file layer as the copy (open folders,
// single names, no link followed). Nothing is written on either side.

#include "transfer/CopieArborescence.h"

#include <QString>

#include <functional>

struct TDossierElement;
class TExecuteur;

// What a comparison counted, file by file.
struct TBilanComparaison
{
    qint64 Identiques = 0;
    qint64 Differents = 0;           // size, time, permission bits, content or kind
    qint64 Absents = 0;              // at the destination
    qint64 PlusRecents = 0;          // changed at the destination after the source
    qint64 SeulementDestination = 0; // entries the source does not have
    qint64 NonCopiables = 0;         // the source's links and special files, which a copy never copies
    // Entries that could not be read on either side (a folder that will not open or
    // list, a file that cannot be read for its content), and the first reason.
    qint64 Illisibles = 0;
    QString RaisonPremiereIllisible;

    // What keeps the destination from being the source's copy.
    qint64 Differences() const { return Differents + Absents + PlusRecents + SeulementDestination; }
    void Ajouter(const TBilanComparaison &autre);
};

struct TOptionsComparaison
{
    // Files otherwise identical are read on both sides and their contents compared
    // (a 128-bit hash of each).
    bool Contenu = false;
    // The walk runs on a thread of its own: no window message is handled.
    bool FilAnnexe = false;
    // Where contents are read: the workers of this executor (shared by the items
    // of a command), or, without one, as many threads of the comparison's own.
    TExecuteur *Executeur = nullptr;
    int Travailleurs = 1;
};

// Told of each entry that is not identical, with its path relative to the item's
// folders (as the journal shows it) and why.
using TObservateurDifference = std::function<void(const TNonCopie &)>;

// The texts of the reasons, as the register gives them.
namespace RaisonsComparaison {
inline const QString Absent = QStringLiteral("absent à la destination");
inline const QString Taille = QStringLiteral("taille différente");
inline const QString Date = QStringLiteral("date différente");
inline const QString Droits = QStringLiteral("droits différents");
inline const QString Contenu = QStringLiteral("contenu différent");
inline const QString PlusRecent = QStringLiteral("plus récent à la destination");
inline const QString SeulementDestination = QStringLiteral("seulement à la destination");
inline const QString Lien = QStringLiteral("lien symbolique");
inline const QString Special = QStringLiteral("fichier spécial");
inline const QString Genre = QStringLiteral("type différent");
inline const QString ModifieSource = QStringLiteral("modifié pendant la comparaison");
} // namespace RaisonsComparaison

// Compares the item's folders as OuvrirDossierElement opened them (both closed at
// the end) and adds what it found to Bilan.
void ComparerArborescence(TDossierElement &Source, TDossierElement &Destination, const TOptionsComparaison &Options,
                          TBilanComparaison &Bilan, const TObservateurDifference &Difference = nullptr);

// The same on two folders given by their paths (for tests and tools): a folder that
// cannot be opened counts as one entry that could not be read.
void ComparerArborescence(const QString &Source, const QString &Destination, const TOptionsComparaison &Options,
                          TBilanComparaison &Bilan, const TObservateurDifference &Difference = nullptr);
