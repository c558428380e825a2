#pragma once
// The file-system calls of the folder copy, on the system's own names: bytes on
// POSIX systems (a name that is not valid UTF-8 is a name like any other), UTF-16
// on Windows. No text conversion happens below the two top-level folders.
//
// From the first component of an item's folder that comes from a user's or a
// group's names (OuvrirDossierElement) everything goes through open folders and
// single names, never through a path: a link is never followed, a link swapped in after a
// check is not followed either, and only the length of one name is limited, not
// the depth of the tree.
//
// No Qt here: the Windows side compiles, and is tested, with a cross compiler
// alone. The conversions from and to Qt's texts are in FichiersNatifs.h.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class TPompeMessages;

#ifdef _WIN32
using TCheminNatif = std::wstring;
inline constexpr wchar_t SeparateurNatif = L'\\';
#else
using TCheminNatif = std::string;
inline constexpr char SeparateurNatif = '/';
#endif

#ifdef _WIN32
// True when a component of dossier that starts at or after the character
// debutVariable is a symbolic link, a junction or a mount point, by the
// components' attributes (GenreSelonAttributs; OuvrirDossierElement opens an
// item's folders).
bool PasseParUnLienNatif(const TCheminNatif &dossier, size_t debutVariable);
#endif

// Sizes and counts are long long, the type of Qt's qint64, and identities
// unsigned long long, that of quint64.

// Identity of a file or folder on disk (device and inode, or volume and file index):
// two paths with the same identity lead to the same file.
struct TIdentite
{
    unsigned long long Volume = 0;
    unsigned long long Index = 0;
    bool operator==(const TIdentite &autre) const { return Volume == autre.Volume && Index == autre.Index; }
};

struct THacheIdentite
{
    size_t operator()(const TIdentite &identite) const
    {
        return std::hash<unsigned long long>()(identite.Index * 31 + identite.Volume);
    }
};

enum class TGenreEntree {
    Fichier,  // regular file (or, in a listing, a kind the listing does not tell)
    Dossier,  // folder
    Lien,     // symbolic link, junction, mount point: never followed
    Special,  // pipe, socket, device: never opened
};

#ifdef _WIN32
// What an entry is from its attributes and, for a reparse point, its reparse tag.
// Only a name surrogate (symbolic link, junction, mount point: the tags that lead
// to another name) is a link, and so is a reparse point whose tag could not be
// read (0). The others (deduplicated files, cloud placeholders, hierarchical
// storage...) are the files and folders they hold, read through the system's
// filter for them; those of sockets, pipes and devices made by Linux programs
// are special files.
TGenreEntree GenreSelonAttributs(std::uint32_t attributs, std::uint32_t etiquette);
#endif

// What an entry is, as it is on disk (links not followed).
struct TInfosEntree
{
    TGenreEntree Genre = TGenreEntree::Fichier;
    bool CibleDossier = false;  // a link that leads to a folder
    long long Taille = 0;
    long long NombreDeNoms = 1;  // hard links to the same file
    TIdentite Identite;
#ifdef _WIN32
    std::uint32_t Attributs = 0;
    unsigned long long Creation = 0, DernierAcces = 0, DerniereEcriture = 0;  // FILETIME values
#else
    std::uint32_t Mode = 0;
    std::uint32_t Proprietaire = 0, Groupe = 0;
    long long Blocs = 0; // 512-byte blocks allocated
    std::timespec Acces{}, Modification{};
#endif
};

// Whether no one may write the file: an earlier copy of a read-only source is
// read-only too, and is replaced all the same.
inline bool EnLectureSeule(const TInfosEntree &infos)
{
#ifdef _WIN32
    return (infos.Attributs & 0x1) != 0; // FILE_ATTRIBUTE_READONLY
#else
    return (infos.Mode & 0222) == 0;
#endif
}

struct TEntreeDossier
{
    TCheminNatif Nom;
    TGenreEntree GenreSelonListe = TGenreEntree::Fichier;  // what the listing itself said
};

// Why something was not done: one of the copy's own causes, or an error code of
// the system.
struct TEchec
{
    enum TCause {
        Aucune,
        Systeme,               // Code holds the system's error code
        Lien,                  // a link where a file or folder was expected
        LectureSeule,          // the destination file has no write permission
        ModifiePendantLaCopie, // the source's size or time changed during its copy
        MemeFichier,           // the destination is the source file itself
        Special,               // a pipe, socket or device
        Boucle,                // a folder already being copied, higher up
        DestinationVersSource, // a destination folder that is a folder being copied
        Deplace,               // a folder no longer where it was
        DossierNonCree,        // in a source folder whose destination folder could not be made
        Arrete,                // not begun: the copy was stopped at once before
    };
    TCause Cause = Aucune;
    int Code = 0;

    static TEchec De(TCause cause) { return TEchec{cause, 0}; }
    static TEchec DuSysteme(int code) { return TEchec{Systeme, code}; }
    explicit operator bool() const { return Cause != Aucune; }
};

// A missing entry, as the system says it.
bool EstAbsent(const TEchec &echec);

// An open folder of one of the two trees: a directory descriptor on POSIX systems;
// on Windows a handle that keeps the folder from being moved, and its path.
class TDossierNatif
{
public:
    TDossierNatif() = default;
    ~TDossierNatif() { Fermer(); }
    TDossierNatif(TDossierNatif &&autre) noexcept { *this = std::move(autre); }
    TDossierNatif &operator=(TDossierNatif &&autre) noexcept;
    TDossierNatif(const TDossierNatif &) = delete;
    TDossierNatif &operator=(const TDossierNatif &) = delete;

    bool Ouvert() const;
    void Fermer();

#ifdef _WIN32
    TCheminNatif Chemin;  // ends with its separator
    void *Poignee = nullptr;
#else
    int Fd = -1;
#endif
};

// The files and folders the process may hold open at once: its limit of
// descriptors (on Windows, handles, as good as unlimited).
size_t DescripteursPermis();
// Raises that limit as far as the system lets the process (on POSIX systems, its
// soft limit up to its hard one): copies of several trees at once hold a few
// hundred descriptors each, and many systems start a process at 1,024. Nothing on
// Windows.
void ElargirDescripteursPermis();

// A second descriptor (on Windows, handle) of the open folder dossier, which stays
// open however long dossier does: for another thread that opens entries of that
// folder while the first may close it.
TEchec DupliquerDossier(const TDossierNatif &dossier, TDossierNatif &copie);

// Opens a top-level folder, links followed (the administrator wrote that path).
// On Windows the path is made absolute and given the "\\?\" prefix, so that no
// path below it is limited to 260 characters.
TEchec OuvrirDossier(const TCheminNatif &chemin, TDossierNatif &dossier, TInfosEntree &infos);

// An item's folder, as OuvrirDossierElement opened it.
struct TDossierElement
{
    TDossierNatif Dossier;
    TInfosEntree Infos;
    bool Cree = false; // made by that opening: private until DonnerDroitsDossier
    // When the folder was made, in nanoseconds, where the file system keeps it (0
    // where not): a folder removed and made again may get the same identity, never
    // the same birth. Windows leaves it at 0: there a reused identity differs in
    // its sequence number.
    unsigned long long Naissance = 0;
    // When the folder is missing and was not to be made: the nearest folder above
    // it that exists, and the length of the part of the path that names it.
    TDossierNatif Existant;
    size_t LongueurExistant = 0;
};

// Opens an item's folder from its absolute path, whose text from the character
// debutVariable on came from a user's or a group's names. The components before
// the one that holds debutVariable (the next one when it falls on a separator)
// are the administrator's own text, and may be links (mount points often are).
// From that component down, each folder is opened from the one above it by its
// name alone, no link followed: a component that is a link fails with
// TEchec::Lien, and a folder swapped for a link after this call is no longer
// reached, since the copy and the checks work on what was opened here. With
// creer, missing folders are made on the way, private at first; each then takes,
// when the process may give files away, the owner and group of the folder it is
// made in, and those above the item's own folder its permission bits as well.
// The item's own folder stays private (DonnerDroitsDossier).
TEchec OuvrirDossierElement(const TCheminNatif &chemin, size_t debutVariable, bool creer, TDossierElement &element);

// Makes what is missing of an item's folder that OuvrirDossierElement, without
// creer, found missing: from the nearest folder above it that it found (Existant),
// as OuvrirDossierElement with creer would from the root, without opening again
// what was opened already.
TEchec CreerDossierElement(const TCheminNatif &chemin, size_t debutVariable, TDossierElement &element);

// The mark of a destination folder that a copy made and has not finished: the files
// in it are written under their own names, so one cut short by the end of the
// process (killed, a power cut) stays there, its time that of the cut. A later
// copy that finds the mark replaces every file in the folder, whatever the
// options, and takes the mark off once the folder is done. An extended attribute
// only a privileged process can set (Linux, as root); elsewhere nothing is marked.
// False when the folder could not be marked (no extended attributes on its file
// system, not root, Windows): files are then written through temporaries there too.
bool MarquerDossierIncomplet(const TDossierNatif &dossier);
bool DossierIncomplet(const TDossierNatif &dossier);
void RetirerMarqueDossierIncomplet(const TDossierNatif &dossier);

// Gives a folder the permission bits of a source folder: set-user-ID and
// set-group-ID dropped, the sticky bit kept (it only restricts). Nothing on
// Windows, where a new folder inherits its rights.
void DonnerDroitsDossier(const TDossierNatif &dossier, const TInfosEntree &source);

// Opens the folder nom of parent; fails on anything but a plain folder.
TEchec OuvrirSousDossier(const TDossierNatif &parent, const TCheminNatif &nom, TDossierNatif &dossier,
                         TInfosEntree &infos);

// Creates (or finds) the folder nom of parent at the destination and opens it.
// A created folder stays private until ReporterAttributsDossier, and takes the
// owner and group of parent when the process may give files away (root on POSIX).
TEchec OuvrirDossierDestination(const TDossierNatif &parent, const TInfosEntree &infosParent,
                                const TCheminNatif &nom, TDossierNatif &dossier, TInfosEntree &infos, bool &cree);

// Opens again the folder that holds enfant, provided it still is the folder of
// that identity.
TEchec RouvrirParent(const TDossierNatif &enfant, const TIdentite &identite, TDossierNatif &parent);

// Reads the regular file nom of dossier from its start to its end, handing each
// block read to bloc (large blocks, in order), without following a link and,
// where the system allows it, without changing the file's time of last access.
// Fails with ModifiePendantLaCopie when the file's size or time of last change
// moved while it was read.
TEchec LireFichier(const TDossierNatif &dossier, const TCheminNatif &nom,
                   const std::function<void(const char *donnees, std::size_t taille)> &bloc);

// Every entry of a folder except "." and "..", in the order the file system gives them.
TEchec ListerDossier(const TDossierNatif &dossier, std::vector<TEntreeDossier> &entrees);

// What the entry nom of dossier is, links not followed (a link's target is only
// looked at to tell whether it is a folder).
TEchec LireInfos(const TDossierNatif &dossier, const TCheminNatif &nom, TInfosEntree &infos);

// Gives a copied folder the permission bits (DonnerDroitsDossier) and times of its
// source, once its content is there: only those that differ from what the folder
// has (its times when its modification time differs). Failures are ignored.
void ReporterAttributsDossier(const TDossierNatif &dossier, const TInfosEntree &source);

// Removes from dossier the temporary files that an earlier copy, stopped before
// its end, left there, and returns how many. Only a file that carries the mark a
// copy puts on its temporary files is removed, never one by its name alone:
// anyone who may write in the folder may give a file any name.
int RetirerTemporairesAbandonnes(const TDossierNatif &dossier);

#ifndef _WIN32
// Removes the files that the file copies under way are writing, if there are any
// (one for each thread that copies: its temporary file, or the copy itself in a
// folder this copy made): the only files a copy stopped at once (between two slices
// of a file) would leave unfinished. Nothing else is touched, whatever its name.
// The process is about to end, while copies on other threads go on: until
// AccepterTemporaires, no copy makes another file, and fails instead.
void RetirerTemporaireEnCours();
#endif
// Lets copies make files again after RetirerTemporaireEnCours; called as the copy of
// a tree begins. Nothing on Windows.
void AccepterTemporaires();

// What CopierFichier tells of the file it copied.
struct TFichierCopie
{
    long long Taille = 0;  // the source's size as it was copied
    long long NombreDeNoms = 1;
    TIdentite Identite;       // of the source
    TIdentite IdentiteCopie;  // of the copy, when the source has more than one name
};

// Copies the file nom of dossierSource to the same name in dossierDest, carrying
// over its permission bits (never set-user-ID, set-group-ID nor sticky) and times,
// and, when the process may give files away, taking the owner and group of
// dossierDest (infosDest). Holes of a sparse file stay holes. The data go to a
// temporary file of dossierDest that replaces the destination only once complete,
// so a failed copy leaves the destination as it was and nothing behind. In a
// folder this copy made (dossierNeuf), which held no earlier file, the copy is
// written under its own name at once, created only if that name is free (should
// it be taken by then, the copy goes through a temporary file as anywhere else);
// a failed copy is removed, and leaves nothing behind either. Fails,
// touching nothing, when the source is not a regular file, when the destination is
// the source itself, or when it is a file without any write permission (on POSIX
// systems, only while the source has some: a read-only copy of a read-only source
// is replaced, and stays read-only); fails when
// the source's size or modification time changed during the copy. Failing to carry
// an attribute over is no failure. Pending window messages are handled between
// slices of a large file.
TEchec CopierFichier(const TDossierNatif &dossierSource, const TCheminNatif &nom, const TDossierNatif &dossierDest,
                     const TInfosEntree &infosDest, TFichierCopie &copie, TPompeMessages &pompe,
                     bool dossierNeuf = false);

// Gives nom in dossierDest the file nomPremier of dossierPremier as a new name
// (a hard link), provided that file is still the copy identitePremier. The rules of
// CopierFichier for an existing destination hold, sourceLectureSeule telling, as
// the source's own state does there, whether the source file is read-only.
TEchec LierFichier(const TDossierNatif &dossierPremier, const TCheminNatif &nomPremier,
                   const TIdentite &identitePremier, const TDossierNatif &dossierDest, const TCheminNatif &nom,
                   bool sourceLectureSeule = false);

// The unit, in nanoseconds, of the modification times the file system of dossier
// keeps (1 on most Unix file systems, 100 on NTFS and SMB shares, 10 ms on exFAT,
// 2 s on FAT...): known from the type of the file system where that type tells it;
// otherwise, when sonder is true, learned from the times it keeps on a probe file
// written in dossier and removed at once. 0 when neither tells (always on Windows,
// where both sides' times come in the 100 ns units of the system).
long long ResolutionDates(const TDossierNatif &dossier, bool sonder);

// Whether the file system of dossier takes two names that differ only by letter
// case for one (FAT, exFAT, NTFS, CIFS and SMB shares): known from its type where
// the type tells it; otherwise, when sonder is true, learned once per file system
// from a probe file written in dossier and removed at once. Always on Windows.
bool CasseIgnoree(const TDossierNatif &dossier, bool sonder);

// Gives the file nom of dossier, provided it still is the file of that identity,
// the permission bits of source (never set-user-ID, set-group-ID nor sticky), its
// content left alone; never a file with several names. Failures are ignored. Nothing
// on Windows yet.
void ReporterDroitsFichier(const TDossierNatif &dossier, const TCheminNatif &nom, const TIdentite &identite,
                           const TInfosEntree &source);

// For tests: when set, called with the name of each source file once its data are
// copied, before the copy is checked and put in place, and of each file LireFichier
// has read to its end.
extern std::function<void(const TCheminNatif &nom)> CrochetApresDonnees;

// For tests: when set, stands for the file system of every destination folder in
// ResolutionDates.
extern std::function<long long(const TDossierNatif &dossier)> ResolutionDatesImposee;

// For tests: when set and answering true, the folder stands for one on a file
// system that keeps no extended attribute (FAT, exFAT): MarquerDossierIncomplet
// cannot mark it. POSIX only.
extern std::function<bool(const TDossierNatif &dossier)> MarqueImpossible;

// For tests: when set, stands for the file system of every folder in CasseIgnoree
// (a file system that ignores letter case, where none can be mounted).
extern std::function<bool(const TDossierNatif &dossier)> CasseIgnoreeImposee;
