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
    constexpr qint64 Borne = 4; // seconds: beyond any unit a file system keeps
    const qint64 secondes = a.Secondes - b.Secondes;
    if (secondes > Borne || secondes < -Borne)
        return secondes > 0 ? Borne * 1000000000 : -Borne * 1000000000;
    return secondes * 1000000000 + (a.Fraction - b.Fraction);
}

// Two times closer than the destination's unit are the same time: a file system
// that keeps whole seconds may have cut the fraction off (10.7 s kept as 10 s) or
// rounded it up (11 s), so only a difference of a whole unit or more counts. The
// unit is the destination's own when it is known; otherwise the coarsest either
// time shows.
int Comparer(const TDate &a, const TDate &b, qint64 resolutionDestination)
{
    const qint64 unite = resolutionDestination > 0 ? resolutionDestination : ResolutionCommune(a, b);
    const qint64 ecart = Ecart(a, b);
    if (ecart > -unite && ecart < unite)
        return 0;
    return ecart < 0 ? -1 : 1;
}

} // namespace

bool DatesEgales(const TInfosEntree &source, const TInfosEntree &destination, qint64 resolutionDestination)
{
    return Comparer(DateDe(source), DateDe(destination), resolutionDestination) == 0;
}

bool FichierDejaAJour(const TInfosEntree &source, const TInfosEntree &destination, qint64 resolutionDestination)
{
    return destination.Genre == TGenreEntree::Fichier && source.Genre == TGenreEntree::Fichier &&
           destination.Taille == source.Taille && DatesEgales(source, destination, resolutionDestination);
}

bool DestinationPlusRecente(const TInfosEntree &source, const TInfosEntree &destination, qint64 resolutionDestination)
{
    return destination.Genre == TGenreEntree::Fichier &&
           Comparer(DateDe(source), DateDe(destination), resolutionDestination) < 0;
}

bool DroitsDifferents(const TInfosEntree &source, const TInfosEntree &destination)
{
#ifdef _WIN32
    Q_UNUSED(source);
    Q_UNUSED(destination);
    return false;
#else
    return (source.Mode & 0777) != (destination.Mode & 0777);
#endif
}
