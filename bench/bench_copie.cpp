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

// Processor time (user and system) of the finished child processes, in seconds.
double ProcesseurEnfants()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto secondes = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secondes(usage.ru_utime) + secondes(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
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

    // What runs during a transfer: the hourglass of the progress window and a
    // timer of the main window, both ticking every 100 ms.
    TFicheEnCours ficheEnCours;
    ficheEnCours.Montrer();
    int tops = 0;
    QTimer minuterie;
    minuterie.setInterval(100);
    QObject::connect(&minuterie, &QTimer::timeout, [&tops] { ++tops; });
    minuterie.start();
    QApplication::processEvents();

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
        const double debutProcesseur = ProcesseurEnfants();
        const double debut = Mesures::SecondesMur();
        const int code =
            QProcess::execute(QStringLiteral("cp"), optionsCp + QStringList{QStringLiteral("--"), source, destination});
        const Mesures::TTemps temps{Mesures::SecondesMur() - debut, ProcesseurEnfants() - debutProcesseur};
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
