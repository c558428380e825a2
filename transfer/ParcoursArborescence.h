#pragma once
// The walk that the copy and the check share: depth first, each folder before its
// content, one entry at a time, without recursion, so that no depth of tree
// exhausts the stack. The check answers for the copy only as long as both walk
// the same way.

#include "fondations/PompeMessages.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"

#include <utility>

// `pile` holds the folders on the way down, each with its listing (`Entrees`) and
// the index of its next entry (`Suivante`). `traiter(niveau, nom)` takes one entry
// and may push a sub-folder; `remonter()` pops a folder whose listing is done.
// Messages are let through between entries.
template <typename TPile, typename TRemonter, typename TTraiter>
void ParcourirArborescence(TPile &pile, TPompeMessages &pompe, TRemonter remonter, TTraiter traiter)
{
    while (!pile.empty()) {
        auto &niveau = pile.back();
        if (niveau.Suivante == niveau.Entrees.size()) {
            remonter();
            continue;
        }
        const TCheminNatif nom = std::move(niveau.Entrees[niveau.Suivante++].Nom);
        pompe.SiNecessaire();
        traiter(niveau, nom);
    }
}

// An entry's kind as the copy and the check tell it when it is not copied.
inline TGenreNonCopie GenreNonCopie(TGenreEntree genre)
{
    switch (genre) {
    case TGenreEntree::Dossier:
        return TGenreNonCopie::Dossier;
    case TGenreEntree::Lien:
        return TGenreNonCopie::LienSymbolique;
    case TGenreEntree::Special:
        return TGenreNonCopie::FichierSpecial;
    case TGenreEntree::Fichier:
        break;
    }
    return TGenreNonCopie::Fichier;
}
