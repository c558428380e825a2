/*
 * File-system helpers for tests: writing and reading files, and snapshots of a tree as a map from
 * relative path to content or to a marker such as <dossier>, <lien> plus target, or <special>. On
 * Unix the same work is also done through folder descriptors, so no link below the top folder is
 * followed. Snapshots can then be cut down (Hors, SansLiens) or searched for leftover .tramelo-
 * entries. On Linux a thread can keep swapping two names, and small tmpfs or FUSE file systems can
 * be mounted; each is taken down in its destructor.
 */
#include "support/Fichiers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/mount.h>
#endif

namespace Support {

QString Donnee(const QString &relatif)
{
    // TRAMELO_DONNEES_TESTS is a string literal joined to "/" at compile time; "a/b.txt" becomes
    // that folder followed by /a/b.txt.
    return QStringLiteral(TRAMELO_DONNEES_TESTS "/") + relatif;
}

bool Ecrire(const QString &chemin, const QByteArray &contenu)
{
    // Missing parent folders are made first; a failure there shows only as the open failing.
    QDir().mkpath(QFileInfo(chemin).path());
    QFile fichier(chemin);
    // A short write counts as a failure, just as a failed open does.
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && fichier.write(contenu) == contenu.size();
}

QByteArray Lire(const QString &chemin)
{
    QFile fichier(chemin);
    // A missing or unreadable file reads as <absent>, which a snapshot comparison can tell apart
    // from an empty file.
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<absent>");
}

QMap<QString, QByteArray> Instantane(const QString &dossier)
{
    QMap<QString, QByteArray> resultat;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relatif = QDir(dossier).relativeFilePath(info.filePath());
        // Links are tested first because isDir and isFile follow links; otherwise a link to a
        // folder would show as a folder.
        if (info.isSymLink())
            resultat[relatif] = "<lien> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            resultat[relatif] = "<dossier>";
        else if (info.isFile())
            resultat[relatif] = Lire(info.filePath());
        else
            resultat[relatif] = "<special>";
    }
    return resultat;
}

QStringList Temporaires(const QString &dossier)
{
    QStringList resultat;
    const auto instantane = Instantane(dossier);
    for (auto it = instantane.begin(); it != instantane.end(); ++it)
        if (QFileInfo(it.key()).fileName().startsWith(QLatin1String(".tramelo-")))
            resultat << it.key();
    return resultat;
}

#ifdef Q_OS_UNIX

namespace {

// Opens a folder of a folder, no link followed.
int OuvrirSousDossier(int dossierFd, const QByteArray &nom)
{
    // With O_NOFOLLOW, a link standing where a folder is expected fails to open, so the walks
    // below never leave the tree through a link.
    return ::openat(dossierFd, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int OuvrirDossier(const QByteArray &dossier)
{
    return ::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void InstantaneDe(int dossierFd, const QByteArray &prefixe, TInstantane &resultat)
{
    // Keys are relative paths joined with '/' from prefixe; a file b in folder a gets the key a/b.
    for (const QByteArray &nom : Noms(dossierFd)) {
        const QByteArray cle = prefixe + nom;
        struct stat etat;
        if (::fstatat(dossierFd, nom.constData(), &etat, AT_SYMLINK_NOFOLLOW) != 0) {
            // The entry was listed but was gone before its stat.
            resultat[cle] = "<disparu>";
        } else if (S_ISLNK(etat.st_mode)) {
            char cible[4096];
            const ssize_t n = ::readlinkat(dossierFd, nom.constData(), cible, sizeof cible);
            // The target is cut at 4096 bytes, and a failed read gives an empty target.
            resultat[cle] = "<lien> " + QByteArray(cible, n > 0 ? n : 0);
        } else if (S_ISDIR(etat.st_mode)) {
            resultat[cle] = "<dossier>";
            const int fd = OuvrirSousDossier(dossierFd, nom);
            if (fd >= 0) {
                // A folder that cannot be opened, for example one swapped for a link after its
                // stat, keeps its <dossier> entry with nothing below it.
                InstantaneDe(fd, cle + '/', resultat);
                ::close(fd);
            }
        } else if (S_ISREG(etat.st_mode)) {
            resultat[cle] = LireA(dossierFd, nom);
        } else {
            resultat[cle] = "<special>";
        }
    }
}

void DonnerA(int dossierFd, uid_t proprietaire, gid_t groupe)
{
    for (const QByteArray &nom : Noms(dossierFd)) {
        struct stat etat;
        if (::fstatat(dossierFd, nom.constData(), &etat, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        ::fchownat(dossierFd, nom.constData(), proprietaire, groupe, AT_SYMLINK_NOFOLLOW);
        // Links are skipped because fchmodat with flags 0 would follow the link and change its
        // target.
        if (S_ISLNK(etat.st_mode))
            continue;
        ::fchmodat(dossierFd, nom.constData(), etat.st_mode & 07777, 0);
        if (S_ISDIR(etat.st_mode)) {
            const int fd = OuvrirSousDossier(dossierFd, nom);
            DonnerA(fd, proprietaire, groupe);
            ::close(fd);
        }
    }
}

// Makes the missing folders of a path but its last component.
void FaireParents(const QByteArray &chemin)
{
    // The search starts past a leading '/'; /t/a/b makes /t and /t/a, and mkdir errors on folders
    // that already exist are ignored.
    for (qsizetype i = chemin.indexOf('/', 1); i > 0; i = chemin.indexOf('/', i + 1))
        ::mkdir(chemin.left(i).constData(), 0755);
}

} // namespace

QStringList Empreinte(const QString &dossier)
{
    QStringList lignes;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The folder itself is listed first, ahead of its contents.
    QStringList chemins{dossier};
    while (it.hasNext())
        chemins << it.next();
    for (const QString &chemin : chemins) {
        struct stat etat;
        if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) {
            lignes << chemin + QStringLiteral(" ?");
            continue;
        }
        // Octal mode, size, owner:group, modification and status-change times to the nanosecond,
        // then the inode: a change to any of these between two calls shows in the line.
        QString ligne = QStringLiteral("%1 %2 %3 %4:%5 %6.%7 %8.%9 %10")
                            .arg(chemin)
                            .arg(etat.st_mode, 0, 8)
                            .arg(etat.st_size)
                            .arg(etat.st_uid)
                            .arg(etat.st_gid)
                            .arg(etat.st_mtim.tv_sec)
                            .arg(etat.st_mtim.tv_nsec)
                            .arg(etat.st_ctim.tv_sec)
                            .arg(etat.st_ctim.tv_nsec)
                            .arg(etat.st_ino);
        if (S_ISREG(etat.st_mode)) {
            QFile contenu(chemin);
            if (contenu.open(QIODevice::ReadOnly))
                ligne += u' ' + QString::fromLatin1(QCryptographicHash::hash(contenu.readAll(), QCryptographicHash::Sha1).toHex());
        } else if (S_ISLNK(etat.st_mode)) {
            ligne += QStringLiteral(" -> ") + QFileInfo(chemin).symLinkTarget();
        }
        lignes << ligne;
    }
    // Sorted so that two fingerprints compare line by line, whatever order the iterator gave.
    lignes.sort();
    return lignes;
}

bool Lien(const QString &cible, const QString &lien)
{
    QDir().mkpath(QFileInfo(lien).path());
    return Lien(QFile::encodeName(cible), QFile::encodeName(lien));
}

bool Tube(const QString &chemin)
{
    QDir().mkpath(QFileInfo(chemin).path());
    return ::mkfifo(QFile::encodeName(chemin).constData(), 0644) == 0;
}

bool DonnerDate(const QString &chemin, qint64 secondes, long nanos)
{
    // The first entry leaves the access time unchanged; the second sets the modification time.
    const timespec dates[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(secondes), nanos}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), dates, 0) == 0;
}

bool EcrireA(int dossierFd, const QByteArray &nom, const QByteArray &contenu, mode_t mode)
{
    // Made private, then given its mode: the umask plays no part.
    const int fd = ::openat(dossierFd, nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ecrit = ::write(fd, contenu.constData(), size_t(contenu.size())) == contenu.size();
    // Runs even when the write fell short, and close always runs once the open has succeeded.
    const bool droits = ::fchmod(fd, mode) == 0;
    return ::close(fd) == 0 && ecrit && droits;
}

bool Ecrire(const QByteArray &chemin, const QByteArray &contenu, mode_t mode)
{
    FaireParents(chemin);
    return EcrireA(AT_FDCWD, chemin, contenu, mode);
}

QByteArray LireA(int dossierFd, const QByteArray &nom)
{
    const int fd = ::openat(dossierFd, nom.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<illisible>";
    QByteArray contenu;
    char tampon[65536];
    ssize_t n;
    // Reads 64 KiB at a time until end of file or an error; an error part-way through returns what
    // was read so far.
    while ((n = ::read(fd, tampon, sizeof tampon)) > 0)
        contenu.append(tampon, n);
    ::close(fd);
    return contenu;
}

bool Lien(const QByteArray &cible, const QByteArray &chemin)
{
    return ::symlink(cible.constData(), chemin.constData()) == 0;
}

QList<QByteArray> Noms(int dossierFd)
{
    QList<QByteArray> noms;
    // fdopendir takes over its descriptor and closedir closes it, so a fresh descriptor is opened
    // on "." and the caller's dossierFd stays open.
    const int copie = ::openat(dossierFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *flux = copie >= 0 ? ::fdopendir(copie) : nullptr;
    if (!flux) {
        if (copie >= 0)
            ::close(copie);
        // A folder that cannot be listed gives no names.
        return noms;
    }
    while (const dirent *entree = ::readdir(flux))
        if (std::strcmp(entree->d_name, ".") != 0 && std::strcmp(entree->d_name, "..") != 0)
            noms << QByteArray(entree->d_name);
    ::closedir(flux);
    return noms;
}

QList<QByteArray> Noms(const QByteArray &dossier)
{
    const int fd = OuvrirDossier(dossier);
    const QList<QByteArray> noms = fd >= 0 ? Noms(fd) : QList<QByteArray>();
    if (fd >= 0)
        ::close(fd);
    return noms;
}

TInstantane Instantane(const QByteArray &dossier)
{
    TInstantane resultat;
    const int fd = OuvrirDossier(dossier);
    if (fd >= 0) {
        InstantaneDe(fd, QByteArray(), resultat);
        ::close(fd);
    }
    return resultat;
}

TInstantane Hors(TInstantane instantane, const QByteArray &sousDossier)
{
    // Removes the sub-folder's own key and every key below it, but not siblings sharing its
    // prefix: a and a/x go, ab stays.
    instantane.removeIf([&](const auto &it) { return it.key() == sousDossier || it.key().startsWith(sousDossier + '/'); });
    return instantane;
}

TInstantane SansLiens(TInstantane instantane)
{
    QList<QByteArray> liens;
    for (auto it = instantane.begin(); it != instantane.end(); ++it)
        if (it.value().startsWith("<lien> "))
            liens << it.key();
    // Links are removed after the walk rather than during it; each link's key goes together with
    // any key below it.
    for (const QByteArray &lien : liens)
        instantane = Hors(instantane, lien);
    return instantane;
}

QList<QByteArray> Temporaires(const TInstantane &instantane)
{
    QList<QByteArray> resultat;
    for (auto it = instantane.begin(); it != instantane.end(); ++it) {
        const QByteArray nom = it.key().mid(it.key().lastIndexOf('/') + 1);
        if (nom.startsWith(".tramelo-"))
            resultat << it.key();
    }
    return resultat;
}

void RetirerTout(int dossierFd)
{
    for (const QByteArray &nom : Noms(dossierFd)) {
        const int fd = OuvrirSousDossier(dossierFd, nom);
        if (fd >= 0) {
            // A folder is emptied first because AT_REMOVEDIR removes only empty folders; a link to
            // a folder fails to open as a folder and is unlinked like a file.
            RetirerTout(fd);
            ::close(fd);
            ::unlinkat(dossierFd, nom.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dossierFd, nom.constData(), 0);
        }
    }
}

QStringList DescriptionCopie(const QByteArray &dossier)
{
    QStringList description;
    const TInstantane instantane = Instantane(dossier);
    for (auto it = instantane.begin(); it != instantane.end(); ++it) {
        struct stat etat;
        QByteArray ligne = it.key() + " = " + it.value();
        // Each line gets the mode as four octal digits (e.g. 0644), then the modification time and
        // the hard-link count; links get none of these.
        if (::lstat(dossier + '/' + it.key(), &etat) == 0 && !S_ISLNK(etat.st_mode))
            ligne += QStringLiteral(" %1 %2.%3 %4")
                         .arg(etat.st_mode & 07777, 4, 8, QLatin1Char('0'))
                         .arg(etat.st_mtim.tv_sec)
                         .arg(etat.st_mtim.tv_nsec)
                         .arg(etat.st_nlink)
                         .toUtf8();
        description << QString::fromUtf8(ligne);
    }
    return description;
}

TLimiteFichiersOuverts::TLimiteFichiersOuverts(rlim_t limite)
{
    ::getrlimit(RLIMIT_NOFILE, &Avant);
    // A limit of zero keeps the current limit, and the destructor still restores Avant.
    if (limite == 0)
        return;
    struct rlimit abaissee = Avant;
    // Only the soft limit is lowered; the hard limit stays as it was.
    abaissee.rlim_cur = limite;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &abaissee), 0);
}

TLimiteFichiersOuverts::~TLimiteFichiersOuverts()
{
    ::setrlimit(RLIMIT_NOFILE, &Avant);
}

void Donner(const QByteArray &dossier, uid_t proprietaire, gid_t groupe)
{
    const int fd = OuvrirDossier(dossier);
    if (fd < 0)
        return;
    DonnerA(fd, proprietaire, groupe);
    ::close(fd);
}

// Chemin is the temporary folder's path in the system's encoding, for the descriptor-based
// helpers.
TDossierTest::TDossierTest() : Chemin(QFile::encodeName(Temporaire.path())) {}

TDossierTest::~TDossierTest()
{
    const int fd = OuvrirDossier(Chemin);
    if (fd >= 0) {
        // The contents are removed through descriptors, so no link inside can lead the removal
        // outside the folder.
        RetirerTout(fd);
        ::close(fd);
    }
}

#endif

#ifdef Q_OS_LINUX

TEchangeur::TEchangeur(const QList<QByteArray> &dossiers, const QByteArray &premier, const QByteArray &second)
    : m_premier(premier), m_second(second)
{
    for (const QByteArray &dossier : dossiers)
        m_dossiers.push_back(::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The thread loops until the destructor sets m_fin, swapping the two names atomically in each
    // folder; m_echanges counts the swaps that succeeded.
    m_fil = std::thread([this] {
        while (!m_fin)
            for (const int dossier : m_dossiers)
                if (::renameat2(dossier, m_premier.constData(), dossier, m_second.constData(), RENAME_EXCHANGE) == 0)
                    ++m_echanges;
    });
}

TEchangeur::~TEchangeur()
{
    // m_fin must be set before join, or join would wait forever.
    m_fin = true;
    m_fil.join();
    for (const int dossier : m_dossiers) {
        // Back in place: the folder under its first name, whichever that was.
        struct stat etat;
        // After an odd number of swaps, the link sits under the first name.
        if (::fstatat(dossier, m_premier.constData(), &etat, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(etat.st_mode))
            ::renameat2(dossier, m_premier.constData(), dossier, m_second.constData(), RENAME_EXCHANGE);
        ::close(dossier);
    }
}

TMontageTmpfs::TMontageTmpfs(const QByteArray &dossier, const QByteArray &options) : Dossier(dossier), Options(options)
{
    ::mkdir(dossier.constData(), 0755);
    // Mounted with nosuid and nodev; options such as a size limit are passed on to tmpfs.
    Monte = ::mount("tramelo-test", dossier.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    // A failure is recorded, not raised: Monte stays false and Erreur holds the system's reason.
    if (!Monte)
        Erreur = "no small file system can be mounted here (" + QByteArray(std::strerror(errno)) + ")";
}

TMontageTmpfs::~TMontageTmpfs()
{
    if (Monte)
        ::umount2(Dossier.constData(), MNT_DETACH);
}

namespace {

bool ExecuterOutil(const QString &programme, const QStringList &arguments, QString *sortie = nullptr)
{
    QProcess processus;
    processus.start(programme, arguments);
    // Success needs the tool to exit normally with code 0 within 30 seconds; only then is its
    // trimmed output kept.
    const bool reussi = processus.waitForFinished(30000) && processus.exitStatus() == QProcess::NormalExit &&
                        processus.exitCode() == 0;
    if (reussi && sortie)
        *sortie = QString::fromLocal8Bit(processus.readAllStandardOutput()).trimmed();
    return reussi;
}

} // namespace

TMontageFuse::TMontageFuse(const QString &type, const QString &dossier) : m_point(dossier + "/montage")
{
    const QString image = dossier + "/image";
    QFile fichier(image);
    // Requires root and read-write access to /dev/fuse, then makes a 64 MiB image file; any
    // failure returns with nothing mounted.
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 || !fichier.open(QIODevice::WriteOnly) ||
        !fichier.resize(64 * 1024 * 1024) || !QDir().mkpath(m_point))
        return;
    fichier.close();
    // Tools in order: formatter, mounter, umount, and losetup for exFAT; the indices below rely on
    // this order.
    const QStringList outils = type == "ntfs" ? QStringList{"mkntfs", "ntfs-3g", "umount"}
                                              : QStringList{"mkfs.exfat", "mount.exfat-fuse", "umount", "losetup"};
    const QStringList chemins{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
    QStringList programmes;
    for (const QString &outil : outils)
        programmes << QStandardPaths::findExecutable(outil, chemins);
    // findExecutable gives an empty string for a tool not found in these folders, so a single
    // missing tool means no mount.
    if (programmes.contains(QString()))
        return;
    if (type == "ntfs") {
        m_monte = ExecuterOutil(programmes[0], {"-F", "-Q", "-q", image}) && ExecuterOutil(programmes[1], {image, m_point});
        return;
    }
    // exfat-fuse mounts block devices only: the image through a loop device.
    m_losetup = programmes[3];
    // losetup -f --show prints the loop device it attached, which is kept in m_boucle for the
    // detach.
    if (!ExecuterOutil(programmes[0], {image}) || !ExecuterOutil(m_losetup, {"-f", "--show", image}, &m_boucle))
        return;
    m_monte = ExecuterOutil(programmes[1], {m_boucle, m_point});
}

TMontageFuse::~TMontageFuse()
{
    // The unmount comes before the loop device is detached.
    if (m_monte)
        ExecuterOutil("umount", {m_point});
    if (!m_boucle.isEmpty())
        ExecuterOutil(m_losetup, {"-d", m_boucle});
}

bool TMontageTmpfs::LectureSeule()
{
    // Remounts read-only with the same options; returns false if the folder was never mounted or
    // the remount fails.
    return Monte && ::mount(nullptr, Dossier.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                            Options.constData()) == 0;
}

#endif

} // namespace Support
