// Pupils' folders made as an attacker would, copied as the administrator copies
// them (as root): links out of the folder and into the destination, special
// permission bits, private folders, folders made for the copy, a sparse file, many
// names of one file, a very deep tree, a read-only destination file, a file where
// a folder goes, a file changed during its copy, leftovers of a killed copy and
// pupils' files named like them. After each: the destination tree (names, kinds,
// modes, owners, link counts, contents, allocation), the six counters, the room
// the check foresees and the entries told as not copied are what they must be,
// nothing outside the destination changed, and nothing temporary is left. Also
// the opening of an item's folder, links refused below its first placeholder, and
// that opening raced by a pupil who swaps her folders for links.

#include "source/Utils.h"
#include "support/Copies.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Remplacements.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/VerificationArborescence.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_LINUX

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Support;

// The account that owns the pupil's new folder, and the pupil's old account.
constexpr uid_t ProprietaireDest = 1234;
constexpr gid_t GroupeDest = 5678;
constexpr uid_t ProprietaireSource = 4321;

constexpr qint64 Gio = Q_INT64_C(1024) * 1024 * 1024;
constexpr qint64 TailleCreux = 4 * Gio;
constexpr int NiveauxProfonds = 2100;

// relative path -> description
using TArbre = QMap<QByteArray, QByteArray>;

// Opens a path below racine one component at a time, no link followed: the deep
// tree's paths are longer than the system takes whole.
int OuvrirRelatif(const QByteArray &racine, const QByteArray &relatif, int options)
{
    int fd = ::open(racine.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> composants = relatif.split('/');
    for (qsizetype i = 0; fd >= 0 && i < composants.size(); ++i) {
        const bool dernier = i + 1 == composants.size();
        const int suivant = ::openat(fd, composants[i].constData(),
                                     dernier ? options | O_NOFOLLOW | O_CLOEXEC
                                             : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = suivant;
    }
    return fd;
}

// The data ranges of a file, as "debut-fin" pairs.
QByteArray CarteDonnees(int fd, qint64 taille)
{
    QByteArray carte;
    for (off_t position = 0; position < taille;) {
        const off_t donnees = ::lseek(fd, position, SEEK_DATA);
        if (donnees < 0)
            break;
        off_t trou = ::lseek(fd, donnees, SEEK_HOLE);
        if (trou < 0)
            trou = taille;
        carte += QByteArray::number(qint64(donnees)) + '-' + QByteArray::number(qint64(trou)) + ' ';
        position = trou;
    }
    return carte;
}

// What a file holds: its hash, or for a large one its data ranges (reading 4 GiB of
// holes would be most of the test's time).
QByteArray Contenu(int dossierFd, const char *nom, qint64 taille)
{
    const int fd = ::openat(dossierFd, nom, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return "<illisible>";
    QByteArray resultat;
    if (taille > 64 * 1024 * 1024) {
        resultat = "données " + CarteDonnees(fd, taille);
    } else {
        QCryptographicHash hache(QCryptographicHash::Sha1);
        char tampon[65536];
        ssize_t n;
        while ((n = ::read(fd, tampon, sizeof tampon)) > 0)
            hache.addData(QByteArrayView(tampon, n));
        resultat = hache.result().toHex();
    }
    ::close(fd);
    return resultat;
}

// Kind, mode, owner, link count of an entry; the target of a link; with avecContenu,
// the content of a file.
QByteArray Description(int dossierFd, const QByteArray &nom, const struct stat &etat, bool avecContenu)
{
    if (S_ISLNK(etat.st_mode)) {
        char cible[4096];
        const ssize_t n = ::readlinkat(dossierFd, nom.constData(), cible, sizeof cible);
        return "lien -> " + QByteArray(cible, n > 0 ? n : 0);
    }
    const char *genre = S_ISDIR(etat.st_mode) ? "dossier" : S_ISREG(etat.st_mode) ? "fichier" : "special";
    QByteArray description = QByteArray(genre) + ' ' + QByteArray::number(etat.st_mode & 07777, 8).rightJustified(4, '0')
                             + ' ' + QByteArray::number(etat.st_uid) + ':' + QByteArray::number(etat.st_gid) + ' '
                             + QByteArray::number(qint64(etat.st_nlink));
    if (avecContenu && S_ISREG(etat.st_mode))
        description += ' ' + QByteArray::number(qint64(etat.st_size)) + ' '
                       + Contenu(dossierFd, nom.constData(), etat.st_size);
    return description;
}

void Decrire(int dossierFd, const QByteArray &prefixe, bool avecContenu, const QByteArray &saufCe, TArbre &arbre)
{
    for (const QByteArray &nom : Noms(dossierFd)) {
        const QByteArray cle = prefixe + nom;
        if (cle == saufCe)
            continue;
        struct stat etat;
        if (::fstatat(dossierFd, nom.constData(), &etat, AT_SYMLINK_NOFOLLOW) != 0) {
            arbre[cle] = "<disparu>";
            continue;
        }
        arbre[cle] = Description(dossierFd, nom, etat, avecContenu);
        if (S_ISDIR(etat.st_mode)) {
            const int fd = ::openat(dossierFd, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                Decrire(fd, cle + '/', avecContenu, saufCe, arbre);
                ::close(fd);
            }
        }
    }
}

// Everything below a folder, links not followed, but the sub-folder saufCe.
TArbre Arbre(const QByteArray &dossier, bool avecContenu, const QByteArray &saufCe = QByteArray())
{
    TArbre arbre;
    const int fd = ::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        Decrire(fd, QByteArray(), avecContenu, saufCe, arbre);
        ::close(fd);
    }
    return arbre;
}

// Compares two files range by range, skipping what is a hole in both.
bool MemeContenu(int a, int b)
{
    struct stat etatA, etatB;
    if (::fstat(a, &etatA) != 0 || ::fstat(b, &etatB) != 0 || etatA.st_size != etatB.st_size)
        return false;
    std::vector<char> tamponA(1 << 20), tamponB(1 << 20);
    for (off_t position = 0; position < etatA.st_size;) {
        const off_t donneesA = ::lseek(a, position, SEEK_DATA), donneesB = ::lseek(b, position, SEEK_DATA);
        off_t suivante = std::min(donneesA < 0 ? etatA.st_size : donneesA, donneesB < 0 ? etatB.st_size : donneesB);
        if (suivante >= etatA.st_size)
            break;
        suivante = suivante / 4096 * 4096;
        const size_t longueur = size_t(std::min<off_t>(etatA.st_size - suivante, 1 << 20));
        if (::pread(a, tamponA.data(), longueur, suivante) != ssize_t(longueur)
            || ::pread(b, tamponB.data(), longueur, suivante) != ssize_t(longueur)
            || std::memcmp(tamponA.data(), tamponB.data(), longueur) != 0)
            return false;
        position = suivante + off_t(longueur);
    }
    return true;
}

// What a copy killed in the middle of a file leaves: the copy of source into
// destination, in a process that ends as soon as the first file's data are written.
// With sansMarque, on a stand-in for a file system where the unfinished mark
// cannot be set.
void CopieInterrompue(const QByteArray &source, const QByteArray &destination, bool sansMarque = false)
{
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        CrochetApresDonnees = [](const TCheminNatif &) { ::_exit(0); };
        if (sansMarque)
            MarqueImpossible = [](const TDossierNatif &) { return true; };
        Copier(source, destination);
        ::_exit(1);
    }
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    QVERIFY(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
}

// The names of a folder that a copy of this program gives its temporary files.
QList<QByteArray> NomsTemporaires(const QByteArray &dossier)
{
    QList<QByteArray> noms;
    for (const QByteArray &nom : Noms(dossier))
        if (nom.startsWith(".tramelo-") && nom.endsWith(".tmp"))
            noms << nom;
    return noms;
}

} // namespace

class TestCopieHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arbresHostiles_data();
    void arbresHostiles();
    void ouvertureDossierElement_data();
    void ouvertureDossierElement();
    void creationDepuisLeDossierTrouve();
    void dossiersDeLElementEchanges();
    void lienDurVersUnFichierDeLaClasse();
    void nomsEnLectureSeuleAuxPassesSuivantes_data();
    void nomsEnLectureSeuleAuxPassesSuivantes();
    void copieCoupeeSansMarque_data();
    void copieCoupeeSansMarque();

private:
    void Preparer(const QString &cas, const QByteArray &tmp, const QByteArray &src, const QByteArray &dest);
};

void TestCopieHostile::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("The administrator copies as root; these trees are made and checked as root");
    ::umask(022);
    // The test's own walks hold one descriptor per level of the deep tree.
    struct rlimit limite;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limite), 0);
    limite.rlim_cur = std::max<rlim_t>(limite.rlim_cur, std::min<rlim_t>(limite.rlim_max, 3 * NiveauxProfonds));
    ::setrlimit(RLIMIT_NOFILE, &limite);
}

void TestCopieHostile::arbresHostiles_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QList<qint64>>("attendus");
    QTest::addColumn<QStringList>("destination");  // every entry below the destination, as Description has it
    QTest::addColumn<QStringList>("nonCopies");    // relative path|kind|reason, sorted
    QTest::addColumn<QByteArrayList>("gardes");    // destination files that keep their previous content
    QTest::addColumn<qint64>("alloues");           // the room the check foresees for the copy
    QTest::addColumn<qint64>("retires");           // leftovers of an earlier copy removed

    // Every pupil's folder holds a.txt (4 bytes), which is copied.
    const QString proprietaire = QStringLiteral("%1:%2").arg(ProprietaireDest).arg(GroupeDest);
    const auto fichier = [&](const QString &chemin, const char *mode = "0644", int liens = 1) {
        return QStringLiteral("%1 fichier %2 %3 %4").arg(chemin, QLatin1String(mode), proprietaire).arg(liens);
    };
    const auto dossier = [&](const QString &chemin, const char *mode = "0755", int liens = 2) {
        return QStringLiteral("%1 dossier %2 %3 %4").arg(chemin, QLatin1String(mode), proprietaire).arg(liens);
    };
    const QString a = fichier("a.txt");
    const QString lienNonSuivi = QStringLiteral("|lien symbolique|lien symbolique non suivi");
    const QString dansDossierNonCree = QStringLiteral("|son dossier n'a pas pu être créé à la destination");

    QTest::newRow("lien vers un fichier extérieur")
        << "secret" << Attendus(1, 0, 4, 0, 1, 0) << QStringList{a} << QStringList{"shadow.txt" + lienNonSuivi}
        << QByteArrayList() << qint64(4) << qint64(0);
    QTest::newRow("lien vers le fichier d'un camarade")
        << "camarade" << Attendus(1, 0, 4, 0, 1, 0) << QStringList{a} << QStringList{"x" + lienNonSuivi}
        << QByteArrayList() << qint64(4) << qint64(0);
    QTest::newRow("lien vers la racine") << "racine" << Attendus(1, 0, 4, 0, 0, 1) << QStringList{a}
                                         << QStringList{"tout" + lienNonSuivi} << QByteArrayList() << qint64(4)
                                         << qint64(0);
    QTest::newRow("lien vers /proc/self/environ")
        << "environ" << Attendus(1, 0, 4, 0, 1, 0) << QStringList{a} << QStringList{"environ" + lienNonSuivi}
        << QByteArrayList() << qint64(4) << qint64(0);
    QTest::newRow("lien vers un périphérique et périphérique")
        << "peripherique" << Attendus(1, 0, 4, 0, 2, 0) << QStringList{a}
        << QStringList{"disque" + lienNonSuivi, "nul|fichier spécial|fichier spécial jamais ouvert"} << QByteArrayList()
        << qint64(4) << qint64(0);
    QTest::newRow("lien cassé") << "casse" << Attendus(1, 0, 4, 0, 1, 0) << QStringList{a}
                                << QStringList{"casse" + lienNonSuivi} << QByteArrayList() << qint64(4) << qint64(0);
    {
        // Twenty folders; each but the last holds two links to the next one.
        QStringList destination{a}, nonCopies;
        for (int i = 1; i <= 20; ++i) {
            destination << dossier(QStringLiteral("b%1").arg(i)) << fichier(QStringLiteral("b%1/f").arg(i));
            if (i < 20)
                nonCopies << QStringLiteral("b%1/x").arg(i) + lienNonSuivi << QStringLiteral("b%1/y").arg(i) + lienNonSuivi;
        }
        QTest::newRow("bombe de liens de 20 niveaux") << "bombe" << Attendus(21, 20, 24, 0, 0, 38) << destination
                                                      << nonCopies << QByteArrayList() << qint64(24) << qint64(0);
    }
    // A folder that cannot be made at the destination: what it holds is told too.
    QTest::newRow("lien dans la destination : dossier de l'élément")
        << "destination element" << Attendus(2, 0, 14, 4, 1, 1)
        << QStringList{"Documents lien -> ../../victime", a, fichier("passwd")}
        << QStringList{"Documents|dossier|lien symbolique non suivi", "Documents/f|fichier" + dansDossierNonCree}
        << QByteArrayList() << qint64(14) << qint64(0);
    QTest::newRow("lien dans la destination : sous-dossier")
        << "destination sous-dossier" << Attendus(2, 1, 7, 2, 1, 1)
        << QStringList{dossier("a", "0755", 2), "a/Images lien -> ../../../ailleurs", fichier("a/h"), a}
        << QStringList{"a/Images|dossier|lien symbolique non suivi", "a/Images/g|fichier" + dansDossierNonCree}
        << QByteArrayList() << qint64(7) << qint64(0);
    QTest::newRow("fichier à la place d'un dossier")
        << "fichier a la place" << Attendus(1, 0, 4, 8, 3, 2) << QStringList{a, fichier("Projets")}
        << QStringList{"Projets|dossier|" + MessageErreurSysteme(ENOTDIR), "Projets/img|dossier" + dansDossierNonCree,
                       "Projets/img/i.png|fichier" + dansDossierNonCree, "Projets/l" + lienNonSuivi,
                       "Projets/p1.txt|fichier" + dansDossierNonCree}
        << QByteArrayList{"Projets"} << qint64(4) << qint64(0);
    // The sticky bit only keeps others from deleting what is not theirs: folders
    // keep it.
    QTest::newRow("fichiers set-user-ID et set-group-ID, dossier collant")
        << "setuid" << Attendus(4, 1, 19)
        << QStringList{a, dossier("collant", "1777"), fichier("groupe", "0755"), fichier("prog", "0755"),
                       fichier("tous", "0777")}
        << QStringList() << QByteArrayList() << qint64(19) << qint64(0);
    QTest::newRow("dossier 700") << "prive" << Attendus(2, 1, 10)
                                 << QStringList{a, dossier("prive", "0700"), fichier("prive/journal.txt", "0600")}
                                 << QStringList() << QByteArrayList() << qint64(10) << qint64(0);
    // The copy goes to nouveau/Documents, both missing: nouveau takes the mode of
    // the folder it is made in, Documents that of the pupil's folder (1750).
    QTest::newRow("dossiers créés pour la copie")
        << "crees" << Attendus(1, 0, 4)
        << QStringList{dossier("nouveau", "0750", 3), dossier("nouveau/Documents", "1750"),
                       fichier("nouveau/Documents/a.txt")}
        << QStringList() << QByteArrayList() << qint64(4) << qint64(0);
    // Room for the data alone: 1 MiB, not 4 GiB.
    QTest::newRow("fichier creux de 4 Gio")
        << "creux" << Attendus(2, 0, 4 + TailleCreux) << QStringList{a, fichier("creux.img")} << QStringList()
        << QByteArrayList() << qint64(4 + 1024 * 1024) << qint64(0);
    {
        QStringList destination{a, dossier("noms", "0755", 3), dossier("noms/sous")};
        for (int i = 1; i <= 20; ++i)
            destination << fichier(QStringLiteral("noms/%1n%2").arg(i > 10 ? "sous/" : "").arg(i, 2, 10, QChar('0')),
                                   "0644", 20);
        QTest::newRow("vingt noms d'un fichier")
            << "noms" << Attendus(21, 2, 4 + 100 * 1024) << destination << QStringList() << QByteArrayList()
            << qint64(4 + 100 * 1024) << qint64(0);
    }
    {
        QStringList destination{a};
        QString chemin;
        for (int niveau = 1; niveau <= NiveauxProfonds; ++niveau) {
            chemin += niveau > 1 ? "/d" : "d";
            destination << dossier(chemin, "0755", niveau < NiveauxProfonds ? 3 : 2);
        }
        destination << fichier(chemin + "/f");
        QTest::newRow("arbre de 2100 niveaux") << "profond" << Attendus(2, NiveauxProfonds, 5) << destination
                                               << QStringList() << QByteArrayList() << qint64(5) << qint64(0);
    }
    QTest::newRow("fichier en lecture seule à la destination")
        << "lecture seule" << Attendus(1, 0, 4, 15, 1, 0) << QStringList{a, fichier("lu.txt", "0444")}
        << QStringList{"lu.txt|fichier|fichier en lecture seule à la destination"} << QByteArrayList{"lu.txt"}
        << qint64(4) << qint64(0);
    QTest::newRow("fichier tronqué pendant sa copie")
        << "tronque" << Attendus(1, 0, 4, 256 * 1024, 1, 0) << QStringList{a, fichier("journal.odt")}
        << QStringList{"journal.odt|fichier|modifié pendant la copie"} << QByteArrayList{"journal.odt"}
        << qint64(4 + 256 * 1024) << qint64(0);
    // Only what a killed copy left is removed; pupils' files named like
    // temporary files, of a process long gone, are files like any other.
    QTest::newRow("temporaires d'une copie interrompue")
        << "temporaires" << Attendus(3, 1, 6)
        << QStringList{fichier(".tramelo-1-7.tmp", "0600"),
                       fichier(".tramelo-999999999-7.tmp", "0600"),
                       fichier(".tramelo-999999999-9.tmp"),
                       fichier(".tramelo-0123456789abcdef0123456789abcdef.tmp", "0600"),
                       a,
                       dossier("sous"),
                       fichier("sous/s")}
        << QStringList()
        << QByteArrayList{".tramelo-1-7.tmp", ".tramelo-999999999-7.tmp",
                          ".tramelo-0123456789abcdef0123456789abcdef.tmp"}
        << qint64(6) << qint64(1);
}

// Makes the pupil's folder src, what lies at its destination dest beforehand, and
// what lies around them in tmp.
void TestCopieHostile::Preparer(const QString &cas, const QByteArray &tmp, const QByteArray &src,
                                  const QByteArray &dest)
{
    QVERIFY(Ecrire(src + "/a.txt", "aaaa"));
    QVERIFY(Ecrire(tmp + "/dehors/secret.txt", "root:$6$hash:19000:0:99999:7:::"));
    QVERIFY(Ecrire(tmp + "/iaca/camarade/prive/journal.txt", "cher journal", 0600));
    QVERIFY(Ecrire(tmp + "/victime/passwd", "victime"));
    QVERIFY(Ecrire(tmp + "/ailleurs/garde", "garde"));
    if (cas == "secret") {
        QVERIFY(Lien(tmp + "/dehors/secret.txt", src + "/shadow.txt"));
    } else if (cas == "camarade") {
        QVERIFY(Lien("../camarade/prive/journal.txt", src + "/x"));
    } else if (cas == "racine") {
        QVERIFY(Lien("/", src + "/tout"));
    } else if (cas == "environ") {
        QVERIFY(Lien("/proc/self/environ", src + "/environ"));
    } else if (cas == "peripherique") {
        QVERIFY(Lien("/dev/null", src + "/disque"));
        // Where no device can be made, a pipe: as special, and as never to be opened.
        if (::mknod(src + "/nul", S_IFCHR | 0666, makedev(1, 3)) != 0)
            QCOMPARE(::mkfifo(src + "/nul", 0666), 0);
    } else if (cas == "casse") {
        QVERIFY(Lien(tmp + "/nulle_part", src + "/casse"));
    } else if (cas == "bombe") {
        for (int i = 1; i <= 20; ++i) {
            const QByteArray niveau = src + "/b" + QByteArray::number(i);
            QVERIFY(Ecrire(niveau + "/f", "f"));
            if (i < 20) {
                QVERIFY(Lien("../b" + QByteArray::number(i + 1), niveau + "/x"));
                QVERIFY(Lien("../b" + QByteArray::number(i + 1), niveau + "/y"));
            }
        }
    } else if (cas == "destination element") {
        QVERIFY(Ecrire(src + "/Documents/f", "ffff"));
        QVERIFY(Ecrire(src + "/passwd", "root:x:0:0"));
        QVERIFY(Lien("../../victime", dest + "/Documents"));
        QVERIFY(Lien("../../victime/passwd", dest + "/passwd"));
    } else if (cas == "destination sous-dossier") {
        QVERIFY(Ecrire(src + "/a/Images/g", "gg"));
        QVERIFY(Ecrire(src + "/a/h", "hhh"));
        QCOMPARE(::mkdir(dest + "/a", 0755), 0);
        QVERIFY(Lien("../../../ailleurs", dest + "/a/Images"));
    } else if (cas == "setuid") {
        QVERIFY(Ecrire(src + "/prog", "#!/bin/sh\nid\n", 04755));
        QVERIFY(Ecrire(src + "/groupe", "g", 02755));
        QVERIFY(Ecrire(src + "/tous", "t", 06777));
        QCOMPARE(::mkdir(src + "/collant", 0755), 0);
        QCOMPARE(::chmod(src + "/collant", 01777), 0);
    } else if (cas == "prive") {
        QVERIFY(Ecrire(src + "/prive/journal.txt", "intime", 0600));
        QCOMPARE(::chmod(src + "/prive", 0700), 0);
    } else if (cas == "creux") {
        const int fd = ::open(src + "/creux.img", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, TailleCreux), 0);
        // 1 MiB of data in two places, the end of the file a hole.
        const QByteArray moitie(512 * 1024, 'c');
        QCOMPARE(::pwrite(fd, moitie.constData(), size_t(moitie.size()), Gio), ssize_t(moitie.size()));
        QCOMPARE(::pwrite(fd, moitie.constData(), size_t(moitie.size()), 3 * Gio), ssize_t(moitie.size()));
        ::close(fd);
    } else if (cas == "noms") {
        QVERIFY(Ecrire(src + "/noms/n01", QByteArray(100 * 1024, 'n')));
        QCOMPARE(::mkdir(src + "/noms/sous", 0755), 0);
        for (int i = 2; i <= 20; ++i)
            QCOMPARE(::link(src + "/noms/n01", src + "/noms/" + (i > 10 ? "sous/" : "")
                                                   + QByteArray::number(i).rightJustified(2, '0').prepend('n')),
                     0);
    } else if (cas == "profond") {
        int fd = ::open(src, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int niveau = 1; niveau <= NiveauxProfonds; ++niveau) {
            QCOMPARE(::mkdirat(fd, "d", 0755), 0);
            const int sous = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = sous;
            QVERIFY(fd >= 0);
        }
        const int f = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QCOMPARE(::write(f, "f", 1), ssize_t(1));
        ::close(f);
        ::close(fd);
    } else if (cas == "lecture seule") {
        QVERIFY(Ecrire(src + "/lu.txt", "nouveau contenu"));
        QVERIFY(Ecrire(dest + "/lu.txt", "ancien", 0444));
    } else if (cas == "tronque") {
        QVERIFY(Ecrire(src + "/journal.odt", QByteArray(256 * 1024, 'j')));
        QVERIFY(Ecrire(dest + "/journal.odt", "ancienne version"));
    } else if (cas == "fichier a la place") {
        QVERIFY(Ecrire(src + "/Projets/p1.txt", "p1p1p"));
        QVERIFY(Ecrire(src + "/Projets/img/i.png", "png"));
        QVERIFY(Lien("p1.txt", src + "/Projets/l"));
        QVERIFY(Ecrire(dest + "/Projets", "le fichier de la destination"));
    } else if (cas == "crees") {
        QCOMPARE(::chmod(src, 01750), 0);
    } else if (cas == "temporaires") {
        QVERIFY(Ecrire(src + "/sous/s", "s"));
        QVERIFY(Ecrire(src + "/.tramelo-999999999-9.tmp", "p"));
        QVERIFY(Ecrire(dest + "/.tramelo-1-7.tmp", "en cours", 0600));
        QVERIFY(Ecrire(dest + "/.tramelo-999999999-7.tmp", "à moi", 0600));
        QVERIFY(Ecrire(dest + "/.tramelo-0123456789abcdef0123456789abcdef.tmp", "à moi aussi", 0600));
        QVERIFY(Ecrire(tmp + "/abandon/gros", QByteArray(64 * 1024, 'g')));
        // Into a folder already there: in one the copy makes, files are written
        // under their own names, with no temporary file.
        QCOMPARE(::mkdir(dest + "/sous", 0755), 0);
        CopieInterrompue(tmp + "/abandon", dest + "/sous");
        QCOMPARE(NomsTemporaires(dest + "/sous").size(), 1);
    } else {
        QFAIL(qPrintable("unknown case " + cas));
    }
}

void TestCopieHostile::arbresHostiles()
{
    QFETCH(QString, cas);
    QFETCH(QList<qint64>, attendus);
    QFETCH(QStringList, destination);
    QFETCH(QStringList, nonCopies);
    QFETCH(QByteArrayList, gardes);
    QFETCH(qint64, alloues);
    QFETCH(qint64, retires);
    TDossierTest temporaire;
    const QByteArray tmp = temporaire.Chemin;
    const QByteArray src = tmp + "/iaca/eleve", dest = tmp + "/vemra/eleve";
    QCOMPARE(::mkdir(tmp + "/iaca", 0755), 0);
    QCOMPARE(::mkdir(src, 0755), 0);
    QCOMPARE(::mkdir(tmp + "/vemra", 0755), 0);
    QCOMPARE(::mkdir(dest, 0750), 0);
    Preparer(cas, tmp, src, dest);
    if (QTest::currentTestFailed())
        return;
    // The pupil's files are the pupil's; the new folder and what it holds already
    // belong to the pupil's new account.
    Donner(src, ProprietaireSource, ProprietaireSource);
    Donner(dest, ProprietaireDest, GroupeDest);
    QCOMPARE(::chown(dest, ProprietaireDest, GroupeDest), 0);
    const TArbre destAvant = Arbre(dest, true);
    TArbre horsDestination = Arbre(tmp, true, "vemra/eleve");

    // The fault of the torn copy: the file shrinks once its data are copied.
    const auto tronquer = [&](const TCheminNatif &nom) {
        if (nom != "journal.odt")
            return;
        QCOMPARE(::truncate(src + "/journal.odt", 1000), 0);
        horsDestination = Arbre(tmp, true, "vemra/eleve");
    };
    // Where the copy goes: the destination, or folders to be made below it.
    const QByteArray cible = cas == "crees" ? dest + "/nouveau/Documents" : dest;
    TBilanVerification prevu;
    VerifierArborescence(QFile::decodeName(src), QFile::decodeName(cible), TOptionsVerification(), prevu);
    QCOMPARE(prevu.OctetsAlloues, alloues);

    QStringList vus;
    TBilanCopie bilan;
    {
        const TRemplacement crochet(CrochetApresDonnees, cas == "tronque" ? tronquer : decltype(CrochetApresDonnees)());
        CopierArborescence(QFile::decodeName(src), QFile::decodeName(cible), bilan, [&](const TNonCopie &entree) {
            QVERIFY(entree.Chemin.startsWith(QFile::decodeName(src) + '/'));
            vus << entree.Chemin.mid(src.size() + 1) + '|' + TexteGenre(entree.Genre) + '|' + entree.Raison;
        });
    }

    QCOMPARE(Compteurs(bilan), attendus);
    QCOMPARE(bilan.TemporairesRetires, retires);
    vus.sort();
    nonCopies.sort();
    QCOMPARE(vus, nonCopies);
    QCOMPARE(Arbre(tmp, true, "vemra/eleve"), horsDestination);

    const TArbre apres = Arbre(dest, false);
    QStringList obtenue;
    for (auto it = apres.begin(); it != apres.end(); ++it)
        obtenue << QFile::decodeName(it.key() + ' ' + it.value());
    destination.sort();
    QCOMPARE(obtenue, destination);
    // No name of a temporary file but the pupil's own files, kept or copied.
    const TArbre source = Arbre(src, false);
    for (auto it = apres.begin(); it != apres.end(); ++it) {
        const QByteArray nom = it.key().mid(it.key().lastIndexOf('/') + 1);
        QVERIFY2(!nom.startsWith(".tramelo-") || gardes.contains(it.key()) || source.contains(it.key()),
                 it.key().constData());
    }

    // Contents: those kept as they were, the others equal to their source, in no
    // more disk space than their source takes.
    const TArbre destApres = Arbre(dest, true);
    for (auto it = apres.begin(); it != apres.end(); ++it) {
        if (!it.value().startsWith("fichier"))
            continue;
        if (gardes.contains(it.key())) {
            QCOMPARE(destApres.value(it.key()), destAvant.value(it.key()));
            continue;
        }
        const int copie = OuvrirRelatif(dest, it.key(), O_RDONLY);
        const int original = OuvrirRelatif(src, cas == "crees" ? it.key().mid(sizeof "nouveau/Documents") : it.key(),
                                           O_RDONLY);
        QVERIFY2(copie >= 0 && original >= 0, it.key().constData());
        QVERIFY2(MemeContenu(copie, original), it.key().constData());
        struct stat etatCopie, etatOriginal;
        QCOMPARE(::fstat(copie, &etatCopie), 0);
        QCOMPARE(::fstat(original, &etatOriginal), 0);
        ::close(copie);
        ::close(original);
        QVERIFY2(etatCopie.st_blocks <= etatOriginal.st_blocks + 128, it.key().constData());
        QCOMPARE(etatCopie.st_mtim.tv_sec, etatOriginal.st_mtim.tv_sec);
        QCOMPARE(etatCopie.st_mtim.tv_nsec, etatOriginal.st_mtim.tv_nsec);
        if (cas == "creux" && it.key() == "creux.img")
            QVERIFY2(etatCopie.st_blocks * 512 < 2 * 1024 * 1024,
                     qPrintable(QStringLiteral("%1 bytes allocated").arg(etatCopie.st_blocks * 512)));
    }
}

void TestCopieHostile::ouvertureDossierElement_data()
{
    // The folder below the temporary folder; "|" marks where the text from the
    // first placeholder begins (none: no placeholder).
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<bool>("lien");
    QTest::newRow("aucun lien") << "reel/|E6A/u1/Documents/" << false;
    QTest::newRow("lien avant la partie variable") << "monte/|E6A/u1/Documents/" << false;
    QTest::newRow("premier composant variable") << "reel/|classe/u1/Documents/" << true;
    QTest::newRow("composant commencé avant la variable") << "reel/E|X/u1/Documents/" << true;
    QTest::newRow("même composant, pas un lien") << "reel/E|6A/u1/Documents/" << false;
    QTest::newRow("composant suivant") << "reel/|E6A/lien/Documents/" << true;
    QTest::newRow("dernier composant, avec séparateur") << "monte/|E6A/u1/Docs/" << true;
    QTest::newRow("dernier composant, sans séparateur") << "monte/|E6A/u1/Docs" << true;
    QTest::newRow("lien cassé") << "reel/|E6A/u1/casse/" << true;
    QTest::newRow("composant absent") << "reel/|E6A/absent/Docs/" << false;
    QTest::newRow("début sur un séparateur") << "monte|/E6A/u1/Documents/" << false;
    QTest::newRow("sans variable") << "monte/E6A/u1/Docs/" << false;
}

// An item's folder is opened through links in the administrator's part only; what
// is opened is the folder the path named, or nothing.
void TestCopieHostile::ouvertureDossierElement()
{
    QFETCH(QString, dossier);
    QFETCH(bool, lien);
    QTemporaryDir tmp;
    const QByteArray racine = QFile::encodeName(tmp.path());
    QVERIFY(Ecrire(racine + "/reel/E6A/u1/Documents/f", "f"));
    QVERIFY(Ecrire(racine + "/ailleurs/f", "f"));
    QVERIFY(Lien(racine + "/reel", racine + "/monte"));  // a mount point, say
    QVERIFY(Lien("E6A", racine + "/reel/classe"));
    QVERIFY(Lien("E6A", racine + "/reel/EX"));
    QVERIFY(Lien("u1", racine + "/reel/E6A/lien"));
    QVERIFY(Lien(racine + "/ailleurs", racine + "/reel/E6A/u1/Docs"));
    QVERIFY(Lien(racine + "/nulle_part", racine + "/reel/E6A/u1/casse"));
    const int marque = int(dossier.indexOf('|'));
    const QString chemin = tmp.path() + '/' + QString(dossier).remove('|');
    TDossierElement element;
    const TEchec echec = OuvrirDossierElement(chemin, marque < 0 ? chemin.size() : tmp.path().size() + 1 + marque,
                                              false, element);
    QCOMPARE(echec.Cause == TEchec::Lien, lien);
    QCOMPARE(element.Dossier.Ouvert(), !echec);
    struct stat etat;
    if (!echec) {
        QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
        QCOMPARE(element.Infos.Identite.Index, quint64(etat.st_ino));
    }
}

// An item's missing folder is made below the folder its opening stopped at, even
// when that folder's name leads elsewhere by then: a folder of the path moved away
// and a link put in its place between the opening and the making send nothing
// through the link.
void TestCopieHostile::creationDepuisLeDossierTrouve()
{
    QTemporaryDir tmp;
    const QByteArray racine = QFile::encodeName(tmp.path());
    QVERIFY(QDir().mkpath(tmp.path() + "/vemra/E6A"));
    QVERIFY(QDir().mkpath(tmp.path() + "/ailleurs"));
    const QString chemin = tmp.path() + "/vemra/E6A/u1/Documents";
    const qsizetype debutVariable = tmp.path().size() + qsizetype(std::strlen("/vemra/"));
    TDossierElement element;
    const TEchec absent = OuvrirDossierElement(chemin, debutVariable, false, element);
    QCOMPARE(absent.Code, ENOENT);
    QVERIFY(element.Existant.Ouvert());
    QCOMPARE(::rename(racine + "/vemra/E6A", racine + "/vemra/E6A-deplace"), 0);
    QVERIFY(Lien(racine + "/ailleurs", racine + "/vemra/E6A"));

    QVERIFY(!CreerDossierElement(chemin, debutVariable, element));

    QVERIFY(element.Dossier.Ouvert() && element.Cree);
    struct stat etat;
    QCOMPARE(::stat(racine + "/vemra/E6A-deplace/u1/Documents", &etat), 0);
    QCOMPARE(element.Infos.Identite.Index, quint64(etat.st_ino));
    QVERIFY(Noms(racine + "/ailleurs").isEmpty());
    // Made private; the folder above it took the mode of the one it was made in.
    QCOMPARE(etat.st_mode & 07777, 0700u);
    QCOMPARE(::stat(racine + "/vemra/E6A-deplace/u1", &etat), 0);
    QCOMPARE(etat.st_mode & 07777, 0755u);
}

// A pupil swaps her new Documents folder for a link to a folder outside, and her
// old one for a link to a folder she may not read, over and over, while the
// administrator copies her folder again and again. Each copy either refuses the
// link or copies her folder into hers: nothing is ever written outside, nothing
// outside is ever read into her folder.
void TestCopieHostile::dossiersDeLElementEchanges()
{
    TDossierTest temporaire;
    const QByteArray tmp = temporaire.Chemin;
    QVERIFY(Ecrire(tmp + "/iaca/1001/Documents/devoir.txt", "devoir"));
    QVERIFY(Ecrire(tmp + "/secret/shadow", "root:$6$hash", 0600));
    QVERIFY(Lien(tmp + "/secret", tmp + "/iaca/1001/leurre"));
    QCOMPARE(::mkdir(tmp + "/cron.d", 0755), 0);
    QVERIFY(Ecrire(tmp + "/vemra/jdupont/Documents/.garde", ""));
    QVERIFY(Lien(tmp + "/cron.d", tmp + "/vemra/jdupont/leurre"));
    const QStringList dehors = Empreinte(QFile::decodeName(tmp + "/cron.d")) +
                               Empreinte(QFile::decodeName(tmp + "/secret"));

    TEcoleTest ecole;
    const PUtilisateur eleve = ecole.Eleve(ecole.Classe(ecole.Primaire("COLLEGE"), "6A"), "jdupont");
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = QFile::decodeName(tmp) + "/iaca/%IACA_USER_ID%/Documents";
    parametres.CheminDestUtilisateurs = QFile::decodeName(tmp) + "/vemra/%USER_ID%/Documents";
    THoteTest hote;
    hote.IACA = {{"jdupont", "1001"}};
    int copies = 0, refus = 0;
    {
        const TEchangeur echangeur({tmp + "/vemra/jdupont", tmp + "/iaca/1001"}, "Documents", "leurre");
        // At least 300 copies, and more while the swaps have not yet let one of each
        // kind through (a loaded machine may run many copies between two swaps).
        for (int essai = 0; essai < 300 || ((copies == 0 || refus == 0) && essai < 20000); ++essai) {
            hote.Lignes.clear();
            QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::DonneesUtilisateur,
                                      ElementsUtilisateurs({eleve})));
            const QString lignes = hote.Lignes.join('\n');
            if (lignes.contains("passe par un lien symbolique"))
                ++refus;
            else if (lignes.contains("Nombre de fichiers copiés : 1"))
                ++copies;
            else
                QFAIL(qPrintable(lignes));
        }
        QVERIFY(echangeur.Echanges() > 0);
    }
    QVERIFY2(refus > 0 && copies > 0, qPrintable(QStringLiteral("%1 copies, %2 refus").arg(copies).arg(refus)));
    QCOMPARE(Empreinte(QFile::decodeName(tmp + "/cron.d")) + Empreinte(QFile::decodeName(tmp + "/secret")), dehors);
    // Her new folder, whichever name it has now, holds her homework and nothing else.
    for (const char *nom : {"Documents", "leurre"}) {
        const QByteArray chemin = tmp + "/vemra/jdupont/" + nom;
        struct stat etat;
        QCOMPARE(::lstat(chemin.constData(), &etat), 0);
        if (S_ISDIR(etat.st_mode)) {
            QCOMPARE(Noms(chemin).join(' '), Noms(chemin).startsWith(".garde") ? QByteArray(".garde devoir.txt")
                                                                               : QByteArray("devoir.txt .garde"));
            QCOMPARE(Lire(QFile::decodeName(chemin + "/devoir.txt")), QByteArray("devoir"));
        }
    }
}

QTEST_MAIN(TestCopieHostile)

// A pupil hard-links a class file she may write (a teacher's, mode 666) into her
// new folder, under the name of one of her own files, given its size and time and
// mode 600: a pass that skips identical files must not set that mode on the
// teacher's file in place. Her file is copied again beside it instead.
void TestCopieHostile::lienDurVersUnFichierDeLaClasse()
{
    TDossierTest temporaire;
    const QByteArray tmp = temporaire.Chemin;
    const QByteArray src = tmp + "/iaca/eleve", dest = tmp + "/vemra/eleve", commun = tmp + "/classe/commun.txt";
    QVERIFY(Ecrire(commun, "notes de la classe", 0666));
    QCOMPARE(::chown(commun, 1500, 1500), 0);
    QCOMPARE(::chmod(commun, 0666), 0);
    QVERIFY(Ecrire(src + "/devoir.txt", "notes de la classe", 0600));
    QCOMPARE(::mkdir(tmp + "/vemra", 0755), 0);
    QCOMPARE(::mkdir(dest, 0755), 0);
    QCOMPARE(::link(commun, dest + "/devoir.txt"), 0);
    struct stat etatCommun;
    QCOMPARE(::stat(commun, &etatCommun), 0);
    const struct timespec temps[2] = {etatCommun.st_mtim, etatCommun.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, src + "/devoir.txt", temps, 0), 0);

    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanVerification prevu;
    VerifierArborescence(QFile::decodeName(src), QFile::decodeName(dest), options, prevu);
    QCOMPARE(prevu.Copie.FichiersDejaAJour, 0);
    QCOMPARE(prevu.Copie.FichiersCopies, 1);
    TBilanCopie bilan;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), bilan, nullptr, options);
    QCOMPARE(bilan.FichiersDejaAJour, 0);
    QCOMPARE(bilan.FichiersCopies, 1);

    // The teacher's file as it was; the pupil's a file of her own, with her mode.
    struct stat apres, copie;
    QCOMPARE(::stat(commun, &apres), 0);
    QCOMPARE(apres.st_mode & 07777, mode_t(0666));
    QCOMPARE(apres.st_uid, uid_t(1500));
    QCOMPARE(apres.st_nlink, nlink_t(1));
    QCOMPARE(Lire(QFile::decodeName(commun)), QByteArray("notes de la classe"));
    QCOMPARE(::stat(dest + "/devoir.txt", &copie), 0);
    QVERIFY(copie.st_ino != apres.st_ino);
    QCOMPARE(copie.st_mode & 07777, mode_t(0600));
}

void TestCopieHostile::nomsEnLectureSeuleAuxPassesSuivantes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("identiques");
    QTest::newRow("lecture seule, copie simple") << 0444 << false;
    QTest::newRow("lecture seule, fichiers identiques laissés") << 0444 << true;
    QTest::newRow("inscriptible, copie simple") << 0644 << false;
}

// The names of one file in a pupil's folder stay names of one copy on every pass,
// whether the file is read-only or not.
void TestCopieHostile::nomsEnLectureSeuleAuxPassesSuivantes()
{
    QFETCH(int, mode);
    QFETCH(bool, identiques);
    TDossierTest temporaire;
    const QByteArray src = temporaire.Chemin + "/iaca/eleve", dest = temporaire.Chemin + "/vemra/eleve";
    QVERIFY(Ecrire(src + "/cours.pdf", "cours", mode_t(mode)));
    QCOMPARE(::chmod(src + "/cours.pdf", mode_t(mode)), 0);
    QVERIFY(Ecrire(src + "/Documents/x", "x"));
    QCOMPARE(::link(src + "/cours.pdf", src + "/Documents/cours-copie.pdf"), 0);
    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    for (int passe = 1; passe <= 3; ++passe) {
        TBilanCopie bilan;
        CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), bilan, nullptr, options);
        QCOMPARE(bilan.FichiersNonCopies, 0);
        struct stat premier, second;
        QCOMPARE(::stat(dest + "/cours.pdf", &premier), 0);
        QCOMPARE(::stat(dest + "/Documents/cours-copie.pdf", &second), 0);
        QCOMPARE(premier.st_ino, second.st_ino);
        QCOMPARE(premier.st_nlink, nlink_t(2));
        QCOMPARE(premier.st_mode & 07777, mode_t(mode));
    }
}

void TestCopieHostile::copieCoupeeSansMarque_data()
{
    QTest::addColumn<QString>("systeme"); // "exfat": the destination on a real image; otherwise a stand-in
    QTest::newRow("stand-in without extended attributes") << QString();
    QTest::newRow("exFAT image (exfat-fuse)") << QStringLiteral("exfat");
}

// Where the unfinished mark cannot be set (a file system without extended
// attributes), a copy killed once a file's data are written leaves no file under
// its own name: a later pass that keeps newer files finds none to keep, and copies
// it whole.
void TestCopieHostile::copieCoupeeSansMarque()
{
    QFETCH(QString, systeme);
    TDossierTest temporaire;
    const QByteArray src = temporaire.Chemin + "/iaca/eleve";
    QByteArray dest = temporaire.Chemin + "/vemra/eleve";
    std::unique_ptr<TMontageFuse> montage;
    if (!systeme.isEmpty()) {
        montage = std::make_unique<TMontageFuse>(systeme, QFile::decodeName(temporaire.Chemin));
        if (!montage->Monte())
            QSKIP("No exFAT image can be mounted here");
        dest = QFile::encodeName(montage->Point()) + "/eleve";
    }
    const bool substitut = systeme.isEmpty();
    QVERIFY(Ecrire(src + "/Documents/expose.odt", QByteArray(48 * 1024, 'e')));
    QVERIFY(DonnerDate(QFile::decodeName(src + "/Documents/expose.odt"), 1700000000, 0));
    CopieInterrompue(src, dest, substitut);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(dest + "/Documents/expose.odt")));
    QCOMPARE(NomsTemporaires(dest + "/Documents").size(), 1);

    const TRemplacement sansMarque(MarqueImpossible, [substitut](const TDossierNatif &) { return substitut; });
    TOptionsCopie options;
    options.FichiersPlusRecents = true;
    TBilanCopie bilan;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), bilan, nullptr, options);
    QCOMPARE(bilan.FichiersPlusRecentsConserves, 0);
    QCOMPARE(bilan.FichiersCopies, 1);
    QCOMPARE(Lire(QFile::decodeName(dest + "/Documents/expose.odt")), QByteArray(48 * 1024, 'e'));
    // A temporary file without the mark that only root gives it is a pupil's as far
    // as the copy knows: on a file system without marks it stays, hidden.
    if (substitut) {
        QCOMPARE(bilan.TemporairesRetires, 1);
        QCOMPARE(NomsTemporaires(dest + "/Documents"), QList<QByteArray>());
    }
    if (!substitut)
        return;

    // A copy that makes folders there says so, for the journal to tell it once.
    TBilanCopie neuve;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(temporaire.Chemin + "/neuve"), neuve);
    QVERIFY(neuve.DossiersSansMarque);
    QVERIFY(!bilan.DossiersSansMarque);
}

#else

class TestCopieHostile : public QObject
{
    Q_OBJECT
private slots:
    void arbresHostiles() { QSKIP("The hostile trees are made here with Linux calls (links, devices, owners)"); }
};

QTEST_MAIN(TestCopieHostile)

#endif

#include "test_copie_hostile.moc"
