// GenerateurEcole: writes a school for Tramelo to work on, the same for the same
// seed. By default, in the output folder: the Vemra Administrator user base, the
// IACA export, the IACA storage tree, an empty VemraData folder and the Tramelo.XML
// that leads there. --only-base / --only-export write just those (both may be
// given); --tree-only writes a plain tree of files for copy measurements.

#include "EcritureEcole.h"

#include "fondations/Erreurs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

// Everything the command line asked for. LireLigneDeCommande overwrites every field, since each
// value option has a default. NbDossiers and NbFichiers only matter with ArbreSimple, and the
// school options only without it.
struct TOptionsLigne {
    QString Dossier;
    TOptionsEcole Ecole;
    TOptionsFichiers Fichiers;
    bool SeulementBase = false;
    bool SeulementExport = false;
    bool ArbreSimple = false;
    int NbDossiers = 1;
    int NbFichiers = 0;
};

// Bounds are inclusive and checked after parsing, so "--users 1e3" and "--users -1" both throw,
// quoting the raw text.
qint64 LireEntier(const QCommandLineParser &ligne, const QString &option, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 valeur = ligne.value(option).toLongLong(&ok);
    if (!ok || valeur < min || valeur > max)
        throw ErreurTramelo(QStringLiteral("--%1 attend un nombre entier de %2 à %3, pas \"%4\".")
                                .arg(option)
                                .arg(min)
                                .arg(max)
                                .arg(ligne.value(option)));
    return valeur;
}

// "1500", "1K", "64K", "256M", "1G": bytes, KiB, MiB, GiB.
qint64 LireTaille(const QCommandLineParser &ligne, const QString &option)
{
    // One to twelve digits and an optional unit letter in either case, nothing else around them.
    static const QRegularExpression forme(QStringLiteral("^(\\d{1,12})([KMG]?)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch trouve = forme.match(ligne.value(option));
    if (!trouve.hasMatch())
        throw ErreurTramelo(QStringLiteral("--%1 attend une taille (1500, 64K, 256M, 1G), pas \"%2\".")
                                .arg(option, ligne.value(option)));
    // The unit's position in " KMG", times ten, gives the shift. "64K" finds K at 1, a shift of
    // 10, so 65536 bytes. "1500" has an empty unit, which indexOf finds at 0, so there is no
    // shift.
    const int decalage = QStringLiteral(" KMG").indexOf(trouve.captured(2).toUpper()) * 10;
    return trouve.captured(1).toLongLong() << std::max(decalage, 0);
}

TOptionsLigne LireLigneDeCommande(const QCoreApplication &application)
{
    QCommandLineParser ligne;
    ligne.setApplicationDescription(QStringLiteral(
        "Génère une école (base Vemra, export IACA, arborescence IACA, Tramelo.XML) pour essayer ou mesurer "
        "Tramelo.\n"
        "Charges de mesure, par exemple :\n"
        "  --only-base --users 20000 --classes 600 --primary-groups 4\n"
        "  --tree-only --folders 2000 --files 20000 --min-size 1K --max-size 64K\n"
        "  --tree-only --files 4 --min-size 256M --max-size 256M"));
    ligne.addHelpOption();
    // Options given a value name take an argument with its default; those without are plain flags
    // read with isSet.
    const auto option = [&ligne](const QString &nom, const QString &aide, const QString &valeur = QString(),
                                 const QString &defaut = QString()) {
        ligne.addOption(valeur.isEmpty() ? QCommandLineOption(nom, aide)
                                         : QCommandLineOption(nom, aide, valeur, defaut));
    };
    // This option has no default, and QCommandLineParser has no notion of a required option, so
    // its presence is checked below.
    option("out", "Dossier de sortie (créé au besoin ; aucun fichier existant n'est remplacé).", "dossier");
    option("seed", "Graine : la même graine donne la même école.", "n", "1");
    option("primary-groups", "Nombre de groupes primaires.", "n", "2");
    option("classes", "Nombre de classes (groupes secondaires).", "n", "8");
    option("users", "Nombre d'utilisateurs, répartis sur les classes.", "n", "120");
    option("missing-percent", "Pourcentage d'utilisateurs absents de l'export IACA.", "n", "3");
    option("files-per-user", "Fichiers par dossier personnel (plus un fichier caché .cache).", "n", "3");
    option("files-per-class", "Fichiers par dossier de classe.", "n", "4");
    option("min-size", "Taille minimale d'un fichier (1500, 64K, 256M, 1G).", "taille", "1K");
    option("max-size", "Taille maximale d'un fichier.", "taille", "32K");
    option("only-base", "N'écrire que la base Vemra (avec --only-export : les deux).");
    option("only-export", "N'écrire que l'export IACA (avec --only-base : les deux).");
    option("tree-only", "N'écrire qu'une arborescence simple de --files fichiers dans --folders dossiers.");
    option("folders", "Dossiers de l'arborescence simple.", "n", "1");
    option("files", "Fichiers de l'arborescence simple.", "n", "0");
    // Handles --help and unknown options itself, ending the process before any check below.
    ligne.process(application);

    if (!ligne.isSet("out"))
        throw ErreurTramelo(QStringLiteral("--out est obligatoire."));
    if (!ligne.positionalArguments().isEmpty())
        throw ErreurTramelo(QStringLiteral("Argument inattendu : %1").arg(ligne.positionalArguments().first()));

    // Tree counts are bounded by int because they are stored in int fields.
    constexpr qint64 Max = std::numeric_limits<int>::max();
    TOptionsLigne options;
    options.Dossier = ligne.value("out");
    // Parsed as signed, so the seed can range from 0 to 2^63 − 1, then stored as the unsigned
    // value THasard takes.
    options.Ecole.Graine = quint64(LireEntier(ligne, "seed", 0, std::numeric_limits<qint64>::max()));
    options.Ecole.NbGroupesPrimaires = int(LireEntier(ligne, "primary-groups", 1, 10000));
    options.Ecole.NbClasses = int(LireEntier(ligne, "classes", 1, 100000));
    options.Ecole.NbUtilisateurs = int(LireEntier(ligne, "users", 0, 10000000));
    options.Ecole.PourcentAbsents = int(LireEntier(ligne, "missing-percent", 0, 100));
    options.Fichiers.ParUtilisateur = int(LireEntier(ligne, "files-per-user", 0, 100000));
    options.Fichiers.ParClasse = int(LireEntier(ligne, "files-per-class", 0, 100000));
    options.Fichiers.TailleMin = LireTaille(ligne, "min-size");
    options.Fichiers.TailleMax = LireTaille(ligne, "max-size");
    // THasard::Entre requires min <= max. Equal bounds give files all of one size, as in the 256M
    // example.
    if (options.Fichiers.TailleMin > options.Fichiers.TailleMax)
        throw ErreurTramelo(QStringLiteral("--min-size dépasse --max-size."));
    options.SeulementBase = ligne.isSet("only-base");
    options.SeulementExport = ligne.isSet("only-export");
    options.ArbreSimple = ligne.isSet("tree-only");
    // Read in every mode, with defaults 1 and 0. The minimum of one folder keeps the modulo in
    // EcrireArbreSimple from dividing by zero.
    options.NbDossiers = int(LireEntier(ligne, "folders", 1, Max));
    options.NbFichiers = int(LireEntier(ligne, "files", 0, Max));
    // Only tree mode excludes the others; --only-base with --only-export is allowed and writes
    // both.
    if (options.ArbreSimple && (options.SeulementBase || options.SeulementExport))
        throw ErreurTramelo(QStringLiteral("--tree-only ne se combine pas avec --only-base ni --only-export."));
    return options;
}

// Always joins with a slash, since every name passed here is non-empty.
QString Chemin(const QString &dossier, const QString &nom)
{
    return dossier + u'/' + nom;
}

QString TailleLisible(qint64 octets)
{
    // The C locale keeps the summary the same on any machine. The traditional format steps by 1024
    // with one decimal, so 1536 bytes reads "1.5 KB".
    return QLocale::c().formattedDataSize(octets, 1, QLocale::DataSizeTraditionalFormat);
}

void CreerDossierSortie(const QString &dossier)
{
    if (!QDir().mkpath(dossier))
        throw ErreurTramelo(QStringLiteral("Impossible de créer le dossier %1").arg(dossier));
}

int Generer(const TOptionsLigne &options)
{
    QTextStream sortie(stdout);
    TBilanEcriture bilan;
    // Tree mode builds no school, so the school options and the per-folder file counts are read
    // but unused.
    if (options.ArbreSimple) {
        CreerDossierSortie(options.Dossier);
        EcrireArbreSimple(options.Dossier, options.NbDossiers, options.NbFichiers, options.Fichiers.TailleMin,
                          options.Fichiers.TailleMax, options.Ecole.Graine, bilan);
        sortie << QStringLiteral("Arborescence écrite dans %1 : %2 dossiers, %3 fichiers, %4\n")
                      .arg(options.Dossier)
                      .arg(options.NbDossiers)
                      .arg(bilan.Fichiers)
                      .arg(TailleLisible(bilan.Octets));
        return 0;
    }

    // Built first, so that options that cannot make a school leave nothing on disk.
    const TEcole ecole = ConstruireEcole(options.Ecole);
    CreerDossierSortie(options.Dossier);
    // tout is true only when neither flag is given. With both flags, the base and the export are
    // written, but not the storage or the configuration.
    const bool tout = !options.SeulementBase && !options.SeulementExport;
    if (tout || options.SeulementBase)
        EcrireBaseVemra(ecole, Chemin(options.Dossier, SortieEcole::BaseVemra));
    if (tout || options.SeulementExport)
        EcrireExportIACA(ecole, Chemin(options.Dossier, SortieEcole::ExportIACA));
    if (tout) {
        EcrireStockageIACA(ecole, options.Fichiers, options.Ecole.Graine,
                           Chemin(options.Dossier, SortieEcole::DossierIACA), bilan);
        // Runs after the storage, so the configuration file appears only once the tree it points
        // to is complete.
        EcrireConfigurationTramelo(options.Dossier);
    }

    // Counted from the built school, so the figure is the same whichever files were written.
    const auto absents = std::count_if(ecole.Utilisateurs.begin(), ecole.Utilisateurs.end(),
                                       [](const TUtilisateurEcole &u) { return !u.DansExport; });
    sortie << QStringLiteral("École écrite dans %1 : %2 groupes primaires, %3 classes, %4 utilisateurs "
                             "(%5 absents de l'export)")
                  .arg(options.Dossier)
                  .arg(ecole.GroupesPrimaires.size())
                  .arg(ecole.Classes.size())
                  .arg(ecole.Utilisateurs.size())
                  .arg(absents);
    // Only the storage writer fills bilan, so file totals are shown only when it ran.
    if (tout)
        sortie << QStringLiteral(", %1 fichiers, %2").arg(bilan.Fichiers).arg(TailleLisible(bilan.Octets));
    sortie << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCommandLineParser::process needs a QCoreApplication, and the application name appears in
    // its help and error output.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("GenerateurEcole"));
    try {
        return Generer(LireLigneDeCommande(application));
    } catch (const ErreurTramelo &erreur) {
        QTextStream(stderr) << "GenerateurEcole : " << erreur.Texte() << '\n';
        return 1;
    }
}
