#pragma once
// Recursive folder copy with its six counters, and the six-line copy report.

#include "journal/LignesJournal.h"

#include <QString>

struct TBilanCopie
{
    qint64 FichiersCopies = 0;
    qint64 DossiersCopies = 0;
    qint64 OctetsCopies = 0;
    qint64 OctetsNonCopies = 0;
    qint64 FichiersNonCopies = 0;
    qint64 DossiersNonCopies = 0;
};

// Copies the whole content of Source into Destination (created if missing),
// adding what was copied and what failed to the counters.
void CopierArborescence(const QString &Source, const QString &Destination, TBilanCopie &Bilan);

// Appends the six "[STORAGE_COPY] " report lines; nothing when lignes is null.
void AjouterBilanCopie(const QString &Prefixe, TLignesJournal *lignes, TBilanCopie Bilan);
