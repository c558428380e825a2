/*
 * Parses the batch's arguments into a TOptionsLot in one left-to-right pass: "--help" or
 * "--version" ends parsing at once, four flags set booleans, options with a value fill a string or
 * append to a selection list, and an argument not starting with "-" is the single command, which
 * must be one of the four in Commandes. Valeur maps an option name to where its value goes, and
 * LireLigneCommande stops at the first usage error with a French message. TexteAide gives the
 * usage text.
 */
#include "lot/LigneCommandeLot.h"

namespace {

// The command is checked against this list only after the check for a second command, so "verifier
// partages" reports two commands rather than an unknown one.
const QStringList Commandes{QStringLiteral("verifier"), QStringLiteral("utilisateurs"), QStringLiteral("partages"),
                            QStringLiteral("comparer")};

// The options that take a value, and where it goes.
QString *Valeur(const QString &option, TOptionsLot &options, QStringList *&liste)
{
    // Reset first so that a null return with a null liste means the option takes no value; a
    // string option returns before liste is set, a list option sets liste and returns null, so at
    // most one of the two is non-null.
    liste = nullptr;
    if (option == QLatin1String("--config"))
        return &options.Configuration;
    if (option == QLatin1String("--journal"))
        return &options.Journal;
    if (option == QLatin1String("--bilan"))
        return &options.Bilan;
    if (option == QLatin1String("--historique"))
        return &options.Historique;
    if (option == QLatin1String("--groupe-primaire"))
        liste = &options.Selection.GroupesPrimaires;
    else if (option == QLatin1String("--groupe-secondaire"))
        liste = &options.Selection.GroupesSecondaires;
    else if (option == QLatin1String("--utilisateur"))
        liste = &options.Selection.Utilisateurs;
    return nullptr;
}

} // namespace

bool LireLigneCommande(const QStringList &arguments, TOptionsLot &options, QString &erreur)
{
    // Options start from their defaults on each call, so nothing from an earlier call is kept.
    options = TOptionsLot();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        QString valeur;
        bool valeurJointe = false;
        // "--option=valeur" as well as "--option valeur".
        if (argument.startsWith(QLatin1String("--")) && argument.contains(u'=')) {
            // Only the first "=" splits: "--config=a=b.xml" gives option "--config" and value
            // "a=b.xml"; "--journal=" gives an empty value, refused below.
            valeur = argument.section(u'=', 1);
            argument = argument.section(u'=', 0, 0);
            valeurJointe = true;
        }
        // Help and version win over anything after them, even a later usage error, but not over an
        // error before them, which has already returned.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.Action = TOptionsLot::TAction::Aide;
            return true;
        }
        if (argument == QLatin1String("--version")) {
            options.Action = TOptionsLot::TAction::Version;
            return true;
        }
        // A flag written with "=value" is not taken as the flag: Valeur does not know it either,
        // so it ends as an unknown option, quoted with its value.
        if (argument == QLatin1String("--fichiers-identiques") && !valeurJointe) {
            options.FichiersIdentiques = true;
            continue;
        }
        if (argument == QLatin1String("--fichiers-plus-recents") && !valeurJointe) {
            options.FichiersPlusRecents = true;
            continue;
        }
        if (argument == QLatin1String("--destination-montee") && !valeurJointe) {
            options.DestinationMontee = true;
            continue;
        }
        if (argument == QLatin1String("--contenu") && !valeurJointe) {
            options.ComparerContenu = true;
            continue;
        }
        QStringList *liste = nullptr;
        QString *texte = Valeur(argument, options, liste);
        if (texte || liste) {
            if (!valeurJointe) {
                // A value option as the last argument has nothing to take.
                if (i + 1 >= arguments.size()) {
                    erreur = QStringLiteral("l'option %1 attend une valeur").arg(argument);
                    return false;
                }
                // The next argument is taken whatever it is, even one starting with "-":
                // "--journal --contenu" names the journal file "--contenu".
                valeur = arguments[++i];
            }
            // An empty value, joined or separate, is refused, so an empty path never stands for
            // the defaults that the empty fields of TOptionsLot mean.
            if (valeur.isEmpty()) {
                erreur = QStringLiteral("l'option %1 attend une valeur non vide").arg(argument);
                return false;
            }
            // A string option given twice keeps its last value; a list option keeps every value in
            // order, duplicates included.
            if (texte)
                *texte = valeur;
            else
                liste->append(valeur);
            continue;
        }
        // Any argument starting with "-" that no test above took is refused here, a lone "-"
        // included.
        if (argument.startsWith(u'-')) {
            erreur = QStringLiteral("option inconnue : %1").arg(arguments[i]);
            return false;
        }
        if (!options.Commande.isEmpty()) {
            erreur = QStringLiteral("une seule commande est permise (%1, puis %2)").arg(options.Commande, argument);
            return false;
        }
        if (!Commandes.contains(argument)) {
            erreur = QStringLiteral("commande inconnue : %1").arg(argument);
            return false;
        }
        options.Commande = argument;
    }
    // Options alone, however valid, are an error without a command.
    if (options.Commande.isEmpty()) {
        erreur = QStringLiteral("il manque la commande : verifier, utilisateurs, partages ou comparer");
        return false;
    }
    return true;
}

QString TexteAide()
{
    return QStringLiteral(
        "Usage : TrameloLot [options] verifier|utilisateurs|partages|comparer\n"
        "\n"
        "Commandes :\n"
        "  verifier                  vérifie ce qu'une copie ferait, sans rien copier\n"
        "  utilisateurs              copie les dossiers personnels des utilisateurs\n"
        "  partages                  copie les dossiers partagés des groupes secondaires\n"
        "  comparer                  compare la destination de chaque élément à sa source,\n"
        "                            fichier par fichier, sans rien écrire\n"
        "\n"
        "Options :\n"
        "  --config FICHIER          le fichier de configuration (par défaut : Tramelo.XML\n"
        "                            à côté de l'exécutable)\n"
        "  --groupe-primaire NOM     un groupe primaire (option répétable) ;\n"
        "  --groupe-secondaire NOM   un groupe secondaire (une classe) ;\n"
        "  --utilisateur IDENTIFIANT un utilisateur, par son identifiant Vemra Administrator ;\n"
        "                            sans aucune de ces trois options : toute la base\n"
        "  --fichiers-identiques     ne pas recopier les fichiers identiques (sinon selon\n"
        "                            la configuration)\n"
        "  --fichiers-plus-recents   ne pas remplacer un fichier plus récent à la destination\n"
        "                            (sinon selon la configuration)\n"
        "  --destination-montee      refuser de copier si un dossier de destination n'est pas\n"
        "                            sur un partage monté (sinon selon la configuration)\n"
        "  --contenu                 comparer : compare aussi le contenu des fichiers (sinon\n"
        "                            selon la configuration)\n"
        "  --journal FICHIER         enregistre le journal en texte (.txt) ou en page web (.html)\n"
        "  --bilan FICHIER           enregistre le bilan en JSON : un objet par élément, et les totaux\n"
        "  --historique DOSSIER      l'historique de la migration (Tramelo.sqlite) dans ce dossier\n"
        "                            (par défaut : celui du fichier de configuration)\n"
        "  --help                    affiche cette aide\n"
        "  --version                 affiche la version\n"
        "\n"
        "Code de sortie : 0 sans avertissement ni erreur, 1 avertissements seulement\n"
        "(comparer : une différence au moins),\n"
        "2 erreurs, 3 arrêt demandé (SIGINT, SIGTERM), 64 erreur d'utilisation,\n"
        "66 base, export ou configuration illisible, 75 une autre copie vers la même\n"
        "destination est en cours.\n");
}
