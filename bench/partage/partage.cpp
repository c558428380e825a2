// partage: a folder served through FUSE as a network share serves it, for the
// benchmarks. Every request the file system answers waits a set delay first (one
// request, one network round trip: 1 ms by default), several threads answer
// requests at once so that parallel clients overlap, and the requests answered
// are counted by kind.
//
// Usage: partage [--delai-us N] [--compteurs FICHIER] [--fils N] [--cache SECONDES]
//                <backing folder> <mount point> [-o fuse options]
// It stays in the foreground until the mount point is unmounted (umount,
// fusermount3 -u) or it gets SIGINT or SIGTERM. SIGUSR1 writes the counts to
// FICHIER, once the requests under way are answered; unmounting writes them too.
// FICHIER is written whole beside itself and renamed over, so a reader never sees
// half of it: one line "kind count" per kind of request, then "total count".
// "setattr.mode", ".owner", ".size" and ".times" tell what the setattr requests
// changed (one request may change several) and are not added to the total;
// neither is "getxattr.security.capability", answered without delay (see
// FaireGetxattr).
//
// Kernel caching stays at libfuse's defaults, with the attribute and entry
// timeouts of its high-level library (1 s, --cache).
//
// Nodes are names, not descriptors: each node the kernel knows holds its parent
// and its name, and every request opens the path from the backing folder's root
// (without following links), so a copy of tens of thousands of files needs no
// more descriptors than the requests under way.

#define FUSE_USE_VERSION 312
#include <fuse_lowlevel.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- counting

// clang-format off
enum TGenre {
    Lookup, Getattr, Setattr, Readlink, Mknod, Mkdir, Unlink, Rmdir, Symlink, Rename, Link, Open, Read, Write,
    Flush, Release, Fsync, Opendir, Readdir, Readdirplus, Releasedir, Fsyncdir, Statfs, Setxattr, Getxattr,
    Listxattr, Removexattr, Create, CopyFileRange, Lseek, Fallocate,
    // What setattr requests changed; not requests of their own.
    SetattrMode, SetattrOwner, SetattrSize, SetattrTimes,
    // Answered at once and left out of the total: see FaireGetxattr.
    GetxattrCapacite,
    NombreGenres
};
constexpr TGenre PremierDetail = SetattrMode;

const char *const NomsGenres[NombreGenres] = {
    "lookup", "getattr", "setattr", "readlink", "mknod", "mkdir", "unlink", "rmdir", "symlink", "rename", "link",
    "open", "read", "write", "flush", "release", "fsync", "opendir", "readdir", "readdirplus", "releasedir",
    "fsyncdir", "statfs", "setxattr", "getxattr", "listxattr", "removexattr", "create", "copy_file_range",
    "lseek", "fallocate", "setattr.mode", "setattr.owner", "setattr.size", "setattr.times",
    "getxattr.security.capability"};
// clang-format on

std::atomic<unsigned long long> Compteurs[NombreGenres];
std::atomic<int> RequetesEnCours{0};
std::atomic<long long> FinDerniereRequete{0}; // steady clock, in nanoseconds

struct TReglages
{
    long DelaiUs = 1000;
    double Cache = 1.0;
    unsigned Fils = 128;
    std::string FichierCompteurs;
};
TReglages Reglages;

long long Maintenant()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One request answered: counted, and delayed as a round trip over the network
// would delay it, before the work is done.
class TRequete
{
public:
    explicit TRequete(TGenre genre, bool retarder = true)
    {
        ++Compteurs[genre];
        ++RequetesEnCours;
        if (retarder && Reglages.DelaiUs > 0) {
            const timespec delai{Reglages.DelaiUs / 1000000, (Reglages.DelaiUs % 1000000) * 1000};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &delai, nullptr);
        }
    }
    ~TRequete()
    {
        FinDerniereRequete = Maintenant();
        --RequetesEnCours;
    }
    TRequete(const TRequete &) = delete;
    TRequete &operator=(const TRequete &) = delete;
};

void EcrireCompteurs()
{
    if (Reglages.FichierCompteurs.empty())
        return;
    const std::string provisoire = Reglages.FichierCompteurs + ".tmp";
    FILE *fichier = std::fopen(provisoire.c_str(), "w");
    if (!fichier) {
        std::perror(provisoire.c_str());
        return;
    }
    unsigned long long total = 0;
    for (int genre = 0; genre < NombreGenres; ++genre) {
        const unsigned long long n = Compteurs[genre];
        if (genre < PremierDetail)
            total += n;
        std::fprintf(fichier, "%s %llu\n", NomsGenres[genre], n);
    }
    std::fprintf(fichier, "total %llu\n", total);
    if (std::fclose(fichier) != 0 || std::rename(provisoire.c_str(), Reglages.FichierCompteurs.c_str()) != 0)
        std::perror(Reglages.FichierCompteurs.c_str());
}

// Waits until no request is under way and none ended in the last 30 ms (at most
// 5 s): a closed file's release reaches the file system after close() returned.
void AttendreCalme()
{
    const long long limite = Maintenant() + 5'000'000'000LL;
    while (Maintenant() < limite) {
        if (RequetesEnCours == 0 && Maintenant() - FinDerniereRequete >= 30'000'000LL)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// SIGUSR1 is blocked in every thread; this one takes it and writes the counts.
void FilCompteurs(sigset_t signaux)
{
    for (;;) {
        int signal = 0;
        if (sigwait(&signaux, &signal) != 0)
            continue;
        AttendreCalme();
        EcrireCompteurs();
    }
}

// ---------------------------------------------------------------- nodes

int Racine = -1; // the backing folder, O_PATH

struct TNoeud
{
    TNoeud *Parent = nullptr;
    std::string Nom;
    unsigned long long Recherches = 0; // the kernel's lookup count
    unsigned long long Enfants = 0;    // nodes whose parent this is
    bool Detache = false;              // its name was removed or replaced: reached through open files only
    std::vector<int> Ouverts;          // descriptors of its open files
};

TNoeud NoeudRacine;
std::shared_mutex VerrouNoeuds;
std::map<std::pair<TNoeud *, std::string>, TNoeud *> NoeudsParNom;

TNoeud *Noeud(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &NoeudRacine : reinterpret_cast<TNoeud *>(ino);
}

fuse_ino_t Numero(TNoeud *noeud)
{
    return noeud == &NoeudRacine ? FUSE_ROOT_ID : reinterpret_cast<fuse_ino_t>(noeud);
}

// Under the exclusive lock: frees a node nobody refers to any more, then its
// parents that this leaves unreferenced.
void LibererSiInutile(TNoeud *noeud)
{
    while (noeud != &NoeudRacine && noeud->Recherches == 0 && noeud->Enfants == 0) {
        TNoeud *parent = noeud->Parent;
        if (!noeud->Detache)
            NoeudsParNom.erase({parent, noeud->Nom});
        delete noeud;
        --parent->Enfants;
        noeud = parent;
    }
}

// Under the exclusive lock: the name (parent, nom) no longer leads to its node.
void Detacher(TNoeud *parent, const std::string &nom)
{
    const auto it = NoeudsParNom.find({parent, nom});
    if (it == NoeudsParNom.end())
        return;
    it->second->Detache = true;
    NoeudsParNom.erase(it);
}

// A descriptor closed at the end of the scope (unless it is the backing root).
class TFd
{
public:
    TFd() = default;
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd()
    {
        if (Fd >= 0 && Fd != Racine)
            close(Fd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Fd = -1;
};

// Under the shared lock: the node's path from the root ("." for the root), or
// false for a node whose name is gone.
bool Chemin(TNoeud *noeud, std::string &chemin)
{
    std::vector<const std::string *> noms;
    for (TNoeud *n = noeud; n != &NoeudRacine; n = n->Parent) {
        if (n->Detache)
            return false;
        noms.push_back(&n->Nom);
    }
    if (noms.empty()) {
        chemin = ".";
        return true;
    }
    chemin.clear();
    for (auto it = noms.rbegin(); it != noms.rend(); ++it) {
        if (!chemin.empty())
            chemin += '/';
        chemin += **it;
    }
    return true;
}

// Opens a folder of the backing tree, following no link on the way.
int OuvrirDossierChemin(const std::string &chemin)
{
    if (chemin == ".")
        return Racine;
    open_how comment{};
    comment.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    comment.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(syscall(SYS_openat2, Racine, chemin.c_str(), &comment, sizeof comment));
}

// The folder a node is in, open, and its name there; the root is "." in itself.
struct TEmplacement
{
    TFd Dossier;
    std::string Nom;
    int Erreur = 0;
};

void Placer(TNoeud *noeud, TEmplacement &emplacement)
{
    std::string chemin;
    {
        std::shared_lock verrou(VerrouNoeuds);
        if (noeud == &NoeudRacine) {
            chemin = ".";
            emplacement.Nom = ".";
        } else if (!Chemin(noeud->Parent, chemin) || noeud->Detache) {
            emplacement.Erreur = ENOENT;
            return;
        } else {
            emplacement.Nom = noeud->Nom;
        }
    }
    emplacement.Dossier.Fd = OuvrirDossierChemin(chemin);
    if (emplacement.Dossier.Fd < 0)
        emplacement.Erreur = errno;
}

// The folder a node is, open.
int OuvrirDossierNoeud(TNoeud *noeud, TFd &dossier)
{
    std::string chemin;
    {
        std::shared_lock verrou(VerrouNoeuds);
        if (!Chemin(noeud, chemin))
            return ENOENT;
    }
    dossier.Fd = OuvrirDossierChemin(chemin);
    return dossier.Fd < 0 ? errno : 0;
}

// The node itself, as an O_PATH descriptor that does not follow it if it is a
// link; a file removed while open, as a copy of one of its open descriptors.
int OuvrirNoeud(TNoeud *noeud, TFd &fd)
{
    TEmplacement emplacement;
    Placer(noeud, emplacement);
    if (!emplacement.Erreur) {
        fd.Fd = openat(emplacement.Dossier.Fd, emplacement.Nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd.Fd >= 0)
            return 0;
        emplacement.Erreur = errno;
    }
    if (emplacement.Erreur != ENOENT)
        return emplacement.Erreur;
    std::shared_lock verrou(VerrouNoeuds);
    if (noeud->Ouverts.empty())
        return ENOENT;
    fd.Fd = dup(noeud->Ouverts.front());
    return fd.Fd < 0 ? errno : 0;
}

void NoterOuvert(TNoeud *noeud, int fd)
{
    std::unique_lock verrou(VerrouNoeuds);
    noeud->Ouverts.push_back(fd);
}

void FermerOuvert(TNoeud *noeud, int fd)
{
    {
        std::unique_lock verrou(VerrouNoeuds);
        auto &ouverts = noeud->Ouverts;
        ouverts.erase(std::remove(ouverts.begin(), ouverts.end(), fd), ouverts.end());
    }
    close(fd);
}

std::string CheminProc(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The node of the name (parent, nom), made if the kernel did not know it, with one
// more lookup; its entry filled from st.
void Entree(TNoeud *parent, const std::string &nom, const struct stat &st, fuse_entry_param &entree)
{
    TNoeud *noeud = nullptr;
    {
        std::unique_lock verrou(VerrouNoeuds);
        auto &place = NoeudsParNom[{parent, nom}];
        if (!place) {
            place = new TNoeud;
            place->Parent = parent;
            place->Nom = nom;
            ++parent->Enfants;
        }
        noeud = place;
        ++noeud->Recherches;
    }
    entree = {};
    entree.ino = Numero(noeud);
    entree.attr = st;
    entree.attr_timeout = Reglages.Cache;
    entree.entry_timeout = Reglages.Cache;
}

// Looks nom up in the folder parent (already open as dossier).
int Chercher(TNoeud *parent, int dossier, const char *nom, fuse_entry_param &entree)
{
    struct stat st
    {};
    if (fstatat(dossier, nom, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    Entree(parent, nom, st, entree);
    return 0;
}

void Oublier(TNoeud *noeud, uint64_t n)
{
    std::unique_lock verrou(VerrouNoeuds);
    noeud->Recherches -= std::min<uint64_t>(n, noeud->Recherches);
    LibererSiInutile(noeud);
}

// Creations take the caller's identity, so that a file made by a user is his.
class TIdentiteAppelant
{
public:
    explicit TIdentiteAppelant(fuse_req_t requete)
    {
        if (geteuid() != 0)
            return;
        const fuse_ctx *appelant = fuse_req_ctx(requete);
        AncienGid = setfsgid(appelant->gid);
        AncienUid = setfsuid(appelant->uid);
        Change = true;
    }
    ~TIdentiteAppelant()
    {
        if (Change) {
            setfsuid(AncienUid);
            setfsgid(AncienGid);
        }
    }
    TIdentiteAppelant(const TIdentiteAppelant &) = delete;
    TIdentiteAppelant &operator=(const TIdentiteAppelant &) = delete;

private:
    bool Change = false;
    int AncienUid = 0, AncienGid = 0;
};

// ---------------------------------------------------------------- requests

void Repondre(fuse_req_t requete, int erreur)
{
    fuse_reply_err(requete, erreur);
}

void RepondreEntree(fuse_req_t requete, int erreur, const fuse_entry_param &entree)
{
    if (erreur)
        fuse_reply_err(requete, erreur);
    else
        fuse_reply_entry(requete, &entree);
}

void Initialiser(void *, fuse_conn_info *) {}

void FaireLookup(fuse_req_t requete, fuse_ino_t parent, const char *nom)
{
    TRequete r(Lookup);
    TFd dossier;
    fuse_entry_param entree{};
    int erreur = OuvrirDossierNoeud(Noeud(parent), dossier);
    if (!erreur)
        erreur = Chercher(Noeud(parent), dossier.Fd, nom, entree);
    RepondreEntree(requete, erreur, entree);
}

void FaireForget(fuse_req_t requete, fuse_ino_t ino, uint64_t n)
{
    // No reply, so no round trip: neither delayed nor counted.
    Oublier(Noeud(ino), n);
    fuse_reply_none(requete);
}

void FaireForgetMulti(fuse_req_t requete, size_t nombre, fuse_forget_data *oublis)
{
    for (size_t i = 0; i < nombre; ++i)
        Oublier(Noeud(oublis[i].ino), oublis[i].nlookup);
    fuse_reply_none(requete);
}

int Stat(TNoeud *noeud, fuse_file_info *fichier, struct stat &st)
{
    if (fichier)
        return fstat(int(fichier->fh), &st) == 0 ? 0 : errno;
    TFd fd;
    if (int erreur = OuvrirNoeud(noeud, fd))
        return erreur;
    return fstat(fd.Fd, &st) == 0 ? 0 : errno;
}

void FaireGetattr(fuse_req_t requete, fuse_ino_t ino, fuse_file_info *fichier)
{
    TRequete r(Getattr);
    struct stat st
    {};
    const int erreur = Stat(Noeud(ino), fichier, st);
    if (erreur)
        Repondre(requete, erreur);
    else
        fuse_reply_attr(requete, &st, Reglages.Cache);
}

int ChangerAttributs(TNoeud *noeud, const struct stat &attributs, int quoi, fuse_file_info *fichier)
{
    TFd fd;
    if (int erreur = OuvrirNoeud(noeud, fd))
        return erreur;
    struct stat st
    {};
    if (fstat(fd.Fd, &st) != 0)
        return errno;
    const std::string proc = CheminProc(fd.Fd);
    const int ouvert = fichier ? int(fichier->fh) : -1;
    if (quoi & FUSE_SET_ATTR_MODE) {
        ++Compteurs[SetattrMode];
        if (S_ISLNK(st.st_mode))
            return EOPNOTSUPP;
        if ((ouvert >= 0 ? fchmod(ouvert, attributs.st_mode) : chmod(proc.c_str(), attributs.st_mode)) != 0)
            return errno;
    }
    if (quoi & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID)) {
        ++Compteurs[SetattrOwner];
        const uid_t uid = (quoi & FUSE_SET_ATTR_UID) ? attributs.st_uid : uid_t(-1);
        const gid_t gid = (quoi & FUSE_SET_ATTR_GID) ? attributs.st_gid : gid_t(-1);
        if (fchownat(fd.Fd, "", uid, gid, AT_EMPTY_PATH) != 0)
            return errno;
    }
    if (quoi & FUSE_SET_ATTR_SIZE) {
        ++Compteurs[SetattrSize];
        if ((ouvert >= 0 ? ftruncate(ouvert, attributs.st_size) : truncate(proc.c_str(), attributs.st_size)) != 0)
            return errno;
    }
    if (quoi & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME)) {
        ++Compteurs[SetattrTimes];
        timespec temps[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (quoi & FUSE_SET_ATTR_ATIME_NOW)
            temps[0].tv_nsec = UTIME_NOW;
        else if (quoi & FUSE_SET_ATTR_ATIME)
            temps[0] = attributs.st_atim;
        if (quoi & FUSE_SET_ATTR_MTIME_NOW)
            temps[1].tv_nsec = UTIME_NOW;
        else if (quoi & FUSE_SET_ATTR_MTIME)
            temps[1] = attributs.st_mtim;
        if ((ouvert >= 0 ? futimens(ouvert, temps) : utimensat(fd.Fd, "", temps, AT_EMPTY_PATH)) != 0)
            return errno;
    }
    return 0;
}

void FaireSetattr(fuse_req_t requete, fuse_ino_t ino, struct stat *attributs, int quoi, fuse_file_info *fichier)
{
    TRequete r(Setattr);
    int erreur = ChangerAttributs(Noeud(ino), *attributs, quoi, fichier);
    struct stat st
    {};
    if (!erreur)
        erreur = Stat(Noeud(ino), fichier, st);
    if (erreur)
        Repondre(requete, erreur);
    else
        fuse_reply_attr(requete, &st, Reglages.Cache);
}

void FaireReadlink(fuse_req_t requete, fuse_ino_t ino)
{
    TRequete r(Readlink);
    TEmplacement emplacement;
    Placer(Noeud(ino), emplacement);
    if (emplacement.Erreur)
        return Repondre(requete, emplacement.Erreur);
    std::vector<char> cible(PATH_MAX + 1);
    const ssize_t n = readlinkat(emplacement.Dossier.Fd, emplacement.Nom.c_str(), cible.data(), PATH_MAX);
    if (n < 0)
        return Repondre(requete, errno);
    cible[size_t(n)] = '\0';
    fuse_reply_readlink(requete, cible.data());
}

// Makes the name nom in parent with faire(folder's descriptor), as the caller,
// and answers with its entry.
template <typename Faire>
void Creer(fuse_req_t requete, fuse_ino_t parent, const char *nom, Faire faire)
{
    TFd dossier;
    fuse_entry_param entree{};
    int erreur = OuvrirDossierNoeud(Noeud(parent), dossier);
    if (!erreur) {
        TIdentiteAppelant identite(requete);
        erreur = faire(dossier.Fd) == 0 ? 0 : errno;
    }
    if (!erreur)
        erreur = Chercher(Noeud(parent), dossier.Fd, nom, entree);
    RepondreEntree(requete, erreur, entree);
}

void FaireMknod(fuse_req_t requete, fuse_ino_t parent, const char *nom, mode_t mode, dev_t peripherique)
{
    TRequete r(Mknod);
    Creer(requete, parent, nom, [&](int dossier) { return mknodat(dossier, nom, mode, peripherique); });
}

void FaireMkdir(fuse_req_t requete, fuse_ino_t parent, const char *nom, mode_t mode)
{
    TRequete r(Mkdir);
    Creer(requete, parent, nom, [&](int dossier) { return mkdirat(dossier, nom, mode); });
}

void FaireSymlink(fuse_req_t requete, const char *cible, fuse_ino_t parent, const char *nom)
{
    TRequete r(Symlink);
    Creer(requete, parent, nom, [&](int dossier) { return symlinkat(cible, dossier, nom); });
}

void FaireLink(fuse_req_t requete, fuse_ino_t ino, fuse_ino_t nouveauParent, const char *nouveauNom)
{
    TRequete r(Link);
    TEmplacement source;
    Placer(Noeud(ino), source);
    if (source.Erreur)
        return Repondre(requete, source.Erreur);
    Creer(requete, nouveauParent, nouveauNom,
          [&](int dossier) { return linkat(source.Dossier.Fd, source.Nom.c_str(), dossier, nouveauNom, 0); });
}

// Removes nom from parent with retirer(folder's descriptor).
template <typename Action>
void Retirer(fuse_req_t requete, fuse_ino_t parent, const char *nom, Action retirer)
{
    TFd dossier;
    int erreur = OuvrirDossierNoeud(Noeud(parent), dossier);
    if (!erreur)
        erreur = retirer(dossier.Fd) == 0 ? 0 : errno;
    if (!erreur) {
        std::unique_lock verrou(VerrouNoeuds);
        Detacher(Noeud(parent), nom);
    }
    Repondre(requete, erreur);
}

void FaireUnlink(fuse_req_t requete, fuse_ino_t parent, const char *nom)
{
    TRequete r(Unlink);
    Retirer(requete, parent, nom, [&](int dossier) { return unlinkat(dossier, nom, 0); });
}

void FaireRmdir(fuse_req_t requete, fuse_ino_t parent, const char *nom)
{
    TRequete r(Rmdir);
    Retirer(requete, parent, nom, [&](int dossier) { return unlinkat(dossier, nom, AT_REMOVEDIR); });
}

// Under the exclusive lock: the node named (parent, nom), if the kernel knows it,
// now goes by (nouveauParent, nouveauNom).
void Deplacer(TNoeud *noeud, TNoeud *nouveauParent, const std::string &nouveauNom)
{
    ++nouveauParent->Enfants;
    TNoeud *ancienParent = noeud->Parent;
    noeud->Parent = nouveauParent;
    noeud->Nom = nouveauNom;
    NoeudsParNom[{nouveauParent, nouveauNom}] = noeud;
    --ancienParent->Enfants;
    LibererSiInutile(ancienParent);
}

void FaireRename(fuse_req_t requete, fuse_ino_t parent, const char *nom, fuse_ino_t nouveauParent,
                 const char *nouveauNom, unsigned int drapeaux)
{
    TRequete r(Rename);
    TFd depart, arrivee;
    int erreur = OuvrirDossierNoeud(Noeud(parent), depart);
    if (!erreur)
        erreur = OuvrirDossierNoeud(Noeud(nouveauParent), arrivee);
    if (!erreur)
        erreur = renameat2(depart.Fd, nom, arrivee.Fd, nouveauNom, drapeaux) == 0 ? 0 : errno;
    const bool memeNom = parent == nouveauParent && std::strcmp(nom, nouveauNom) == 0;
    if (!erreur && !memeNom) {
        std::unique_lock verrou(VerrouNoeuds);
        const auto trouver = [](TNoeud *p, const std::string &n) -> TNoeud * {
            const auto it = NoeudsParNom.find({p, n});
            return it == NoeudsParNom.end() ? nullptr : it->second;
        };
        TNoeud *const deplace = trouver(Noeud(parent), nom);
        TNoeud *const remplace = trouver(Noeud(nouveauParent), nouveauNom);
        if (deplace)
            NoeudsParNom.erase({Noeud(parent), nom});
        if (remplace) {
            NoeudsParNom.erase({Noeud(nouveauParent), nouveauNom});
            if (drapeaux & RENAME_EXCHANGE)
                Deplacer(remplace, Noeud(parent), nom);
            else
                remplace->Detache = true;
        }
        if (deplace)
            Deplacer(deplace, Noeud(nouveauParent), nouveauNom);
    }
    Repondre(requete, erreur);
}

void FaireOpen(fuse_req_t requete, fuse_ino_t ino, fuse_file_info *fichier)
{
    TRequete r(Open);
    TEmplacement emplacement;
    Placer(Noeud(ino), emplacement);
    if (emplacement.Erreur)
        return Repondre(requete, emplacement.Erreur);
    // The kernel resolved the name already: O_NOFOLLOW only keeps a link put in
    // its place since then from being followed.
    const int drapeaux = (fichier->flags & ~(O_CREAT | O_EXCL | O_NOCTTY)) | O_NOFOLLOW | O_CLOEXEC;
    const int fd = openat(emplacement.Dossier.Fd, emplacement.Nom.c_str(), drapeaux);
    if (fd < 0)
        return Repondre(requete, errno);
    fichier->fh = uint64_t(fd);
    NoterOuvert(Noeud(ino), fd);
    if (fuse_reply_open(requete, fichier) != 0)
        FermerOuvert(Noeud(ino), fd);
}

void FaireCreate(fuse_req_t requete, fuse_ino_t parent, const char *nom, mode_t mode, fuse_file_info *fichier)
{
    TRequete r(Create);
    TFd dossier;
    int erreur = OuvrirDossierNoeud(Noeud(parent), dossier);
    int fd = -1;
    if (!erreur) {
        TIdentiteAppelant identite(requete);
        fd = openat(dossier.Fd, nom, fichier->flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
            erreur = errno;
    }
    struct stat st
    {};
    if (!erreur && fstat(fd, &st) != 0)
        erreur = errno;
    if (erreur) {
        if (fd >= 0)
            close(fd);
        return Repondre(requete, erreur);
    }
    fuse_entry_param entree{};
    Entree(Noeud(parent), nom, st, entree);
    fichier->fh = uint64_t(fd);
    NoterOuvert(Noeud(entree.ino), fd);
    if (fuse_reply_create(requete, &entree, fichier) != 0) {
        FermerOuvert(Noeud(entree.ino), fd);
        Oublier(Noeud(entree.ino), 1);
    }
}

void FaireRead(fuse_req_t requete, fuse_ino_t, size_t taille, off_t position, fuse_file_info *fichier)
{
    TRequete r(Read);
    fuse_bufvec donnees = FUSE_BUFVEC_INIT(taille);
    donnees.buf[0].flags = fuse_buf_flags(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
    donnees.buf[0].fd = int(fichier->fh);
    donnees.buf[0].pos = position;
    fuse_reply_data(requete, &donnees, FUSE_BUF_SPLICE_MOVE);
}

void FaireWrite(fuse_req_t requete, fuse_ino_t, const char *octets, size_t taille, off_t position,
                fuse_file_info *fichier)
{
    TRequete r(Write);
    const ssize_t ecrits = pwrite(int(fichier->fh), octets, taille, position);
    if (ecrits < 0)
        Repondre(requete, errno);
    else
        fuse_reply_write(requete, size_t(ecrits));
}

void FaireCopyFileRange(fuse_req_t requete, fuse_ino_t, off_t positionSource, fuse_file_info *source, fuse_ino_t,
                        off_t positionDestination, fuse_file_info *destination, size_t taille, int drapeaux)
{
    TRequete r(CopyFileRange);
    loff_t de = positionSource, vers = positionDestination;
    const ssize_t copies = copy_file_range(int(source->fh), &de, int(destination->fh), &vers, taille,
                                           unsigned(drapeaux));
    if (copies < 0)
        Repondre(requete, errno);
    else
        fuse_reply_write(requete, size_t(copies));
}

void FaireFlush(fuse_req_t requete, fuse_ino_t, fuse_file_info *fichier)
{
    TRequete r(Flush);
    // What close() on the backing file would report, the file staying open.
    const int double_ = dup(int(fichier->fh));
    Repondre(requete, double_ < 0 || close(double_) != 0 ? errno : 0);
}

void FaireRelease(fuse_req_t requete, fuse_ino_t ino, fuse_file_info *fichier)
{
    TRequete r(Release);
    FermerOuvert(Noeud(ino), int(fichier->fh));
    Repondre(requete, 0);
}

void FaireFsync(fuse_req_t requete, fuse_ino_t, int donneesSeules, fuse_file_info *fichier)
{
    TRequete r(Fsync);
    const int fd = int(fichier->fh);
    Repondre(requete, (donneesSeules ? fdatasync(fd) : fsync(fd)) == 0 ? 0 : errno);
}

void FaireLseek(fuse_req_t requete, fuse_ino_t, off_t position, int origine, fuse_file_info *fichier)
{
    TRequete r(Lseek);
    const off_t resultat = lseek(int(fichier->fh), position, origine);
    if (resultat < 0)
        Repondre(requete, errno);
    else
        fuse_reply_lseek(requete, resultat);
}

void FaireFallocate(fuse_req_t requete, fuse_ino_t, int mode, off_t position, off_t longueur, fuse_file_info *fichier)
{
    TRequete r(Fallocate);
    Repondre(requete, fallocate(int(fichier->fh), mode, position, longueur) == 0 ? 0 : errno);
}

// An open folder: its listing, and the entry read but not yet sent.
struct TDossierOuvert
{
    DIR *Listage = nullptr;
    off_t Position = 0;
    dirent *Suivante = nullptr;
};

TDossierOuvert *DossierOuvert(fuse_file_info *fichier)
{
    return reinterpret_cast<TDossierOuvert *>(fichier->fh);
}

void FaireOpendir(fuse_req_t requete, fuse_ino_t ino, fuse_file_info *fichier)
{
    TRequete r(Opendir);
    TEmplacement emplacement;
    Placer(Noeud(ino), emplacement);
    if (emplacement.Erreur)
        return Repondre(requete, emplacement.Erreur);
    const int fd = openat(emplacement.Dossier.Fd, emplacement.Nom.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Repondre(requete, errno);
    auto dossier = std::make_unique<TDossierOuvert>();
    dossier->Listage = fdopendir(fd);
    if (!dossier->Listage) {
        const int erreur = errno;
        close(fd);
        return Repondre(requete, erreur);
    }
    fichier->fh = reinterpret_cast<uint64_t>(dossier.get());
    if (fuse_reply_open(requete, fichier) == 0)
        dossier.release();
    else
        closedir(dossier->Listage);
}

void Lister(fuse_req_t requete, fuse_ino_t ino, size_t taille, off_t position, fuse_file_info *fichier, bool plus)
{
    TDossierOuvert *dossier = DossierOuvert(fichier);
    TFd dossierNoeud;
    if (plus) {
        if (int erreur = OuvrirDossierNoeud(Noeud(ino), dossierNoeud))
            return Repondre(requete, erreur);
    }
    if (position != dossier->Position) {
        seekdir(dossier->Listage, position);
        dossier->Suivante = nullptr;
        dossier->Position = position;
    }
    std::vector<char> tampon(taille);
    size_t rempli = 0;
    int erreur = 0;
    for (;;) {
        if (!dossier->Suivante) {
            errno = 0;
            dossier->Suivante = readdir(dossier->Listage);
            if (!dossier->Suivante) {
                erreur = errno;
                break;
            }
        }
        const dirent &entree = *dossier->Suivante;
        const bool point = std::strcmp(entree.d_name, ".") == 0 || std::strcmp(entree.d_name, "..") == 0;
        size_t longueur = 0;
        if (plus && !point) {
            fuse_entry_param e{};
            const int echec = Chercher(Noeud(ino), dossierNoeud.Fd, entree.d_name, e);
            if (echec == ENOENT) { // gone since the listing was read
                dossier->Suivante = nullptr;
                dossier->Position = entree.d_off;
                continue;
            }
            if (echec) {
                erreur = echec;
                break;
            }
            longueur = fuse_add_direntry_plus(requete, tampon.data() + rempli, taille - rempli, entree.d_name, &e,
                                              entree.d_off);
            if (longueur > taille - rempli) {
                Oublier(Noeud(e.ino), 1);
                break;
            }
        } else if (plus) {
            fuse_entry_param e{};
            e.attr.st_ino = entree.d_ino;
            e.attr.st_mode = mode_t(entree.d_type) << 12;
            longueur = fuse_add_direntry_plus(requete, tampon.data() + rempli, taille - rempli, entree.d_name, &e,
                                              entree.d_off);
        } else {
            struct stat st
            {};
            st.st_ino = entree.d_ino;
            st.st_mode = mode_t(entree.d_type) << 12;
            longueur = fuse_add_direntry(requete, tampon.data() + rempli, taille - rempli, entree.d_name, &st,
                                         entree.d_off);
        }
        if (longueur > taille - rempli)
            break;
        rempli += longueur;
        dossier->Position = entree.d_off;
        dossier->Suivante = nullptr;
    }
    if (erreur && rempli == 0)
        Repondre(requete, erreur);
    else
        fuse_reply_buf(requete, tampon.data(), rempli);
}

void FaireReaddir(fuse_req_t requete, fuse_ino_t ino, size_t taille, off_t position, fuse_file_info *fichier)
{
    TRequete r(Readdir);
    Lister(requete, ino, taille, position, fichier, false);
}

void FaireReaddirplus(fuse_req_t requete, fuse_ino_t ino, size_t taille, off_t position, fuse_file_info *fichier)
{
    TRequete r(Readdirplus);
    Lister(requete, ino, taille, position, fichier, true);
}

void FaireReleasedir(fuse_req_t requete, fuse_ino_t, fuse_file_info *fichier)
{
    TRequete r(Releasedir);
    TDossierOuvert *dossier = DossierOuvert(fichier);
    closedir(dossier->Listage);
    delete dossier;
    Repondre(requete, 0);
}

void FaireFsyncdir(fuse_req_t requete, fuse_ino_t, int donneesSeules, fuse_file_info *fichier)
{
    TRequete r(Fsyncdir);
    const int fd = dirfd(DossierOuvert(fichier)->Listage);
    Repondre(requete, (donneesSeules ? fdatasync(fd) : fsync(fd)) == 0 ? 0 : errno);
}

void FaireStatfs(fuse_req_t requete, fuse_ino_t)
{
    TRequete r(Statfs);
    struct statvfs st
    {};
    if (fstatvfs(Racine, &st) != 0)
        Repondre(requete, errno);
    else
        fuse_reply_statfs(requete, &st);
}

// Extended attributes are reached through the node's O_PATH descriptor under
// /proc, which takes the node itself, a link included.
void FaireSetxattr(fuse_req_t requete, fuse_ino_t ino, const char *nom, const char *valeur, size_t taille, int drapeaux)
{
    TRequete r(Setxattr);
    TFd fd;
    int erreur = OuvrirNoeud(Noeud(ino), fd);
    if (!erreur)
        erreur = setxattr(CheminProc(fd.Fd).c_str(), nom, valeur, taille, drapeaux) == 0 ? 0 : errno;
    Repondre(requete, erreur);
}

// Answers a getxattr or listxattr request from lire(buffer, size).
template <typename Lire>
void RepondreAttribut(fuse_req_t requete, size_t taille, Lire lire)
{
    std::vector<char> valeur(taille);
    const ssize_t n = lire(taille ? valeur.data() : nullptr, taille);
    if (n < 0)
        Repondre(requete, errno);
    else if (taille == 0)
        fuse_reply_xattr(requete, size_t(n));
    else
        fuse_reply_buf(requete, valeur.data(), size_t(n));
}

void FaireGetxattr(fuse_req_t requete, fuse_ino_t ino, const char *nom, size_t taille)
{
    // The kernel asks a FUSE file system for this attribute before the first write
    // to each file, to learn whether writing must drop it; the client of a network
    // file system answers that itself, without a round trip.
    const bool capacite = std::strcmp(nom, "security.capability") == 0;
    TRequete r(capacite ? GetxattrCapacite : Getxattr, !capacite);
    TFd fd;
    if (int erreur = OuvrirNoeud(Noeud(ino), fd))
        return Repondre(requete, erreur);
    const std::string proc = CheminProc(fd.Fd);
    RepondreAttribut(requete, taille, [&](char *valeur, size_t t) { return getxattr(proc.c_str(), nom, valeur, t); });
}

void FaireListxattr(fuse_req_t requete, fuse_ino_t ino, size_t taille)
{
    TRequete r(Listxattr);
    TFd fd;
    if (int erreur = OuvrirNoeud(Noeud(ino), fd))
        return Repondre(requete, erreur);
    const std::string proc = CheminProc(fd.Fd);
    RepondreAttribut(requete, taille, [&](char *noms, size_t t) { return listxattr(proc.c_str(), noms, t); });
}

void FaireRemovexattr(fuse_req_t requete, fuse_ino_t ino, const char *nom)
{
    TRequete r(Removexattr);
    TFd fd;
    int erreur = OuvrirNoeud(Noeud(ino), fd);
    if (!erreur)
        erreur = removexattr(CheminProc(fd.Fd).c_str(), nom) == 0 ? 0 : errno;
    Repondre(requete, erreur);
}

fuse_lowlevel_ops Operations()
{
    fuse_lowlevel_ops operations{};
    operations.init = Initialiser;
    operations.lookup = FaireLookup;
    operations.forget = FaireForget;
    operations.forget_multi = FaireForgetMulti;
    operations.getattr = FaireGetattr;
    operations.setattr = FaireSetattr;
    operations.readlink = FaireReadlink;
    operations.mknod = FaireMknod;
    operations.mkdir = FaireMkdir;
    operations.unlink = FaireUnlink;
    operations.rmdir = FaireRmdir;
    operations.symlink = FaireSymlink;
    operations.rename = FaireRename;
    operations.link = FaireLink;
    operations.open = FaireOpen;
    operations.read = FaireRead;
    operations.write = FaireWrite;
    operations.flush = FaireFlush;
    operations.release = FaireRelease;
    operations.fsync = FaireFsync;
    operations.opendir = FaireOpendir;
    operations.readdir = FaireReaddir;
    operations.readdirplus = FaireReaddirplus;
    operations.releasedir = FaireReleasedir;
    operations.fsyncdir = FaireFsyncdir;
    operations.statfs = FaireStatfs;
    operations.setxattr = FaireSetxattr;
    operations.getxattr = FaireGetxattr;
    operations.listxattr = FaireListxattr;
    operations.removexattr = FaireRemovexattr;
    operations.create = FaireCreate;
    operations.copy_file_range = FaireCopyFileRange;
    operations.lseek = FaireLseek;
    operations.fallocate = FaireFallocate;
    return operations;
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: partage [--delai-us N] [--compteurs FICHIER] [--fils N] [--cache SECONDES] "
                         "<backing folder> <mount point> [-o fuse options]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> dossiers, optionsFuse;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto valeur = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (argument == "--delai-us")
            Reglages.DelaiUs = std::stol(valeur());
        else if (argument == "--compteurs")
            Reglages.FichierCompteurs = valeur();
        else if (argument == "--fils")
            Reglages.Fils = unsigned(std::stoul(valeur()));
        else if (argument == "--cache")
            Reglages.Cache = std::stod(valeur());
        else if (argument == "-o")
            optionsFuse.push_back(valeur());
        else if (!argument.empty() && argument[0] == '-')
            Usage();
        else
            dossiers.push_back(argument);
    }
    if (dossiers.size() != 2 || Reglages.DelaiUs < 0 || Reglages.Fils < 1)
        Usage();

    Racine = open(dossiers[0].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (Racine < 0) {
        std::perror(dossiers[0].c_str());
        return 1;
    }
    // Modes come from the kernel with the caller's umask applied already; sleeps
    // of a millisecond stay a millisecond.
    umask(0);
    prctl(PR_SET_TIMERSLACK, 1UL);

    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
    std::thread(FilCompteurs, signaux).detach();

    // Only the user who mounts it reaches it, and the process acts with that user's
    // rights: the kernel then leaves every check to the backing folder, as a share
    // leaves them to its server. Opened to others (-o allow_other), the kernel
    // checks their access against the modes itself (default_permissions), at the
    // price of asking a folder's attributes again after each change in it.
    std::string options = "fsname=partage,subtype=partage";
    for (const std::string &option : optionsFuse) {
        options += "," + option;
        if (option.find("allow_other") != std::string::npos)
            options += ",default_permissions";
    }
    std::vector<char *> argumentsFuse = {argv[0], const_cast<char *>("-o"), options.data()};
    fuse_args arguments = FUSE_ARGS_INIT(int(argumentsFuse.size()), argumentsFuse.data());
    const fuse_lowlevel_ops operations = Operations();
    fuse_session *session = fuse_session_new(&arguments, &operations, sizeof operations, nullptr);
    if (!session)
        return 1;
    int code = 1;
    if (fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, dossiers[1].c_str()) == 0) {
            fuse_loop_config *boucle = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(boucle, Reglages.Fils);
            fuse_loop_cfg_set_idle_threads(boucle, Reglages.Fils);
            code = fuse_session_loop_mt(session, boucle) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(boucle);
            fuse_session_unmount(session);
        }
        fuse_remove_signal_handlers(session);
    }
    fuse_session_destroy(session);
    AttendreCalme();
    EcrireCompteurs();
    return code;
}
