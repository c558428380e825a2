#pragma once
// Recursive folder copy with its six counters, and the six-line copy report.

#include "journal/LignesJournal.h"

#include <QString>

#include <functional>

struct TBilanCopie
{
    qint64 FichiersCopies = 0;
    qint64 DossiersCopies = 0;
    qint64 OctetsCopies = 0;
    qint64 OctetsNonCopies = 0;
    qint64 FichiersNonCopies = 0;
    qint64 DossiersNonCopies = 0;
};

// What a source entry that was not copied is.
enum class TGenreNonCopie {
    Fichier,
    Dossier,
    LienSymbolique,  // also a junction or another reparse point
    FichierSpecial,  // pipe, socket, device
};

// One source entry counted as not copied: its full path, what it is, and why.
struct TNonCopie
{
    QString Chemin;
    TGenreNonCopie Genre;
    QString Raison;
};

// Told of each entry counted as not copied, as it is counted.
using TObservateurNonCopie = std::function<void(const TNonCopie &)>;

// "fichier", "dossier", "lien symbolique", "fichier spécial".
QString TexteGenre(TGenreNonCopie genre);

// Copies the whole content of Source into Destination (created if missing),
// adding what was copied and what failed to the counters. Links below the two
// folders are neither followed nor recreated. NonCopie, when given, is told of
// each entry counted as not copied.
void CopierArborescence(const QString &Source, const QString &Destination, TBilanCopie &Bilan,
                        const TObservateurNonCopie &NonCopie = nullptr);

// Bytes in Ko, as the report prints them.
qint64 EnKo(qint64 octets);

// Appends the six "[STORAGE_COPY] " report lines; nothing when lignes is null.
void AjouterBilanCopie(const QString &Prefixe, TLignesJournal *lignes, TBilanCopie Bilan);
