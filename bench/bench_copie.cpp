// Times the folder copy engine against `cp -a` (or cp with the options given) of the
// same tree to the same disk.
// The engine runs as in a transfer: inside a QApplication whose messages it handles
// itself, with the progress window's hourglass turning and a 100 ms timer of the
// main window's kind ticking. Runs alternate between the engine and cp; before each
// run the destination is dropped and the system's dirty pages are written out, so
// that one run does not pay for the writes of the one before.
//
// Usage: bench_copie <what is measured> <ceiling of the ratio> <source folder> <work folder> <runs> [cp option...]
// The copies go to <work folder>/copie, which is removed at the end. Without
// options, cp runs with -a.
//
// A copy run again over an unchanged tree, identical files skipped:
//   bench_copie --seconde <what is measured> <ceiling against the first run> <ceiling against rsync>
//               <source folder> <work folder> <runs>
// Each run copies the tree into an empty destination (the first run), writes the
// dirty pages out, then times, in alternating order, the engine's second run and
// `rsync -a` over that same destination.
//
// The engine with several numbers of workers, against `cp -a` and against itself:
//   bench_copie --travailleurs <what is measured> <source folder> <destination folder> <runs> chaud|froid
//               [--partage <pid> <counts file>] [--fond <destination folder as the share's backing holds it>]
//               [--detail <file>] <row>...
// Each run copies into a new folder of the destination folder, removed after it
// (through --fond when given, not through the share). chaud: the source is read
// once before the runs, and stays in the cache; froid: the system's caches are
// dropped before each run (as root). The contenders (cp -a, and the engine with
// each number of workers the rows name) take turns in starting the runs. Rows:
//   N[:c]      the engine with N workers / cp -a, ceiling c
//   N/1[:c]    the engine with N workers / with 1 worker
//   RN[:c]     requests per file of the engine with N workers / of cp -a, c a
//              ceiling on the engine's figure (--partage: the share's process,
//              asked for its counts with SIGUSR1, and the file it writes them to)
// --detail appends to the file the requests per file of each contender, by kind.

#include "Mesures.h"

#include "shell/UnitFicheEnCours.h"
#include "transfer/CopieArborescence.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct TArbre
{
    qint64 Fichiers = 0;
    qint64 Octets = 0;
};

TArbre Recenser(const QString &dossier)
{
    TArbre arbre;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++arbre.Fichiers;
        arbre.Octets += it.fileInfo().size();
    }
    return arbre;
}

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_copie: %s\n", qPrintable(texte));
    std::exit(1);
}

// Drops the destination and writes every dirty page out; neither is timed.
void Preparer(const QString &destination)
{
    if (QFileInfo::exists(destination) && !QDir(destination).removeRecursively())
        Echec(QStringLiteral("cannot remove %1").arg(destination));
    ::sync();
}

// The hourglass of the progress window and a timer of the main window, both
// ticking every 100 ms, as during a transfer.
class TTransfertSimule
{
public:
    TTransfertSimule()
    {
        FicheEnCours.Montrer();
        Minuterie.setInterval(100);
        QObject::connect(&Minuterie, &QTimer::timeout, [this] { ++Tops; });
        Minuterie.start();
        QApplication::processEvents();
    }
    TFicheEnCours FicheEnCours;
    QTimer Minuterie;
    int Tops = 0;
};

// The second run over an unchanged tree with the identical-files option, against
// the first run and against rsync's own second run.
int SecondeCopie(const QStringList &arguments)
{
    if (arguments.size() < 8)
        Echec(QStringLiteral("usage: bench_copie --seconde <label> <ceiling vs first run> <ceiling vs rsync> <source> "
                             "<work folder> <runs>"));
    const QString libelle = arguments.at(2);
    const double plafondPremiere = arguments.at(3).toDouble();
    const double plafondRsync = arguments.at(4).toDouble();
    const QString source = QDir(arguments.at(5)).absolutePath();
    const QString destination = QDir(arguments.at(6)).absoluteFilePath(QStringLiteral("copie"));
    const int essais = std::max(1, arguments.at(7).toInt());
    const TArbre attendu = Recenser(source);
    TTransfertSimule transfert;
    TOptionsCopie options;
    options.FichiersIdentiques = true;

    const auto moteur = [&](bool premiere) {
        TBilanCopie bilan;
        const double debut = Mesures::SecondesMur();
        CopierArborescence(source, destination, bilan, nullptr, options);
        const double duree = Mesures::SecondesMur() - debut;
        const qint64 copies = premiere ? attendu.Fichiers : 0, aJour = premiere ? 0 : attendu.Fichiers;
        if (bilan.FichiersCopies != copies || bilan.FichiersDejaAJour != aJour || bilan.FichiersNonCopies != 0
            || bilan.DossiersNonCopies != 0)
            Echec(QStringLiteral("run %1: %2 files copied, %3 already up to date, %4 failed; expected %5 and %6")
                      .arg(premiere ? 1 : 2)
                      .arg(bilan.FichiersCopies)
                      .arg(bilan.FichiersDejaAJour)
                      .arg(bilan.FichiersNonCopies + bilan.DossiersNonCopies)
                      .arg(copies)
                      .arg(aJour));
        return duree;
    };
    const auto rsync = [&] {
        const double debut = Mesures::SecondesMur();
        const int code = QProcess::execute(QStringLiteral("rsync"), {QStringLiteral("-a"), QStringLiteral("--"),
                                                                      source + QLatin1Char('/'), destination + QLatin1Char('/')});
        const double duree = Mesures::SecondesMur() - debut;
        if (code != 0)
            Echec(QStringLiteral("rsync -a ended with %1").arg(code));
        return duree;
    };

    std::fprintf(stderr, "%s:\n", qPrintable(libelle));
    std::vector<double> premieres, secondes, rsyncs;
    for (int i = 0; i < essais; ++i) {
        Preparer(destination);
        premieres.push_back(moteur(true));
        ::sync();
        if (i % 2 == 0) {
            secondes.push_back(moteur(false));
            rsyncs.push_back(rsync());
        } else {
            rsyncs.push_back(rsync());
            secondes.push_back(moteur(false));
        }
        std::fprintf(stderr, "  run %d/%d: first %s, second %s, rsync -a %s\n", i + 1, essais,
                     qPrintable(Mesures::Duree(premieres.back())), qPrintable(Mesures::Duree(secondes.back())),
                     qPrintable(Mesures::Duree(rsyncs.back())));
    }
    Preparer(destination);
    Mesures::LigneRapport(libelle + QStringLiteral(": second run / first run"), Mesures::Mediane(secondes),
                          Mesures::Mediane(premieres), plafondPremiere, essais);
    Mesures::LigneRapport(QStringLiteral("  the same: second run / rsync -a's second run"), Mesures::Mediane(secondes),
                          Mesures::Mediane(rsyncs), plafondRsync, essais);
    return 0;
}

// The share's counts of requests answered, by kind, read from the file its process
// writes them to on SIGUSR1 (once the requests under way are answered).
using TRequetes = std::map<QString, qint64>;

TRequetes LireRequetes(pid_t partage, const QString &fichier)
{
    QFile::remove(fichier);
    if (::kill(partage, SIGUSR1) != 0)
        Echec(QStringLiteral("the share's process %1 is gone").arg(partage));
    for (int i = 0; i < 2000 && !QFileInfo::exists(fichier); ++i)
        QThread::msleep(5);
    QFile texte(fichier);
    if (!texte.open(QIODevice::ReadOnly))
        Echec(QStringLiteral("the share wrote no counts to %1").arg(fichier));
    TRequetes requetes;
    for (const QByteArray &ligne : texte.readAll().split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        if (champs.size() == 2)
            requetes[QString::fromUtf8(champs.at(0))] = champs.at(1).toLongLong();
    }
    if (!requetes.count(QStringLiteral("total")))
        Echec(QStringLiteral("no total in %1").arg(fichier));
    return requetes;
}

// Drops the page cache and the cached folders and inodes, as root; says once
// when it cannot.
void ViderCaches()
{
    ::sync();
    QFile vider(QStringLiteral("/proc/sys/vm/drop_caches"));
    static bool averti = false;
    if ((!vider.open(QIODevice::WriteOnly) || vider.write("3\n") != 2) && !averti) {
        std::fprintf(stderr, "  the caches cannot be dropped (not root?): runs start with them as they are\n");
        averti = true;
    }
}

// One row of the comparison: which engine against what.
struct TLigneComparaison
{
    enum { ContreCp, ContreUnTravailleur, Requetes } Genre = ContreCp;
    int Travailleurs = 1;
    double Plafond = 0;
};

TLigneComparaison LireLigne(QString texte)
{
    TLigneComparaison ligne;
    if (texte.startsWith(QLatin1Char('R'))) {
        ligne.Genre = TLigneComparaison::Requetes;
        texte.remove(0, 1);
    }
    const QStringList morceaux = texte.split(QLatin1Char(':'));
    QString travailleurs = morceaux.at(0);
    if (travailleurs.endsWith(QLatin1String("/1")) && ligne.Genre == TLigneComparaison::ContreCp) {
        ligne.Genre = TLigneComparaison::ContreUnTravailleur;
        travailleurs.chop(2);
    }
    bool nombre = false;
    ligne.Travailleurs = travailleurs.toInt(&nombre);
    if (!nombre || ligne.Travailleurs < 1 || morceaux.size() > 2)
        Echec(QStringLiteral("a row is N[:ceiling], N/1[:ceiling] or RN[:ceiling], not %1").arg(texte));
    if (morceaux.size() == 2)
        ligne.Plafond = morceaux.at(1).toDouble();
    return ligne;
}

QString TexteTravailleurs(int n)
{
    return n == 1 ? QStringLiteral("1 worker") : QStringLiteral("%1 workers").arg(n);
}

// The engine with several numbers of workers against cp -a and against itself.
int Comparaison(const QStringList &arguments)
{
    if (arguments.size() < 8)
        Echec(
            QStringLiteral("usage: bench_copie --travailleurs <label> <source> <destination folder> <runs> "
                           "chaud|froid [--partage <pid> <counts file>] [--fond <folder>] [--detail <file>] <row>..."));
    const QString libelle = arguments.at(2);
    const QString source = QDir(arguments.at(3)).absolutePath();
    const QString destinations = QDir(arguments.at(4)).absolutePath();
    const int essais = std::max(1, arguments.at(5).toInt());
    const bool froid = arguments.at(6) == QLatin1String("froid");
    if (!froid && arguments.at(6) != QLatin1String("chaud"))
        Echec(QStringLiteral("the cache is chaud or froid, not %1").arg(arguments.at(6)));
    pid_t partage = 0;
    QString fichierRequetes, fond = destinations, detail;
    std::vector<TLigneComparaison> lignes;
    for (int i = 7; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--partage") && i + 2 < arguments.size()) {
            partage = pid_t(arguments.at(i + 1).toInt());
            fichierRequetes = arguments.at(i + 2);
            i += 2;
        } else if (argument == QLatin1String("--fond") && i + 1 < arguments.size()) {
            fond = QDir(arguments.at(++i)).absolutePath();
        } else if (argument == QLatin1String("--detail") && i + 1 < arguments.size()) {
            detail = arguments.at(++i);
        } else {
            lignes.push_back(LireLigne(argument));
        }
    }
    const bool compter = partage > 0;
    const TArbre attendu = Recenser(source);

    // The contenders: cp -a when a row needs it, then each number of workers.
    std::set<int> travailleurs;
    bool avecCp = false;
    for (const TLigneComparaison &ligne : lignes) {
        travailleurs.insert(ligne.Travailleurs);
        if (ligne.Genre == TLigneComparaison::ContreUnTravailleur)
            travailleurs.insert(1);
        else
            avecCp = true;
        if (ligne.Genre == TLigneComparaison::Requetes && !compter)
            Echec(QStringLiteral("requests are counted on a share only (--partage)"));
    }
    std::vector<int> concurrents; // 0 is cp -a
    if (avecCp)
        concurrents.push_back(0);
    concurrents.insert(concurrents.end(), travailleurs.begin(), travailleurs.end());
    const auto nom = [](int n) { return n == 0 ? QStringLiteral("cp -a") : TexteTravailleurs(n); };

    TTransfertSimule transfert;
    int numero = 0;
    std::map<int, TRequetes> requetes; // by contender, summed over the runs
    const auto copier = [&](int concurrent) {
        const QString nomCopie = QStringLiteral("copie.%1").arg(++numero);
        const QString destination = destinations + QLatin1Char('/') + nomCopie;
        const QString copieAuFond = fond + QLatin1Char('/') + nomCopie;
        if (froid)
            ViderCaches();
        const TRequetes avant = compter ? LireRequetes(partage, fichierRequetes) : TRequetes{};
        const double debut = Mesures::SecondesMur();
        if (concurrent == 0) {
            const int code = QProcess::execute(QStringLiteral("cp"),
                                               {QStringLiteral("-a"), QStringLiteral("--"), source, destination});
            if (code != 0)
                Echec(QStringLiteral("cp -a ended with %1").arg(code));
        } else {
            TOptionsCopie options;
            options.Travailleurs = concurrent;
            TBilanCopie bilan;
            CopierArborescence(source, destination, bilan, nullptr, options);
            if (bilan.FichiersCopies != attendu.Fichiers || bilan.FichiersNonCopies != 0 ||
                bilan.DossiersNonCopies != 0)
                Echec(QStringLiteral("the engine (%1) copied %2 files, %3 failed; expected %4")
                          .arg(nom(concurrent))
                          .arg(bilan.FichiersCopies)
                          .arg(bilan.FichiersNonCopies + bilan.DossiersNonCopies)
                          .arg(attendu.Fichiers));
        }
        const double duree = Mesures::SecondesMur() - debut;
        if (compter) {
            const TRequetes apres = LireRequetes(partage, fichierRequetes);
            for (const auto &[genre, n] : apres)
                requetes[concurrent][genre] += n - (avant.count(genre) ? avant.at(genre) : 0);
        }
        const TArbre copie = Recenser(copieAuFond);
        if (copie.Fichiers != attendu.Fichiers || copie.Octets != attendu.Octets)
            Echec(QStringLiteral("%1 left %2 files (%3 bytes) in %4; expected %5 (%6 bytes)")
                      .arg(nom(concurrent))
                      .arg(copie.Fichiers)
                      .arg(copie.Octets)
                      .arg(copieAuFond)
                      .arg(attendu.Fichiers)
                      .arg(attendu.Octets));
        Preparer(copieAuFond);
        return duree;
    };

    std::fprintf(stderr, "%s:\n", qPrintable(libelle));
    if (!froid) {
        // The source read once, untimed, so that every run finds it in the cache.
        const QString lecture = destinations + QStringLiteral("/lecture");
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--"), source, lecture});
        Preparer(fond + QStringLiteral("/lecture"));
    }
    std::vector<std::function<double()>> fonctions;
    QStringList noms;
    for (int concurrent : concurrents) {
        fonctions.push_back([&copier, concurrent] { return copier(concurrent); });
        noms << nom(concurrent);
    }
    const std::vector<std::vector<double>> temps = Mesures::Tourner(essais, fonctions, noms);
    std::map<int, double> medianes;
    for (size_t i = 0; i < concurrents.size(); ++i)
        medianes[concurrents[i]] = Mesures::Mediane(temps[i]);
    const auto parFichier = [&](int concurrent, const QString &genre) {
        const TRequetes &r = requetes[concurrent];
        return r.count(genre) ? double(r.at(genre)) / double(essais) / double(std::max<qint64>(1, attendu.Fichiers))
                              : 0.0;
    };

    bool premiere = true;
    for (const TLigneComparaison &ligne : lignes) {
        const QString debutLigne = premiere ? libelle + QStringLiteral(": ") : QStringLiteral("  the same, ");
        premiere = false;
        const QString moteur = QStringLiteral("engine, ") + TexteTravailleurs(ligne.Travailleurs);
        switch (ligne.Genre) {
        case TLigneComparaison::ContreCp:
            Mesures::LigneRapport(debutLigne + moteur + QStringLiteral(" / cp -a"), medianes[ligne.Travailleurs],
                                  medianes[0], ligne.Plafond, essais);
            break;
        case TLigneComparaison::ContreUnTravailleur:
            Mesures::LigneRapport(debutLigne + moteur + QStringLiteral(" / 1 worker"), medianes[ligne.Travailleurs],
                                  medianes[1], ligne.Plafond, essais);
            break;
        case TLigneComparaison::Requetes:
            Mesures::LigneParFichier(debutLigne + QStringLiteral("requests per file: ") + moteur +
                                         QStringLiteral(" / cp -a"),
                                     parFichier(ligne.Travailleurs, QStringLiteral("total")),
                                     parFichier(0, QStringLiteral("total")), ligne.Plafond, essais);
            break;
        }
    }

    if (compter && !detail.isEmpty()) {
        QFile fichier(detail);
        if (!fichier.open(QIODevice::Append | QIODevice::Text))
            Echec(QStringLiteral("cannot write %1").arg(detail));
        QTextStream sortie(&fichier);
        sortie << libelle << QStringLiteral(", requests per file by kind (") << attendu.Fichiers
               << QStringLiteral(" files, mean of ") << essais << QStringLiteral(" run(s)):\n");
        sortie << QStringLiteral("%1").arg(QStringLiteral("kind"), -30);
        for (int concurrent : concurrents)
            sortie << QStringLiteral("%1").arg(nom(concurrent), 12);
        sortie << '\n';
        std::set<QString> genres;
        for (const auto &[concurrent, r] : requetes)
            for (const auto &[genre, n] : r)
                if (n != 0 && genre != QLatin1String("total"))
                    genres.insert(genre);
        std::vector<QString> ordre(genres.begin(), genres.end());
        ordre.push_back(QStringLiteral("total"));
        for (const QString &genre : ordre) {
            sortie << QStringLiteral("%1").arg(genre, -30);
            for (int concurrent : concurrents)
                sortie << QStringLiteral("%1").arg(parFichier(concurrent, genre), 12, 'f', 2);
            sortie << '\n';
        }
        sortie << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("--seconde"))
        return SecondeCopie(arguments);
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("--travailleurs"))
        return Comparaison(arguments);
    if (arguments.size() < 6)
        Echec(QStringLiteral("usage: bench_copie <label> <ceiling> <source> <work folder> <runs> [cp option...]"));
    const QString libelle = arguments.at(1);
    const double plafond = arguments.at(2).toDouble();
    const QString source = QDir(arguments.at(3)).absolutePath();
    const QString destination = QDir(arguments.at(4)).absoluteFilePath(QStringLiteral("copie"));
    const int essais = std::max(1, arguments.at(5).toInt());
    QStringList optionsCp = arguments.mid(6);
    if (optionsCp.isEmpty())
        optionsCp << QStringLiteral("-a");
    const TArbre attendu = Recenser(source);

    TTransfertSimule transfert;
    const int &tops = transfert.Tops;

    double dureeMoteur = 0;
    int topsMoteur = 0;
    const auto moteur = [&] {
        Preparer(destination);
        TBilanCopie bilan;
        const int topsAvant = tops;
        const double debutProcesseur = Mesures::SecondesProcesseur();
        const double debut = Mesures::SecondesMur();
        CopierArborescence(source, destination, bilan);
        const Mesures::TTemps temps{Mesures::SecondesMur() - debut,
                                    Mesures::SecondesProcesseur() - debutProcesseur};
        topsMoteur += tops - topsAvant;
        dureeMoteur += temps.Mur;
        if (bilan.FichiersCopies != attendu.Fichiers || bilan.OctetsCopies != attendu.Octets
            || bilan.FichiersNonCopies != 0 || bilan.DossiersNonCopies != 0)
            Echec(QStringLiteral("the engine copied %1 files (%2 bytes), %3 failed; expected %4 files (%5 bytes)")
                      .arg(bilan.FichiersCopies)
                      .arg(bilan.OctetsCopies)
                      .arg(bilan.FichiersNonCopies + bilan.DossiersNonCopies)
                      .arg(attendu.Fichiers)
                      .arg(attendu.Octets));
        return temps;
    };
    const auto cp = [&] {
        Preparer(destination);
        const double debutProcesseur = Mesures::ProcesseurEnfants();
        const double debut = Mesures::SecondesMur();
        const int code =
            QProcess::execute(QStringLiteral("cp"), optionsCp + QStringList{QStringLiteral("--"), source, destination});
        const Mesures::TTemps temps{Mesures::SecondesMur() - debut, Mesures::ProcesseurEnfants() - debutProcesseur};
        if (code != 0)
            Echec(QStringLiteral("cp %1 ended with %2").arg(optionsCp.join(QLatin1Char(' '))).arg(code));
        return temps;
    };

    std::fprintf(stderr, "%s:\n", qPrintable(libelle));
    const auto [essaisMoteur, essaisCp] = Mesures::Alterner(essais, moteur, cp);
    // The timer's ticks show that messages were handled while the engine ran.
    std::fprintf(stderr, "  timer ticks during the engine's copies: %d in %s\n", topsMoteur,
                 qPrintable(Mesures::Duree(dureeMoteur)));
    Preparer(destination);

    const auto mur = [](const Mesures::TTemps &t) { return t.Mur; };
    const auto processeur = [](const Mesures::TTemps &t) { return t.Processeur; };
    Mesures::LigneRapport(libelle, Mesures::Mediane(essaisMoteur, mur), Mesures::Mediane(essaisCp, mur), plafond,
                          essais);
    // Processor time moves less with the other work of the machine; the target is
    // on the wall clock.
    Mesures::LigneRapport(QStringLiteral("  the same, processor time"), Mesures::Mediane(essaisMoteur, processeur),
                          Mesures::Mediane(essaisCp, processeur), 0, essais);
    return 0;
}
