// Times the load of a user base into the account tree (reader, nodes, sort) against
// one bare QXmlStreamReader pass over the same file (default settings, reading the
// file itself a block at a time, every token taken and nothing done with it); or
// gives the peak memory of one load.
//
// Usage: bench_comptes <user base> <runs> [<export>]   (with the export: the window's reload)
//        bench_comptes --memory <user base>         the table's row of peak memory
//        bench_comptes --memory-bare <user base>    (its reference, in a process of its own)

#include "Mesures.h"

#include "accounts/CleUtilisateurIACA.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/MarquesArbre.h"
#include "source/ExportIACA.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_comptes: %s\n", qPrintable(texte));
    std::exit(1);
}

// The account tree as the main window has it: shown, with its root.
struct TArbreComptes
{
    QTreeWidget Arbre;
    QTreeWidgetItem *Racine;

    TArbreComptes() : Racine(new QTreeWidgetItem(&Arbre, {QStringLiteral("Utilisateurs")}))
    {
        Arbre.show();
        QApplication::processEvents();
    }
    void Vider()
    {
        LibererArbre(Racine);
        qDeleteAll(Racine->takeChildren());
        QApplication::processEvents();
    }
};

qint64 PasseNue(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        Echec(QStringLiteral("cannot read %1").arg(chemin));
    QXmlStreamReader lecteur(&fichier);
    qint64 parties = 0;
    while (!lecteur.atEnd()) {
        lecteur.readNext();
        ++parties;
    }
    if (lecteur.hasError())
        Echec(QStringLiteral("%1: %2").arg(chemin, lecteur.errorString()));
    return parties;
}

// With an export, the load is the window's reload: the tree, then the marks of
// duplicate identifiers and of the users the export's index (built beforehand, as
// the window keeps it) does not find.
int Chronometrer(const QString &chemin, int essais, const QString &export_)
{
    TArbreComptes arbre;
    int utilisateurs = 0;
    std::unique_ptr<TIndexExportIACA> index;
    if (!export_.isEmpty()) {
        TNumerosChamps numeros;
        numeros.Groupe = 5;
        numeros.Nom = 3;
        numeros.Prenom = 2;
        numeros.IdentifiantIACA = 1;
        numeros.DateDeNaissance = 7;
        index = std::make_unique<TIndexExportIACA>(LireLignesExport(export_), u';', numeros);
    }
    const auto charger = [&] {
        arbre.Vider();
        const double debut = Mesures::SecondesProcesseur();
        utilisateurs = LireBaseUtilisateurs(chemin, &arbre.Arbre, arbre.Racine);
        if (index) {
            MarquerIdentifiantsEnDouble(arbre.Racine);
            MarquerSelonExport(arbre.Racine,
                               [&](const TUtilisateur &utilisateur) { return index->Chercher(CleUtilisateur(utilisateur)); });
        }
        return Mesures::SecondesProcesseur() - debut;
    };
    const auto passe = [&] {
        const double debut = Mesures::SecondesProcesseur();
        PasseNue(chemin);
        return Mesures::SecondesProcesseur() - debut;
    };
    std::fprintf(stderr, "account base load (load / bare QXmlStreamReader pass):\n");
    const auto [essaisCharge, essaisPasse] = Mesures::Alterner(essais, charger, passe);
    if (utilisateurs <= 0)
        Echec(QStringLiteral("no user read from %1").arg(chemin));
    if (index)
        Mesures::LigneRapport(
            QStringLiteral("reload of %1 users with their export's marks / bare QXmlStreamReader pass").arg(utilisateurs),
            Mesures::Mediane(essaisCharge), Mesures::Mediane(essaisPasse), 2, essais);
    else
        Mesures::LigneRapport(
            QStringLiteral("load of %1 users (reader, tree, sort) / bare QXmlStreamReader pass").arg(utilisateurs),
            Mesures::Mediane(essaisCharge), Mesures::Mediane(essaisPasse), 3, essais);
    return 0;
}

// Peak memory of a bare pass, measured by this program in a process of its own.
double PicPasseNue(const QString &chemin)
{
    QProcess processus;
    processus.start(QApplication::applicationFilePath(), {QStringLiteral("--memory-bare"), chemin});
    if (!processus.waitForFinished(-1) || processus.exitCode() != 0)
        Echec(QStringLiteral("the bare pass's process failed"));
    return processus.readAllStandardOutput().trimmed().toDouble();
}

int Memoire(const QString &chemin)
{
    // First: a child's peak starts from its parent's size at the fork (Linux keeps
    // ru_maxrss across exec), so the child is made while this process is small.
    const double picPasse = PicPasseNue(chemin);
    TArbreComptes arbre;
    const double avant = Mesures::PicMemoireMio();
    const int utilisateurs = LireBaseUtilisateurs(chemin, &arbre.Arbre, arbre.Racine);
    QApplication::processEvents();
    const double pic = Mesures::PicMemoireMio();
    Mesures::LigneSimple(QStringLiteral("  peak memory (ru_maxrss), load of %1 users / bare pass").arg(utilisateurs),
                         QStringLiteral("%1 MiB (%2 before)").arg(pic, 0, 'f', 1).arg(avant, 0, 'f', 1),
                         QStringLiteral("%1 MiB").arg(picPasse, 0, 'f', 1), 1);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4)
        Echec(QStringLiteral("usage: bench_comptes <user base> <runs> [<export>] | --memory[-bare] <user base>"));
    if (arguments.at(1) == QLatin1String("--memory"))
        return Memoire(arguments.at(2));
    if (arguments.at(1) == QLatin1String("--memory-bare")) {
        // Same start as the load's process: an application and a shown tree.
        TArbreComptes arbre;
        PasseNue(arguments.at(2));
        std::printf("%.3f\n", Mesures::PicMemoireMio());
        return 0;
    }
    return Chronometrer(arguments.at(1), std::max(1, arguments.at(2).toInt()),
                        arguments.size() == 4 ? arguments.at(3) : QString());
}
