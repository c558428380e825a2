#pragma once
// What a folder copy would do, found without doing it: the same walk over the
// same file layer as CopierArborescence, the same classification of each entry,
// and at the destination only what is there already. Nothing is created, no file
// is opened for writing and nothing is changed, on either side.

#include "transfer/CopieArborescence.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

struct TDossierElement;
struct TEchec;

// The options of the copy that leave destination files alone, as the copy takes them.
using TOptionsVerification = TOptionsCopie;

struct TBilanVerification
{
    // What CopierArborescence would add to its counters on the tree as it stands,
    // files the options leave alone included.
    TBilanCopie Copie;
    // The room the files it would copy take on disk: the blocks their sources
    // have, never more than their sizes, since the copy keeps holes as holes.
    qint64 OctetsAlloues = 0;
};

// Walks Source as CopierArborescence(Source, Destination) would copy it and adds
// to Bilan what that copy would count. A Destination that does not exist yet
// counts as one the copy creates, empty. NonCopie, when given, is told of each
// entry the copy would not copy (newer destination files kept included), with the
// path, kind and reason the copy would tell it.
void VerifierArborescence(const QString &Source, const QString &Destination, const TOptionsVerification &Options,
                          TBilanVerification &Bilan, const TObservateurNonCopie &NonCopie = nullptr);

// The same on an item's folders as OuvrirDossierElement opened them: the source
// open, the destination open or null when the copy would make it; Source names
// the source folder in the entries told. Both are closed at the end.
void VerifierArborescence(const QString &Source, TDossierElement &DossierSource, TDossierElement *DossierDestination,
                          const TOptionsVerification &Options, TBilanVerification &Bilan,
                          const TObservateurNonCopie &NonCopie = nullptr);

// What a copy would find at an item's destination folder before it starts.
struct TDestinationPrevue
{
    bool Existe = false;  // an existing folder
    bool Creable = false; // missing, below an existing folder the process may write in
    // The destination, or its nearest existing parent: where the space is taken from.
    QString DossierExistant;
};

// What the opening of the destination (OuvrirDossierElement without making
// anything) found: echec and element are its outcome.
TDestinationPrevue PrevoirDestination(const QString &destination, const TEchec &echec, const TDossierElement &element);

// The destination file systems a check reaches, in the order it reaches them,
// with the bytes a copy would write on each.
class TEspacesDestination
{
public:
    struct TEspace
    {
        QString Racine;       // where the file system is mounted (a drive, a share)
        qint64 Necessaires = 0;
        qint64 Libres = 0;    // what the process may still write there, now
    };

    // Octets to be written below dossierExistant (an existing folder).
    void Ajouter(const QString &dossierExistant, qint64 octets);
    // Every file system reached, its free space measured now.
    std::vector<TEspace> Mesurer() const;

private:
    struct TVolume
    {
        QString Dossier; // one existing folder on it
        qint64 Necessaires = 0;
    };
    std::vector<TVolume> m_volumes;
    QHash<quint64, size_t> m_index; // volume identity -> place in m_volumes
    QHash<QString, size_t> m_parDossier; // existing folder already seen -> place in m_volumes
};

// For tests: when set, gives the room left on the file system that holds a folder,
// in place of the system's answer.
extern std::function<qint64(const QString &dossier)> CrochetEspaceLibre;
