// Faults met by the folder copy on a real system: a destination file system that
// fills up, entries that vanish or change while the copy runs, awkward names, very
// deep and very wide trees, link loops. After each: the counts are right, the copy
// has ended, nothing outside the destination changed, and no destination file is
// half-written or left under a temporary name.

#include "accounts/TypesAppli.h"
#include "config/Variables.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"
#include "fondations/PompeMessages.h"
#include "transfer/Transferts.h"
#include "source/Utils.h"
#include "support/Copies.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"

#include <QtTest>

#ifdef Q_OS_LINUX

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace Support;

// Runs action once from inside the copy, at the engine's first handling of pending
// messages: the top folder has been listed then, and nothing copied yet.
void PendantLaCopie(const std::function<void()> &action)
{
    QTimer::singleShot(0, qApp, action);
}

} // namespace

class TestCopiePannes : public QObject
{
    Q_OBJECT

private slots:
    void systemeDeFichiersPlein();
    void plusDInodes();
    void changementsPendantLaCopie_data();
    void changementsPendantLaCopie();
    void fichierRetireEnCoursDeCopie();
    void dossierDeplaceEnCoursDeCopie();
    void arretImmediat_data();
    void arretImmediat();
    void nomPrisDansUnDossierNeuf_data();
    void nomPrisDansUnDossierNeuf();
    void echecDansUnDossierNeuf_data();
    void echecDansUnDossierNeuf();
    void copieCoupeeReprise_data();
    void copieCoupeeReprise();
    void nomsDifficiles_data();
    void nomsDifficiles();
    void arbreProfond_data();
    void arbreProfond();
    void dossierDeCinquanteMilleEntrees();
    void sourceEnBoucle_data();
    void sourceEnBoucle();
    void transfertSurDestinationPleine_data();
    void transfertSurDestinationPleine();
};

// A copy cut short by the end of the process leaves, in a folder it made, the file
// it was writing under its own name, shorter and newer than its source. The folder
// still carries the copy's mark: the next pass replaces that file, even with both
// options on. The same file in a folder without the mark is a pupil's newer work,
// and is kept.
void TestCopiePannes::copieCoupeeReprise_data()
{
    QTest::addColumn<QByteArray>("marque"); // the folder marked, below dest; none when empty
    QTest::newRow("dossier d'une copie coupée") << QByteArray("/Documents");
    QTest::newRow("dans le dossier d'une copie coupée") << QByteArray("/");
    QTest::newRow("dossier achevé") << QByteArray();
}

void TestCopiePannes::copieCoupeeReprise()
{
    QFETCH(QByteArray, marque);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    QVERIFY(Ecrire(src + "/Documents/expose.odt", QByteArray(5000, 'e')));
    QVERIFY(DonnerDate(QFile::decodeName(src + "/Documents/expose.odt"), 1700000000, 0));
    // A copy that ends leaves no mark on the folders it made.
    TBilanCopie premier;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), premier);
    QCOMPARE(premier.FichiersCopies, 1);
    char valeur[8];
    for (const QByteArray &dossier : {dest, dest + "/Documents"})
        QVERIFY(::getxattr(dossier.constData(), "trusted.tramelo.incomplet", valeur, sizeof valeur) < 0);

    // What a cut copy leaves: the file half written, dated now.
    QVERIFY(Ecrire(dest + "/Documents/expose.odt", QByteArray(1200, 'e')));
    if (!marque.isEmpty() && ::setxattr((dest + marque).constData(), "trusted.tramelo.incomplet", "1", 1, 0) != 0)
        QSKIP("Only a privileged process marks folders");
    TOptionsCopie options;
    options.FichiersIdentiques = options.FichiersPlusRecents = true;
    TBilanCopie seconde;
    CopierArborescence(QFile::decodeName(src), QFile::decodeName(dest), seconde, nullptr, options);

    const bool coupee = !marque.isEmpty();
    QCOMPARE(seconde.FichiersCopies, coupee ? 1 : 0);
    QCOMPARE(seconde.FichiersPlusRecentsConserves, coupee ? 0 : 1);
    QCOMPARE(Lire(QFile::decodeName(dest + "/Documents/expose.odt")).size(), coupee ? 5000 : 1200);
    for (const QByteArray &dossier : {dest, dest + "/Documents"})
        QVERIFY(::getxattr(dossier.constData(), "trusted.tramelo.incomplet", valeur, sizeof valeur) < 0);
}

void TestCopiePannes::systemeDeFichiersPlein()
{
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    // 1 MiB holds two of the four 400 KiB files and never the 2 MiB one; which two
    // fit depends on the order of the listing.
    const qint64 moyen = 400 * 1024, gros = 2 * 1024 * 1024;
    const QList<QByteArray> moyens = {"m1", "m2", "sous/m3", "sous/m4"};
    for (const QByteArray &nom : moyens)
        QVERIFY(Ecrire(src + '/' + nom, QByteArray(moyen, nom.back())));
    QVERIFY(Ecrire(src + "/gros", QByteArray(gros, 'g')));
    QVERIFY(Ecrire(tmp / "voisin/v", "voisin"));
    TMontageTmpfs montage(dest, "size=1m");
    if (!montage.Monte)
        QSKIP(montage.Erreur.constData());
    QVERIFY(Ecrire(dest + "/gros", "ancien contenu"));
    const TInstantane avant = Instantane(tmp.Chemin);

    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(2, 1, 2 * moyen, 2 * moyen + gros, 3, 0));

    QCOMPARE(Hors(Instantane(tmp.Chemin), "dest"), Hors(avant, "dest"));
    const TInstantane copie = Instantane(dest);
    QCOMPARE(Temporaires(copie), QList<QByteArray>());
    // The failed copy left the previous file as it was.
    QCOMPARE(copie.value("gros"), QByteArray("ancien contenu"));
    int entiers = 0;
    for (const QByteArray &nom : moyens) {
        if (copie.contains(nom)) {
            QCOMPARE(copie.value(nom), QByteArray(moyen, nom.back()));
            ++entiers;
        }
    }
    QCOMPARE(entiers, 2);
    QCOMPARE(copie.size(), 4);  // gros, sous and the two copies
}

void TestCopiePannes::plusDInodes()
{
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    for (const char *nom : {"a/f", "b/f", "c/f"})
        QVERIFY(Ecrire(src + '/' + nom, "fff"));
    // Four inodes: the top folder, then one folder and its file, then one more
    // folder whose file finds no inode left, then a folder that cannot be made,
    // whose file counts as not copied too.
    TMontageTmpfs montage(dest, "size=1m,nr_inodes=4");
    if (!montage.Monte)
        QSKIP(montage.Erreur.constData());
    const TInstantane avant = Instantane(tmp.Chemin);

    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(1, 2, 3, 6, 2, 1));

    QCOMPARE(Hors(Instantane(tmp.Chemin), "dest"), Hors(avant, "dest"));
    const TInstantane copie = Instantane(dest);
    QCOMPARE(Temporaires(copie), QList<QByteArray>());
    QList<QByteArray> contenus = copie.values();
    std::sort(contenus.begin(), contenus.end());
    QCOMPARE(contenus, QList<QByteArray>({"<dossier>", "<dossier>", "fff"}));
}

void TestCopiePannes::changementsPendantLaCopie_data()
{
    QTest::addColumn<QString>("changement");
    QTest::addColumn<QList<qint64>>("attendus");
    // The source: a (3 bytes), b (5), sous/c (7), sous/d (11).
    QTest::newRow("fichier retiré") << "fichier retiré" << Attendus(3, 1, 21, 0, 1, 0);
    QTest::newRow("dossier retiré") << "dossier retiré" << Attendus(2, 0, 8, 0, 0, 1);
    QTest::newRow("fichier devenu dossier") << "fichier devenu dossier" << Attendus(4, 2, 30, 0, 0, 0);
    // A link is not followed: one that leads nowhere counts as a file not copied,
    // one that leads to a folder as a folder not copied.
    QTest::newRow("dossier remplacé par une boucle de liens") << "boucle" << Attendus(2, 0, 8, 0, 1, 0);
    QTest::newRow("dossier remplacé par deux liens en boucle") << "deux liens" << Attendus(2, 0, 8, 0, 1, 0);
    QTest::newRow("dossier remplacé par un lien vers la source") << "lien vers la source"
                                                                  << Attendus(2, 0, 8, 0, 0, 1);
    // Nothing can be made in a destination gone: every file fails, those of the
    // sub-folder it could not make included.
    QTest::newRow("destination remplacée par un fichier") << "destination fichier" << Attendus(0, 0, 0, 26, 4, 1);
}

void TestCopiePannes::changementsPendantLaCopie()
{
    QFETCH(QString, changement);
    QFETCH(QList<qint64>, attendus);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    QVERIFY(Ecrire(src + "/a", "aaa"));
    QVERIFY(Ecrire(src + "/b", "bbbbb"));
    QVERIFY(Ecrire(src + "/sous/c", "ccccccc"));
    QVERIFY(Ecrire(src + "/sous/d", "ddddddddddd"));
    QVERIFY(Ecrire(tmp / "voisin/v", "voisin"));
    ::mkdir(tmp / "ailleurs", 0755);

    // Everything outside the destination once the change is made.
    TInstantane horsDestination;
    bool fait = false;
    PendantLaCopie([&] {
        const auto reussi = [](int resultat) { QVERIFY2(resultat == 0, std::strerror(errno)); };
        if (changement == "fichier retiré") {
            reussi(::unlink(src + "/b"));
        } else if (changement == "fichier devenu dossier") {
            reussi(::unlink(src + "/b"));
            QVERIFY(Ecrire(src + "/b/e", "eeeeeeeee"));
        } else if (changement == "destination fichier") {
            reussi(::rmdir(dest));
            QVERIFY(Ecrire(dest, "un fichier"));
        } else {
            reussi(::rename(src + "/sous", tmp / "ailleurs/sous"));
            if (changement == "boucle")
                reussi(::symlink("sous", src + "/sous"));
            else if (changement == "deux liens")
                reussi(::symlink("autre", src + "/sous") | ::symlink("sous", src + "/autre"));
            else if (changement == "lien vers la source")
                reussi(::symlink(".", src + "/sous"));
        }
        horsDestination = Hors(Instantane(tmp.Chemin), "dest");
        fait = true;
    });
    const TBilanCopie bilan = Copier(src, dest);
    QVERIFY(fait);
    QCOMPARE(Compteurs(bilan), attendus);

    QCOMPARE(Hors(Instantane(tmp.Chemin), "dest"), horsDestination);
    if (changement == "destination fichier") {
        QCOMPARE(LireA(AT_FDCWD, dest), QByteArray("un fichier"));
    } else {
        // Exactly what the source holds now, links aside: nothing half-written,
        // no temporary name.
        QCOMPARE(Instantane(dest), SansLiens(Instantane(src)));
    }
}

void TestCopiePannes::fichierRetireEnCoursDeCopie()
{
    // The file is removed while its data are being copied, from a timer that runs
    // between two slices: the copy reads on from the file it holds open and ends
    // complete.
    TDossierTest tmp;
    const QByteArray src = tmp / "gros", dest = tmp / "dest";
    const qint64 taille = 16 * 1024 * 1024 + 5;
    QVERIFY(Ecrire(src, QByteArray(taille, 'g')));
    QCOMPARE(::mkdir(dest, 0755), 0);
    bool retire = false;
    QTimer minuterie;
    minuterie.setInterval(0);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (!retire && !Temporaires(Instantane(dest)).isEmpty()) {
            QCOMPARE(::unlink(src), 0);
            retire = true;
        }
    });
    minuterie.start();
    TPompeMessages pompe(std::chrono::milliseconds(0));
    TDossierNatif dossierSource, dossierDest;
    TInfosEntree infosSource, infosDest;
    QVERIFY(!OuvrirDossier(tmp.Chemin.toStdString(), dossierSource, infosSource));
    QVERIFY(!OuvrirDossier(dest.toStdString(), dossierDest, infosDest));
    TFichierCopie fichier;
    QVERIFY(!CopierFichier(dossierSource, "gros", dossierDest, infosDest, fichier, pompe));
    minuterie.stop();
    QVERIFY(retire);
    const TInstantane copie = Instantane(dest);
    QCOMPARE(copie.keys(), QList<QByteArray>({"gros"}));
    QCOMPARE(copie.value("gros"), QByteArray(taille, 'g'));
}

void TestCopiePannes::dossierDeplaceEnCoursDeCopie()
{
    // 100 levels, each with a file; once the copy reaches the bottom, level 20
    // is moved out of the tree. The copy holds the folders it is in; those far
    // above it, which it holds no more, are found again on the way back up, by
    // their names where ".." now leads elsewhere: every entry is copied.
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    constexpr int niveaux = 100;
    QByteArray chemin = src, niveau20;
    qint64 octets = 1;
    for (int niveau = 1; niveau <= niveaux; ++niveau) {
        chemin += "/d" + QByteArray::number(niveau);
        if (niveau == 20)
            niveau20 = chemin;
        // Names of their own at each level: the listings do not all put the file
        // on the same side of the folder.
        QVERIFY(Ecrire(chemin + "/g" + QByteArray::number(niveau), QByteArray::number(niveau)));
        octets += QByteArray::number(niveau).size();
    }
    QVERIFY(Ecrire(chemin + "/declencheur", "x"));
    ::mkdir(tmp / "ailleurs", 0755);
    const TInstantane source = Instantane(src);
    bool deplace = false;
    TBilanCopie bilan;
    {
        const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &nom) {
            if (nom == "declencheur")
                deplace = ::rename(niveau20, tmp / "ailleurs/d20") == 0;
        });
        bilan = Copier(src, dest);
    }
    QVERIFY(deplace);
    QCOMPARE(Compteurs(bilan), Attendus(niveaux + 1, niveaux, octets));
    QCOMPARE(Instantane(dest), source);
}

void TestCopiePannes::arretImmediat_data()
{
    QTest::addColumn<bool>("dossierCree");
    QTest::newRow("dossier existant") << false;
    // There the file is written under its own name, which goes.
    QTest::newRow("dossier créé par la copie") << true;
}

// A copy stopped at once loses the file it was writing, and nothing else: a
// pupil's files named like temporaries stay, whatever their name.
void TestCopiePannes::arretImmediat()
{
    QFETCH(bool, dossierCree);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    QVERIFY(Ecrire(src + "/a", "à copier"));
    const QByteArray duProcessus = ".tramelo-" + QByteArray::number(::getpid()) + "-1.tmp";
    const QByteArray auHasard = ".tramelo-0123456789abcdef0123456789abcdef.tmp";
    const auto fichiersAElle = [&] {
        QVERIFY(Ecrire(dest + '/' + duProcessus, "à elle"));
        QVERIFY(Ecrire(dest + '/' + auHasard, "à elle aussi"));
    };
    if (dossierCree)
        PendantLaCopie(fichiersAElle);
    else
        fichiersAElle();

    RetirerTemporaireEnCours(); // no copy under way: nothing to remove
    int temporairesPendant = 0;
    TBilanCopie bilan;
    {
        const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &) {
            temporairesPendant = Noms(dest).size();
            RetirerTemporaireEnCours();
        });
        bilan = Copier(src, dest);
    }
    QCOMPARE(temporairesPendant, 3);
    QCOMPARE(bilan.FichiersNonCopies, 1);
    QList<QByteArray> restants = Noms(dest);
    std::sort(restants.begin(), restants.end());
    QCOMPARE(restants, (QList<QByteArray>{auHasard, duProcessus})); // in byte order
    QCOMPARE(Lire(dest + '/' + duProcessus), QByteArray("à elle"));
    QCOMPARE(Lire(dest + '/' + auHasard), QByteArray("à elle aussi"));
}

void TestCopiePannes::nomPrisDansUnDossierNeuf_data()
{
    QTest::addColumn<QString>("entree");
    QTest::addColumn<QList<qint64>>("attendus");
    QTest::addColumn<QByteArray>("contenu"); // what dest/f is at the end (Instantane)
    // A file is replaced as in any folder, its other names left as they were.
    QTest::newRow("fichier, autre nom de la victime") << "lien physique" << Attendus(1, 0, 7) << QByteArray("nouveau");
    QTest::newRow("lien symbolique vers la victime") << "lien symbolique" << Attendus(1, 0, 7) << QByteArray("nouveau");
    QTest::newRow("fichier en lecture seule") << "lecture seule" << Attendus(0, 0, 0, 7, 1, 0) << QByteArray("à elle");
    QTest::newRow("dossier") << "dossier" << Attendus(0, 0, 0, 7, 1, 0) << QByteArray("<dossier>");
}

// A name taken in a folder the copy made, after the folder was listed and before
// the file is copied: nothing is written into what stands there, and the copy
// goes the way it goes in any folder.
void TestCopiePannes::nomPrisDansUnDossierNeuf()
{
    QFETCH(QString, entree);
    QFETCH(QList<qint64>, attendus);
    QFETCH(QByteArray, contenu);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest", victime = tmp / "victime";
    QVERIFY(Ecrire(src + "/f", "nouveau"));
    QVERIFY(Ecrire(victime, "à elle"));
    bool fait = false;
    PendantLaCopie([&] {
        const QByteArray f = dest + "/f";
        if (entree == "lien physique")
            QCOMPARE(::link(victime, f), 0);
        else if (entree == "lien symbolique")
            QVERIFY(Lien(victime, f));
        else if (entree == "lecture seule")
            QVERIFY(Ecrire(f, "à elle", 0444));
        else
            QCOMPARE(::mkdir(f, 0755), 0);
        fait = true;
    });
    const TBilanCopie bilan = Copier(src, dest);
    QVERIFY(fait);
    QCOMPARE(Compteurs(bilan), attendus);
    QCOMPARE(LireA(AT_FDCWD, victime), QByteArray("à elle"));
    QCOMPARE(Instantane(dest), (TInstantane{{"f", contenu}}));
}

void TestCopiePannes::echecDansUnDossierNeuf_data()
{
    QTest::addColumn<QString>("echec");
    QTest::newRow("source tronquée") << "tronquée";
    QTest::newRow("source allongée") << "allongée";
    QTest::newRow("date de la source changée") << "date";
    QTest::newRow("écriture impossible") << "écriture";
}

// In folders the copy made, a file whose copy fails leaves nothing under its name.
void TestCopiePannes::echecDansUnDossierNeuf()
{
    QFETCH(QString, echec);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    const qint64 taille = 256 * 1024;
    QVERIFY(Ecrire(src + "/haut", QByteArray(taille, 'h')));
    QVERIFY(Ecrire(src + "/sous/bas", QByteArray(taille, 'b')));
    int changes = 0;
    const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &nom) {
        const QByteArray fichier = nom == "haut" ? src + "/haut" : src + "/sous/bas";
        ++changes;
        if (echec == "tronquée") {
            QCOMPARE(::truncate(fichier, 1000), 0);
        } else if (echec == "allongée") {
            const int fd = ::open(fichier, O_WRONLY | O_APPEND | O_CLOEXEC);
            QCOMPARE(::write(fd, "+", 1), ssize_t(1));
            ::close(fd);
        } else if (echec == "date") {
            QVERIFY(DonnerDate(QFile::decodeName(fichier), 1000000000, 0));
        }
    });
    struct rlimit avant;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &avant), 0);
    struct rlimit limite = avant;
    if (echec == "écriture")
        limite.rlim_cur = 64 * 1024;
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    const TBilanCopie bilan = Copier(src, dest);
    ::setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signalAvant);

    QCOMPARE(changes, echec == "écriture" ? 0 : 2);
    QCOMPARE(Compteurs(bilan), Attendus(0, 1, 0, 2 * taille, 2, 0));
    QCOMPARE(Instantane(dest), (TInstantane{{"sous", "<dossier>"}}));
}

void TestCopiePannes::nomsDifficiles_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::newRow("saut de ligne") << QByteArray("ligne1\nligne2");
    QTest::newRow("saut de ligne seul") << QByteArray("\n");
    QTest::newRow("retour chariot et tabulation") << QByteArray("a\r\tb");
    QTest::newRow("tiret en tête") << QByteArray("-rf");
    QTest::newRow("deux tirets en tête") << QByteArray("--help");
    QTest::newRow("tiret seul") << QByteArray("-");
    QTest::newRow("blancs autour") << QByteArray("  nom  ");
    QTest::newRow("jokers") << QByteArray("*?[a-z]");
    QTest::newRow("antislash et guillemets") << QByteArray("a\\b\"c'd");
    QTest::newRow("pourcent") << QByteArray("%USER_ID%");
    QTest::newRow("octet de suite isolé") << QByteArray("\x80\xbf");
    QTest::newRow("barre oblique en UTF-8 trop long") << QByteArray("\xc0\xaf");
    QTest::newRow("UTF-8 coupé") << QByteArray("caf\xc3");
    QTest::newRow("nom de 255 octets") << QByteArray(255, '\xe9');
    QTest::newRow("préfixe des temporaires") << QByteArray(".tramelo-1-1.tmp.x");
}

void TestCopiePannes::nomsDifficiles()
{
    QFETCH(QByteArray, nom);
    TDossierTest tmp;
    const QByteArray src = tmp / "src", dest = tmp / "dest";
    // The name as a file, and as a folder holding a file of the same name.
    QVERIFY(Ecrire(src + "/f/" + nom, "fichier " + nom));
    QVERIFY(Ecrire(src + "/d/" + nom + '/' + nom, "dedans " + nom));
    QVERIFY(Ecrire(tmp / "voisin/v", "voisin"));
    // An older copy at the destination is replaced.
    QVERIFY(Ecrire(dest + "/f/" + nom, "ancien"));
    const TInstantane avant = Instantane(tmp.Chemin);

    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(2, 3, 2 * nom.size() + 15));

    QCOMPARE(Hors(Instantane(tmp.Chemin), "dest"), Hors(avant, "dest"));
    QCOMPARE(Instantane(dest), Instantane(src));
}

void TestCopiePannes::arbreProfond_data()
{
    QTest::addColumn<bool>("auDelaDeLaLimite");
    QTest::newRow("200 niveaux") << false;
    QTest::newRow("200 niveaux au-delà de la longueur d'un chemin") << true;
}

void TestCopiePannes::arbreProfond()
{
    // A folder and a file "f" at each of 200 levels. With long names, the path of
    // one level is exactly the longest the system takes, and the levels below it
    // cannot even be reached by their paths: the copy goes from folder to folder
    // and copies them all the same.
    QFETCH(bool, auDelaDeLaLimite);
    TDossierTest tmp;
    const QByteArray src = tmp / "s", dest = tmp / "d";  // the same length on both sides
    constexpr int niveaux = 200;
    constexpr qsizetype longueurMax = PATH_MAX - 1;
    const qsizetype longueurNom = auDelaDeLaLimite ? 99 : 1;
    QList<QByteArray> noms;
    qsizetype longueur = src.size();
    int niveauIllisible = 0;  // the level whose path has the longest length
    for (int niveau = 1; niveau <= niveaux; ++niveau) {
        qsizetype n = longueurNom;
        if (auDelaDeLaLimite && !niveauIllisible && longueur + 1 + 2 * (longueurNom + 1) > longueurMax) {
            n = longueurMax - longueur - 1;  // this level ends right at the limit
            niveauIllisible = niveau;
        }
        noms << QByteArray(n, char('A' + niveau % 26));
        longueur += n + 1;
    }
    QCOMPARE(::mkdir(src, 0755), 0);
    int fd = ::open(src, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(EcrireA(fd, "f", "0"));
    for (int niveau = 1; niveau <= niveaux; ++niveau) {
        QCOMPARE(::mkdirat(fd, noms[niveau - 1], 0755), 0);
        const int sous = ::openat(fd, noms[niveau - 1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = sous;
        QVERIFY(fd >= 0);
        QVERIFY(EcrireA(fd, "f", QByteArray::number(niveau)));
    }
    ::close(fd);
    const TInstantane avant = Instantane(tmp.Chemin);

    const TBilanCopie bilan = Copier(src, dest);

    QCOMPARE(Hors(Instantane(tmp.Chemin), "d"), Hors(avant, "d"));
    const TInstantane copie = Instantane(dest);
    QCOMPARE(Temporaires(copie), QList<QByteArray>());
    QVERIFY(!auDelaDeLaLimite || niveauIllisible > 1);
    const qint64 octets = 1 + 9 + 2 * 90 + 3 * 101;  // "0", then the level numbers
    QCOMPARE(Compteurs(bilan), Attendus(niveaux + 1, niveaux, octets));
    QCOMPARE(copie, Instantane(src));
}

void TestCopiePannes::dossierDeCinquanteMilleEntrees()
{
    TDossierTest tmp;
    // On a file system in memory where one can be mounted: the disk of a busy
    // machine makes 100,000 file creations slow, and the point here is the number.
    TMontageTmpfs montage(tmp / "memoire", "size=64m");
    const QByteArray racine = montage.Monte ? tmp / "memoire" : tmp.Chemin;
    const QByteArray src = racine + "/src", dest = racine + "/dest";
    constexpr int entrees = 50000;
    QCOMPARE(::mkdir(src, 0755), 0);
    const int fd = ::open(src, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    TInstantane attendu;
    qint64 octets = 0;
    // Every hundredth entry is a folder holding one file; one file in a hundred
    // holds its name, the others are empty.
    for (int i = 0; i < entrees; ++i) {
        const QByteArray nom = "entree-" + QByteArray::number(i);
        if (i % 100 == 0) {
            QCOMPARE(::mkdirat(fd, nom, 0755), 0);
            QVERIFY(EcrireA(AT_FDCWD, src + '/' + nom + "/f", QByteArray()));
            attendu[nom] = "<dossier>";
            attendu[nom + "/f"] = QByteArray();
        } else {
            const QByteArray contenu = i % 100 == 1 ? nom : QByteArray();
            QVERIFY(EcrireA(fd, nom, contenu));
            attendu[nom] = contenu;
            octets += contenu.size();
        }
    }
    ::close(fd);
    QVERIFY(Ecrire(racine + "/voisin/v", "voisin"));

    QCOMPARE(Compteurs(Copier(src, dest)), Attendus(entrees, entrees / 100, octets));

    QCOMPARE(Instantane(dest), attendu);
    // Outside the destination (read in full by the other tests; here the source
    // alone is 50,000 entries): the same names at the top, the source and the
    // neighbour.
    QList<QByteArray> noms = Noms(racine);
    std::sort(noms.begin(), noms.end());
    QCOMPARE(noms, QList<QByteArray>({"dest", "src", "voisin"}));
    QCOMPARE(Noms(src).size(), entrees);
    QCOMPARE(Instantane(racine + "/voisin"), TInstantane({{"v", "voisin"}}));
}

void TestCopiePannes::sourceEnBoucle_data()
{
    QTest::addColumn<QByteArrayList>("liens");  // name, target, name, target...
    QTest::newRow("lien sur lui-même") << QByteArrayList{"src", "src"};
    QTest::newRow("deux liens en boucle") << QByteArrayList{"src", "autre", "autre", "src"};
    QTest::newRow("lien vers un lien sur lui-même") << QByteArrayList{"src", "autre", "autre", "autre"};
}

void TestCopiePannes::sourceEnBoucle()
{
    // The source folder of an item was replaced by a link loop: nothing to copy,
    // and the copy ends at once.
    QFETCH(QByteArrayList, liens);
    TDossierTest tmp;
    for (qsizetype i = 0; i + 1 < liens.size(); i += 2)
        QCOMPARE(::symlink(liens[i + 1], tmp / liens[i]), 0);
    QVERIFY(Ecrire(tmp / "voisin/v", "voisin"));
    const TInstantane avant = Instantane(tmp.Chemin);

    QCOMPARE(Compteurs(Copier(tmp / "src", tmp / "dest")), Attendus(0, 0, 0));

    QCOMPARE(Hors(Instantane(tmp.Chemin), "dest"), avant);
    QCOMPARE(Instantane(tmp / "dest"), TInstantane());
}

void TestCopiePannes::transfertSurDestinationPleine_data()
{
    QTest::addColumn<QByteArray>("options");  // of the Vemra storage's file system
    QTest::addColumn<bool>("plusDInodes");
    // 1 MiB holds the first two users' 400 KiB files, not the third one's.
    QTest::newRow("plus de place") << QByteArray("size=1m") << false;
    // Ten inodes: the top, COLLEGE, 6A, then a folder, its Documents and its file
    // for each of the first two users, and the third user's folder, whose Documents
    // cannot be made. (The mark a copy leaves on a folder it is filling takes a
    // little of that room on tmpfs: with nine, the second user's file would not fit.)
    QTest::newRow("plus d'inodes") << QByteArray("size=64m,nr_inodes=10") << true;
}

void TestCopiePannes::transfertSurDestinationPleine()
{
    // The users' data of a class, onto a Vemra storage that fills up during the
    // transfer: each user's report and the totals tell what was not copied, the
    // closing lines are written, and no file is left half-written.
    QFETCH(QByteArray, options);
    QFETCH(bool, plusDInodes);
    TDossierTest tmp;
    const QByteArray vemra = tmp / "vemra";
    const qint64 taille = 400 * 1024;
    for (const char *iaca : {"1001", "1002", "1003"})
        QVERIFY(Ecrire(tmp / "iaca/PERSO/E6A/" + iaca + "/travail.odt", QByteArray(taille, iaca[3])));
    TMontageTmpfs montage(vemra, options);
    if (!montage.Monte)
        QSKIP(montage.Erreur.constData());
    const TInstantane avant = Instantane(tmp.Chemin);
    const QString racine = QFile::decodeName(tmp.Chemin);
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = racine + "/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%";
    parametres.CheminDestUtilisateurs = racine + "/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
    TEcoleTest ecole;
    const PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    THoteTest fenetres;
    for (const char *eleve : {"u1", "u2", "u3"}) {
        ecole.Eleve(classe, eleve, "NOM", "Prenom");
        fenetres.IACA.insert(eleve, QStringLiteral("100") + eleve[1]);
    }

    ExecuterTransfert(fenetres, parametres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    QStringList attendu{Bloc()};
    for (const char *eleve : {"u1", "u2", "u3"}) {
        const QString source = racine + QStringLiteral("/iaca/PERSO/E6A/100%1/").arg(eleve[1]);
        const QString dest = racine + QStringLiteral("/vemra/COLLEGE/6A/%1/Documents/").arg(eleve);
        attendu << Element() << InfoUtilisateur("M.", "NOM", "Prenom", eleve, "6A");
        if (plusDInodes && QByteArray(eleve) == "u3") {
            attendu << DestinationIntrouvable(dest);
            continue;
        }
        attendu << CopieDe(source, dest);
        if (QByteArray(eleve) != "u3") {
            attendu << Rapport(dest, {0, 0, 1, 0, 400, 0});
            continue;
        }
        // A file the full disk refused is a failure of the item, not a rule of the copy.
        attendu << Rapport(dest, {0, 0, 0, 1, 0, 400})
                << QStringLiteral("[ERROR] 1 entrée(s) de M. NOM Prenom (u3) du groupe secondaire 6A n'ont pas pu être "
                                  "copiées : ") + MessageErreurSysteme(ENOSPC);
    }
    attendu << Bloc()
            << Rapport(QStringLiteral("Bilan global"), {0, 0, 2, plusDInodes ? 0 : 1, 800, plusDInodes ? 0 : 400})
            << Bloc() << Conclusion(QStringLiteral("Copie des données de 3 utilisateurs(s) terminée !"), 0, 1);
    QCOMPARE(fenetres.Lignes, attendu);

    // The IACA storage and everything else as they were; at the Vemra storage the
    // first two users' files whole, nothing of the third.
    QCOMPARE(Hors(Instantane(tmp.Chemin), "vemra"), Hors(avant, "vemra"));
    TInstantane copie = Instantane(vemra);
    QCOMPARE(Temporaires(copie), QList<QByteArray>());
    QCOMPARE(copie.take("COLLEGE/6A/u1/Documents/travail.odt"), QByteArray(taille, '1'));
    QCOMPARE(copie.take("COLLEGE/6A/u2/Documents/travail.odt"), QByteArray(taille, '2'));
    copie.removeIf([](const auto &it) { return it.value() == "<dossier>"; });
    QCOMPARE(copie, TInstantane());
}

QTEST_MAIN(TestCopiePannes)

#else

class TestCopiePannes : public QObject
{
    Q_OBJECT
private slots:
    void pannes() { QSKIP("The faults are made here with Linux calls (mounts, byte names, links)"); }
};

QTEST_MAIN(TestCopiePannes)

#endif

#include "test_copie_pannes.moc"
