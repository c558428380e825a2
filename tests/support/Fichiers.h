#pragma once
// Files and trees for the tests: writing and reading files on text paths, and on
// the system's own names (bytes) through folder descriptors, so that names that
// are not UTF-8 and paths beyond the system's length limit work too; snapshots and
// digests of whole trees; a temporary folder that empties itself on such names.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/types.h>
#endif

#include <atomic>
#include <thread>
#include <vector>

namespace Support {

// --- Text paths

// A file of the tests' data (tests/data), by its path below that folder.
QString Donnee(const QString &relatif);

// Writes a file, making its missing parent folders; false on any failure.
[[nodiscard]] bool Ecrire(const QString &chemin, const QByteArray &contenu);
// A file's content, or "<absent>" when it cannot be read.
QByteArray Lire(const QString &chemin);

// Everything below a folder, links not followed: relative path -> content, or a
// mark for a folder, a link or a special entry.
QMap<QString, QByteArray> Instantane(const QString &dossier);
// Names left behind by an unfinished copy anywhere below a folder.
QStringList Temporaires(const QString &dossier);

#ifdef Q_OS_UNIX

// Every entry below dossier, itself included, with what a change would move:
// kind, mode, size, owner, modification and change times, identity, a file's
// content, a link's target. A folder's times change when anything is created or
// removed in it. Sorted.
QStringList Empreinte(const QString &dossier);

// A symbolic link lien to cible, making the link's missing parent folders.
[[nodiscard]] bool Lien(const QString &cible, const QString &lien);
// A named pipe, making its missing parent folders.
[[nodiscard]] bool Tube(const QString &chemin);
// Sets a file's modification time (seconds and nanoseconds since 1970), its access
// time left alone.
[[nodiscard]] bool DonnerDate(const QString &chemin, qint64 secondes, long nanos);

// --- The system's own names

// relative path -> content, or a mark for a folder, a link or a special entry
using TInstantane = QMap<QByteArray, QByteArray>;

// Writes the file nom of a folder (AT_FDCWD: nom is a path) with exactly mode.
[[nodiscard]] bool EcrireA(int dossierFd, const QByteArray &nom, const QByteArray &contenu, mode_t mode = 0644);
// Writes a file, making its missing parent folders, with exactly mode.
[[nodiscard]] bool Ecrire(const QByteArray &chemin, const QByteArray &contenu, mode_t mode = 0644);
// The content of the file nom of a folder, or "<illisible>".
QByteArray LireA(int dossierFd, const QByteArray &nom);
// A symbolic link chemin to cible.
[[nodiscard]] bool Lien(const QByteArray &cible, const QByteArray &chemin);

// The names in a folder but "." and "..", in the order the system gives them.
QList<QByteArray> Noms(int dossierFd);
QList<QByteArray> Noms(const QByteArray &dossier);

// Snapshot of a folder; empty when it cannot be opened.
TInstantane Instantane(const QByteArray &dossier);
// The part of a snapshot that lies outside one of its sub-folders.
TInstantane Hors(TInstantane instantane, const QByteArray &sousDossier);
// A snapshot without its links and what lies below them.
TInstantane SansLiens(TInstantane instantane);
// Names left behind by an unfinished copy.
QList<QByteArray> Temporaires(const TInstantane &instantane);
// Every entry below a folder, links not followed, with what a copy gives it: its
// content (or kind, or a link's target), mode, modification time and number of
// names. Sorted.
QStringList DescriptionCopie(const QByteArray &dossier);

// Lowers the number of files the process may hold open, for the object's life (0:
// leaves it as it is).
class TLimiteFichiersOuverts
{
public:
    explicit TLimiteFichiersOuverts(rlim_t limite);
    ~TLimiteFichiersOuverts();
    TLimiteFichiersOuverts(const TLimiteFichiersOuverts &) = delete;
    TLimiteFichiersOuverts &operator=(const TLimiteFichiersOuverts &) = delete;

private:
    struct rlimit Avant;
};

// Removes everything below a folder, through descriptors, links not followed.
void RetirerTout(int dossierFd);

// Gives every entry below a folder to an account, keeping its mode (a change of
// owner clears the set-user-ID and set-group-ID bits).
void Donner(const QByteArray &dossier, uid_t proprietaire, gid_t groupe);

// A temporary folder emptied through folder descriptors before it goes:
// QTemporaryDir alone leaves names that are not UTF-8 and over-long paths behind.
class TDossierTest
{
public:
    TDossierTest();
    ~TDossierTest();
    TDossierTest(const TDossierTest &) = delete;
    TDossierTest &operator=(const TDossierTest &) = delete;

    QByteArray operator/(const char *nom) const { return Chemin + '/' + nom; }

    QTemporaryDir Temporaire;
    const QByteArray Chemin;
};

#endif

#ifdef Q_OS_LINUX

// A pupil's race, for the object's life: in each folder given, the entries premier
// and second (a folder and a link, say) swap places atomically, over and over,
// from a thread of their own. At the end each folder has premier where it was.
class TEchangeur
{
public:
    TEchangeur(const QList<QByteArray> &dossiers, const QByteArray &premier, const QByteArray &second);
    ~TEchangeur();
    TEchangeur(const TEchangeur &) = delete;
    TEchangeur &operator=(const TEchangeur &) = delete;

    // Swaps done so far.
    long Echanges() const { return m_echanges; }

private:
    std::vector<int> m_dossiers;
    const QByteArray m_premier, m_second;
    std::atomic<long> m_echanges{0};
    std::atomic<bool> m_fin{false};
    std::thread m_fil;
};

// A tmpfs mounted on a folder (made if missing) for the object's life, with the
// given options ("size=1m", "nr_inodes=10"...): a small file system to fill. Only
// a privileged process mounts: Monte then stays false and Erreur says why.
class TMontageTmpfs
{
public:
    TMontageTmpfs(const QByteArray &dossier, const QByteArray &options);
    ~TMontageTmpfs();
    TMontageTmpfs(const TMontageTmpfs &) = delete;
    TMontageTmpfs &operator=(const TMontageTmpfs &) = delete;

    // Mounted again read-only: every write there fails from now on.
    [[nodiscard]] bool LectureSeule();

    bool Monte = false;
    QByteArray Erreur;

private:
    QByteArray Dossier, Options;
};

// An NTFS or exFAT image mounted through FUSE on dossier/montage for the life of the
// object, when the machine lets the tests do it (root, /dev/fuse, loop devices, the
// tools of scripts/setup): Monte() says whether it is.
class TMontageFuse
{
public:
    TMontageFuse(const QString &type, const QString &dossier);
    ~TMontageFuse();
    TMontageFuse(const TMontageFuse &) = delete;
    TMontageFuse &operator=(const TMontageFuse &) = delete;
    bool Monte() const { return m_monte; }
    QString Point() const { return m_point; }

private:
    QString m_point, m_losetup, m_boucle;
    bool m_monte = false;
};

#endif

} // namespace Support
