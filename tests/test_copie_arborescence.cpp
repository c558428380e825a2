// Folder copy engine: counters, file contents and metadata, the report lines, the
// message pump, and the safety of the source and of the previous destination files.

#include "fondations/PompeMessages.h"
#include "fondations/TraitementMessages.h"
#include "source/Utils.h"
#include "support/Copies.h"
#include "support/Fichiers.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using namespace Support;

// A mixed tree: plain, hidden and empty files, nested, empty and hidden folders.
// 6 files, 4 folders, 2122 bytes.
void CreerArbreMixte(const QString &racine)
{
    QVERIFY(Ecrire(racine + "/a.txt", QByteArray(100, 'a')));
    QVERIFY(Ecrire(racine + "/.cache", QByteArray(10, 'c')));
    QVERIFY(Ecrire(racine + "/vide.bin", QByteArray()));
    QVERIFY(Ecrire(racine + "/sous/b.dat", QByteArray(2000, 'b')));
    QVERIFY(Ecrire(racine + "/sous/profond/c", "ccccc"));
    QVERIFY(Ecrire(racine + "/.cachee/d", "ddddddd"));
    QVERIFY(QDir().mkpath(racine + "/vide"));
}

const QList<qint64> BilanArbreMixte = Attendus(6, 4, 2122);

#ifdef Q_OS_LINUX

// Six classes of four pupils, each pupil with files, a folder of documents, links
// out of the folder and to a folder, and a pipe; a file with names in three
// pupils' folders and one with two names in one folder; a private folder (which
// only the administrator reads), a read-only one, and a pupil's folder that a file
// stands for at the destination.
void CreerArbreHostile(const QByteArray &src, const QByteArrayList &destinations)
{
    for (int classe = 1; classe <= 6; ++classe)
        for (int eleve = 1; eleve <= 4; ++eleve) {
            const QByteArray dossier = src + "/classe" + QByteArray::number(classe) + "/eleve" +
                                       QByteArray::number(eleve);
            QVERIFY(Ecrire(dossier + "/notes.txt", dossier.right(15) + " notes"));
            QVERIFY(Ecrire(dossier + "/Documents/rapport.odt", QByteArray(classe * 700 + eleve, 'r')));
            QVERIFY(Lien("/etc/passwd", dossier + "/mots"));
            QVERIFY(Lien("..", dossier + "/Documents/haut"));
            QCOMPARE(::mkfifo(dossier + "/tube", 0644), 0);
        }
    QVERIFY(Ecrire(src + "/classe1/eleve1/commun.txt", QByteArray(5000, 'c')));
    QCOMPARE(::link(src + "/classe1/eleve1/commun.txt", src + "/classe3/eleve2/commun.txt"), 0);
    QCOMPARE(::link(src + "/classe1/eleve1/commun.txt", src + "/classe6/eleve4/Documents/commun.txt"), 0);
    QVERIFY(Ecrire(src + "/classe2/eleve1/a", "deux noms"));
    QCOMPARE(::link(src + "/classe2/eleve1/a", src + "/classe2/eleve1/b"), 0);
    QVERIFY(Ecrire(src + "/classe4/eleve3/prive/journal.txt", "intime"));
    QCOMPARE(::chmod(src + "/classe4/eleve3/prive", 0), 0);
    QVERIFY(Ecrire(src + "/classe5/eleve1/lecture/lu.txt", "lu"));
    QCOMPARE(::chmod(src + "/classe5/eleve1/lecture", 0555), 0);
    // The same file, to the nanosecond, at every destination.
    for (const QByteArray &destination : destinations) {
        QVERIFY(Ecrire(destination + "/classe2/eleve2", "un fichier à la place du dossier"));
        QVERIFY(DonnerDate(QFile::decodeName(destination + "/classe2/eleve2"), 1700000000, 0));
    }
}

// Three classes of four pupils, each with files and two levels of folders.
void CreerArbreOrdinaire(const QByteArray &src)
{
    for (int classe = 1; classe <= 3; ++classe)
        for (int eleve = 1; eleve <= 4; ++eleve) {
            const QByteArray dossier = src + "/classe" + QByteArray::number(classe) + "/eleve" +
                                       QByteArray::number(eleve);
            for (int i = 1; i <= 3; ++i)
                QVERIFY(Ecrire(dossier + "/f" + QByteArray::number(i), QByteArray(i * 100 + eleve, 'a' + i)));
            QVERIFY(Ecrire(dossier + "/Documents/Images/photo.png", QByteArray(3000 + classe, 'p')));
            QVERIFY(Ecrire(dossier + "/Documents/lettre.txt", "lettre", 0600));
            QVERIFY(QDir().mkpath(QFile::decodeName(dossier + "/vide")));
        }
}

// A chain of 150 folders, each with a file, beside 300 folders that hold one file
// each.
void CreerArbreProfond(const QByteArray &src)
{
    QByteArray chemin = src;
    for (int niveau = 1; niveau <= 150; ++niveau) {
        chemin += "/n" + QByteArray::number(niveau);
        QVERIFY(Ecrire(chemin + "/f", QByteArray::number(niveau)));
    }
    for (int i = 1; i <= 300; ++i)
        QVERIFY(Ecrire(src + "/large/d" + QByteArray::number(i) + "/f", QByteArray(i, 'l')));
}


#endif

class TReceveur : public QObject
{
public:
    int Recus = 0;
    bool event(QEvent *evenement) override
    {
        if (evenement->type() != QEvent::User)
            return QObject::event(evenement);
        ++Recus;
        return true;
    }
};

// Counts the quit requests that reach the application object, and stops them so
// that the test program itself goes on.
class TEspionQuitter : public QObject
{
public:
    int Vus = 0;
    bool eventFilter(QObject *, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::Quit)
            return false;
        ++Vus;
        return true;
    }
};

#ifdef Q_OS_UNIX
// Every entry below dossier, sorted: its relative path, mode, modification time,
// with proprietaire its owner and group, and a file's content.
QStringList Description(const QString &dossier, bool proprietaire)
{
    QStringList lignes;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        struct stat etat;
        if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) {
            lignes << chemin + QStringLiteral(" ?");
            continue;
        }
        QString ligne = QStringLiteral("%1 %2 %3.%4")
                            .arg(chemin.mid(dossier.size()))
                            .arg(etat.st_mode, 0, 8)
                            .arg(etat.st_mtim.tv_sec)
                            .arg(etat.st_mtim.tv_nsec);
        if (proprietaire)
            ligne += QStringLiteral(" %1:%2").arg(etat.st_uid).arg(etat.st_gid);
        if (S_ISREG(etat.st_mode))
            ligne += u' ' + QString::fromLatin1(Lire(chemin).toHex());
        lignes << ligne;
    }
    lignes.sort();
    return lignes;
}

// The process's file mode creation mask, for the object's life.
class TMasque
{
public:
    explicit TMasque(mode_t masque) : Avant(::umask(masque)) {}
    ~TMasque() { ::umask(Avant); }
    TMasque(const TMasque &) = delete;
    TMasque &operator=(const TMasque &) = delete;

private:
    mode_t Avant;
};
#endif

} // namespace

class TestCopieArborescence : public QObject
{
    Q_OBJECT

private slots:
    void arbreMixte();
    void separateurFinal_data();
    void separateurFinal();
    void ecrasementEtFusion();
    void sousDossierImpossible();
    void destinationImpossible();
    void fichierImpossible();
    void tempsEtDroits();
    void attributsDossierDejaJustes_data();
    void attributsDossierDejaJustes();
    void dossierCreeOuExistant_data();
    void dossierCreeOuExistant();
    void rapport_data();
    void rapport();
    void rapportGrandsNombres();
    void sourceAbsenteOuVide();
    void echecGardeAncienFichier();
    void copieSurSoiMeme_data();
    void copieSurSoiMeme();
    void copieDansSousDossier();
    void destinationMeneALaSource();
    void liens();
    void entreesSpeciales_data();
    void entreesSpeciales();
    void nomNonUtf8();
    void messagesPendantLaCopie();
    void messagesEntreTranches();
    void traiterMessages();
    void plusieursTravailleurs_data();
    void plusieursTravailleurs();
    void arretAvecPlusieursTravailleurs_data();
    void arretAvecPlusieursTravailleurs();
};

void TestCopieArborescence::arbreMixte()
{
    QTemporaryDir tmp;
    CreerArbreMixte(tmp.path() + "/src");
    // The destination and its missing parents are created.
    const QString dest = tmp.path() + "/x/y/dest";
    QCOMPARE(Compteurs(Copier(tmp.path() + "/src", dest)), BilanArbreMixte);
    QCOMPARE(Instantane(dest), Instantane(tmp.path() + "/src"));
    QVERIFY(QFileInfo(dest + "/vide").isDir());
}

void TestCopieArborescence::separateurFinal_data()
{
    QTest::addColumn<QString>("finSource");
    QTest::addColumn<QString>("finDest");
    QTest::newRow("sans, sans") << "" << "";
    QTest::newRow("avec, sans") << "/" << "";
    QTest::newRow("sans, avec") << "" << "/";
    QTest::newRow("avec, avec") << "/" << "/";
}

void TestCopieArborescence::separateurFinal()
{
    QFETCH(QString, finSource);
    QFETCH(QString, finDest);
    QTemporaryDir tmp;
    CreerArbreMixte(tmp.path() + "/src");
    QCOMPARE(Compteurs(Copier(tmp.path() + "/src" + finSource, tmp.path() + "/dest" + finDest)), BilanArbreMixte);
    QCOMPARE(Instantane(tmp.path() + "/dest"), Instantane(tmp.path() + "/src"));
}

void TestCopieArborescence::ecrasementEtFusion()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/a.txt", "nouveau"));
    QVERIFY(Ecrire(src + "/sous/b", "bb"));
    // A longer old file: the copy must not keep its tail.
    QVERIFY(Ecrire(dest + "/a.txt", "ancien contenu bien plus long"));
    QVERIFY(Ecrire(dest + "/sous/b", "ancien b"));
    QVERIFY(Ecrire(dest + "/sous/reste", "garde"));
    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(2, 1, 9));
    QCOMPARE(Lire(dest + "/a.txt"), QByteArray("nouveau"));
    QCOMPARE(Lire(dest + "/sous/b"), QByteArray("bb"));
    QCOMPARE(Lire(dest + "/sous/reste"), QByteArray("garde"));
    QCOMPARE(Temporaires(dest), QStringList());
}

void TestCopieArborescence::sousDossierImpossible()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/a", "aaa"));
    QVERIFY(Ecrire(src + "/bloque/f1", "1111"));
    QVERIFY(Ecrire(src + "/bloque/plus/f2", "22"));
    // A file stands where the sub-folder should be made: its content is not
    // copied, and counted as not copied, entry by entry.
    QVERIFY(Ecrire(dest + "/bloque", "un fichier"));
    QList<QStringList> nonCopies;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, [&](const TNonCopie &entree) {
        nonCopies << QStringList{entree.Chemin, TexteGenre(entree.Genre), entree.Raison};
    });
    QCOMPARE(Compteurs(bilan), Attendus(1, 0, 3, 6, 2, 2));
#ifdef Q_OS_UNIX
    // The folder is told with the system's own message for what failed, what it
    // holds with the reason it was not copied.
    std::sort(nonCopies.begin(), nonCopies.end());
    const QString dossierNonCree = QStringLiteral("son dossier n'a pas pu être créé à la destination");
    QCOMPARE(nonCopies, (QList<QStringList>{{src + "/bloque", "dossier", MessageErreurSysteme(ENOTDIR)},
                                            {src + "/bloque/f1", "fichier", dossierNonCree},
                                            {src + "/bloque/plus", "dossier", dossierNonCree},
                                            {src + "/bloque/plus/f2", "fichier", dossierNonCree}}));
    QVERIFY(!nonCopies.first().at(2).isEmpty());
#endif
    QCOMPARE(Lire(dest + "/bloque"), QByteArray("un fichier"));
    QCOMPARE(Lire(dest + "/a"), QByteArray("aaa"));
}

void TestCopieArborescence::destinationImpossible()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src";
    QVERIFY(Ecrire(src + "/a", "aaa"));
    QVERIFY(Ecrire(src + "/b", "bbbbb"));
    QVERIFY(Ecrire(src + "/sous/c", "c"));
    QVERIFY(Ecrire(tmp.path() + "/fichier", "x"));
    // A component of the destination is a file: every file fails, every sub-folder
    // counts as not created, and what lies below it is not looked at.
    QCOMPARE(Compteurs(Copier(src, tmp.path() + "/fichier/dest")), Attendus(0, 0, 0, 8, 2, 1));
    QCOMPARE(Lire(tmp.path() + "/fichier"), QByteArray("x"));
}

void TestCopieArborescence::fichierImpossible()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/a.txt", QByteArray(100, 'a')));
    QVERIFY(Ecrire(src + "/b.txt", "bb"));
    // A folder stands where the file should go: the file cannot be written.
    QVERIFY(QDir().mkpath(dest + "/a.txt"));
    QVERIFY(Ecrire(dest + "/a.txt/dedans", "reste"));
    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(1, 0, 2, 100, 1, 0));
    QCOMPARE(Lire(dest + "/a.txt/dedans"), QByteArray("reste"));
    QCOMPARE(Lire(dest + "/b.txt"), QByteArray("bb"));
    QCOMPARE(Temporaires(dest), QStringList());
}

void TestCopieArborescence::tempsEtDroits()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    const QDateTime quand = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    struct TCas
    {
        const char *nom;
        QFile::Permissions droits;
    };
    const TCas cas[] = {
        {"lecture_seule", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
        {"executable", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup},
        {"prive", QFile::ReadOwner | QFile::WriteOwner},
    };
    for (const TCas &c : cas) {
        const QString chemin = src + "/" + c.nom;
        QVERIFY(Ecrire(chemin, c.nom));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadWrite));
        QVERIFY(fichier.setFileTime(quand, QFileDevice::FileModificationTime));
        fichier.close();
        QVERIFY(QFile::setPermissions(chemin, c.droits));
    }
    // Over an existing file of other permissions and time.
    QVERIFY(Ecrire(dest + "/prive", "ancien"));
    QVERIFY(QFile::setPermissions(dest + "/prive", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    QCOMPARE(Compteurs(Copier(src, dest)).at(0), 3);
    for (const TCas &c : cas) {
        const QFileInfo copie(dest + "/" + c.nom);
        QCOMPARE(copie.lastModified().toUTC(), quand);
        QCOMPARE(QFile::permissions(copie.filePath()), QFile::permissions(src + "/" + c.nom));
        QCOMPARE(Lire(copie.filePath()), QByteArray(c.nom));
    }
}

void TestCopieArborescence::dossierCreeOuExistant_data()
{
    QTest::addColumn<int>("masque");
    QTest::addColumn<bool>("groupeSeul"); // as root, the destination is root's but for its group
    // The mask lets the creation give the copies their permission bits, or not.
    QTest::newRow("masque 022") << 022 << false;
    QTest::newRow("masque 077") << 077 << false;
    QTest::newRow("groupe seul à changer") << 022 << true;
}

// The same tree copied into folders the copy makes (each file written under its
// own name) and into folders already there (through temporary files): the same
// counts, contents, permission bits, times and, as root, owners.
void TestCopieArborescence::dossierCreeOuExistant()
{
#ifdef Q_OS_UNIX
    QFETCH(int, masque);
    QFETCH(bool, groupeSeul);
    const TMasque masqueCopie(static_cast<mode_t>(masque));
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", neuve = tmp.path() + "/dest/neuve",
                  existante = tmp.path() + "/dest/existante";
    const struct
    {
        const char *nom;
        mode_t droits;
    } fichiers[] = {{"a", 0644},     {"lu", 0444},     {"x", 0755},
                    {"prive", 0600}, {"sous/b", 0640}, {"sous/profond/c", 0604}};
    for (const auto &fichier : fichiers) {
        const QString chemin = src + '/' + fichier.nom;
        QVERIFY(Ecrire(chemin, QByteArray(fichier.nom).repeated(100)));
        QVERIFY(DonnerDate(chemin, 1000000000 + fichier.droits, 123456789));
        QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), fichier.droits), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(src + "/sous").constData(), 0750), 0);
    QVERIFY(DonnerDate(src + "/sous/profond", 1100000000, 5));
    QVERIFY(DonnerDate(src + "/sous", 1200000000, 6));
    // As root, the copies belong to the owner of the folder they go to.
    const bool root = ::geteuid() == 0;
    const uid_t proprietaire = root && !groupeSeul ? 4321 : ::geteuid();
    const gid_t groupe = root ? 8765 : ::getegid();
    for (const QString &dossier : {existante, existante + "/sous", existante + "/sous/profond"}) {
        QVERIFY(QDir().mkpath(dossier));
        QCOMPARE(::chown(QFile::encodeName(dossier).constData(), proprietaire, groupe), 0);
    }
    QCOMPARE(::chown(QFile::encodeName(tmp.path() + "/dest").constData(), proprietaire, groupe), 0);

    // Temporary files seen once each file's data are written.
    QList<int> temporairesNeuve, temporairesExistante;
    QList<int> *temporaires = &temporairesNeuve;
    const TRemplacement crochet(
        CrochetApresDonnees, [&](const TCheminNatif &) { *temporaires << Temporaires(tmp.path() + "/dest").size(); });
    const TBilanCopie bilanNeuve = Copier(src, neuve);
    temporaires = &temporairesExistante;
    const TBilanCopie bilanExistante = Copier(src, existante);
    QCOMPARE(temporairesNeuve, QList<int>(6, 0));
    QCOMPARE(temporairesExistante, QList<int>(6, 1));

    const QList<qint64> attendus = Attendus(6, 2, 100 * (1 + 2 + 1 + 5 + 6 + 14));
    QCOMPARE(Compteurs(bilanNeuve), attendus);
    QCOMPARE(Compteurs(bilanExistante), attendus);
    QCOMPARE(Description(neuve, true), Description(existante, true));
    QCOMPARE(Description(neuve, false), Description(src, false));
    for (const QString &ligne : Description(neuve, true))
        QVERIFY2(ligne.contains(QStringLiteral(" %1:%2").arg(proprietaire).arg(groupe)), qPrintable(ligne));
#else
    QSKIP("Permission bits and owners are POSIX attributes");
#endif
}

void TestCopieArborescence::attributsDossierDejaJustes_data()
{
    QTest::addColumn<int>("droits"); // given to the source folder before the second pass; 0: none
    QTest::addColumn<qint64>("date"); // its new modification time; 0: none
    QTest::addColumn<bool>("change"); // whether the destination folder is changed at all
    QTest::newRow("rien n'a changé") << 0 << qint64(0) << false;
    QTest::newRow("droits changés") << 0700 << qint64(0) << true;
    QTest::newRow("date changée") << 0 << qint64(1300000000) << true;
}

// A second pass sets a destination folder's mode and times only where they differ
// from its source's: a folder as the first pass left it is not touched (its change
// time stays), one whose source changed takes the change.
void TestCopieArborescence::attributsDossierDejaJustes()
{
#ifdef Q_OS_UNIX
    QFETCH(int, droits);
    QFETCH(qint64, date);
    QFETCH(bool, change);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/sous/a", "a"));
    QCOMPARE(::chmod(QFile::encodeName(src + "/sous").constData(), 0750), 0);
    QVERIFY(DonnerDate(src + "/sous", 1200000000, 6));
    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanCopie premiere;
    CopierArborescence(src, dest, premiere, nullptr, options);
    QCOMPARE(premiere.FichiersCopies, 1);
    // Once more as it is: the unit of the destination's times may be learned by a
    // probe file the first time, written in the folder.
    TBilanCopie encore;
    CopierArborescence(src, dest, encore, nullptr, options);
    QCOMPARE(encore.FichiersDejaAJour, 1);
    const QByteArray sous = QFile::encodeName(dest + "/sous");
    struct stat avant;
    QCOMPARE(::stat(sous.constData(), &avant), 0);
    if (droits)
        QCOMPARE(::chmod(QFile::encodeName(src + "/sous").constData(), mode_t(droits)), 0);
    if (date)
        QVERIFY(DonnerDate(src + "/sous", date, 0));
    // Any attribute set would move the change time past this.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TBilanCopie seconde;
    CopierArborescence(src, dest, seconde, nullptr, options);
    QCOMPARE(seconde.FichiersDejaAJour, 1);
    struct stat apres;
    QCOMPARE(::stat(sous.constData(), &apres), 0);
    const bool changee = apres.st_ctim.tv_sec != avant.st_ctim.tv_sec || apres.st_ctim.tv_nsec != avant.st_ctim.tv_nsec;
    QCOMPARE(changee, change);
    QCOMPARE(int(apres.st_mode & 07777), droits ? droits : 0750);
    QCOMPARE(qint64(apres.st_mtim.tv_sec), date ? date : qint64(1200000000));
#else
    QSKIP("Change times are POSIX attributes");
#endif
}

void TestCopieArborescence::rapport_data()
{
    QTest::addColumn<int>("octets");
    QTest::addColumn<int>("ko");
    QTest::newRow("511") << 511 << 0;
    QTest::newRow("512") << 512 << 0;
    QTest::newRow("1535") << 1535 << 1;
    QTest::newRow("1536") << 1536 << 2;
    QTest::newRow("2560") << 2560 << 2;
    QTest::newRow("1024") << 1024 << 1;
    QTest::newRow("1537") << 1537 << 2;
}

void TestCopieArborescence::rapport()
{
    QFETCH(int, octets);
    QFETCH(int, ko);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/sous/f", QByteArray(octets, 'x')));
    // A file that cannot be written, of the same size, for the "non copiée" line.
    QVERIFY(Ecrire(src + "/g", QByteArray(octets, 'y')));
    QVERIFY(QDir().mkpath(dest + "/g"));
    const TBilanCopie bilan = Copier(src, dest);
    TJournalTest journal;
    AjouterBilanCopie("/vemra/6A/", &journal, bilan);
    const QString debut = "[STORAGE_COPY] /vemra/6A/ || ";
    QCOMPARE(journal.Lignes, QStringList({
                                 debut + "Nombre de dossiers copiés : 1",
                                 debut + "Nombre de dossiers non copiés : 0",
                                 debut + "Nombre de fichiers copiés : 1",
                                 debut + "Nombre de fichiers non copiés : 1",
                                 debut + QString("Taille totale copiée : %1 Ko").arg(ko),
                                 debut + QString("Taille totale non copiée : %1 Ko").arg(ko),
                             }));
}

void TestCopieArborescence::rapportGrandsNombres()
{
    TBilanCopie bilan;
    bilan.DossiersCopies = 3000000000;
    bilan.DossiersNonCopies = 7;
    bilan.FichiersCopies = 5000000000;
    bilan.FichiersNonCopies = 11;
    bilan.OctetsCopies = Q_INT64_C(5) * 1024 * 1024 * 1024 * 1024 + 512;  // 5 Tio and a half Ko, even
    bilan.OctetsNonCopies = std::numeric_limits<qint64>::max();           // exact, beyond a double's precision
    TJournalTest journal;
    AjouterBilanCopie("Bilan global", &journal, bilan);
    QCOMPARE(journal.Lignes, QStringList({
                                 "[STORAGE_COPY] Bilan global || Nombre de dossiers copiés : 3000000000",
                                 "[STORAGE_COPY] Bilan global || Nombre de dossiers non copiés : 7",
                                 "[STORAGE_COPY] Bilan global || Nombre de fichiers copiés : 5000000000",
                                 "[STORAGE_COPY] Bilan global || Nombre de fichiers non copiés : 11",
                                 "[STORAGE_COPY] Bilan global || Taille totale copiée : 5368709120 Ko",
                                 "[STORAGE_COPY] Bilan global || Taille totale non copiée : 9007199254740992 Ko",
                             }));
    AjouterBilanCopie("Bilan global", nullptr, bilan);  // no journal: nothing, and no crash
}

void TestCopieArborescence::sourceAbsenteOuVide()
{
    QTemporaryDir tmp;
    QCOMPARE(Compteurs(Copier(tmp.path() + "/absente", tmp.path() + "/dest1")), Attendus(0, 0, 0));
    QVERIFY(QDir().mkpath(tmp.path() + "/vide"));
    QCOMPARE(Compteurs(Copier(tmp.path() + "/vide", tmp.path() + "/dest2")), Attendus(0, 0, 0));
    QVERIFY(QFileInfo(tmp.path() + "/dest2").isDir());
    // An empty path is no folder at all (and never the root of the disk).
    QCOMPARE(Compteurs(Copier(QString(), tmp.path() + "/dest3")), Attendus(0, 0, 0));
    QVERIFY(!QFileInfo::exists(tmp.path() + "/dest3"));
}

void TestCopieArborescence::echecGardeAncienFichier()
{
#ifdef Q_OS_UNIX
    // A file size limit makes the write fail midway, as a full disk would.
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    const QByteArray grand(3 * 1024 * 1024 + 17, 'n');
    QVERIFY(Ecrire(src + "/gros", grand));
    QVERIFY(Ecrire(src + "/petit", "petit"));
    QVERIFY(Ecrire(dest + "/gros", "ancien contenu"));
    struct rlimit avant;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &avant), 0);
    struct rlimit limite = avant;
    limite.rlim_cur = 64 * 1024;
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const TBilanCopie bilan = Copier(src, dest);
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signalAvant);

    QCOMPARE(Compteurs(bilan), Attendus(1, 0, 5, grand.size(), 1, 0));
    QCOMPARE(Lire(dest + "/gros"), QByteArray("ancien contenu"));
    QCOMPARE(Lire(dest + "/petit"), QByteArray("petit"));
    QCOMPARE(Temporaires(dest), QStringList());
#else
    QSKIP("No means here to make a write fail midway");
#endif
}

void TestCopieArborescence::copieSurSoiMeme_data()
{
    QTest::addColumn<QString>("dest");  // relative to the temporary folder
    QTest::newRow("même chemin") << "src";
    QTest::newRow("autre écriture") << "src/./sous/..";
#ifdef Q_OS_UNIX
    QTest::newRow("par un lien") << "lien";
#endif
}

void TestCopieArborescence::copieSurSoiMeme()
{
    QFETCH(QString, dest);
    QTemporaryDir tmp;
    CreerArbreMixte(tmp.path() + "/src");
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(tmp.path() + "/src", tmp.path() + "/lien"));
#endif
    const auto avant = Instantane(tmp.path() + "/src");
    // Every file is itself at the destination: none is copied, none is lost.
    QCOMPARE(Compteurs(Copier(tmp.path() + "/src", tmp.path() + "/" + dest)), Attendus(0, 4, 0, 2122, 6, 0));
    QCOMPARE(Instantane(tmp.path() + "/src"), avant);
}

void TestCopieArborescence::copieDansSousDossier()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src";
    CreerArbreMixte(src);
    const auto avant = Instantane(src);
    // Into a new sub-folder, then into a sub-folder of a sub-folder: the copy does
    // not go into its own destination.
    QCOMPARE(Compteurs(Copier(src, src + "/copie")), BilanArbreMixte);
    QCOMPARE(Instantane(src + "/copie"), avant);

    const QString dest2 = src + "/sous/profond/copie2";
    // The first copy is now part of the source, and copied too.
    const TBilanCopie bilan = Copier(src, dest2);
    QCOMPARE(Compteurs(bilan), Attendus(12, 9, 4244));
    QVERIFY(!QFileInfo::exists(dest2 + "/sous/profond/copie2"));
    QCOMPARE(Lire(dest2 + "/copie/sous/b.dat"), QByteArray(2000, 'b'));
    // Nothing of the source changed but the two destinations.
    auto apres = Instantane(src);
    apres.removeIf([](const auto &it) { return it.key().startsWith("copie") || it.key().startsWith("sous/profond/copie2"); });
    QCOMPARE(apres, avant);
}

void TestCopieArborescence::destinationMeneALaSource()
{
    // The destination holds the source: the sub-folder "src" of the source would
    // be copied into the source itself, over the files being copied.
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src";
    QVERIFY(Ecrire(src + "/f", "original"));
    QVERIFY(Ecrire(src + "/src/f", "autre"));
    const auto avant = Instantane(src);
    // The folder is not copied, nor what it holds.
    QCOMPARE(Compteurs(Copier(src, tmp.path())), Attendus(1, 0, 8, 5, 1, 1));
    QCOMPARE(Instantane(src), avant);
    QCOMPARE(Lire(tmp.path() + "/f"), QByteArray("original"));
}

void TestCopieArborescence::liens()
{
#ifdef Q_OS_UNIX
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/sous/f", "ffff"));
    QVERIFY(Ecrire(tmp.path() + "/ailleurs/g", "gg"));
    QVERIFY(QFile::link(src, src + "/boucle"));                        // back to the top
    QVERIFY(QFile::link(src + "/sous", src + "/sous/soi"));            // to itself
    QVERIFY(QFile::link(tmp.path() + "/ailleurs", src + "/ailleurs"));  // to a folder outside
    QVERIFY(QFile::link(src + "/sous/f", src + "/lien_f"));            // to a file
    QVERIFY(QFile::link(tmp.path() + "/nulle_part", src + "/casse"));  // to nothing
    QList<QStringList> nonCopies;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, [&](const TNonCopie &entree) {
        nonCopies << QStringList{entree.Chemin, TexteGenre(entree.Genre), entree.Raison};
    });
    // Copied: sous and sous/f. No link is followed nor recreated: the three links to
    // a folder count as folders not copied, the link to a file and the dangling one
    // as files not copied, with no bytes.
    QCOMPARE(Compteurs(bilan), Attendus(1, 1, 4, 0, 2, 3));
    QCOMPARE(Instantane(dest), (QMap<QString, QByteArray>{{"sous", "<dossier>"}, {"sous/f", "ffff"}}));
    std::sort(nonCopies.begin(), nonCopies.end());
    const QString lien = "lien symbolique", raison = "lien symbolique non suivi";
    QCOMPARE(nonCopies, (QList<QStringList>{{src + "/ailleurs", lien, raison},
                                            {src + "/boucle", lien, raison},
                                            {src + "/casse", lien, raison},
                                            {src + "/lien_f", lien, raison},
                                            {src + "/sous/soi", lien, raison}}));
#else
    QSKIP("Links are made here with POSIX calls");
#endif
}

void TestCopieArborescence::entreesSpeciales_data()
{
    QTest::addColumn<QString>("genre");
    QTest::newRow("tube nommé") << "tube";
    QTest::newRow("socket") << "socket";
}

void TestCopieArborescence::entreesSpeciales()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, genre);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/a", "aa"));
    const QByteArray chemin = QFile::encodeName(src + "/special");
    int socketFd = -1;
    if (genre == "tube") {
        QCOMPARE(mkfifo(chemin.constData(), 0644), 0);
    } else {
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        if (size_t(chemin.size()) >= sizeof adresse.sun_path)
            QSKIP("Temporary folder path too long for a socket");
        memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
        QCOMPARE(bind(socketFd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0);
    }
    // Opening a pipe for reading would wait for a writer: the copy must end.
    const TBilanCopie bilan = Copier(src, dest);
    if (socketFd >= 0)
        close(socketFd);
    QCOMPARE(Compteurs(bilan), Attendus(1, 0, 2, 0, 1, 0));
    QVERIFY(!QFileInfo::exists(dest + "/special"));
    QCOMPARE(Temporaires(dest), QStringList());
#else
    QSKIP("Pipes and sockets are POSIX entries");
#endif
}

void TestCopieArborescence::nomNonUtf8()
{
#ifdef Q_OS_LINUX
    QTemporaryDir tmp;
    const QByteArray src = QFile::encodeName(tmp.path() + "/src");
    const QByteArray dest = QFile::encodeName(tmp.path() + "/dest");
    // "café.txt" in Latin-1, and a folder "dossier\xff": neither is valid UTF-8.
    const QByteArray nomFichier("caf\xe9.txt"), nomDossier("dossier\xff");
    QCOMPARE(mkdir(src.constData(), 0755), 0);
    QCOMPARE(mkdir((src + '/' + nomDossier).constData(), 0755), 0);
    for (const QByteArray &chemin : {src + '/' + nomFichier, src + '/' + nomDossier + '/' + nomFichier}) {
        const int fd = open(chemin.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(write(fd, "latin", 5), ssize_t(5));
        close(fd);
    }
    QCOMPARE(Compteurs(Copier(QFile::decodeName(src), QFile::decodeName(dest))), Attendus(2, 1, 10));
    // The copies carry the very same bytes as names.
    for (const QByteArray &dossier : {dest, dest + '/' + nomDossier}) {
        DIR *flux = opendir(dossier.constData());
        QVERIFY(flux);
        QList<QByteArray> noms;
        while (const dirent *e = readdir(flux))
            noms << QByteArray(e->d_name);
        closedir(flux);
        QVERIFY2(noms.contains(nomFichier), dossier.constData());
        const int fd = open((dossier + '/' + nomFichier).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        char tampon[16] = {};
        QCOMPARE(read(fd, tampon, sizeof tampon), ssize_t(5));
        close(fd);
        QCOMPARE(QByteArray(tampon), QByteArray("latin"));
    }
    // QTemporaryDir goes through text names and cannot remove these.
    for (const QByteArray &dossier : {src, dest}) {
        unlink((dossier + '/' + nomDossier + '/' + nomFichier).constData());
        rmdir((dossier + '/' + nomDossier).constData());
        unlink((dossier + '/' + nomFichier).constData());
    }
#else
    QSKIP("Names that are not valid UTF-8 exist on Linux file systems");
#endif
}

void TestCopieArborescence::messagesPendantLaCopie()
{
    QTemporaryDir tmp;
    CreerArbreMixte(tmp.path() + "/src");
    TReceveur receveur;
    TEspionQuitter espion;
    qApp->installEventFilter(&espion);

    // Without a copy the quit request reaches the application object (the spy
    // stops it there).
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    QCoreApplication::processEvents();
    QCOMPARE(espion.Vus, 1);

    // During a copy, pending messages are handled, and a quit request is dropped.
    QCoreApplication::postEvent(&receveur, new QEvent(QEvent::User));
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    QCOMPARE(Compteurs(Copier(tmp.path() + "/src", tmp.path() + "/dest")), BilanArbreMixte);
    QCOMPARE(receveur.Recus, 1);
    QCoreApplication::processEvents();
    QCOMPARE(espion.Vus, 1);

    // In the application's own loop, QCoreApplication::quit() called from a handler
    // that runs during the copy is lost too.
    QTimer::singleShot(0, [&] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        Copier(tmp.path() + "/src", tmp.path() + "/dest");
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(espion.Vus, 1);

    // The control: the same quit without a copy does reach the application object.
    QTimer::singleShot(0, [&] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(espion.Vus, 2);
    qApp->removeEventFilter(&espion);
}

void TestCopieArborescence::messagesEntreTranches()
{
    // A large file is copied in slices, with messages handled between them: a
    // timer sees the file half-written.
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/gros", dest = tmp.path() + "/dest/";
    const qint64 taille = 16 * 1024 * 1024 + 3;
    QVERIFY(Ecrire(src, QByteArray(taille, 'g')));
    QVERIFY(QDir().mkpath(dest));
    bool vuAMoitie = false;
    QTimer minuterie;
    minuterie.setInterval(1);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        for (const QFileInfo &info : QDir(dest).entryInfoList(QDir::Files | QDir::Hidden))
            if (info.size() > 0 && info.size() < taille)
                vuAMoitie = true;
    });
    minuterie.start();
    TPompeMessages pompe(std::chrono::milliseconds(0));
    TDossierNatif dossierSource, dossierDest;
    TInfosEntree infosSource, infosDest;
    QVERIFY(!OuvrirDossier(CheminNatif(tmp.path()), dossierSource, infosSource));
    QVERIFY(!OuvrirDossier(CheminNatif(dest), dossierDest, infosDest));
    TFichierCopie copie;
    QVERIFY(!CopierFichier(dossierSource, CheminNatif("gros"), dossierDest, infosDest, copie, pompe));
    minuterie.stop();
    QVERIFY(vuAMoitie);
    QCOMPARE(QFileInfo(dest + "gros").size(), taille);
    QCOMPARE(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{"gros"});
}

void TestCopieArborescence::traiterMessages()
{
    TReceveur receveur;
    QCoreApplication::processEvents();
    QVERIFY(!TraiterMessage());
    QCoreApplication::postEvent(&receveur, new QEvent(QEvent::User));
    QVERIFY(TraiterMessage());
    QCOMPARE(receveur.Recus, 1);
    QVERIFY(!TraiterMessage());

    // A zero-interval timer is always pending: TraiterMessages must still return.
    QTimer toujours;
    int tours = 0;
    QObject::connect(&toujours, &QTimer::timeout, [&] { ++tours; });
    toujours.start(0);
    TraiterMessages();
    toujours.stop();
    QVERIFY(tours > 0);
}

void TestCopieArborescence::plusieursTravailleurs_data()
{
    QTest::addColumn<QString>("cas");
    QTest::newRow("arbre ordinaire") << "ordinaire";
    QTest::newRow("arbre hostile") << "hostile";
    // Over an earlier copy, with files changed since, identical files and newer
    // destination files left as they are.
    QTest::newRow("seconde copie avec options") << "options";
    // Deeper than the folders the walk keeps open, and wider than the folders the
    // workers may open ahead of it, within a small limit of open files.
    QTest::newRow("arbre profond et large") << "profond";
}

// Eight workers copy as one does: the same entries told as not copied, in the same
// order and on the calling thread, the same counters and the same tree.
void TestCopieArborescence::plusieursTravailleurs()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, cas);
    TDossierTest tmp;
    const QByteArray src = tmp / "src";
    const QByteArrayList destinations{tmp / "un", tmp / "huit"};
    TOptionsCopie options;
    if (cas == "ordinaire") {
        CreerArbreOrdinaire(src);
    } else if (cas == "profond") {
        CreerArbreProfond(src);
    } else {
        CreerArbreHostile(src, destinations);
    }
    if (cas == "options") {
        for (const QByteArray &destination : destinations)
            Copier(src, destination);
        QVERIFY(Ecrire(src + "/classe1/eleve2/notes.txt", "changées"));
        QVERIFY(Ecrire(src + "/classe3/eleve3/Documents/nouveau", "nouveau"));
        for (const QByteArray &destination : destinations)
            QVERIFY(DonnerDate(QFile::decodeName(destination + "/classe4/eleve1/notes.txt"), 4000000000, 0));
        options.FichiersIdentiques = options.FichiersPlusRecents = true;
    }
    // Enough entries at the top for the workers to take the copy from its start.
    for (int i = 0; i < 16; ++i)
        QVERIFY(Ecrire(src + "/en-haut-" + QByteArray::number(i), "x"));
    if (QTest::currentTestFailed())
        return;

    QList<QStringList> nonCopies, arbres;
    QList<QList<qint64>> bilans;
    for (const int travailleurs : {1, 8}) {
        options.Travailleurs = travailleurs;
        const QByteArray destination = destinations[nonCopies.size()];
        const std::thread::id appelant = std::this_thread::get_id();
        bool ailleurs = false;
        std::atomic<int> parLesTravailleurs{0};
        const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &) {
            if (std::this_thread::get_id() != appelant)
                ++parLesTravailleurs;
        });
        QStringList vus;
        TBilanCopie bilan;
        const TLimiteFichiersOuverts limite(cas == "profond" ? 400 : 0);
        CopierArborescence(
            QFile::decodeName(src), QFile::decodeName(destination), bilan,
            [&](const TNonCopie &entree) {
                ailleurs = ailleurs || std::this_thread::get_id() != appelant;
                vus << entree.Chemin.mid(src.size()) + '|' + TexteGenre(entree.Genre) + '|' + entree.Raison;
            },
            options);
        QVERIFY(!ailleurs);
        // Eight workers did copy files, one did not.
        QCOMPARE(parLesTravailleurs > 0, travailleurs > 1);
        nonCopies << vus;
        bilans << (Compteurs(bilan) << bilan.FichiersDejaAJour << bilan.FichiersPlusRecentsConserves
                                    << bilan.TemporairesRetires);
        arbres << DescriptionCopie(destination);
    }
    QCOMPARE(nonCopies[1], nonCopies[0]);
    QCOMPARE(bilans[1], bilans[0]);
    QCOMPARE(arbres[1], arbres[0]);
    // The rows are what they are meant to be.
    QVERIFY(bilans[0][1] >= 24);
    QCOMPARE(nonCopies[0].isEmpty(), cas == "ordinaire" || cas == "profond");
    if (cas == "options")
        QVERIFY(bilans[0][6] > 0 && bilans[0][7] == 1);
    if (cas == "hostile" || cas == "options")
        QVERIFY(arbres[0].contains(QRegularExpression("^classe6/eleve4/Documents/commun.txt = c+ 0644 \\S+ 3$")));
#else
    QSKIP("The trees are made here with Linux calls (pipes, names of one file)");
#endif
}

void TestCopieArborescence::arretAvecPlusieursTravailleurs_data()
{
    QTest::addColumn<bool>("immediat");
    QTest::newRow("arrêt") << false;
    // The batch program's second signal: the temporary files of the copies under
    // way go at once.
    QTest::newRow("arrêt immédiat") << true;
}

// A stop during a copy with eight workers: the copy ends soon, and what it counts
// is what stands at the destination, every file complete, nothing temporary left.
void TestCopieArborescence::arretAvecPlusieursTravailleurs()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, immediat);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    constexpr int Fichiers = 4000, AvantArret = 200;
    for (int i = 0; i < Fichiers; ++i)
        QVERIFY(Ecrire(src + QStringLiteral("/d%1/s%2/f%3").arg(i / 100).arg(i / 20 % 5).arg(i).toUtf8(),
                       QByteArray(1 + i % 300, 'a' + i % 26)));
    // From the 200th file on, each worker waits once its data are written until the
    // stop is asked for: a few files are under way when it comes.
    std::atomic<int> copies{0};
    std::atomic<bool> arret{false};
    const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &) {
        if (++copies < AvantArret)
            return;
        while (!arret)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    TOptionsCopie options;
    options.Travailleurs = 8;
    options.Arret = [&] {
        if (copies < AvantArret)
            return false;
        if (!immediat) {
            arret = true;
            return true;
        }
        RetirerTemporaireEnCours();
        arret = true;
        // The released workers take their next files before the stop reaches the
        // walk, as they may when the stop comes from a signal: those files were
        // never begun and are not lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return true;
    };
    TBilanCopie bilan;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), bilan, nullptr, options);

    QVERIFY(arret);
    QVERIFY2(bilan.FichiersCopies + bilan.FichiersNonCopies < 2 * AvantArret,
             qPrintable(QString::number(bilan.FichiersCopies)));
    const TInstantane source = Instantane(src), copie = Instantane(dest);
    QCOMPARE(Temporaires(copie), QList<QByteArray>());
    qint64 fichiers = 0, dossiers = 0, octets = 0;
    for (auto it = copie.begin(); it != copie.end(); ++it) {
        if (it.value() == "<dossier>") {
            ++dossiers;
            continue;
        }
        QCOMPARE(it.value(), source.value(it.key()));
        ++fichiers;
        octets += it.value().size();
    }
    QCOMPARE(Compteurs(bilan), Attendus(fichiers, dossiers, octets, bilan.OctetsNonCopies, bilan.FichiersNonCopies));
    // Stopped at once, the files under way are lost, and only those.
    QCOMPARE(bilan.FichiersNonCopies > 0, immediat);
    QVERIFY(bilan.FichiersNonCopies <= options.Travailleurs);
#else
    QSKIP("The copy's hook and temporary files are those of the POSIX side");
#endif
}

QTEST_MAIN(TestCopieArborescence)
#include "test_copie_arborescence.moc"
