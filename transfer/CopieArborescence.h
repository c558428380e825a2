#pragma once
// Recursive folder copy with its counters, and the copy report.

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
    // Files left as they were at the destination by the options of the copy:
    // neither read nor written, counted neither as copied nor as not copied.
    qint64 FichiersDejaAJour = 0;
    qint64 FichiersPlusRecentsConserves = 0;
    // Temporary files that an earlier copy, stopped before its end, left at the
    // destination, removed.
    qint64 TemporairesRetires = 0;
    // Entries left out because the system refused them (a full disk, too many open
    // files, an I/O error, a destination that cannot be written): failures of the
    // item, unlike what the copy's own rules leave out. The first one's reason is kept.
    qint64 EntreesEnEchec = 0;
    QString RaisonPremierEchec;
    // Source files that changed or vanished while they were copied: the next pass
    // takes them.
    qint64 FichiersModifies = 0;
    // Folders were made where the mark of an unfinished folder cannot be set (a
    // file system without extended attributes, not root): their files were written
    // through temporaries, as in existing folders.
    bool DossiersSansMarque = false;
};

// Adds what bilan counted to totaux (the first failure's reason kept).
void AjouterAuBilan(TBilanCopie &totaux, const TBilanCopie &bilan);

struct TInfosEntree;
struct TDossierElement;
class TExecuteur;
class TResolutionsDates; // transfer/ResolutionsDates.h

// What a copy does with the files already at the destination; by default it
// replaces them all.
struct TOptionsCopie
{
    // A destination file identical to its source (same size, same modification
    // time) is left as it is.
    bool FichiersIdentiques = false;
    // A destination file modified after its source is kept.
    bool FichiersPlusRecents = false;
    // Whether the options may leave a destination file as it stands.
    bool LaissentEnPlace() const { return FichiersIdentiques || FichiersPlusRecents; }
    // Files copied at once: the folders go to that many threads (one thread in a
    // folder at a time), while the calling thread counts and tells what they did in
    // the order one thread would have done it. The counters, the entries told as
    // not copied and the tree made are those of a copy on one thread. 1: the whole
    // copy runs on the calling thread; more than TravailleursMax count as that.
    int Travailleurs = 1;
    // Asked on the calling thread while a copy with several threads runs (window
    // messages are handled meanwhile): once it answers true, no more files are
    // copied, and the copy returns with what was copied counted. A copy on one
    // thread runs to its end.
    std::function<bool()> Arret = nullptr;
    // The threads of the command the copy belongs to, shared by its items' copies
    // (at most Travailleurs of them). Without them, or with Arret (whose stop
    // cancels every job of the threads), the copy makes threads of its own for its run.
    TExecuteur *Executeur = nullptr;
    // The destinations' units of time, shared by a command's copies; without, the
    // copy learns them for itself.
    TResolutionsDates *Resolutions = nullptr;
    // The copy runs on a thread of its own for a caller on the window's thread: it
    // handles no window message, and leaves to that caller to let copies make files
    // again after an immediate stop (AccepterTemporaires), which it does on its own
    // thread before it starts the copy.
    bool FilAnnexe = false;
};

// The most descriptors one copy of a tree with that many workers holds open at
// once, whatever the tree: its folders on the way down, those its workers open
// ahead of it, and what each thread holds while it copies a file or opens a folder.
size_t DescripteursParCopie(int travailleurs);

// What becomes of one source file.
enum class TDecisionFichier {
    Copier,               // copied over whatever stands at the destination
    DejaAJour,            // identical at the destination: left as it is
    PlusRecentConserve,   // modified at the destination after the source: kept
};

// The one rule for a source file, given what stands at its destination (null when
// nothing does), links not followed, and the unit of the times the destination
// keeps in nanoseconds (ResolutionDates; 0 when unknown). Anything but a plain
// file at the destination, or the source file itself, is left to the copy, which
// refuses what it must.
TDecisionFichier DecisionFichier(const TInfosEntree &source, const TInfosEntree *destination,
                                 const TOptionsCopie &options, qint64 resolutionDestination = 0);

// What a source entry that was not copied is.
enum class TGenreNonCopie {
    Fichier,
    Dossier,
    LienSymbolique,  // also a junction or a mount point
    FichierSpecial,  // pipe, socket, device
};

// One source entry counted as not copied: its full path, what it is, and why.
struct TNonCopie
{
    QString Chemin; // as the journal shows it (ValeurJournal): the pupil chose its names
    TGenreNonCopie Genre;
    QString Raison;
};

// Told of each entry counted as not copied, as it is counted.
using TObservateurNonCopie = std::function<void(const TNonCopie &)>;

// "fichier", "dossier", "lien symbolique", "fichier spécial".
QString TexteGenre(TGenreNonCopie genre);

struct TEchec;
// Why an entry was not copied, as the copy tells it: the rule, or the system's
// message for the error.
QString RaisonNonCopie(const TEchec &echec);
// Counts an entry left out for echec among the failures or the changed files of
// bilan, when it is one: a system's refusal is a failure, a source that changed or
// vanished under the copy a changed file, a rule of the copy neither.
void CompterPortee(TBilanCopie &bilan, const TEchec &echec);
// The reason given for a destination file kept because it is newer than its source.
inline const QString RaisonPlusRecent = QStringLiteral("plus récent à la destination");

// Copies the whole content of Source into Destination (created if missing, as
// OuvrirDossierElement makes folders, and given the permission bits of Source),
// adding what was copied and what failed to the counters. Links below the two
// folders are neither followed nor recreated. NonCopie, when given, is told of
// each entry counted as not copied, and of each newer destination file kept
// (RaisonPlusRecent). Options may leave some destination files as
// they are (DecisionFichier).
void CopierArborescence(const QString &Source, const QString &Destination, TBilanCopie &Bilan,
                        const TObservateurNonCopie &NonCopie = nullptr, const TOptionsCopie &Options = {});

// The same on the two folders of an item, both open (OuvrirDossierElement): what
// was opened is what is copied, and no path is opened again. Source names the
// source folder in the entries told as not copied. A destination folder that the
// opening made gets the permission bits of the source folder once its content is
// there. Both folders are closed at the end.
void CopierArborescence(const QString &Source, TDossierElement &DossierSource, TDossierElement &DossierDestination,
                        TBilanCopie &Bilan, const TObservateurNonCopie &NonCopie = nullptr,
                        const TOptionsCopie &Options = {});

// Bytes in Ko, as the report prints them.
qint64 EnKo(qint64 octets);

// Appends the six "[STORAGE_COPY] " report lines, then one line for each option
// that is on: files already up to date, newer files kept, then one for the
// temporary files of an earlier copy removed, when there were any. Nothing when
// lignes is null.
void AjouterBilanCopie(const QString &Prefixe, TLignesJournal *lignes, TBilanCopie Bilan,
                       const TOptionsCopie &Options = {});
