#include "transfer/ComparaisonFichiers.h"

namespace {

// A modification time as a count of units, and the unit the side seems to keep.
struct TDate
{
    qint64 Secondes = 0;
    qint64 Fraction = 0; // in nanoseconds
};

TDate DateDe(const TInfosEntree &infos)
{
#ifdef _WIN32
    // FILETIME: 100 ns units.
    return TDate{static_cast<qint64>(infos.DerniereEcriture / 10000000),
                 static_cast<qint64>(infos.DerniereEcriture % 10000000) * 100};
#else
    return TDate{static_cast<qint64>(infos.Modification.tv_sec), static_cast<qint64>(infos.Modification.tv_nsec)};
#endif
}

// The coarsest resolution either side shows, in nanoseconds: a fraction of zero
// says whole seconds are kept; one that is a whole number of microseconds says
// microseconds are.
qint64 ResolutionCommune(const TDate &a, const TDate &b)
{
    if (a.Fraction == 0 || b.Fraction == 0)
        return 1000000000;
    if (a.Fraction % 1000 == 0 || b.Fraction % 1000 == 0)
        return 1000;
    return 1;
}

// a - b in nanoseconds; beyond a few seconds only its sign and that it is large
// matter, so it is bounded rather than left to overflow.
qint64 Ecart(const TDate &a, const TDate &b)
{
    constexpr qint64 Borne = 4;
    const qint64 secondes = a.Secondes - b.Secondes;
    if (secondes > Borne || secondes < -Borne)
        return secondes > 0 ? Borne * 1000000000 : -Borne * 1000000000;
    return secondes * 1000000000 + (a.Fraction - b.Fraction);
}

// Two times closer than the common resolution are the same time: a side that
// keeps whole seconds may have cut the fraction off (10.7 s kept as 10 s) or
// rounded it up (11 s), so only a difference of a whole unit or more counts.
int Comparer(const TDate &a, const TDate &b)
{
    const qint64 ecart = Ecart(a, b);
    if (ecart > -ResolutionCommune(a, b) && ecart < ResolutionCommune(a, b))
        return 0;
    return ecart < 0 ? -1 : 1;
}

} // namespace

bool DatesEgales(const TInfosEntree &source, const TInfosEntree &destination)
{
    return Comparer(DateDe(source), DateDe(destination)) == 0;
}

bool FichierDejaAJour(const TInfosEntree &source, const TInfosEntree &destination)
{
    return destination.Genre == TGenreEntree::Fichier && source.Genre == TGenreEntree::Fichier &&
           destination.Taille == source.Taille && DatesEgales(source, destination);
}

bool DestinationPlusRecente(const TInfosEntree &source, const TInfosEntree &destination)
{
    return destination.Genre == TGenreEntree::Fichier && Comparer(DateDe(source), DateDe(destination)) < 0;
}
