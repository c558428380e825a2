// Times the check before copying (its read-only walk of a tree) against `du -s` of
// the same tree: both read every entry's metadata and nothing else. Runs alternate
// between the two; the destination does not exist, as before a first copy.
//
// Usage: bench_verification <what is measured> <ceiling of the ratio> <source folder> <runs>

#include "Mesures.h"

#include "transfer/VerificationArborescence.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_verification: %s\n", qPrintable(texte));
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5)
        Echec(QStringLiteral("usage: bench_verification <label> <ceiling> <source> <runs>"));
    const QString libelle = arguments.at(1);
    const double plafond = arguments.at(2).toDouble();
    const QString source = QDir(arguments.at(3)).absolutePath();
    const int essais = std::max(1, arguments.at(4).toInt());
    const QString destination = source + QStringLiteral(".absente");
    const qint64 attendus = NombreDeFichiers(source);

    const auto verification = [&] {
        TBilanVerification bilan;
        const double debut = Mesures::SecondesMur();
        VerifierArborescence(source, destination, TOptionsVerification(), bilan);
        const double duree = Mesures::SecondesMur() - debut;
        if (bilan.Copie.FichiersCopies != attendus)
            Echec(QStringLiteral("the check found %1 files to copy; expected %2").arg(bilan.Copie.FichiersCopies).arg(attendus));
        return duree;
    };
    const auto du = [&] {
        const double debut = Mesures::SecondesMur();
        QProcess processus;
        processus.start(QStringLiteral("du"), {QStringLiteral("-s"), source});
        if (!processus.waitForFinished(-1) || processus.exitCode() != 0)
            Echec(QStringLiteral("du -s failed"));
        return Mesures::SecondesMur() - debut;
    };

    std::fprintf(stderr, "%s:\n", qPrintable(libelle));
    verification(); // both read the tree once before the runs: metadata in the cache for both
    du();
    const auto [essaisVerification, essaisDu] = Mesures::Alterner(essais, verification, du);
    Mesures::LigneRapport(libelle, Mesures::Mediane(essaisVerification), Mesures::Mediane(essaisDu), plafond, essais);
    return 0;
}
