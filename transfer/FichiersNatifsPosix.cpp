// File-system calls of the folder copy on POSIX systems, on byte paths.

#include <QtGlobal>

#ifndef Q_OS_WIN

#include "transfer/FichiersNatifs.h"
#include "fondations/PompeMessages.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/sendfile.h>
#endif

namespace {

// Data are moved by slices of this size, with window messages handled between two
// slices: small enough to take well under 100 ms on a slow disk, large enough for
// the system calls to cost nothing beside the data.
constexpr size_t TailleTranche = 1024 * 1024;

bool EstNomPointOuPointPoint(const char *nom)
{
    return nom[0] == '.' && (nom[1] == '\0' || (nom[1] == '.' && nom[2] == '\0'));
}

TIdentite IdentiteDe(const struct stat &etat)
{
    return TIdentite{static_cast<quint64>(etat.st_dev), static_cast<quint64>(etat.st_ino)};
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

// Plain read and write of one slice; bytes moved, 0 at the end, -1 on error.
ssize_t LireEcrire(int entree, int sortie, std::vector<char> &tampon)
{
    if (tampon.empty())
        tampon.resize(128 * 1024);
    ssize_t lus;
    do
        lus = ::read(entree, tampon.data(), tampon.size());
    while (lus < 0 && errno == EINTR);
    for (ssize_t ecrits = 0; ecrits < lus;) {
        const ssize_t n = ::write(sortie, tampon.data() + ecrits, static_cast<size_t>(lus - ecrits));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        ecrits += n;
    }
    return lus;
}

// Copies from the current position of entree to its end onto sortie, by the
// fastest way the system offers (copy_file_range, then sendfile, then read and write).
bool CopierDonnees(int entree, int sortie, TPompeMessages &pompe)
{
    enum class TMethode { CopieNoyau, EnvoiFichier, LectureEcriture };
#if defined(Q_OS_LINUX)
    TMethode methode = TMethode::CopieNoyau;
#else
    TMethode methode = TMethode::LectureEcriture;
#endif
    std::vector<char> tampon;
    for (;;) {
        ssize_t n;
        switch (methode) {
#if defined(Q_OS_LINUX)
        case TMethode::CopieNoyau:
            n = ::copy_file_range(entree, nullptr, sortie, nullptr, TailleTranche, 0);
            if (n < 0 && EstRefusDeMethode(errno)) {
                methode = TMethode::EnvoiFichier;
                continue;
            }
            break;
        case TMethode::EnvoiFichier:
            n = ::sendfile(sortie, entree, nullptr, TailleTranche);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                methode = TMethode::LectureEcriture;
                continue;
            }
            break;
#endif
        default:
            n = LireEcrire(entree, sortie, tampon);
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        pompe.SiNecessaire();
    }
}

// Creates a new, empty, private file with a hidden name of its own in dossier.
int CreerTemporaire(const TCheminNatif &dossier, TCheminNatif &chemin)
{
    static unsigned long compteur = 0;
    static const std::string processus = std::to_string(::getpid());
    const std::string prefixe = dossier + ".tramelo-" + processus + '-';
    for (int essai = 0; essai < 100; ++essai) {
        chemin = prefixe + std::to_string(++compteur) + ".tmp";
        const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool EstLeMemeFichier(const struct stat &source, const TCheminNatif &dest)
{
    struct stat etat;
    return ::stat(dest.c_str(), &etat) == 0 && IdentiteDe(etat) == IdentiteDe(source);
}

// Carries the permissions and the access and change times of the source over.
bool ReporterAttributs(int sortie, const struct stat &source)
{
    const struct timespec temps[2] = {source.st_atim, source.st_mtim};
    return ::fchmod(sortie, source.st_mode & 07777) == 0 && ::futimens(sortie, temps) == 0;
}

} // namespace

TCheminNatif CheminNatif(const QString &chemin)
{
    return QFile::encodeName(chemin).toStdString();
}

bool ListerDossier(const TCheminNatif &dossier, std::vector<TEntreeDossier> &entrees)
{
    DIR *flux = ::opendir(dossier.c_str());
    if (!flux)
        return false;
    // The whole listing is read before anything is copied: the folder is closed
    // again before going deeper, and files written meanwhile cannot show up in it.
    while (const struct dirent *entree = ::readdir(flux)) {
        if (EstNomPointOuPointPoint(entree->d_name))
            continue;
        entrees.push_back(TEntreeDossier{entree->d_name, entree->d_type == DT_DIR});
    }
    ::closedir(flux);
    return true;
}

bool LireInfos(const TCheminNatif &chemin, TInfosEntree &infos)
{
    struct stat etat;
    if (::stat(chemin.c_str(), &etat) != 0)
        return false;
    infos.Genre = S_ISDIR(etat.st_mode) ? TGenreEntree::Dossier
                  : S_ISREG(etat.st_mode) ? TGenreEntree::Fichier
                                          : TGenreEntree::Special;
    infos.Taille = static_cast<qint64>(etat.st_size);
    infos.Identite = IdentiteDe(etat);
    return true;
}

bool CreerDossier(const TCheminNatif &chemin)
{
    if (::mkdir(chemin.c_str(), 0777) == 0)
        return true;
    struct stat etat;
    return errno == EEXIST && ::stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

bool CopierFichier(const TCheminNatif &source, const TCheminNatif &dossierDest, const TCheminNatif &dest,
                   TPompeMessages &pompe)
{
    // Non-blocking: should a pipe have taken the file's place since the listing,
    // opening it must not wait for a writer.
    TDescripteur entree(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat etat;
    if (!entree.Valide() || ::fstat(*entree, &etat) != 0 || !S_ISREG(etat.st_mode))
        return false;
    if (EstLeMemeFichier(etat, dest))
        return false;

    TCheminNatif temporaire;
    TDescripteur sortie(CreerTemporaire(dossierDest, temporaire));
    if (!sortie.Valide())
        return false;
    // No fsync: the rename below comes after every write has succeeded, which is
    // what keeps a failed copy from replacing the previous file.
    bool reussi = CopierDonnees(*entree, *sortie, pompe) && ReporterAttributs(*sortie, etat);
    reussi = sortie.Fermer() && reussi;
    reussi = reussi && ::rename(temporaire.c_str(), dest.c_str()) == 0;
    if (!reussi)
        ::unlink(temporaire.c_str());
    return reussi;
}

#endif // Q_OS_WIN
