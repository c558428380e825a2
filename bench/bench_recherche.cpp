// Times the identifier lookup of a whole transfer: every user of a user base looked
// up in the IACA export held by the main window's CSV pane, through GetIACA_ID and
// its index, against the plain scan of the export from its first line for each user
// (ChercherIdentifiantIACA over the pane's lines, taken once, so the scan is not
// charged for reading the pane).
//
// Usage: bench_recherche <user base> <IACA export> <runs> <step>
// The scan takes a second or more per thousand users at 10,000 lines, so it is timed
// on every <step>-th user and scaled to all users. Each timed lookup run starts with
// the pane's text set again, so that it pays for building the index.

#include "Mesures.h"

#include "accounts/CleUtilisateurIACA.h"
#include "config/Variables.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/NoeudsArbre.h"
#include "shell/UnitFichePrincipale.h"
#include "source/ExportIACA.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Echec(const QString &texte)
{
    std::fprintf(stderr, "bench_recherche: %s\n", qPrintable(texte));
    std::exit(1);
}

std::vector<PUtilisateur> Utilisateurs(QTreeWidget *arbre)
{
    std::vector<PUtilisateur> utilisateurs;
    for (QTreeWidgetItemIterator it(arbre); *it; ++it) {
        if (NiveauNoeud(*it) == 3)
            utilisateurs.push_back(static_cast<PUtilisateur>(DonneesNoeud(*it)));
    }
    return utilisateurs;
}

// The window's control of that name; the run stops when it is missing.
template <class T>
T *Controle(const TFichePrincipale &fiche, const char *nom)
{
    T *controle = fiche.findChild<T *>(QLatin1String(nom));
    if (!controle)
        Echec(QStringLiteral("no control %1").arg(QLatin1String(nom)));
    return controle;
}

int NumeroChamp(const TFichePrincipale &fiche, const char *nom)
{
    return Controle<QComboBox>(fiche, nom)->currentIndex() + 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5)
        Echec(QStringLiteral("usage: bench_recherche <user base> <IACA export> <runs> <step>"));
    const int essais = std::max(1, arguments.at(3).toInt());
    const int pas = std::max(1, arguments.at(4).toInt());

    TFichePrincipale fiche;
    auto *arbre = Controle<QTreeWidget>(fiche, "Arbre");
    auto *panneauCSV = Controle<QPlainTextEdit>(fiche, "MCSV");
    LireBaseUtilisateurs(arguments.at(1), arbre, NoeudRacine);
    FichierSourceCSV = arguments.at(2);
    fiche.ChargerBaseCSV();
    const std::vector<PUtilisateur> utilisateurs = Utilisateurs(arbre);
    const QStringList lignes = fiche.LignesCSV();
    const QString texte = panneauCSV->toPlainText();
    TNumerosChamps numeros;
    numeros.Groupe = NumeroChamp(fiche, "CBGroupe");
    numeros.Nom = NumeroChamp(fiche, "CBNom");
    numeros.Prenom = NumeroChamp(fiche, "CBPrenom");
    numeros.IdentifiantIACA = NumeroChamp(fiche, "CBIdentifiantIACA");
    numeros.DateDeNaissance = NumeroChamp(fiche, "CBDateDeNaissance");

    std::vector<QString> parIndex(utilisateurs.size());
    const auto avecIndex = [&] {
        panneauCSV->setPlainText(texte);  // the index is built again by the first lookup
        const double debut = Mesures::SecondesProcesseur();
        for (size_t i = 0; i < utilisateurs.size(); ++i)
            parIndex[i] = fiche.GetIACA_ID(utilisateurs[i]);
        return Mesures::SecondesProcesseur() - debut;
    };
    int differences = 0;
    const auto parcours = [&] {
        double duree = 0;
        for (size_t i = 0; i < utilisateurs.size(); i += size_t(pas)) {
            const double debut = Mesures::SecondesProcesseur();
            const QString trouve =
                ChercherIdentifiantIACA(lignes, CarSeparateur, numeros, CleUtilisateur(*utilisateurs[i])).Identifiant;
            duree += Mesures::SecondesProcesseur() - debut;
            if (trouve != parIndex[i])
                ++differences;
        }
        // Scaled from the users scanned to all of them.
        return duree * double(utilisateurs.size()) / double((utilisateurs.size() + size_t(pas) - 1) / size_t(pas));
    };

    std::fprintf(stderr, "lookup of %zu users in %lld lines (index / scan, scan timed on every %d-th user):\n",
                 utilisateurs.size(), static_cast<long long>(lignes.size()), pas);
    avecIndex();  // the scan's first run compares with these results
    const auto [essaisIndex, essaisParcours] = Mesures::Alterner(essais, avecIndex, parcours);
    const auto trouves = std::count_if(parIndex.begin(), parIndex.end(), [](const QString &id) { return !id.isEmpty(); });
    std::fprintf(stderr, "  %lld users found, %d differences between index and scan\n",
                 static_cast<long long>(trouves), differences);
    if (differences != 0 || trouves == 0)
        Echec(QStringLiteral("the index and the scan disagree, or nothing was found"));

    Mesures::LigneAcceleration(QStringLiteral("lookup, %1 users x %2 lines: index / scan (timed on 1 user in %3)")
                                   .arg(utilisateurs.size())
                                   .arg(lignes.size())
                                   .arg(pas),
                               Mesures::Mediane(essaisIndex), Mesures::Mediane(essaisParcours), 100, essais);
    return 0;
}
