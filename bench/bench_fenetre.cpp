// Times the real main window at a school's scale, as the administrator runs it:
// the window shown, its tree loaded from a school's Tramelo.XML, a primary group's
// users copied through the context menu's command under the progress window, the
// journal written into its pane. Three rows, each beside its reference on the same
// source tree in the same run:
//   - the copy into an empty destination, against `cp -a`;
//   - the same copy run again with "Ne pas recopier les fichiers identiques",
//     against `rsync -a` run again over its own copy;
//   - "Vérifier avant la copie" on the primary group, against `du -s`.
//
// Usage: bench_fenetre [--ligne <first row's name>] <school folder> <work folder> <runs>
//                      [ceiling of each row: copy, second, check]
// The school is one GenerateurEcole wrote (its Tramelo.XML leads to its trees), with
// one primary group. The references copy the school's IACA/PERSO into <work folder>,
// which is emptied at the end, as is the folder the users' destination template
// writes below (the school's VemraData, unless its Tramelo.XML was changed: to put
// the destination on a share, for instance).

#include "Mesures.h"

#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "shell/UnitFichePrincipale.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_fenetre: %s\n", qPrintable(texte));
    std::exit(1);
}

// Empties a folder (kept) and writes every dirty page out; neither is timed.
void Vider(const QString &dossier)
{
    QDir d(dossier);
    for (const QString &nom : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString chemin = d.filePath(nom);
        const bool retire = QFileInfo(chemin).isDir() && !QFileInfo(chemin).isSymLink()
                                ? QDir(chemin).removeRecursively()
                                : QFile::remove(chemin);
        if (!retire)
            Echec(QStringLiteral("cannot remove %1").arg(chemin));
    }
    ::sync();
}

Mesures::TTemps Executer(const QString &programme, const QStringList &arguments)
{
    const double debutProcesseur = Mesures::ProcesseurEnfants();
    const double debut = Mesures::SecondesMur();
    QProcess processus;
    processus.setStandardOutputFile(QProcess::nullDevice());
    processus.start(programme, arguments);
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0)
        Echec(QStringLiteral("%1 %2 failed").arg(programme, arguments.join(u' ')));
    return Mesures::TTemps{Mesures::SecondesMur() - debut, Mesures::ProcesseurEnfants() - debutProcesseur};
}

// The program's windows as its start makes them, the main window shown and drawn.
class TProgramme
{
public:
    explicit TProgramme(const QString &ecole)
    {
        DossierProgrammeImpose = ecole;
        Fiche = std::make_unique<TFichePrincipale>();
        new TFicheEnCours(Fiche.get());
        new TFichePatientez(Fiche.get());
        Fiche->show();
        QElapsedTimer attente;
        attente.start();
        while (Fiche->windowHandle() && !Fiche->windowHandle()->isExposed() && attente.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        Arbre = Fiche->findChild<QTreeWidget *>(QStringLiteral("Arbre"));
        Journal = Fiche->findChild<QPlainTextEdit *>(QStringLiteral("MJournal"));
        if (!Arbre || !Journal || !NoeudRacine || NoeudRacine->childCount() != 1)
            Echec(QStringLiteral("the school in %1 must have one primary group").arg(ecole));
        Arbre->setCurrentItem(NoeudRacine->child(0));
    }

    // Checks or clears "Ne pas recopier les fichiers identiques" on the settings
    // page and applies it, as the administrator does (a command would otherwise
    // ask first whether to apply it).
    void IgnorerIdentiques(bool ignorer)
    {
        auto *option = Fiche->findChild<QCheckBox *>(QStringLiteral("CBFichiersIdentiques"));
        auto *appliquer = Fiche->findChild<QPushButton *>(QStringLiteral("BtnAppliquer"));
        if (!option || !appliquer)
            Echec(QStringLiteral("the settings page has no CBFichiersIdentiques or BtnAppliquer"));
        option->setChecked(ignorer);
        appliquer->click();
        QCoreApplication::processEvents();
        if (IgnorerFichiersIdentiques != ignorer)
            Echec(QStringLiteral("the settings were not applied"));
    }

    // Runs a command of the window from an empty journal; its times.
    Mesures::TTemps Lancer(void (TFichePrincipale::*commande)())
    {
        Journal->clear();
        QCoreApplication::processEvents();
        const double debutProcesseur = Mesures::SecondesProcesseur();
        const double debut = Mesures::SecondesMur();
        (Fiche.get()->*commande)();
        return Mesures::TTemps{Mesures::SecondesMur() - debut, Mesures::SecondesProcesseur() - debutProcesseur};
    }

    // A number the journal's last line starting with that text ends with.
    qint64 Compte(const QString &debut) const
    {
        const QStringList lignes = Journal->toPlainText().split(u'\n');
        for (auto ligne = lignes.rbegin(); ligne != lignes.rend(); ++ligne)
            if (ligne->contains(debut))
                return ligne->section(u' ', -1).toLongLong();
        return -1;
    }

    std::unique_ptr<TFichePrincipale> Fiche;
    QTreeWidget *Arbre = nullptr;
    QPlainTextEdit *Journal = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object takes no argument: they are read first.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TApplication application(argc, argv);
    QString premiereLigne = QStringLiteral("copy (e)");
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--ligne")) {
        premiereLigne = arguments.at(2);
        arguments.remove(1, 2);
    }
    if (arguments.size() < 4)
        Echec(QStringLiteral("usage: bench_fenetre [--ligne <name>] <school folder> <work folder> <runs> [copy second "
                             "check ceilings]"));
    const QString ecole = QDir(arguments.at(1)).absolutePath();
    const QString travail = QDir(arguments.at(2)).absolutePath();
    const int essais = std::max(1, arguments.at(3).toInt());
    const auto plafond = [&](int i, double defaut) {
        return arguments.size() > 4 + i ? arguments.at(4 + i).toDouble() : defaut;
    };
    const QString perso = ecole + QStringLiteral("/IACA/PERSO");
    const QString copieCp = travail + QStringLiteral("/cp"), copieRsync = travail + QStringLiteral("/rsync");
    QDir().mkpath(travail);

    TProgramme programme(ecole);
    // The folder above the users' destinations: the template's text before its first placeholder.
    const QString vemra = QDir::cleanPath(CheminDestUtilisateurs.left(CheminDestUtilisateurs.indexOf(u'%')));
    if (!QFileInfo(vemra).isDir() && !QDir().mkpath(vemra))
        Echec(QStringLiteral("the users' destination %1 cannot be made").arg(vemra));
    const QString copies = QStringLiteral("Bilan global || Nombre de fichiers copiés : ");
    const QString aJour = QStringLiteral("Bilan global || Nombre de fichiers déjà à jour : ");
    qint64 fichiers = -1;
    const auto copier = [&](bool seconde) {
        programme.IgnorerIdentiques(seconde);
        const Mesures::TTemps duree = programme.Lancer(&TFichePrincipale::CopierGP);
        const qint64 copiesFaites = programme.Compte(copies);
        if (fichiers < 0)
            fichiers = copiesFaites;
        if (fichiers <= 0 || copiesFaites != (seconde ? 0 : fichiers) ||
            (seconde && programme.Compte(aJour) != fichiers)) {
            QFile sortie(travail + QStringLiteral("/../journal-echec.txt"));
            if (sortie.open(QIODevice::WriteOnly))
                sortie.write(programme.Journal->toPlainText().toUtf8());
            Echec(QStringLiteral("run copied %1 files (%2 already up to date), expected %3")
                      .arg(copiesFaites)
                      .arg(programme.Compte(aJour))
                      .arg(seconde ? 0 : fichiers));
        }
        return duree;
    };

    // The copy into an empty destination, against cp -a.
    std::fprintf(stderr, "Main window, copy of a primary group / cp -a:\n");
    const auto [premieres, cps] = Mesures::Alterner(
        essais,
        [&] {
            Vider(vemra);
            return copier(false);
        },
        [&] {
            Vider(travail);
            return Executer(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--"), perso, copieCp});
        });

    // The same run again over its own copy, against rsync -a run again over its own.
    std::fprintf(stderr, "Main window, second run, identical files skipped / rsync -a's second run:\n");
    Vider(travail);
    const QStringList argumentsRsync{QStringLiteral("-a"), QStringLiteral("--"), perso + u'/', copieRsync + u'/'};
    Executer(QStringLiteral("rsync"), argumentsRsync);
    ::sync();
    const auto [secondes, rsyncs] = Mesures::Alterner(
        essais, [&] { return copier(true); }, [&] { return Executer(QStringLiteral("rsync"), argumentsRsync); });

    // The check, the destination not there yet, against du -s of the IACA tree.
    std::fprintf(stderr, "Main window, check of a primary group / du -s:\n");
    Vider(vemra);
    Vider(travail);
    const auto [verifications, dus] = Mesures::Alterner(
        essais, [&] { return programme.Lancer(&TFichePrincipale::VerifierAvantCopie); },
        [&] {
            return Executer(QStringLiteral("du"), {QStringLiteral("-s"), ecole + QStringLiteral("/IACA")});
        });
    if (!programme.Journal->toPlainText().contains(QStringLiteral("Prêt : ")))
        Echec(QStringLiteral("the check found no item ready"));

    const QString groupe =
        QStringLiteral("window, a primary group of %1 users, %2 files").arg(NbUtilisateurs).arg(fichiers);
    const auto mur = [](const Mesures::TTemps &t) { return t.Mur; };
    const auto processeur = [](const Mesures::TTemps &t) { return t.Processeur; };
    const auto lignes = [&](const QString &mesure, const std::vector<Mesures::TTemps> &tramelo,
                            const std::vector<Mesures::TTemps> &reference, double cible) {
        Mesures::LigneRapport(mesure, Mesures::Mediane(tramelo, mur), Mesures::Mediane(reference, mur), cible, essais);
        // Processor time moves less with the other work of the machine; the
        // targets are on the wall clock.
        Mesures::LigneRapport(QStringLiteral("    the same, processor time"), Mesures::Mediane(tramelo, processeur),
                              Mesures::Mediane(reference, processeur), 0, essais);
    };
    lignes(QStringLiteral("%1, main %2: window / cp -a").arg(premiereLigne, groupe), premieres, cps, plafond(0, 1.3));
    lignes(QStringLiteral("  copied again, identical files skipped: window / rsync -a"), secondes, rsyncs,
           plafond(1, 1.5));
    lignes(QStringLiteral("  checked (Vérifier avant la copie): window / du -s"), verifications, dus, plafond(2, 2));
    programme.Fiche.reset();
    Vider(vemra);
    QDir(travail).removeRecursively();
    return 0;
}
