// A copy run again over a destination that already holds files: the comparison of
// a source file with the file at its destination, the two options that leave such
// files alone, their counters and their report lines.

#include "transfer/ComparaisonFichiers.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"
#include "support/Fichiers.h"
#include "support/Journaux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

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

TInfosEntree Infos(qint64 taille, TTemps temps, TGenreEntree genre = TGenreEntree::Fichier)
{
    TInfosEntree infos;
    infos.Genre = genre;
    infos.Taille = taille;
#ifdef Q_OS_WIN
    // FILETIME: 100 ns units from 1601.
    infos.DerniereEcriture = static_cast<quint64>((temps.Secondes + Q_INT64_C(11644473600)) * 10000000 + temps.Nanos / 100);
#else
    infos.Modification.tv_sec = static_cast<time_t>(temps.Secondes);
    infos.Modification.tv_nsec = temps.Nanos;
#endif
    return infos;
}

#ifdef Q_OS_UNIX
void DonnerDate(const QString &chemin, TTemps temps)
{
    QVERIFY2(Support::DonnerDate(chemin, temps.Secondes, temps.Nanos), qPrintable(chemin));
}

struct stat Etat(const QString &chemin)
{
    struct stat etat {};
    ::stat(QFile::encodeName(chemin).constData(), &etat);
    return etat;
}

#endif

// What became of the file at the destination.
enum class TSort { Copie, DejaAJour, Conserve };

// The time of the source file: 2020-01-01 10:00:00.7 UTC.
constexpr TTemps Date{1577872800, 700000000};

} // namespace

Q_DECLARE_METATYPE(TSort)
Q_DECLARE_METATYPE(TDecisionFichier)

class TestComparaisonFichiers : public QObject
{
    Q_OBJECT
private slots:
    void comparaison_data();
    void comparaison();
    void decision_data();
    void decision();
    void recopie_data();
    void recopie();
    void nomsMultiples();
    void rapport_data();
    void rapport();
};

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

    QTest::newRow("same size, same time to the nanosecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456789 << true << false;
    QTest::newRow("other size") << 10LL << 100LL << 123456789 << 11LL << 100LL << 123456789 << false << false;
    QTest::newRow("destination a nanosecond later") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456790 << false << true;
    QTest::newRow("destination a nanosecond earlier") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456788 << false << false;
    QTest::newRow("destination cut to the second") << 10LL << 100LL << 700000000 << 10LL << 100LL << 0 << true << false;
    QTest::newRow("destination rounded up to the second") << 10LL << 100LL << 700000000 << 10LL << 101LL << 0 << true << false;
    QTest::newRow("destination rounded down to the second") << 10LL << 100LL << 300000000 << 10LL << 100LL << 0 << true << false;
    QTest::newRow("destination cut to the microsecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123456000 << true << false;
    QTest::newRow("destination rounded up to the microsecond") << 10LL << 100LL << 123456789 << 10LL << 100LL << 123457000 << true << false;
    QTest::newRow("whole seconds, destination a second later") << 10LL << 100LL << 0 << 10LL << 101LL << 0 << false << true;
    QTest::newRow("destination in whole seconds, more than a second later") << 10LL << 100LL << 700000000 << 10LL << 102LL << 0 << false << true;
    QTest::newRow("destination in whole seconds, more than a second earlier") << 10LL << 101LL << 700000000 << 10LL << 100LL << 0 << false << false;
    QTest::newRow("destination a minute later") << 10LL << 100LL << 500000000 << 10LL << 160LL << 500000000 << false << true;
    QTest::newRow("centuries apart") << 10LL << -6000000000LL << 1 << 10LL << 6000000000LL << 1 << false << true;
}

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
        const TInfosEntree autre = Infos(tailleDest, {secDest, nsDest}, genre);
        QVERIFY(!FichierDejaAJour(source, autre));
        QVERIFY(!DestinationPlusRecente(source, autre));
    }
}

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
    QTest::newRow("newer option, identical") << false << true << 0 << true << false << TDecisionFichier::Copier;
    QTest::newRow("both, identical") << true << true << 0 << true << false << TDecisionFichier::DejaAJour;
    QTest::newRow("both, newer") << true << true << 60 << true << false << TDecisionFichier::PlusRecentConserve;
    QTest::newRow("both, nothing there") << true << true << 0 << false << false << TDecisionFichier::Copier;
    QTest::newRow("both, the source itself") << true << true << 0 << true << true << TDecisionFichier::Copier;
}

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
    source.Identite = {1, 100};
    TInfosEntree destination = Infos(10, {Date.Secondes + decalageDest, Date.Nanos});
    destination.Identite = memeFichier ? source.Identite : TIdentite{1, 200};
    QCOMPARE(DecisionFichier(source, presente ? &destination : nullptr, options), attendue);
}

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
        const char *changement;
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
    const char *noms[4] = {"no option", "identical files", "newer files", "both options"};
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
    QSKIP("inodes and change times are those of POSIX systems");
#else
    QFETCH(QString, changement);
    QFETCH(bool, identiques);
    QFETCH(bool, plusRecents);
    QFETCH(TSort, sort);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dest = tmp.path() + "/dest";
    const QString fichierSource = src + "/sous/f.txt", fichierDest = dest + "/sous/f.txt";
    QVERIFY(Ecrire(fichierSource, "contenu"));
    DonnerDate(fichierSource, Date);
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    QCOMPARE(premier.FichiersCopies, 1);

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
    const QByteArray contenuAvant = Lire(fichierDest);
    const struct stat avant = Etat(fichierDest);
    // A change time of the destination that its own copy would move.
    QTest::qWait(20);

    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    options.FichiersPlusRecents = plusRecents;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, nullptr, options);

    const struct stat apres = Etat(fichierDest);
    const bool laisse = apres.st_ino == avant.st_ino && apres.st_ctim.tv_sec == avant.st_ctim.tv_sec
                        && apres.st_ctim.tv_nsec == avant.st_ctim.tv_nsec;
    QCOMPARE(bilan.DossiersCopies, 1);
    QCOMPARE(bilan.FichiersNonCopies, 0);
    QCOMPARE(bilan.FichiersCopies, sort == TSort::Copie ? 1 : 0);
    QCOMPARE(bilan.OctetsCopies, sort == TSort::Copie ? qint64(Lire(fichierSource).size()) : qint64(0));
    QCOMPARE(bilan.FichiersDejaAJour, sort == TSort::DejaAJour ? 1 : 0);
    QCOMPARE(bilan.FichiersPlusRecentsConserves, sort == TSort::Conserve ? 1 : 0);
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
    QVERIFY(::link(QFile::encodeName(src + "/a").constData(), QFile::encodeName(src + "/b").constData()) == 0);
    TBilanCopie premier;
    CopierArborescence(src, dest, premier);
    QCOMPARE(premier.FichiersCopies, 2);
    QCOMPARE(Etat(dest + "/a").st_ino, Etat(dest + "/b").st_ino);
    const ino_t inode = Etat(dest + "/a").st_ino;

    TOptionsCopie options;
    options.FichiersIdentiques = true;
    TBilanCopie bilan;
    CopierArborescence(src, dest, bilan, nullptr, options);
    QCOMPARE(bilan.FichiersDejaAJour, 2);
    QCOMPARE(bilan.FichiersCopies, 0);
    QCOMPARE(Etat(dest + "/a").st_ino, inode);
    QCOMPARE(Etat(dest + "/b").st_ino, inode);
#endif
}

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
    bilan.OctetsCopies = 5 * 1024;
    bilan.OctetsNonCopies = 6 * 1024;
    bilan.FichiersDejaAJour = 5000000000;
    bilan.FichiersPlusRecentsConserves = 7;
    TOptionsCopie options;
    options.FichiersIdentiques = identiques;
    options.FichiersPlusRecents = plusRecents;
    TJournalTest journal;
    AjouterBilanCopie("Bilan global", &journal, bilan, options);
    const QString debut = "[STORAGE_COPY] Bilan global || ";
    const QStringList six = {debut + "Nombre de dossiers copiés : 1",     debut + "Nombre de dossiers non copiés : 2",
                             debut + "Nombre de fichiers copiés : 3",     debut + "Nombre de fichiers non copiés : 4",
                             debut + "Taille totale copiée : 5 Ko",       debut + "Taille totale non copiée : 6 Ko"};
    QCOMPARE(journal.Lignes, six + enPlus);
    // The call without options is the default report.
    TJournalTest parDefaut;
    AjouterBilanCopie("Bilan global", &parDefaut, bilan);
    QCOMPARE(parDefaut.Lignes, six);
}

QTEST_MAIN(TestComparaisonFichiers)
#include "test_comparaison_fichiers.moc"
