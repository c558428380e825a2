// Times the comparison of a tree with its exact copy against rsync's dry run over
// the same pair: without contents, `rsync -an --itemize-changes` (names, sizes,
// times and modes of both sides); with contents, `rsync -anc`, which reads every
// file of both sides for its checksum. The copy is made once with cp -a; runs
// alternate between the two, the cache warm for both.
//
// Usage: bench_comparaison <what is measured> <ceiling of the ratio> <source folder> <work folder> <runs>
//                          [contenu|metadonnees [workers]]

#include "Mesures.h"

#include "transfer/ComparaisonArborescence.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_comparaison: %s\n", qPrintable(texte));
    std::exit(1);
}

qint64 NombreDeFichiers(const QString &dossier)
{
    qint64 fichiers = 0;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++fichiers;
    }
    return fichiers;
}

void Lancer(const QString &programme, const QStringList &arguments)
{
    QProcess processus;
    processus.setStandardOutputFile(QProcess::nullDevice());
    processus.start(programme, arguments);
    if (!processus.waitForFinished(-1) || processus.exitCode() != 0)
        Echec(programme + QStringLiteral(" failed"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 6)
        Echec(QStringLiteral("usage: bench_comparaison <label> <ceiling> <source> <work folder> <runs> [contenu]"));
    const QString libelle = arguments.at(1);
    const double plafond = arguments.at(2).toDouble();
    const QString source = QDir(arguments.at(3)).absolutePath();
    const QString destination = QDir(arguments.at(4)).absoluteFilePath(QStringLiteral("comparaison"));
    const int essais = std::max(1, arguments.at(5).toInt());
    const bool contenu = arguments.size() > 6 && arguments.at(6) == QLatin1String("contenu");
    // The workers that read contents: as many as the machine has cores, unless given.
    const int travailleurs =
        arguments.size() > 7 ? std::max(1, arguments.at(7).toInt()) : std::max(1, QThread::idealThreadCount());
    QDir(destination).removeRecursively();
    Lancer(QStringLiteral("cp"), {QStringLiteral("-a"), source, destination});
    const qint64 attendus = NombreDeFichiers(source);

    const auto comparaison = [&] {
        TOptionsComparaison options;
        options.Contenu = contenu;
        options.FilAnnexe = true;
        options.Travailleurs = travailleurs;
        TBilanComparaison bilan;
        const double debut = Mesures::SecondesMur();
        ComparerArborescence(source, destination, options, bilan);
        const double duree = Mesures::SecondesMur() - debut;
        if (bilan.Identiques != attendus || bilan.Differences() != 0)
            Echec(QStringLiteral("%1 files identical, %2 differences; expected %3 and none")
                      .arg(bilan.Identiques)
                      .arg(bilan.Differences())
                      .arg(attendus));
        return duree;
    };
    const auto rsync = [&] {
        const double debut = Mesures::SecondesMur();
        Lancer(QStringLiteral("rsync"), {contenu ? QStringLiteral("-anc") : QStringLiteral("-an"),
                                         QStringLiteral("--itemize-changes"), source + u'/', destination + u'/'});
        return Mesures::SecondesMur() - debut;
    };

    std::fprintf(stderr, "%s:\n", qPrintable(libelle));
    comparaison(); // both read the trees once before the runs: the cache warm for both
    rsync();
    const auto [essaisComparaison, essaisRsync] = Mesures::Alterner(essais, comparaison, rsync);
    Mesures::LigneRapport(libelle, Mesures::Mediane(essaisComparaison), Mesures::Mediane(essaisRsync), plafond, essais);
    QDir(destination).removeRecursively();
    return 0;
}
