// File-system calls of the folder copy on POSIX systems, on byte names relative
// to open folders.

#include "transfer/FichiersNatifs.h"
#include "transfer/ProgressionFichiers.h"
#include "fondations/PompeMessages.h"
#include "journal/ValeursJournal.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <vector>
#if defined(Q_OS_LINUX)
#include <limits>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/xattr.h>
#endif

std::function<void(const TCheminNatif &nom)> CrochetApresDonnees;
std::function<long long(const TDossierNatif &dossier)> ResolutionDatesImposee;
std::function<bool(const TDossierNatif &dossier)> MarqueImpossible;
std::function<bool(const TDossierNatif &dossier)> CasseIgnoreeImposee;

namespace {

// Data are moved by slices, with window messages handled between two slices. A
// file's first slice is small enough to take well under 100 ms on a slow disk;
// while slices take less than the first bound, they double (up to the largest
// size), and past the second bound they halve again: each call of the kernel's
// copy has a cost of its own, which small slices of a fast copy would multiply.
constexpr off_t PremiereTranche = 1024 * 1024;
constexpr off_t PlusGrandeTranche = 64 * 1024 * 1024;
constexpr std::chrono::milliseconds TrancheRapide{10}, TrancheLente{40};

constexpr int OuvertureDossier = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

const char PrefixeTemporaire[] = ".tramelo-", SuffixeTemporaire[] = ".tmp";

// The mark of a temporary file of a copy: an extended attribute of the "trusted"
// namespace, which only a privileged process can set, so that no pupil can give it
// to a file of hers. It is taken off before the copy gets its real name.
const char MarqueTemporaire[] = "trusted.tramelo.temporaire";
// The mark of a folder a copy made and has not finished (MarquerDossierIncomplet).
const char MarqueDossierIncomplet[] = "trusted.tramelo.incomplet";

bool EstNomPointOuPointPoint(const char *nom)
{
    return nom[0] == '.' && (nom[1] == '\0' || (nom[1] == '.' && nom[2] == '\0'));
}

TIdentite IdentiteDe(const struct stat &etat)
{
    return TIdentite{static_cast<quint64>(etat.st_dev), static_cast<quint64>(etat.st_ino)};
}

TGenreEntree GenreDe(mode_t mode)
{
    return S_ISDIR(mode) ? TGenreEntree::Dossier
           : S_ISREG(mode) ? TGenreEntree::Fichier
           : S_ISLNK(mode) ? TGenreEntree::Lien
                           : TGenreEntree::Special;
}

void RemplirInfos(const struct stat &etat, TInfosEntree &infos)
{
    infos.Genre = GenreDe(etat.st_mode);
    infos.Taille = static_cast<qint64>(etat.st_size);
    infos.NombreDeNoms = static_cast<qint64>(etat.st_nlink);
    infos.Identite = IdentiteDe(etat);
    infos.Mode = etat.st_mode;
    infos.Proprietaire = etat.st_uid;
    infos.Groupe = etat.st_gid;
    infos.Acces = etat.st_atim;
    infos.Modification = etat.st_mtim;
    infos.Blocs = static_cast<qint64>(etat.st_blocks);
}

TEchec ErreurCourante()
{
    return TEchec::DuSysteme(errno);
}

// The permission bits a copy carries: never set-user-ID nor set-group-ID, which
// would give the copy rights its source never had under its new owner. A file
// drops the sticky bit too; a folder keeps it, since it only keeps others from
// deleting what is not theirs.
mode_t DroitsPortes(quint32 mode)
{
    return static_cast<mode_t>(mode & 0777);
}

mode_t DroitsPortesDossier(quint32 mode)
{
    return static_cast<mode_t>(mode & 01777);
}

// Only a process that may give files away makes the copies take the owner of the
// folder they go to; any other leaves them its own, as created.
bool PeutDonnerLesFichiers()
{
    static const bool root = ::geteuid() == 0;
    return root;
}

class TDescripteur
{
public:
    explicit TDescripteur(int fd = -1) : Fd(fd) {}
    ~TDescripteur() { Fermer(); }
    TDescripteur(const TDescripteur &) = delete;
    TDescripteur &operator=(const TDescripteur &) = delete;
    int operator*() const { return Fd; }
    bool Valide() const { return Fd >= 0; }
    // Closes now; false when the system reports an error (on a network file
    // system, the last writes may only fail here).
    bool Fermer()
    {
        if (Fd < 0)
            return true;
        const int resultat = ::close(Fd);
        Fd = -1;
        return resultat == 0 || errno == EINTR;
    }

private:
    int Fd;
};

// The kernel's copy between two files is declined for some pairs of file systems
// or file kinds; these answers send the copy to the next, plainer way.
bool EstRefusDeMethode(int erreur)
{
    return erreur == ENOSYS || erreur == EXDEV || erreur == EINVAL || erreur == EOPNOTSUPP || erreur == ENOTSUP
        || erreur == EBADF || erreur == EPERM || erreur == ETXTBSY;
}

// Copies the data of one file, range by range, by the fastest way the system
// offers (copy_file_range, then sendfile, then read and write).
class TCopieDonnees
{
public:
    TCopieDonnees(int entree, int sortie, TPompeMessages &pompe, long long taille)
        : Entree(entree), Sortie(sortie), Pompe(pompe), Suivi(taille)
    {}

    // Copies the bytes debut..fin of the source to the same place of the copy.
    // False on an error; true also when the source ended before fin (the check of
    // its size after the copy tells).
    bool CopierPlage(off_t debut, off_t fin)
    {
        for (off_t position = debut; position < fin;) {
            const size_t longueur = static_cast<size_t>(std::min<off_t>(fin - position, TailleTranche));
            const auto depart = std::chrono::steady_clock::now();
            const ssize_t n = Tranche(position, longueur);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            position += n;
            Suivi.Avancer(n);
            if (static_cast<size_t>(n) == longueur)
                AjusterTranche(std::chrono::steady_clock::now() - depart);
            Pompe.SiNecessaire();
        }
        return true;
    }

private:
    enum class TMethode { CopieNoyau, EnvoiFichier, LectureEcriture };

    void AjusterTranche(std::chrono::steady_clock::duration duree)
    {
        if (duree < TrancheRapide && TailleTranche < PlusGrandeTranche)
            TailleTranche *= 2;
        else if (duree > TrancheLente && TailleTranche > PremiereTranche)
            TailleTranche /= 2;
    }

    ssize_t Tranche(off_t position, size_t longueur)
    {
        for (;;) {
            switch (Methode) {
#if defined(Q_OS_LINUX)
            case TMethode::CopieNoyau: {
                loff_t lire = position, ecrire = position;
                const ssize_t n = ::copy_file_range(Entree, &lire, Sortie, &ecrire, longueur, 0);
                if (n < 0 && EstRefusDeMethode(errno)) {
                    Methode = TMethode::EnvoiFichier;
                    continue;
                }
                return n;
            }
            case TMethode::EnvoiFichier: {
                off_t lire = position;
                if (::lseek(Sortie, position, SEEK_SET) < 0)
                    return -1;
                const ssize_t n = ::sendfile(Sortie, Entree, &lire, longueur);
                if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                    Methode = TMethode::LectureEcriture;
                    continue;
                }
                return n;
            }
#endif
            default:
                return LireEcrire(position, longueur);
            }
        }
    }

    // Plain read and write of one slice; bytes moved, 0 at the end, -1 on error.
    ssize_t LireEcrire(off_t position, size_t longueur)
    {
        if (Tampon.empty())
            Tampon.resize(128 * 1024);
        const ssize_t lus = ::pread(Entree, Tampon.data(), std::min(longueur, Tampon.size()), position);
        for (ssize_t ecrits = 0; ecrits < lus;) {
            const ssize_t n = ::pwrite(Sortie, Tampon.data() + ecrits, static_cast<size_t>(lus - ecrits),
                                       position + ecrits);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            ecrits += n;
        }
        return lus;
    }

    int Entree, Sortie;
    TPompeMessages &Pompe;
    TSuiviFichier Suivi;
    off_t TailleTranche = PremiereTranche;
#if defined(Q_OS_LINUX)
    TMethode Methode = TMethode::CopieNoyau;
#else
    TMethode Methode = TMethode::LectureEcriture;
#endif
    std::vector<char> Tampon;
};

// Copies the data of a file of the given size; the holes of a sparse file are
// skipped, and the size is set last.
bool CopierContenu(int entree, int sortie, const struct stat &etat, TPompeMessages &pompe)
{
    TCopieDonnees copie(entree, sortie, pompe, etat.st_size);
    const off_t taille = etat.st_size;
    if (taille > PremiereTranche)
        (void)::posix_fadvise(entree, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Fewer blocks than the size needs: the file has holes worth looking for.
    const bool creux = static_cast<off_t>(etat.st_blocks) * 512 < taille;
#ifdef SEEK_DATA
    if (creux) {
        off_t position = 0;
        while (position < taille) {
            const off_t donnees = ::lseek(entree, position, SEEK_DATA);
            if (donnees < 0 && errno == ENXIO)
                break;  // a hole to the end
            if (donnees < 0)
                return errno == EINVAL && position == 0 && copie.CopierPlage(0, taille);  // holes unknown here
            off_t trou = ::lseek(entree, donnees, SEEK_HOLE);
            if (trou < 0)
                trou = taille;
            if (!copie.CopierPlage(donnees, std::min(trou, taille)))
                return false;
            position = trou;
        }
        return ::ftruncate(sortie, taille) == 0;
    }
#endif
    Q_UNUSED(creux);
    return copie.CopierPlage(0, taille);
}

bool MemeContenuEtDate(const struct stat &avant, const struct stat &apres)
{
    return avant.st_size == apres.st_size && avant.st_mtim.tv_sec == apres.st_mtim.tv_sec
        && avant.st_mtim.tv_nsec == apres.st_mtim.tv_nsec;
}

// What stands at the destination decides whether it may be replaced. A file
// without write permission was protected at the destination, unless its source
// has none either: then it is an earlier copy, read-only as its source.
TEchec DestinationRemplacable(int dossierDest, const TCheminNatif &nom, const TIdentite *source,
                              bool sourceLectureSeule = false)
{
    struct stat etat;
    if (::fstatat(dossierDest, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TEchec() : ErreurCourante();
    if (source && IdentiteDe(etat) == *source)
        return TEchec::De(TEchec::MemeFichier);
    if (S_ISDIR(etat.st_mode))
        return TEchec::DuSysteme(EISDIR);
    if (S_ISREG(etat.st_mode) && (etat.st_mode & 0222) == 0 && !sourceLectureSeule)
        return TEchec::De(TEchec::LectureSeule);
    return TEchec();
}

// A hidden name in a destination folder, with a random part that no one can
// foresee: no one can make a file of that name beforehand.
TCheminNatif NomTemporaire()
{
    unsigned char octets[16] = {};
#if defined(Q_OS_LINUX)
    for (size_t lus = 0; lus < sizeof octets;) {
        const ssize_t n = ::getrandom(octets + lus, sizeof octets - lus, 0);
        if (n > 0)
            lus += static_cast<size_t>(n);
        else if (errno != EINTR)
            break; // still a name; O_EXCL keeps it from being anyone else's file
    }
#else
    ::arc4random_buf(octets, sizeof octets);
#endif
    static const char chiffres[] = "0123456789abcdef";
    TCheminNatif nom = PrefixeTemporaire;
    for (const unsigned char octet : octets) {
        nom += chiffres[octet >> 4];
        nom += chiffres[octet & 0xF];
    }
    return nom + SuffixeTemporaire;
}

bool AUnNomDeTemporaire(const char *nom)
{
    const size_t longueur = std::strlen(nom);
    return longueur > sizeof PrefixeTemporaire + sizeof SuffixeTemporaire - 2 &&
           std::strncmp(nom, PrefixeTemporaire, sizeof PrefixeTemporaire - 1) == 0 &&
           std::strcmp(nom + longueur - (sizeof SuffixeTemporaire - 1), SuffixeTemporaire) == 0;
}

// Creates a new, empty file with a hidden name of its own in dossier and the
// permission bits droits, marked as a temporary file where the system allows it.
int CreerTemporaire(int dossier, TCheminNatif &nom, mode_t droits)
{
    for (int essai = 0; essai < 100; ++essai) {
        nom = NomTemporaire();
        const int fd = ::openat(dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                droits);
#if defined(Q_OS_LINUX)
        if (fd >= 0)
            (void)::fsetxattr(fd, MarqueTemporaire, "1", 1, 0);
#endif
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Takes the mark off a complete copy before it gets its real name.
void RetirerMarque(int fd)
{
#if defined(Q_OS_LINUX)
    (void)::fremovexattr(fd, MarqueTemporaire);
#else
    Q_UNUSED(fd);
#endif
}

// Whether the open file fd carries the mark of a temporary file.
bool EstMarque(int fd)
{
#if defined(Q_OS_LINUX)
    char valeur[8];
    return ::fgetxattr(fd, MarqueTemporaire, valeur, sizeof valeur) >= 0;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

// What a new file got from its creation: identity, permission bits, owner and
// group. Read from what the kernel already holds (AT_STATX_DONT_SYNC): a network
// file system's answer to the creation told it, and asking the server again would
// cost a round trip.
bool EtatCree(int fd, struct stat &etat)
{
#ifdef STATX_BASIC_STATS
    constexpr unsigned int voulu = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO;
    struct statx cree;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, voulu, &cree) == 0 && (cree.stx_mask & voulu) == voulu) {
        etat = {};
        etat.st_dev = makedev(cree.stx_dev_major, cree.stx_dev_minor);
        etat.st_ino = cree.stx_ino;
        etat.st_mode = cree.stx_mode;
        etat.st_uid = cree.stx_uid;
        etat.st_gid = cree.stx_gid;
        return true;
    }
#endif
    return ::fstat(fd, &etat) == 0;
}

// Permissions, times and, when the process may, owner of a new copy, as cree (EtatCree)
// has them, or null when unknown. Each change is a round trip on a network file
// system: only what differs is changed.
void ReporterAttributsFichier(int sortie, const struct stat &source, const TInfosEntree &dossierDest,
                              const struct stat *cree)
{
    if (PeutDonnerLesFichiers() &&
        (!cree || cree->st_uid != dossierDest.Proprietaire || cree->st_gid != dossierDest.Groupe))
        (void)::fchown(sortie, dossierDest.Proprietaire, dossierDest.Groupe);
    if (!cree || (cree->st_mode & 07777) != DroitsPortes(source.st_mode))
        (void)::fchmod(sortie, DroitsPortes(source.st_mode));
    const struct timespec temps[2] = {source.st_atim, source.st_mtim};
    (void)::futimens(sortie, temps);
}

// Removes nom from dossier, provided it still is the file of that identity: the
// name may have been given to another file since it was looked at.
bool RetirerSiMeme(int dossier, const TCheminNatif &nom, const TIdentite &identite)
{
    struct stat etat;
    return ::fstatat(dossier, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 && IdentiteDe(etat) == identite &&
           ::unlinkat(dossier, nom.c_str(), 0) == 0;
}

} // namespace

TDossierNatif &TDossierNatif::operator=(TDossierNatif &&autre) noexcept
{
    if (this != &autre) {
        Fermer();
        Fd = autre.Fd;
        autre.Fd = -1;
    }
    return *this;
}

bool TDossierNatif::Ouvert() const
{
    return Fd >= 0;
}

void TDossierNatif::Fermer()
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

size_t DescripteursPermis()
{
    struct rlimit limite;
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(limite.rlim_cur);
}

void ElargirDescripteursPermis()
{
    struct rlimit limite;
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0 || limite.rlim_cur >= limite.rlim_max)
        return;
    limite.rlim_cur = limite.rlim_max;
    // Refused when the hard limit is beyond what the kernel allows a process:
    // the limit then stays as it was.
    ::setrlimit(RLIMIT_NOFILE, &limite);
}

TEchec DupliquerDossier(const TDossierNatif &dossier, TDossierNatif &copie)
{
    copie.Fermer();
    copie.Fd = ::fcntl(dossier.Fd, F_DUPFD_CLOEXEC, 0);
    return copie.Ouvert() ? TEchec() : ErreurCourante();
}

TCheminNatif CheminNatif(const QString &chemin)
{
    return QFile::encodeName(chemin).toStdString();
}

QString CheminTexte(const TCheminNatif &chemin)
{
    return QFile::decodeName(QByteArray::fromStdString(chemin));
}

QString CheminJournal(const TCheminNatif &chemin)
{
    return ValeurJournal(QByteArrayView(chemin.data(), qsizetype(chemin.size())), CheminSysteme);
}

TEchec OuvrirDossierElement(const QString &dossier, qsizetype debutVariable, bool creer, TDossierElement &element)
{
    // The text before debutVariable, in the system's form, gives the place in the path.
    return OuvrirDossierElement(CheminNatif(dossier), CheminNatif(dossier.left(debutVariable)).size(), creer, element);
}

TEchec CreerDossierElement(const QString &dossier, qsizetype debutVariable, TDossierElement &element)
{
    return CreerDossierElement(CheminNatif(dossier), CheminNatif(dossier.left(debutVariable)).size(), element);
}

namespace {

// Opens the folder chemin, relative to the folder base (AT_FDCWD: to the current
// folder), links followed.
TEchec OuvrirDossierSuivi(int base, const TCheminNatif &chemin, int ouverture, TDossierNatif &dossier,
                          TInfosEntree &infos)
{
    dossier.Fermer();
    dossier.Fd = ::openat(base, chemin.c_str(), ouverture);
    struct stat etat;
    if (dossier.Fd < 0 || ::fstat(dossier.Fd, &etat) != 0) {
        const TEchec echec = ErreurCourante();
        dossier.Fermer();
        return echec;
    }
    RemplirInfos(etat, infos);
    return TEchec();
}

} // namespace

TEchec OuvrirDossier(const TCheminNatif &chemin, TDossierNatif &dossier, TInfosEntree &infos)
{
    return OuvrirDossierSuivi(AT_FDCWD, chemin, O_RDONLY | O_DIRECTORY | O_CLOEXEC, dossier, infos);
}

namespace {

// OuvrirSousDossier, with the flags of the descriptor it opens.
TEchec OuvrirSousDossierAvec(const TDossierNatif &parent, const TCheminNatif &nom, int ouverture,
                             TDossierNatif &dossier, TInfosEntree &infos)
{
    dossier.Fermer();
    dossier.Fd = ::openat(parent.Fd, nom.c_str(), ouverture);
#ifdef O_PATH
    // Linux answers a link opened as a folder with ENOTDIR, as it does a file:
    // the name is opened again as it stands, link or not, to tell which it was.
    if (dossier.Fd < 0 && errno == ENOTDIR) {
        TDescripteur nomOuvert(::openat(parent.Fd, nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat etat;
        if (nomOuvert.Valide() && ::fstat(*nomOuvert, &etat) == 0) {
            if (S_ISLNK(etat.st_mode))
                return TEchec::De(TEchec::Lien);
            // A folder by now, and that very folder is opened.
            dossier.Fd = S_ISDIR(etat.st_mode) ? ::openat(*nomOuvert, ".", ouverture) : -1;
            if (!S_ISDIR(etat.st_mode))
                errno = ENOTDIR;
        }
    }
#endif
    struct stat etat;
    if (dossier.Fd < 0 || ::fstat(dossier.Fd, &etat) != 0) {
        TEchec echec = ErreurCourante();
        // O_NOFOLLOW answers a link with ELOOP, which a single name gets for no
        // other reason; some systems answer ENOTDIR, which a look at the name
        // tells apart.
        struct stat lien;
        if (echec.Code == ELOOP ||
            (echec.Code == ENOTDIR && ::fstatat(parent.Fd, nom.c_str(), &lien, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISLNK(lien.st_mode)))
            echec = TEchec::De(TEchec::Lien);
        dossier.Fermer();
        return echec;
    }
    RemplirInfos(etat, infos);
    return TEchec();
}

} // namespace

TEchec OuvrirSousDossier(const TDossierNatif &parent, const TCheminNatif &nom, TDossierNatif &dossier,
                         TInfosEntree &infos)
{
    return OuvrirSousDossierAvec(parent, nom, OuvertureDossier, dossier, infos);
}

namespace {

// A folder just made takes the owner and group of the folder it was made in, when
// the process may give files away; nothing is asked of the file system when it
// has them already (a share answers each change with a round trip).
void DonnerProprietaireDuParent(const TDossierNatif &dossier, const TInfosEntree &infosParent, TInfosEntree &infos)
{
    if (infos.Proprietaire == infosParent.Proprietaire && infos.Groupe == infosParent.Groupe)
        return;
    if (PeutDonnerLesFichiers() && ::fchown(dossier.Fd, infosParent.Proprietaire, infosParent.Groupe) == 0) {
        infos.Proprietaire = infosParent.Proprietaire;
        infos.Groupe = infosParent.Groupe;
    }
}

} // namespace

TEchec OuvrirDossierDestination(const TDossierNatif &parent, const TInfosEntree &infosParent,
                                const TCheminNatif &nom, TDossierNatif &dossier, TInfosEntree &infos, bool &cree)
{
    cree = ::mkdirat(parent.Fd, nom.c_str(), 0700) == 0;
    if (!cree && errno != EEXIST)
        return ErreurCourante();
    const TEchec echec = OuvrirSousDossier(parent, nom, dossier, infos);
    if (!echec && cree)
        DonnerProprietaireDuParent(dossier, infosParent, infos);
    return echec;
}

// When the open file or folder was made, in nanoseconds; 0 where the file system
// does not keep it.
unsigned long long Naissance(int fd)
{
#ifdef STATX_BTIME
    struct statx etat;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &etat) == 0 && (etat.stx_mask & STATX_BTIME))
        return static_cast<unsigned long long>(etat.stx_btime.tv_sec) * 1000000000ull + etat.stx_btime.tv_nsec;
#else
    (void)fd;
#endif
    return 0;
}

namespace {

// A folder only passed through on the way to an item's folder is opened as a
// place in the tree (O_PATH), not for reading: the descriptor still opens what is
// below it, by name, and tells what the folder is, and a share is not asked to
// open the folder (a round trip to open it, another to close it).
#ifdef O_PATH
constexpr int OuverturePassage = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int OuverturePassage = OuvertureDossier;
#endif

// Opens the folder nom of parent, following it if it is a link only with suivre;
// only as a place to pass through with passage.
TEchec OuvrirComposant(const TDossierNatif &parent, const TCheminNatif &nom, bool suivre, bool passage,
                       TDossierNatif &dossier, TInfosEntree &infos)
{
    const int ouverture = passage ? OuverturePassage : OuvertureDossier;
    return suivre ? OuvrirDossierSuivi(parent.Fd, nom, ouverture & ~O_NOFOLLOW, dossier, infos)
                  : OuvrirSousDossierAvec(parent, nom, ouverture, dossier, infos);
}

// The components of chemin from debut on, each opened from courant by its name
// (links followed before sansLien only), and made when creer and missing.
TEchec OuvrirComposants(const TCheminNatif &chemin, size_t debut, size_t sansLien, bool creer, TDossierNatif courant,
                        TInfosEntree infosCourant, TDossierElement &element)
{
    while (debut < chemin.size()) {
        size_t fin = chemin.find('/', debut);
        if (fin == TCheminNatif::npos)
            fin = chemin.size();
        if (fin == debut) {
            ++debut;
            continue;
        }
        const TCheminNatif nom = chemin.substr(debut, fin - debut);
        const bool dernier = chemin.find_first_not_of('/', fin) == TCheminNatif::npos;
        const bool suivre = debut < sansLien;
        bool cree = false;
        if (creer) {
            cree = ::mkdirat(courant.Fd, nom.c_str(), 0700) == 0;
            if (!cree && errno != EEXIST)
                return ErreurCourante();
        }
        TDossierNatif suivant;
        TInfosEntree infos;
        if (const TEchec echec = OuvrirComposant(courant, nom, suivre, !dernier && !cree, suivant, infos)) {
            if (!creer && echec.Cause == TEchec::Systeme && echec.Code == ENOENT) {
                element.Existant = std::move(courant);
                element.LongueurExistant = debut;
            }
            return echec;
        }
        if (cree) {
            // Made private, so that nothing can be put in it before it has its
            // owner and mode.
            DonnerProprietaireDuParent(suivant, infosCourant, infos);
            if (!dernier && ::fchmod(suivant.Fd, DroitsPortesDossier(infosCourant.Mode)) == 0)
                infos.Mode = (infos.Mode & ~07777u) | DroitsPortesDossier(infosCourant.Mode);
        }
        element.Cree = cree;
        courant = std::move(suivant);
        infosCourant = infos;
        debut = fin + 1;
    }
    element.Dossier = std::move(courant);
    element.Infos = infosCourant;
    element.Naissance = Naissance(element.Dossier.Fd);
    return TEchec();
}

// Where the components that are not the administrator's own text begin.
size_t DebutSansLien(const TCheminNatif &chemin, size_t debutVariable)
{
    return debutVariable < chemin.size() ? chemin.rfind('/', debutVariable) + 1 : chemin.size();
}

} // namespace

TEchec OuvrirDossierElement(const TCheminNatif &chemin, size_t debutVariable, bool creer, TDossierElement &element)
{
    element = TDossierElement();
    if (chemin.empty() || chemin[0] != '/')
        return TEchec::DuSysteme(EINVAL);
    const size_t sansLien = DebutSansLien(chemin, debutVariable);
    const int ouverture = sansLien < chemin.size() ? OuverturePassage : OuvertureDossier;
    TDossierNatif courant;
    TInfosEntree infosCourant;
    // The administrator's part, links followed, in one call when it is all there
    // (the usual case: a pass over a thousand items opens it a thousand times);
    // otherwise one folder at a time from the root, to make or find what is missing.
    size_t debut = 1;
    if (OuvrirDossierSuivi(AT_FDCWD, chemin.substr(0, sansLien), ouverture & ~O_NOFOLLOW, courant, infosCourant))
        courant.Fermer();
    else
        debut = sansLien;
    if (!courant.Ouvert())
        if (const TEchec echec = OuvrirDossierSuivi(AT_FDCWD, "/", OuverturePassage & ~O_NOFOLLOW, courant, infosCourant))
            return echec;
    return OuvrirComposants(chemin, debut, sansLien, creer, std::move(courant), infosCourant, element);
}

TEchec CreerDossierElement(const TCheminNatif &chemin, size_t debutVariable, TDossierElement &element)
{
    if (!element.Existant.Ouvert())
        return OuvrirDossierElement(chemin, debutVariable, true, element);
    TDossierNatif existant = std::move(element.Existant);
    const size_t debut = element.LongueurExistant;
    element = TDossierElement();
    struct stat etat;
    if (::fstat(existant.Fd, &etat) != 0)
        return ErreurCourante();
    TInfosEntree infos;
    RemplirInfos(etat, infos);
    return OuvrirComposants(chemin, debut, DebutSansLien(chemin, debutVariable), true, std::move(existant), infos,
                            element);
}

TEchec RouvrirParent(const TDossierNatif &enfant, const TIdentite &identite, TDossierNatif &parent)
{
    TInfosEntree infos;
    const TEchec echec = OuvrirSousDossier(enfant, "..", parent, infos);
    if (echec)
        return echec;
    if (infos.Identite == identite)
        return TEchec();
    parent.Fermer();
    return TEchec::De(TEchec::Deplace);
}

TEchec ListerDossier(const TDossierNatif &dossier, std::vector<TEntreeDossier> &entrees)
{
    // Read from the folder's own descriptor, from its start, without the
    // duplicate and the checks a directory stream would cost: a school's folders
    // hold a few files each, and the calls per folder add up. The whole listing is
    // read before anything is copied: files written meanwhile cannot show up in it.
    if (::lseek(dossier.Fd, 0, SEEK_SET) < 0)
        return ErreurCourante();
    alignas(struct dirent64) char tampon[32768];
    for (;;) {
        const ssize_t lus = ::getdents64(dossier.Fd, tampon, sizeof tampon);
        if (lus < 0)
            return ErreurCourante();
        if (lus == 0)
            return TEchec();
        for (ssize_t position = 0; position < lus;) {
            const auto *entree = reinterpret_cast<const struct dirent64 *>(tampon + position);
            position += entree->d_reclen;
            if (EstNomPointOuPointPoint(entree->d_name))
                continue;
            const TGenreEntree genre = entree->d_type == DT_DIR   ? TGenreEntree::Dossier
                                       : entree->d_type == DT_LNK ? TGenreEntree::Lien
                                                                  : TGenreEntree::Fichier;
            entrees.push_back(TEntreeDossier{entree->d_name, genre});
        }
    }
}

TEchec LireInfos(const TDossierNatif &dossier, const TCheminNatif &nom, TInfosEntree &infos)
{
    struct stat etat;
    if (::fstatat(dossier.Fd, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0)
        return ErreurCourante();
    RemplirInfos(etat, infos);
    if (infos.Genre == TGenreEntree::Lien) {
        struct stat cible;
        infos.CibleDossier = ::fstatat(dossier.Fd, nom.c_str(), &cible, 0) == 0 && S_ISDIR(cible.st_mode);
        infos.Taille = 0;
    }
    return TEchec();
}

bool EstAbsent(const TEchec &echec)
{
    return echec.Cause == TEchec::Systeme && echec.Code == ENOENT;
}

bool MarquerDossierIncomplet(const TDossierNatif &dossier)
{
#if defined(Q_OS_LINUX)
    if (MarqueImpossible && MarqueImpossible(dossier))
        return false;
    return ::fsetxattr(dossier.Fd, MarqueDossierIncomplet, "1", 1, 0) == 0;
#else
    Q_UNUSED(dossier);
    return false;
#endif
}

bool DossierIncomplet(const TDossierNatif &dossier)
{
#if defined(Q_OS_LINUX)
    char valeur[8];
    return ::fgetxattr(dossier.Fd, MarqueDossierIncomplet, valeur, sizeof valeur) >= 0;
#else
    Q_UNUSED(dossier);
    return false;
#endif
}

void RetirerMarqueDossierIncomplet(const TDossierNatif &dossier)
{
#if defined(Q_OS_LINUX)
    (void)::fremovexattr(dossier.Fd, MarqueDossierIncomplet);
#else
    Q_UNUSED(dossier);
#endif
}

void DonnerDroitsDossier(const TDossierNatif &dossier, const TInfosEntree &source)
{
    (void)::fchmod(dossier.Fd, DroitsPortesDossier(source.Mode));
}

void ReporterAttributsDossier(const TDossierNatif &dossier, const TInfosEntree &source)
{
    // A second pass finds most folders as the first one left them: what already
    // holds is not set again (two round trips a folder on a share, where the
    // folder's own attributes are most often known without asking).
    struct stat etat;
    const bool connu = ::fstat(dossier.Fd, &etat) == 0;
    if (!connu || (etat.st_mode & 07777) != DroitsPortesDossier(source.Mode))
        DonnerDroitsDossier(dossier, source);
    if (connu && etat.st_mtim.tv_sec == source.Modification.tv_sec &&
        etat.st_mtim.tv_nsec == source.Modification.tv_nsec)
        return;
    const struct timespec temps[2] = {source.Acces, source.Modification};
    (void)::futimens(dossier.Fd, temps);
}

int RetirerTemporairesAbandonnes(const TDossierNatif &dossier)
{
    std::vector<TEntreeDossier> entrees;
    if (ListerDossier(dossier, entrees))
        return 0;
    int retires = 0;
    for (const TEntreeDossier &entree : entrees) {
        // The name only spares opening every file of the folder: the mark decides.
        if (!AUnNomDeTemporaire(entree.Nom.c_str()))
            continue;
        TDescripteur fichier(
            ::openat(dossier.Fd, entree.Nom.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat etat;
        if (!fichier.Valide() || ::fstat(*fichier, &etat) != 0 || !S_ISREG(etat.st_mode) || !EstMarque(*fichier))
            continue;
        if (RetirerSiMeme(dossier.Fd, entree.Nom, IdentiteDe(etat)))
            ++retires;
    }
    return retires;
}

namespace {

// The files being written, one for each file copy under way (copies run on several
// threads at once): temporary files or, in a folder the copy made, copies under
// their own names. A stop at once (window messages are handled between slices)
// removes them and nothing else. A file is made and recorded under a lock that the
// copies share and the removal takes alone, so that the removal never misses a
// file being made; after it no copy makes a file until AccepterTemporaires, since
// copies on other threads go on until the process ends.
class TEcrituresEnCours
{
public:
    struct TEcriture
    {
        int Dossier;
        TCheminNatif Nom;
        TIdentite Identite;
        bool Retiree = false;
    };
    using PEcriture = std::shared_ptr<TEcriture>;

    // Makes the file nom of dossier with creer (its descriptor, or -1) and records it
    // in ecriture; cree receives what the file got from its creation (EtatCree), when
    // that could be read. After a removal nothing is made, and refuse says so.
    int Creer(int dossier, const TCheminNatif &nom, const std::function<int()> &creer, PEcriture &ecriture,
              std::optional<struct stat> &cree, bool &refuse)
    {
        const std::shared_lock<std::shared_mutex> creation(Creation);
        {
            const std::lock_guard<std::mutex> verrou(Garde);
            if (Retires) {
                refuse = true;
                errno = ECANCELED;
                return -1;
            }
        }
        const int fd = creer();
        struct stat etat;
        if (fd >= 0 && EtatCree(fd, etat)) {
            cree = etat;
            ecriture = std::make_shared<TEcriture>(TEcriture{dossier, nom, IdentiteDe(etat)});
            const std::lock_guard<std::mutex> verrou(Garde);
            EnCours.push_back(ecriture);
        }
        return fd;
    }

    bool Retiree(const PEcriture &ecriture)
    {
        const std::lock_guard<std::mutex> verrou(Garde);
        return ecriture && ecriture->Retiree;
    }

    // Ends the record; true when the file was removed meanwhile.
    bool Oublier(const PEcriture &ecriture)
    {
        const std::lock_guard<std::mutex> verrou(Garde);
        EnCours.erase(std::remove(EnCours.begin(), EnCours.end(), ecriture), EnCours.end());
        return ecriture && ecriture->Retiree;
    }

    // Removes each file still under the name it was made with (a temporary file
    // already renamed is not there any more).
    void RetirerTous()
    {
        const std::unique_lock<std::shared_mutex> creation(Creation);
        const std::lock_guard<std::mutex> verrou(Garde);
        for (const PEcriture &ecriture : EnCours)
            ecriture->Retiree = ecriture->Retiree ||
                                RetirerSiMeme(ecriture->Dossier, ecriture->Nom, ecriture->Identite);
        Retires = true;
    }

    void Accepter()
    {
        const std::lock_guard<std::mutex> verrou(Garde);
        Retires = false;
    }

private:
    std::shared_mutex Creation;
    std::mutex Garde;
    std::vector<PEcriture> EnCours;
    bool Retires = false;
};

TEcrituresEnCours &EcrituresEnCours()
{
    static TEcrituresEnCours ecritures;
    return ecritures;
}

// The file a copy writes, made and recorded for as long as the copy runs.
class TSuiviEcriture
{
public:
    // Makes the file nom of dossier with creer, which returns its descriptor (or -1);
    // nom is read once creer has run.
    TSuiviEcriture(int dossier, const TCheminNatif &nom, const std::function<int()> &creer)
        : Fd(EcrituresEnCours().Creer(dossier, nom, creer, Ecriture, Cree, RefuseParArret))
    {}
    ~TSuiviEcriture() { Terminer(); }
    TSuiviEcriture(const TSuiviEcriture &) = delete;
    TSuiviEcriture &operator=(const TSuiviEcriture &) = delete;

    int Descripteur() const { return Fd; }
    // What the file got from its creation (EtatCree), when known.
    const std::optional<struct stat> &EtatALaCreation() const { return Cree; }
    // Nothing was made: a stop at once had come before this file was begun.
    bool Refuse() const { return RefuseParArret; }
    // The file was removed by RetirerTemporaireEnCours.
    bool Retire() const { return EcrituresEnCours().Retiree(Ecriture); }
    // Ends the record: from here on the file is no longer removed by a stop at once;
    // true when it was removed before.
    bool Terminer()
    {
        const bool retire = EcrituresEnCours().Oublier(Ecriture);
        Ecriture.reset();
        return retire;
    }

private:
    TEcrituresEnCours::PEcriture Ecriture;
    std::optional<struct stat> Cree;
    bool RefuseParArret = false;
    int Fd;
};

// Fills sortie, the new file nomSortie of dossierDest (a temporary file, or the
// copy under its own name nom), with the data of entree, whose state before the
// copy is etat; fails when the source changed meanwhile. A complete copy gets its
// attributes, and a temporary file loses its mark. sortie is closed; on a failure
// the file is removed, provided its name still leads to it.
TEchec Remplir(const TSuiviEcriture &suivi, TDescripteur &sortie, int dossierDest, const TCheminNatif &nomSortie,
               bool temporaire, int entree, const struct stat &etat, const TCheminNatif &nom,
               const TInfosEntree &infosDest, TFichierCopie &copie, TPompeMessages &pompe)
{
    TEchec echec;
    if (!CopierContenu(entree, *sortie, etat, pompe))
        echec = ErreurCourante();
    if (!echec && CrochetApresDonnees)
        CrochetApresDonnees(nom);
    if (!echec && suivi.Retire())
        echec = TEchec::DuSysteme(ENOENT);
    struct stat apres;
    if (!echec && (::fstat(entree, &apres) != 0 || !MemeContenuEtDate(etat, apres)))
        echec = TEchec::De(TEchec::ModifiePendantLaCopie);
    const std::optional<struct stat> &cree = suivi.EtatALaCreation();
    if (!echec) {
        if (temporaire)
            RetirerMarque(*sortie);
        ReporterAttributsFichier(*sortie, etat, infosDest, cree ? &*cree : nullptr);
        if (cree)
            copie.IdentiteCopie = IdentiteDe(*cree);
    }
    // No fsync: a temporary file is renamed only after every write has succeeded,
    // which is what keeps a failed copy from replacing the previous file.
    if (!sortie.Fermer() && !echec)
        echec = ErreurCourante();
    if (echec && cree)
        RetirerSiMeme(dossierDest, nomSortie, IdentiteDe(*cree));
    else if (echec && temporaire)
        ::unlinkat(dossierDest, nomSortie.c_str(), 0);
    return echec;
}

} // namespace

void RetirerTemporaireEnCours()
{
    EcrituresEnCours().RetirerTous();
}

void AccepterTemporaires()
{
    EcrituresEnCours().Accepter();
}

TEchec CopierFichier(const TDossierNatif &dossierSource, const TCheminNatif &nom, const TDossierNatif &dossierDest,
                     const TInfosEntree &infosDest, TFichierCopie &copie, TPompeMessages &pompe, bool dossierNeuf)
{
    // Non-blocking: should a pipe have taken the file's place since the listing,
    // opening it must not wait for a writer.
    TDescripteur entree(
        ::openat(dossierSource.Fd, nom.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!entree.Valide())
        return errno == ELOOP ? TEchec::De(TEchec::Lien) : ErreurCourante();
    struct stat etat;
    if (::fstat(*entree, &etat) != 0)
        return ErreurCourante();
    if (!S_ISREG(etat.st_mode))
        return TEchec::De(TEchec::Special);
    copie.Taille = etat.st_size;
    copie.NombreDeNoms = static_cast<qint64>(etat.st_nlink);
    copie.Identite = IdentiteDe(etat);

    if (dossierNeuf) {
        // No earlier file to keep: the copy is made under its own name, with the
        // permission bits it is to have (its folder is private until its content
        // is there).
        TSuiviEcriture suivi(dossierDest.Fd, nom, [&] {
            return ::openat(dossierDest.Fd, nom.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            DroitsPortes(etat.st_mode));
        });
        TDescripteur sortie(suivi.Descripteur());
        if (sortie.Valide()) {
            TEchec echec = Remplir(suivi, sortie, dossierDest.Fd, nom, false, *entree, etat, nom, infosDest, copie,
                                   pompe);
            // Removed by a stop at once after it was complete: not copied after all.
            if (suivi.Terminer() && !echec)
                echec = TEchec::DuSysteme(ENOENT);
            return echec;
        }
        if (suivi.Refuse())
            return TEchec::De(TEchec::Arrete);
        // Something was put under that name since the folder was made: it is
        // dealt with as in any other folder.
        if (errno != EEXIST)
            return ErreurCourante();
    }
    if (const TEchec echec = DestinationRemplacable(dossierDest.Fd, nom, &copie.Identite, (etat.st_mode & 0222) == 0))
        return echec;
    // Created with the permission bits of the copy, which spares changing them
    // afterwards: while the copy belongs to this process, they give no one a right
    // on it that they will not give once it is complete.
    TCheminNatif temporaire;
    TSuiviEcriture suivi(dossierDest.Fd, temporaire,
                         [&] { return CreerTemporaire(dossierDest.Fd, temporaire, DroitsPortes(etat.st_mode)); });
    TDescripteur sortie(suivi.Descripteur());
    if (!sortie.Valide())
        return suivi.Refuse() ? TEchec::De(TEchec::Arrete) : ErreurCourante();
    TEchec echec = Remplir(suivi, sortie, dossierDest.Fd, temporaire, true, *entree, etat, nom, infosDest, copie,
                           pompe);
    if (!echec && ::renameat(dossierDest.Fd, temporaire.c_str(), dossierDest.Fd, nom.c_str()) != 0) {
        echec = ErreurCourante();
        ::unlinkat(dossierDest.Fd, temporaire.c_str(), 0);
    }
    return echec;
}

TEchec LireFichier(const TDossierNatif &dossier, const TCheminNatif &nom,
                   const std::function<void(const char *donnees, std::size_t taille)> &bloc)
{
    // Reading leaves the time of last access alone where the process may ask it
    // (the file's owner, or root); elsewhere the file is read all the same.
    constexpr int Drapeaux = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::openat(dossier.Fd, nom.c_str(), Drapeaux | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::openat(dossier.Fd, nom.c_str(), Drapeaux);
    TDescripteur entree(fd);
    if (!entree.Valide())
        return errno == ELOOP ? TEchec::De(TEchec::Lien) : ErreurCourante();
    struct stat avant;
    if (::fstat(*entree, &avant) != 0)
        return ErreurCourante();
    if (!S_ISREG(avant.st_mode))
        return TEchec::De(TEchec::Special);
    // One buffer per thread: files of a few Ko are read without an allocation each.
    thread_local std::vector<char> tampon(std::size_t(1) << 20);
    if (avant.st_size > static_cast<off_t>(tampon.size()))
        (void)::posix_fadvise(*entree, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Read up to the size the file had: a file that grew meanwhile is caught by its
    // state afterwards, so the read that would find its end is spared.
    for (off_t lus = 0; lus < avant.st_size;) {
        const ssize_t bloque = ::read(*entree, tampon.data(), tampon.size());
        if (bloque < 0 && errno == EINTR)
            continue;
        if (bloque < 0)
            return ErreurCourante();
        if (bloque == 0)
            break;
        bloc(tampon.data(), static_cast<std::size_t>(bloque));
        lus += bloque;
    }
    if (CrochetApresDonnees)
        CrochetApresDonnees(nom);
    struct stat apres;
    if (::fstat(*entree, &apres) != 0 || !MemeContenuEtDate(avant, apres))
        return TEchec::De(TEchec::ModifiePendantLaCopie);
    return TEchec();
}

TEchec LierFichier(const TDossierNatif &dossierPremier, const TCheminNatif &nomPremier,
                   const TIdentite &identitePremier, const TDossierNatif &dossierDest, const TCheminNatif &nom,
                   bool sourceLectureSeule)
{
    struct stat etat;
    if (::fstatat(dossierDest.Fd, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 && IdentiteDe(etat) == identitePremier)
        return TEchec();  // a name of that copy already
    if (const TEchec echec = DestinationRemplacable(dossierDest.Fd, nom, nullptr, sourceLectureSeule))
        return echec;
    TCheminNatif temporaire;
    for (int essai = 0; essai < 100; ++essai) {
        temporaire = NomTemporaire();
        if (::linkat(dossierPremier.Fd, nomPremier.c_str(), dossierDest.Fd, temporaire.c_str(), 0) == 0)
            break;
        if (errno != EEXIST)
            return ErreurCourante();
        temporaire.clear();
    }
    if (temporaire.empty())
        return TEchec::DuSysteme(EEXIST);
    // The first copy's name may have been given to another file since.
    TEchec echec;
    if (::fstatat(dossierDest.Fd, temporaire.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0)
        echec = ErreurCourante();
    else if (!(IdentiteDe(etat) == identitePremier))
        echec = TEchec::DuSysteme(ESTALE);
    else if (::renameat(dossierDest.Fd, temporaire.c_str(), dossierDest.Fd, nom.c_str()) != 0)
        echec = ErreurCourante();
    if (echec)
        ::unlinkat(dossierDest.Fd, temporaire.c_str(), 0);
    return echec;
}

namespace {

// Types of file systems whose times a probe may not tell: a network client may
// show the time it was given until its cache expires.
long long ResolutionSelonType(const struct statfs &systeme)
{
    switch (static_cast<unsigned long>(systeme.f_type)) {
    case 0x4d44: // FAT
        return 2000000000;
    case 0x2011BAB0: // exFAT
        return 10000000;
    case 0x5346544e: // NTFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2 and later
        return 100;
    default:
        return 0;
    }
}

// The coarsest of the units a time in nanoseconds is a whole number of.
long long UniteDe(const struct timespec &temps)
{
    if (temps.tv_nsec == 0)
        return temps.tv_sec % 2 == 0 ? 2000000000 : 1000000000;
    long long unite = 1;
    for (long long reste = temps.tv_nsec; reste % 10 == 0; reste /= 10)
        unite *= 10;
    return unite;
}

// Two times with a digit in every place, one on an odd second and one on an even
// one, written to a probe file: the coarsest unit both kept times are whole
// numbers of is the file system's (a file system that rounds whole seconds up
// keeps one of them on an odd second).
long long ResolutionSondee(int dossier)
{
    TCheminNatif nom;
    TDescripteur sonde(CreerTemporaire(dossier, nom, 0600));
    if (!sonde.Valide())
        return 0;
    long long resolution = 0;
    for (const time_t seconde : {time_t(1700000001), time_t(1700000002)}) {
        const struct timespec temps[2] = {{seconde, 123456789}, {seconde, 123456789}};
        struct stat etat;
        if (::futimens(*sonde, temps) != 0 || ::fstat(*sonde, &etat) != 0) {
            resolution = 0;
            break;
        }
        const long long unite = UniteDe(etat.st_mtim);
        resolution = resolution == 0 ? unite : std::min(resolution, unite);
    }
    sonde.Fermer();
    ::unlinkat(dossier, nom.c_str(), 0);
    return resolution;
}

// What a file system is known by for the whole run: its device, type and identifier.
using TCleSysteme = std::tuple<dev_t, long long, int, int>;

bool CleSysteme(int dossier, const struct statfs &systeme, TCleSysteme &cle)
{
    struct stat etat;
    if (::fstat(dossier, &etat) != 0)
        return false;
    int fsid[2];
    static_assert(sizeof fsid == sizeof systeme.f_fsid, "fsid");
    std::memcpy(fsid, &systeme.f_fsid, sizeof fsid);
    cle = TCleSysteme{etat.st_dev, static_cast<long long>(systeme.f_type), fsid[0], fsid[1]};
    return true;
}

// Whether the type of a file system tells how it takes letter case: 1 when it
// ignores it, 0 when it keeps it, -1 when the type does not tell.
int CasseSelonType(const struct statfs &systeme)
{
    switch (static_cast<unsigned long>(systeme.f_type)) {
    case 0x4d44:     // FAT
    case 0x2011BAB0: // exFAT
    case 0x5346544e: // NTFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2 and later
    case 0x517B:     // SMB
        return 1;
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // XFS
    case 0x9123683E: // Btrfs
    case 0x01021994: // tmpfs
    case 0x2FC12FC1: // ZFS
    case 0x6969:     // NFS
    case 0x794C7630: // overlay
        return 0;
    default: // FUSE (exfat-fuse, ntfs-3g, a share...), and the rest
        return -1;
    }
}

// A probe file of a lower-case name, looked for under its upper-case name. Its
// random name is no one else's in either spelling, so finding it is enough: such
// file systems may give the same file another number under another spelling.
bool CasseSondee(int dossier)
{
    TCheminNatif nom;
    TDescripteur sonde(CreerTemporaire(dossier, nom, 0600));
    if (!sonde.Valide())
        return false;
    struct stat autre;
    TCheminNatif majuscules = nom;
    for (char &c : majuscules)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    const bool ignoree = majuscules != nom &&
                         ::fstatat(dossier, majuscules.c_str(), &autre, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(autre.st_mode);
    sonde.Fermer();
    ::unlinkat(dossier, nom.c_str(), 0);
    return ignoree;
}

} // namespace

long long ResolutionDates(const TDossierNatif &dossier, bool sonder)
{
    if (ResolutionDatesImposee)
        return ResolutionDatesImposee(dossier);
    struct statfs systeme;
    if (::fstatfs(dossier.Fd, &systeme) != 0)
        return 0;
    if (const long long resolution = ResolutionSelonType(systeme))
        return resolution;
    TCleSysteme cle;
    if (!sonder || !CleSysteme(dossier.Fd, systeme, cle))
        return 0;
    // One probe per file system for the whole run: a pass over a thousand items
    // would otherwise write a thousand probes.
    static std::mutex garde;
    static std::map<TCleSysteme, long long> sondees;
    const std::lock_guard<std::mutex> verrou(garde);
    const auto connue = sondees.find(cle);
    if (connue != sondees.end())
        return connue->second;
    const long long resolution = ResolutionSondee(dossier.Fd);
    if (resolution > 0)
        sondees.emplace(cle, resolution);
    return resolution;
}

bool CasseIgnoree(const TDossierNatif &dossier, bool sonder)
{
    if (CasseIgnoreeImposee)
        return CasseIgnoreeImposee(dossier);
    struct statfs systeme;
    if (::fstatfs(dossier.Fd, &systeme) != 0)
        return false;
    if (const int selonType = CasseSelonType(systeme); selonType >= 0)
        return selonType == 1;
    TCleSysteme cle;
    if (!sonder || !CleSysteme(dossier.Fd, systeme, cle))
        return false;
    // One probe per file system for the whole run, as for the times.
    static std::mutex garde;
    static std::map<TCleSysteme, bool> sondees;
    const std::lock_guard<std::mutex> verrou(garde);
    const auto connue = sondees.find(cle);
    if (connue != sondees.end())
        return connue->second;
    const bool ignoree = CasseSondee(dossier.Fd);
    sondees.emplace(cle, ignoree);
    return ignoree;
}

void ReporterDroitsFichier(const TDossierNatif &dossier, const TCheminNatif &nom, const TIdentite &identite,
                           const TInfosEntree &source)
{
#ifdef O_PATH
    // Opened without being read or followed, so that the mode goes to that very
    // file: a file swapped in since it was looked at is left alone.
    TDescripteur fichier(::openat(dossier.Fd, nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat etat;
    // A name given to it since it was looked at would share the new mode.
    if (!fichier.Valide() || ::fstat(*fichier, &etat) != 0 || !S_ISREG(etat.st_mode) ||
        !(IdentiteDe(etat) == identite) || etat.st_nlink > 1)
        return;
    const std::string chemin = "/proc/self/fd/" + std::to_string(*fichier);
    (void)::fchmodat(AT_FDCWD, chemin.c_str(), DroitsPortes(source.Mode), 0);
#else
    Q_UNUSED(identite);
    (void)::fchmodat(dossier.Fd, nom.c_str(), DroitsPortes(source.Mode), AT_SYMLINK_NOFOLLOW);
#endif
}
