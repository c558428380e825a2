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

#include "Mesures.h"

#include "shell/UnitFicheEnCours.h"
#include "transfer/CopieArborescence.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("--seconde"))
        return SecondeCopie(arguments);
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
