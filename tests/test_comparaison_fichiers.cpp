// A copy run again over a destination that already holds files: the comparison of
// a source file with the file at its destination, the two options that leave such
// files alone, their counters and their report lines.

#include "support/Fichiers.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"
#include "transfer/ComparaisonFichiers.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/VerificationArborescence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace Support;

// A time as whole seconds and nanoseconds.
struct TTemps
{
    qint64 Secondes;
    long Nanos;
};

// Builds the entry a listing would give for a file of the given kind, size and last write time, so
// the comparison functions can be driven without touching the disk. On Windows the time becomes a
// count of 100 ns units, so anything below 100 ns is dropped: 150 ns gives one unit. Elsewhere the
// seconds and nanoseconds are stored as they are.
TInfosEntree Infos(qint64 taille, TTemps temps, TGenreEntree genre = TGenreEntree::Fichier)
{
    TInfosEntree infos;
    infos.Genre = genre;
    infos.Taille = taille;
#ifdef Q_OS_WIN
    // FILETIME: 100 ns units from 1601.
    infos.DerniereEcriture = static_cast<quint64>((temps.Secondes + Q_INT64_C(11644473600)) * 10000000 + temps.Nanos / 100);
#else
    // No normalisation happens here, so callers keep Nanos between 0 and 999 999 999 themselves,
    // as every row of this file does.
    infos.Modification.tv_sec = static_cast<time_t>(temps.Secondes);
    infos.Modification.tv_nsec = temps.Nanos;
#endif
    return infos;
}

#ifdef Q_OS_UNIX
// Sets the modification time of a real file. A failure marks the running test as failed with the
// path as its message, but QVERIFY2 only returns from this helper, so the caller goes on.
void DonnerDate(const QString &chemin, TTemps temps)
{
    QVERIFY2(Support::DonnerDate(chemin, temps.Secondes, temps.Nanos), qPrintable(chemin));
}

// The struct starts zeroed and the return value of stat is not checked, so callers only pass paths
// the test has just created or copied.
struct stat Etat(const QString &chemin)
{
    struct stat etat {};
    ::stat(QFile::encodeName(chemin).constData(), &etat);
    return etat;
}

// The time a file system that keeps units of unite nanoseconds keeps for temps,
// cut or rounded up.
TTemps Garde(TTemps temps, qint64 unite, bool arrondiAuDessus)
{
    // Works in whole nanoseconds so that one modulo gives both the cut and the rounding. Example
    // with a unit of one second: {100, 700000000} gives 100 700 000 000 ns, cut to 100 000 000
    // 000, and rounded up to 101 000 000 000, which is {101, 0}.
    const qint64 nanos = temps.Secondes * 1000000000 + temps.Nanos;
    // Rounding up only happens when the cut actually dropped something; {100, 0} stays {100, 0}
    // for every unit that divides it.
    qint64 garde = nanos - nanos % unite;
    if (arrondiAuDessus && garde != nanos)
        garde += unite;
    // Splits the kept time back into seconds and nanoseconds, the form DonnerDate expects.
    return {garde / 1000000000, long(garde % 1000000000)};
}

#endif

// What became of the file at the destination.
enum class TSort { Copie, DejaAJour, Conserve };

// The time of the source file: 2020-01-01 10:00:00.7 UTC.
constexpr TTemps Date{1577872800, 700000000};

} // namespace

// Registration lets TSort and TDecisionFichier be QTest column types and QFETCH targets; mode_t
// needs the same for the read-only rows.
Q_DECLARE_METATYPE(TSort)
Q_DECLARE_METATYPE(TDecisionFichier)
#ifdef Q_OS_UNIX
Q_DECLARE_METATYPE(mode_t)
#endif

class TestComparaisonFichiers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order they are declared, and each _data slot fills the rows
    // of the test that has the same name.
    void comparaison_data();
    void comparaison();
    void decision_data();
    void decision();
    void recopie_data();
    void recopie();
    void nomsMultiples();
    void resolutionDestination_data();
    void resolutionDestination();
    void droitsRafraichis();
    void lectureSeule_data();
    void lectureSeule();
    void rapport_data();
    void rapport();
};

// Each row gives a size and a time for both the source and the destination, then the two answers
// expected: up to date, and destination newer. The rows show that a destination time counts as the
// source's own when it equals the source's time, or that time cut or rounded up to the second or
// to the microsecond. With a source at 100.7 s, for example, 100 s and 101 s both match, while 102
// s is simply newer.
void TestComparaisonFichiers::comparaison_data()
{
    QTest::addColumn<qint64>("tailleSource");
    QTest::addColumn<qint64>("secSource");
    QTest::addColumn<int>("nsSource");
    QTest::addColumn<qint64>("tailleDest");
    QTest::addColumn<qint64>("secDest");
    QTest::addColumn<int>("nsDest");
    QTest::addColumn<bool>("aJour");
    QTest::addColumn<bool>("plusRecente");

    // Equal sizes and times to the nanosecond are up to date, and equal is not newer.
    QTest::newRow("same size, same time to the nanosecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456789 << true << false;
    QTest::newRow("other size") << 10LL << 100LL << 123456789 << 11LL << 100LL << 123456789 << false << false;
    // 100.123456790 s is neither the source's time nor a cut or rounding of it, so one nanosecond
    // later already counts as newer.
    QTest::newRow("destination a nanosecond later") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456790 << false << true;
    // One nanosecond earlier is neither up to date nor newer, so the caller's only choice is to
    // copy.
    QTest::newRow("destination a nanosecond earlier") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456788 << false << false;
    QTest::newRow("destination cut to the second") << 10LL << 100LL << 700000000 << 10LL << 100LL << 0 << true << false;
    QTest::newRow("destination rounded up to the second") << 10LL << 100LL << 700000000 << 10LL << 101LL << 0 << true << false;
    QTest::newRow("destination rounded down to the second") << 10LL << 100LL << 300000000 << 10LL << 100LL << 0 << true << false;
    QTest::newRow("destination cut to the microsecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456000 << true << false;
    QTest::newRow("destination rounded up to the microsecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123457000 << true << false;
    // The source is already on a whole second, so cutting or rounding it gives 100 s either way;
    // 101 s is therefore a real change, not a coarser clock.
    QTest::newRow("whole seconds, destination a second later") << 10LL << 100LL << 0 << 10LL << 101LL << 0 << false << true;
    // A source at 100.7 s rounds up to at most 101 s, so 102 s lies beyond any rounding and counts
    // as newer.
    QTest::newRow("destination in whole seconds, more than a second later") << 10LL << 100LL << 700000000 << 10LL << 102LL << 0 << false << true;
    QTest::newRow("destination in whole seconds, more than a second earlier") << 10LL << 101LL << 700000000 << 10LL << 100LL << 0 << false << false;
    QTest::newRow("destination a minute later") << 10LL << 100LL << 500000000 << 10LL << 160LL << 500000000 << false << true;
    // Each time alone is 6×10^18 ns, which fits in a qint64; their difference, 1.2×10^19 ns, would
    // not, so this row makes sure the comparison stays correct for times that far apart.
    QTest::newRow("centuries apart") << 10LL << -6000000000LL << 1 << 10LL << 6000000000LL << 1 << false << true;
}

// Runs both comparisons on the row's pair, then runs them again with the same size and time but a
// destination entry that is not a file.
void TestComparaisonFichiers::comparaison()
{
    QFETCH(qint64, tailleSource);
    QFETCH(qint64, secSource);
    QFETCH(int, nsSource);
    QFETCH(qint64, tailleDest);
    QFETCH(qint64, secDest);
    QFETCH(int, nsDest);
    QFETCH(bool, aJour);
    QFETCH(bool, plusRecente);
    const TInfosEntree source = Infos(tailleSource, {secSource, nsSource});
    const TInfosEntree destination = Infos(tailleDest, {secDest, nsDest});
    QCOMPARE(FichierDejaAJour(source, destination), aJour);
    QCOMPARE(DestinationPlusRecente(source, destination), plusRecente);
    // Nothing there but a folder, a link or a pipe is ever up to date or newer.
    for (TGenreEntree genre : {TGenreEntree::Dossier, TGenreEntree::Lien, TGenreEntree::Special}) {
        // Only the kind changes here, so a failure can come from nothing but the kind of the
        // destination entry.
        const TInfosEntree autre = Infos(tailleDest, {secDest, nsDest}, genre);
        QVERIFY(!FichierDejaAJour(source, autre));
        QVERIFY(!DestinationPlusRecente(source, autre));
    }
}

// Each row turns the two options on or off, moves the destination's time by a number of seconds,
// and says whether a destination exists and whether it is the source itself. Together the rows
// show that the options act separately: identical only skips a file whose times match, newer only
// keeps a file whose destination is later, and a missing destination or the source itself is
// always copied.
void TestComparaisonFichiers::decision_data()
{
    QTest::addColumn<bool>("identiques");
    QTest::addColumn<bool>("plusRecents");
    QTest::addColumn<int>("decalageDest");  // seconds between the destination's time and the source's
    QTest::addColumn<bool>("presente");
    QTest::addColumn<bool>("memeFichier");
    QTest::addColumn<TDecisionFichier>("attendue");

    QTest::newRow("no option, identical") << false << false << 0 << true << false << TDecisionFichier::Copier;
    QTest::newRow("no option, newer") << false << false << 60 << true << false << TDecisionFichier::Copier;
    QTest::newRow("identical") << true << false << 0 << true << false << TDecisionFichier::DejaAJour;
    QTest::newRow("identical option, newer destination") << true << false << 60 << true << false << TDecisionFichier::Copier;
    QTest::newRow("newer destination") << false << true << 60 << true << false << TDecisionFichier::PlusRecentConserve;
    QTest::newRow("newer option, older destination") << false << true << -60 << true << false << TDecisionFichier::Copier;
    // The newer option alone does not skip a file that is merely identical; only the identical
    // option does that.
    QTest::newRow("newer option, identical") << false << true << 0 << true << false << TDecisionFichier::Copier;
    QTest::newRow("both, identical") << true << true << 0 << true << false << TDecisionFichier::DejaAJour;
    QTest::newRow("both, newer") << true << true << 60 << true << false << TDecisionFichier::PlusRecentConserve;
    // Neither option has anything to compare with when the destination is absent.
    QTest::newRow("both, nothing there") << true << true << 0 << false << false << TDecisionFichier::Copier;
    QTest::newRow("both, the source itself") << true << true << 0 << true << true << TDecisionFichier::Copier;
}

// Source and destination share size and nanoseconds, so decalageDest is the only thing that
// differs in time. The destination is passed as a null pointer when it is absent.
void TestComparaisonFichiers::decision()
{
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(int, decalageDest);
    QFETCH(bool, presente);
    QFETCH(bool, memeFichier);
    QFETCH(TDecisionFichier, attendue);
    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    options.FichiersPlusRecents = plusRecents;
    TInfosEntree source = Infos(10, Date);
    // An equal pair of values in Identite stands for one and the same file, as the row that copies
    // the source onto itself shows; a different second value marks a separate file.
    source.Identite = {1, 100};
    TInfosEntree destination = Infos(10, {Date.Secondes + decalageDest, Date.Nanos});
    destination.Identite = memeFichier ? source.Identite : TIdentite{1, 200};
    QCOMPARE(DecisionFichier(source, presente ? &destination : nullptr, options), attendue);
}

// Every change is tried under the four option sets, which gives 7 × 4 = 28 rows.
void TestComparaisonFichiers::recopie_data()
{
    QTest::addColumn<QString>("changement");
    QTest::addColumn<bool>("identiques");
    QTest::addColumn<bool>("plusRecents");
    QTest::addColumn<TSort>("sort");

    // What happens between the two copies, and what the second copy does with the
    // file under each choice of options: none, identical files, newer files, both.
    const struct
    {
        // The same text serves as the row name and as the key that recopie compares against, so
        // the two must match exactly.
        const char *changement;
        // One outcome for each option set, in the order of noms.
        TSort sorts[4];
    } cas[] = {
        {"nothing", {TSort::Copie, TSort::DejaAJour, TSort::Copie, TSort::DejaAJour}},
        {"source modified later", {TSort::Copie, TSort::Copie, TSort::Copie, TSort::Copie}},
        {"destination of another size, same time", {TSort::Copie, TSort::Copie, TSort::Copie, TSort::Copie}},
        {"destination modified later", {TSort::Copie, TSort::Copie, TSort::Conserve, TSort::Conserve}},
        {"destination older", {TSort::Copie, TSort::Copie, TSort::Copie, TSort::Copie}},
        {"destination time cut to the second", {TSort::Copie, TSort::DejaAJour, TSort::Copie, TSort::DejaAJour}},
        {"destination time rounded up to the second", {TSort::Copie, TSort::DejaAJour, TSort::Copie, TSort::DejaAJour}},
    };
    // Index i carries the options as bits: bit 0 is identical files and bit 1 is newer files, so i
    // = 3 turns both on.
    const char *noms[4] = {"no option", "identical files", "newer files", "both options"};
    // Row names come out as, for example, "destination older, both options".
    for (const auto &c : cas)
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s, %s", c.changement, noms[i])
                << QString::fromLatin1(c.changement) << bool(i & 1) << bool(i & 2) << c.sorts[i];
}

// A file copied, changed as the row says, then copied again with the row's options:
// a file left alone is neither read nor written (same inode, same change time,
// same content); a file copied again holds the source's content and time.
void TestComparaisonFichiers::recopie()
{
#ifndef Q_OS_UNIX
    // The check relies on inode numbers and change times, which only POSIX stat gives.
    QSKIP("inodes and change times are those of POSIX systems");
#else
    QFETCH(QString, changement);
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(TSort, sort);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    // The file sits in a subfolder, so the second copy also goes through one folder;
    // DossiersCopies counts it below.
    const QString fichierSource = src + "/sous/f.txt", fichierDest = dest + "/sous/f.txt";
    QVERIFY(Ecrire(fichierSource, "contenu"));
    // A fixed source time lets each row place the destination's time exactly against it.
    DonnerDate(fichierSource, Date);
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    // The first pass runs with default options, so it always copies; every case then starts from a
    // real copy.
    QCOMPARE(premier.FichiersCopies, 1);

    // Each branch changes only what its row name says. The two time-only branches leave the
    // content identical, so the result depends only on how the destination's time is compared.
    if (changement == "source modified later") {
        QVERIFY(Ecrire(fichierSource, "CONTENU"));
        DonnerDate(fichierSource, {Date.Secondes + 60, Date.Nanos});
    } else if (changement == "destination of another size, same time") {
        QVERIFY(Ecrire(fichierDest, "contenu plus long"));
        DonnerDate(fichierDest, Date);
    } else if (changement == "destination modified later") {
        QVERIFY(Ecrire(fichierDest, "CONTENU"));
        DonnerDate(fichierDest, {Date.Secondes + 60, Date.Nanos});
    } else if (changement == "destination older") {
        QVERIFY(Ecrire(fichierDest, "CONTENU"));
        DonnerDate(fichierDest, {Date.Secondes - 60, Date.Nanos});
    } else if (changement == "destination time cut to the second") {
        DonnerDate(fichierDest, {Date.Secondes, 0});
    } else if (changement == "destination time rounded up to the second") {
        DonnerDate(fichierDest, {Date.Secondes + 1, 0});
    }
    // Those two stand for a destination that keeps whole seconds.
    const TRemplacement<std::function<long long(const TDossierNatif &)>> secondes(
        ResolutionDatesImposee,
        changement.contains("to the second")
            ? std::function<long long(const TDossierNatif &)>([](const TDossierNatif &) { return 1000000000LL; })
            : nullptr);
    // The content and stat taken before the second pass are what prove, afterwards, that a file
    // was left alone.
    const QByteArray contenuAvant = Lire(fichierDest);
    const struct stat avant = Etat(fichierDest);
    // A change time of the destination that its own copy would move.
    QTest::qWait(20);

    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    options.FichiersPlusRecents = plusRecents;
    TBilanCopie bilan;
    // The second pass uses the row's options; the first and second arguments are the same folders
    // as in the first pass.
    CopierArborescence(src, dest, bilan, nullptr, options);

    const struct stat apres = Etat(fichierDest);
    // A replaced file has a new inode, and writing or rewriting a file in place moves its change
    // time; matching both to the nanosecond means the file was not written.
    const bool laisse = apres.st_ino == avant.st_ino && apres.st_ctim.tv_sec == avant.st_ctim.tv_sec
                        && apres.st_ctim.tv_nsec == avant.st_ctim.tv_nsec;
    // Exactly one of the three counters below is 1 for each row, and nothing is ever counted as
    // not copied.
    QCOMPARE(bilan.DossiersCopies, 1);
    QCOMPARE(bilan.FichiersNonCopies, 0);
    QCOMPARE(bilan.FichiersCopies, sort == TSort::Copie ? 1 : 0);
    // Both "contenu" and "CONTENU" are 7 bytes, so a copied row counts 7 bytes, the source's size
    // at the time of the second pass.
    QCOMPARE(bilan.OctetsCopies, sort == TSort::Copie ? qint64(Lire(fichierSource).size()) : qint64(0));
    QCOMPARE(bilan.FichiersDejaAJour, sort == TSort::DejaAJour ? 1 : 0);
    QCOMPARE(bilan.FichiersPlusRecentsConserves, sort == TSort::Conserve ? 1 : 0);
    // A file copied again must carry the source's modification time to the nanosecond; otherwise
    // the next pass with the identical option would copy it yet again.
    if (sort == TSort::Copie) {
        QVERIFY(!laisse);
        QCOMPARE(Lire(fichierDest), Lire(fichierSource));
        const struct stat source = Etat(fichierSource);
        QCOMPARE(apres.st_mtim.tv_sec, source.st_mtim.tv_sec);
        QCOMPARE(apres.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
    } else {
        QVERIFY(laisse);
        QCOMPARE(Lire(fichierDest), contenuAvant);
    }
#endif
}

// A file with two names, copied as one file with two names: copied again with
// the identical-files option, both names are up to date and stay one file.
void TestComparaisonFichiers::nomsMultiples()
{
#ifndef Q_OS_UNIX
    QSKIP("inodes are those of POSIX systems");
#else
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/a", "commun"));
    // A second name for the same inode.
    QVERIFY(::link(QFile::encodeName(src + "/a").constData(), QFile::encodeName(src + "/b").constData()) == 0);
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    // Each name counts as one copied file, even though the destination ends up with only one
    // inode.
    QCOMPARE(premier.FichiersCopies, 2);
    // The copy rebuilt the shared link rather than making two separate files.
    QCOMPARE(Etat(dest + "/a").st_ino, Etat(dest + "/b").st_ino);
    const ino_t inode = Etat(dest + "/a").st_ino;

    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, nullptr, options);
    // Both names are up to date, and the inode checks that follow show that neither name was
    // replaced.
    QCOMPARE(bilan.FichiersDejaAJour, 2);
    QCOMPARE(bilan.FichiersCopies, 0);
    QCOMPARE(Etat(dest + "/a").st_ino, inode);
    QCOMPARE(Etat(dest + "/b").st_ino, inode);
#endif
}

// An empty systeme means the seam stands for a unit in nanoseconds. A non-empty one names an image
// to mount; its unit is 0, so the seam stays empty and the copy has to find the unit itself.
void TestComparaisonFichiers::resolutionDestination_data()
{
    QTest::addColumn<QString>("systeme"); // an image mounted, or empty
    QTest::addColumn<qint64>("unite");    // the unit the seam stands for, in ns
    QTest::addColumn<bool>("arrondiAuDessus");
    QTest::newRow("100 ns (NTFS, SMB), cut") << QString() << qint64(100) << false;
    QTest::newRow("1 s, cut") << QString() << qint64(1000000000) << false;
    QTest::newRow("1 s, rounded up") << QString() << qint64(1000000000) << true;
    QTest::newRow("2 s (FAT), cut") << QString() << qint64(2000000000) << false;
    QTest::newRow("2 s (FAT), rounded up") << QString() << qint64(2000000000) << true;
    QTest::newRow("NTFS image (ntfs-3g)") << QString("ntfs") << qint64(0) << false;
    QTest::newRow("exFAT image (exfat-fuse)") << QString("exfat") << qint64(0) << false;
}

// A tree copied to a destination whose times are coarser than the source's, then
// copied again with the identical-files option: nothing is copied again. A source
// file changed a few seconds later with the same size is copied again. The seam
// stands for the destination's unit where the time it keeps is set by the test;
// an image is a real file system of that kind, whose unit the copy learns itself.
void TestComparaisonFichiers::resolutionDestination()
{
#ifndef Q_OS_UNIX
    QSKIP("file systems are mounted on POSIX systems only");
#else
    QFETCH(QString, systeme);
    QFETCH(qint64, unite);
    QFETCH(bool, arrondiAuDessus);
    QTemporaryDir tmp;
    // montage is declared after tmp, so it is destroyed before the temporary folder is removed.
    std::unique_ptr<TMontageFuse> montage;
    QString dest = tmp.path() + "/dest";
    if (!systeme.isEmpty()) {
        montage = std::make_unique<TMontageFuse>(systeme, tmp.path());
        // The test is skipped, not failed, when the image cannot be mounted.
        if (!montage->Monte())
            QSKIP("this machine cannot mount the image");
        dest = montage->Point() + "/dest";
    }
    const QString src = tmp.path() + "/src";
    // Times with a digit in every place, one on an odd second.
    const QStringList noms{"a.txt", "sous/b.txt", "sous/c.txt"};
    // Files of 100, 101 and 102 bytes at Date + i seconds and 123 456 789 + 111·i ns, so b.txt
    // lands on 123 456 900 ns of an odd second. Date.Secondes is even, so with a 2 s unit b.txt
    // becomes {Date.Secondes, 0} when cut and {Date.Secondes + 2, 0} when rounded up.
    for (int i = 0; i < noms.size(); ++i) {
        QVERIFY(Ecrire(src + "/" + noms[i], QByteArray(100 + i, 'x')));
        DonnerDate(src + "/" + noms[i], {Date.Secondes + i, 123456789 + i * 111});
    }
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    // The first pass runs without options, so all three files are copied whatever unit the seam
    // will claim later.
    QCOMPARE(premier.FichiersCopies, qint64(noms.size()));
    // Set only after the first pass; the copy then believes the destination keeps times in units
    // of unite nanoseconds.
    const TRemplacement<std::function<long long(const TDossierNatif &)>> resolution(
        ResolutionDatesImposee,
        unite ? std::function<long long(const TDossierNatif &)>([unite](const TDossierNatif &) { return unite; })
              : nullptr);
    // Rewrites each destination time to what a file system with that unit would have kept, so the
    // second pass sees coarse times with equal sizes.
    if (unite)
        for (int i = 0; i < noms.size(); ++i)
            DonnerDate(dest + "/" + noms[i], Garde({Date.Secondes + i, 123456789 + i * 111}, unite, arrondiAuDessus));

    TOptionsCopie options;
    // Both options are on, so a rounded-up time that lies later than the source's must still count
    // as up to date and not as newer.
    options.FichiersIdentiques = options.FichiersPlusRecents = true;
    TBilanCopie second;
    CopierArborescence(src, dest, second, nullptr, options);
    QCOMPARE(second.FichiersCopies, 0);
    QCOMPARE(second.FichiersDejaAJour, qint64(noms.size()));
    QCOMPARE(second.FichiersPlusRecentsConserves, 0);

    // 101 bytes, the same size b.txt already had, so only its time can show the change.
    QVERIFY(Ecrire(src + "/sous/b.txt", QByteArray(101, 'y')));
    // The new time is 4 s after b.txt's old one, {Date.Secondes + 5, …}, which is beyond even the
    // 2 s rounded-up time {Date.Secondes + 2, 0}, so no unit can hide it.
    DonnerDate(src + "/sous/b.txt", {Date.Secondes + 1 + 4, 123456789 + 111});
    TBilanCopie troisieme;
    CopierArborescence(src, dest, troisieme, nullptr, options);
    QCOMPARE(troisieme.FichiersCopies, 1);
    // The two files that did not change stay up to date under the same seam.
    QCOMPARE(troisieme.FichiersDejaAJour, qint64(noms.size() - 1));
    QCOMPARE(Lire(dest + "/sous/b.txt"), QByteArray(101, 'y'));
#endif
}

// A file left alone as identical takes its source's new permissions, never the
// set-user-ID bit, without its content being written again.
void TestComparaisonFichiers::droitsRafraichis()
{
#ifndef Q_OS_UNIX
    QSKIP("permission bits are those of POSIX systems");
#else
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    QVERIFY(Ecrire(src + "/f.sh", "echo"));
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    // The first copy gives the file 0644 before the source's mode is changed.
    QCOMPARE(Etat(dest + "/f.sh").st_mode & 07777, mode_t(0644));
    const struct stat avant = Etat(dest + "/f.sh");
    // 04750 is set-user-ID plus rwxr-x---; the copy should take the 0750 part and leave the
    // set-user-ID bit out.
    QVERIFY(::chmod(QFile::encodeName(src + "/f.sh").constData(), 04750) == 0);

    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, nullptr, options);
    QCOMPARE(bilan.FichiersDejaAJour, 1);
    QCOMPARE(bilan.FichiersCopies, 0);
    const struct stat apres = Etat(dest + "/f.sh");
    QCOMPARE(apres.st_mode & 07777, mode_t(0750));
    // The same inode and the same modification nanoseconds show that the content was not written
    // again; only the mode changed.
    QCOMPARE(apres.st_ino, avant.st_ino);
    QCOMPARE(apres.st_mtim.tv_nsec, avant.st_mtim.tv_nsec);
    QCOMPARE(Lire(dest + "/f.sh"), QByteArray("echo"));
#endif
}

// modeDestination is given to the destination file after the first copy. Only the row where the
// source is writable while the destination is read-only is kept rather than replaced.
void TestComparaisonFichiers::lectureSeule_data()
{
    QTest::addColumn<mode_t>("modeSource");
    QTest::addColumn<mode_t>("modeDestination"); // given to the copy after the first pass
    QTest::addColumn<bool>("remplace");
    QTest::newRow("both read-only, source changed: replaced, read-only") << mode_t(0444) << mode_t(0444) << true;
    QTest::newRow("made read-only at the destination alone: kept") << mode_t(0644) << mode_t(0444) << false;
    QTest::newRow("both writable: replaced") << mode_t(0644) << mode_t(0644) << true;
}

// A later pass over a read-only destination file whose source changed: replaced
// when the source is read-only too (an earlier copy), and left read-only; kept and
// counted as not copied when it was made read-only at the destination alone. The
// check foresees the same.
void TestComparaisonFichiers::lectureSeule()
{
#ifndef Q_OS_UNIX
    QSKIP("permission bits are those of POSIX systems");
#else
    QFETCH(mode_t, modeSource);
    QFETCH(mode_t, modeDestination);
    QFETCH(bool, remplace);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    const QByteArray fichierSource = QFile::encodeName(src + "/f.txt");
    // The first copy carries modeSource, so in the first row the destination starts out read-only
    // as a plain copy.
    QVERIFY(Ecrire(fichierSource, "ancien", modeSource));
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    QCOMPARE(premier.FichiersCopies, 1);
    QVERIFY(::chmod(QFile::encodeName(dest + "/f.txt").constData(), modeDestination) == 0);
    // The source is made writable long enough to change its content, then given modeSource back.
    QVERIFY(::chmod(fichierSource.constData(), 0644) == 0);
    // "nouveau" is one byte longer than "ancien", so the identical-files option cannot treat the
    // file as up to date.
    QVERIFY(Ecrire(fichierSource, "nouveau", 0644));
    QVERIFY(::chmod(fichierSource.constData(), modeSource) == 0);
    // The source becomes 60 s later than the destination, so it is also not a case of a newer
    // destination being kept.
    DonnerDate(src + "/f.txt", {Date.Secondes + 60, Date.Nanos});

    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanVerification prevu;
    // The check runs before the copy, over the same state, so its prediction can be compared with
    // the counters of the copy.
    VerifierArborescence(src, dest, options, prevu);
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, nullptr, options);
    QCOMPARE(bilan.FichiersCopies, remplace ? 1 : 0);
    QCOMPARE(bilan.FichiersNonCopies, remplace ? 0 : 1);
    QCOMPARE(prevu.Copie.FichiersCopies, bilan.FichiersCopies);
    QCOMPARE(prevu.Copie.FichiersNonCopies, bilan.FichiersNonCopies);
    QCOMPARE(Lire(dest + "/f.txt"), remplace ? QByteArray("nouveau") : QByteArray("ancien"));
    // A replaced file takes the source's mode, which stays read-only in the first row; a kept file
    // keeps the mode it was given at the destination.
    QCOMPARE(Etat(dest + "/f.txt").st_mode & 0777, remplace ? modeSource : modeDestination);
    // Neither outcome leaves a temporary file behind in the destination.
    QVERIFY(Temporaires(dest).isEmpty());
#endif
}

// 5 000 000 000 is more than 2^32 = 4 294 967 296, so the up-to-date count and its line must hold
// more than a 32-bit integer can.
void TestComparaisonFichiers::rapport_data()
{
    QTest::addColumn<bool>("identiques");
    QTest::addColumn<bool>("plusRecents");
    QTest::addColumn<QStringList>("enPlus");
    const QString debut = "[STORAGE_COPY] Bilan global || ";
    QTest::newRow("no option") << false << false << QStringList();
    QTest::newRow("identical files") << true << false << QStringList{debut + "Nombre de fichiers déjà à jour : 5000000000"};
    QTest::newRow("newer files") << false << true
                                 << QStringList{debut + "Nombre de fichiers plus récents conservés : 7"};
    QTest::newRow("both") << true << true
                          << QStringList{debut + "Nombre de fichiers déjà à jour : 5000000000",
                                         debut + "Nombre de fichiers plus récents conservés : 7"};
}

// Six lines as ever, then one line for each option that is on.
void TestComparaisonFichiers::rapport()
{
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(QStringList, enPlus);
    TBilanCopie bilan;
    bilan.DossiersCopies = 1;
    bilan.DossiersNonCopies = 2;
    bilan.FichiersCopies = 3;
    bilan.FichiersNonCopies = 4;
    // 5 × 1024 bytes must be reported as "5 Ko", and 6 × 1024 bytes as "6 Ko".
    bilan.OctetsCopies = 5 * 1024;
    bilan.OctetsNonCopies = 6 * 1024;
    bilan.FichiersDejaAJour = 5000000000;
    bilan.FichiersPlusRecentsConserves = 7;
    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    options.FichiersPlusRecents = plusRecents;
    TJournalTest journal;
    // The prefix of every line joins a tag, the title passed here, and " || ".
    AjouterBilanCopie("Bilan global", &journal, bilan, options);
    const QString debut = "[STORAGE_COPY] Bilan global || ";
    const QStringList six = {debut + "Nombre de dossiers copiés : 1",     debut + "Nombre de dossiers non copiés : 2",
                             debut + "Nombre de fichiers copiés : 3",     debut + "Nombre de fichiers non copiés : 4",
                             debut + "Taille totale copiée : 5 Ko",       debut + "Taille totale non copiée : 6 Ko"};
    // The extra lines come after the six usual ones, with the up-to-date line before the
    // kept-newer line when both options are on.
    QCOMPARE(journal.Lignes, six + enPlus);
    // The call without options is the default report.
    TJournalTest parDefaut;
    // Without options no extra line appears, even though both extra counters are not zero.
    AjouterBilanCopie("Bilan global", &parDefaut, bilan);
    QCOMPARE(parDefaut.Lignes, six);
}

QTEST_MAIN(TestComparaisonFichiers)
#include "test_comparaison_fichiers.moc"
