#include "transfer/Transferts.h"

#include "fondations/PompeMessages.h"
#include "fondations/TraitementMessages.h"
#include "journal/ValeursJournal.h"
#include "transfer/CopieArborescence.h"
#include "transfer/Executeur.h"
#include "transfer/ResolutionsDates.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/Gabarits.h"
#include "transfer/Historique.h"
#include "transfer/ProgressionFichiers.h"
#include "transfer/VerificationArborescence.h"
#include "transfer/VerrouDestination.h"

#include <QDir>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace {

QString LigneBloc()
{
    return QString(100, u'#');
}

QString LigneElement()
{
    return QString(100, u'-');
}

// A folder, and a name or identifier of the account base, as the journal shows
// them: pupils, the base and the export chose their characters (ValeurJournal).
QString CheminMontre(const QString &chemin)
{
    return ValeurJournal(chemin, CheminSysteme);
}

QString TexteMontre(const QString &texte)
{
    return ValeurJournal(texte, TSorteValeur::Texte);
}

// What one command counts: users not found in the export (or found several times),
// items whose folders are missing, refused or already used for someone else, and
// the copy totals (for a check, what a copy would copy).
struct TCompteurs
{
    qint32 Avertissements = 0;
    qint32 Erreurs = 0;
    TBilanCopie Totaux;
    // A check's own: the items ready to be copied, and where their data would go.
    qint32 Prets = 0;
    TEspacesDestination Espaces;
    // A comparison's, over its items.
    TBilanComparaison Comparaison;
    // The destination file systems already said to keep no unfinished mark.
    QSet<QString> VolumesSansMarque;
};

TOptionsCopie OptionsCopie(const TParametresTransfert &parametres)
{
    TOptionsCopie options;
    options.FichiersIdentiques = parametres.FichiersIdentiques;
    options.FichiersPlusRecents = parametres.FichiersPlusRecents;
    options.Travailleurs = parametres.Travailleurs;
    return options;
}

// What a copy command runs at once, and the threads it runs on, which end with the
// command. With several workers an item's copy runs on a thread of its own while
// the next items are prepared (their folders found, checked and recorded as used on
// the calling thread, one after the other, as with one worker); what the items
// write to the journal and the register goes through Suite, in the items' order,
// so that the journal, the register and every count read as with one worker.
struct TCopiesCommande
{
    TCopiesCommande(int travailleurs, int copies)
        : Dossiers(travailleurs), Elements(copies), CopiesPermises(copies)
    {
    }
    // The workers that every item's copy hands its folders to.
    TExecuteur Dossiers;
    // The items' copies that run at once.
    TExecuteur Elements;
    TSuiteOrdonnee Suite{Elements};
    // The destinations' units of time, learned once per file system for the run.
    TResolutionsDates Resolutions;
    const int CopiesPermises; // 1: each item's copy on the calling thread
    bool Longues = false;

    // Whether the next item's copy runs on a thread of its own: handing it over
    // costs more than the copy of a pupil's few files on a local disk, and saves
    // most of the time on a share, where each file costs round trips. Copies run
    // on the calling thread until one of them takes DureeCopieLongue.
    bool EnParallele() const { return CopiesPermises > 1 && Longues; }
    void NoterDureeCopie(std::chrono::steady_clock::duration duree) { Longues = Longues || duree >= DureeCopieLongue; }
    static constexpr std::chrono::milliseconds DureeCopieLongue{2};
};

// The program's own descriptors: its libraries, the journal, the windows, the
// items' folders.
constexpr size_t DescripteursReserves = 64;

// What the process's limit of open files leaves the copies, beside the program's own.
size_t DescripteursPourLesCopies()
{
    const size_t permis = DescripteursPermis();
    return permis > DescripteursReserves ? permis - DescripteursReserves : 0;
}

// The workers of each item's copy: as many as the setting says, fewer where the
// process's limit of open files cannot hold what the worst tree takes with them (a
// pupil's deep or wide tree holds a few hundred descriptors); 0 when even one
// worker does not fit.
int TravailleursPossibles(int travailleurs)
{
    const size_t disponibles = DescripteursPourLesCopies();
    int possibles = std::clamp(travailleurs, 1, TravailleursMax);
    while (possibles > 1 && DescripteursParCopie(possibles) > disponibles)
        --possibles;
    return DescripteursParCopie(possibles) <= disponibles ? possibles : 0;
}

// Items whose copies may run at once, each with that many workers: as many as the
// setting says, as far as the limit of open files leaves each what its tree may take.
int ElementsSimultanesPossibles(int travailleurs)
{
    const int voulues = std::clamp(travailleurs, 1, TravailleursMax);
    const size_t possibles = DescripteursPourLesCopies() / DescripteursParCopie(voulues);
    return static_cast<int>(std::clamp<size_t>(possibles, 1, static_cast<size_t>(voulues)));
}

// The error that stops a copy before its first item when the limit of open files
// leaves no room for one worker.
QString LigneDescripteursInsuffisants()
{
    return QStringLiteral("[ERROR] La limite de fichiers ouverts du processus (%1) ne permet pas de copier sans "
                          "perte : il en faut au moins %2 (ulimit -n)")
        .arg(DescripteursPermis())
        .arg(DescripteursParCopie(1) + DescripteursReserves);
}

// One of an item's folders, opened once (OuvrirDossierElement): the copy, the
// check and the record of the folders used work on what was opened, never on the
// path again.
struct TDossierOuvert
{
    QString Chemin;
    qsizetype DebutVariable = 0;
    TDossierElement Element;
    TEchec Echec;

    explicit TDossierOuvert(const TCheminGabarit &chemin) : Chemin(chemin.Chemin), DebutVariable(chemin.DebutVariable)
    {
        Ouvrir();
    }
    // Whether the folder, as opened, lies on a file system that ignores letter case
    // (learned for a destination only, by ApprendreCasse).
    bool CasseIgnoree = false;

    void Ouvrir() { Echec = OuvrirDossierElement(Chemin, DebutVariable, false, Element); }
    // Makes what is missing of it, from where the opening stopped.
    void Creer() { Echec = CreerDossierElement(Chemin, DebutVariable, Element); }
    // A probe file may be written in it (a copy), or only its type looked at (a
    // check); learned once per file system of the command (casses, by volume).
    void ApprendreCasse(bool sonder, std::map<unsigned long long, bool> &casses)
    {
        CasseIgnoree = false;
        if (Echec)
            return;
        const auto connue = casses.find(Element.Infos.Identite.Volume);
        CasseIgnoree = connue != casses.end() ? connue->second : ::CasseIgnoree(Element.Dossier, sonder);
        casses.emplace(Element.Infos.Identite.Volume, CasseIgnoree);
    }
    // The folder's identity on disk as it was opened; null when it was not.
    const TIdentite *Identite() const { return Echec ? nullptr : &Element.Infos.Identite; }
    unsigned long long Naissance() const { return Echec ? 0 : Element.Naissance; }
};

// One error for an item whose folders are not both there, with a line for each
// missing folder.
void SignalerDossiersManquants(TLignesJournal &journal, const QString &source, bool sourcePresente,
                               const QString &destination, bool destinationPresente, TCompteurs &compteurs)
{
    ++compteurs.Erreurs;
    if (!sourcePresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier source \"") + CheminMontre(source) +
                    QStringLiteral("\" est introuvable !"));
    if (!destinationPresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier destination \"") + CheminMontre(destination) +
                    QStringLiteral("\" est introuvable !"));
}

// Keeps a warning or error line of an item in its result.
void RetenirLigne(TResultatElement &resultat, const QString &ligne)
{
    if (ligne.startsWith(QLatin1String("[WARNING]")))
        resultat.Avertissements.append(ligne);
    else if (ligne.startsWith(QLatin1String("[ERROR]")))
        resultat.Erreurs.append(ligne);
}

// The host's journal as an item's copy done on a thread of its own tells its
// report: its warning and error lines also kept in the item's result.
class TJournalResultat : public TLignesJournal
{
public:
    TJournalResultat(TLignesJournal &journal, TResultatElement &resultat) : m_journal(journal), m_resultat(resultat) {}
    void Add(const QString &ligne) override
    {
        m_journal.Add(ligne);
        RetenirLigne(m_resultat, ligne);
    }

private:
    TLignesJournal &m_journal;
    TResultatElement &m_resultat;
};

// The error and warning lines of an item whose copy (or check) met entries that
// the system refused, or source files that changed while they were copied: each
// kind counts once for the item.
void SignalerEchecsCopie(TLignesJournal &journal, const QString &element, const TBilanCopie &bilan,
                         TCompteurs &compteurs)
{
    if (bilan.EntreesEnEchec) {
        ++compteurs.Erreurs;
        journal.Add(QStringLiteral("[ERROR] %1 entrée(s) de %2 n'ont pas pu être copiées : %3")
                        .arg(QString::number(bilan.EntreesEnEchec), element, bilan.RaisonPremierEchec));
    }
    if (bilan.FichiersModifies) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] %1 fichier(s) de %2 ont changé pendant leur copie : ils seront copiés à "
                                   "la prochaine passe")
                        .arg(QString::number(bilan.FichiersModifies), element));
    }
}

// Once per destination file system in a command: where folders were made that the
// mark of an unfinished folder cannot be set on.
void SignalerSansMarque(TLignesJournal &journal, const QString &destination, TCompteurs &compteurs)
{
    const QString racine = QStorageInfo(destination).rootPath();
    if (compteurs.VolumesSansMarque.contains(racine))
        return;
    compteurs.VolumesSansMarque.insert(racine);
    journal.Add(QStringLiteral("[INFO] Le système de fichiers de \"") + CheminMontre(racine) +
                QStringLiteral("\" ne garde pas la marque des dossiers inachevés : les fichiers des dossiers créés y "
                               "sont écrits sous un nom temporaire, puis renommés"));
}

// An item's copy done: its report and its failures, counted in the totals and kept
// as the item's.
void RendreCompte(TLignesJournal &journal, const QString &element, const QString &destination,
                  const TBilanCopie &bilan, const TOptionsCopie &options, TCompteurs &compteurs,
                  TBilanCopie &bilanElement)
{
    AjouterBilanCopie(CheminMontre(destination), &journal, bilan, options);
    if (bilan.DossiersSansMarque)
        SignalerSansMarque(journal, destination, compteurs);
    SignalerEchecsCopie(journal, element, bilan, compteurs);
    AjouterAuBilan(compteurs.Totaux, bilan);
    bilanElement = bilan;
}

// An item's walk, a copy or a check: what it does (telling each entry to register
// as it goes), what the host registers of it, and its report.
struct TParcoursElement
{
    // filAnnexe: the walk runs on a thread of its own (no window message handled).
    std::function<void(const TObservateurNonCopie &enregistrer, bool filAnnexe)> Parcourir;
    std::function<void(const TNonCopie &entree)> Enregistrer;
    std::function<void(TLignesJournal &journal, TResultatElement &resultat)> RendreCompte;
};

// Runs the walk of the item being processed (the last of resultats): here, or on a
// thread of its own once walks take long, while the next items are prepared. What
// it registers and its report reach the host in the items' order either way; a
// walk run elsewhere finds its item's result again by its rank, the results
// growing meanwhile.
void ParcourirElement(THoteTransfert &hote, TLignesJournal &journal, TCopiesCommande &copies,
                      std::vector<TResultatElement> &resultats, TParcoursElement parcours)
{
    const size_t rang = resultats.size() - 1;
    if (!copies.EnParallele()) {
        const auto debut = std::chrono::steady_clock::now();
        parcours.Parcourir(parcours.Enregistrer, false);
        copies.NoterDureeCopie(std::chrono::steady_clock::now() - debut);
        parcours.RendreCompte(journal, resultats[rang]);
        return;
    }
    // Here rather than on the walk's thread: an immediate stop, on this thread,
    // then finds every copy that may make a file already begun.
    AccepterTemporaires();
    const auto enCours = std::make_shared<TParcoursElement>(std::move(parcours));
    const auto entrees = std::make_shared<std::vector<TNonCopie>>();
    const PTravail travail = copies.Elements.Confier({static_cast<unsigned>(rang)}, [enCours, entrees] {
        enCours->Parcourir([&entrees = *entrees](const TNonCopie &entree) { entrees.push_back(entree); }, true);
    });
    copies.Suite.Apres(travail, [&hote, &resultats, rang, enCours, entrees] {
        for (const TNonCopie &entree : *entrees)
            enCours->Enregistrer(entree);
        TResultatElement &resultat = resultats[rang];
        TJournalResultat journalElement(hote.Journal(), resultat);
        enCours->RendreCompte(journalElement, resultat);
    });
}

// Copies the source into the destination when both folders are there; otherwise
// one error, with a line for each missing folder. True when the copy ran, or began
// on a thread of its own (ParcourirElement). The item is the last of resultats.
bool CopierDossier(THoteTransfert &hote, TLignesJournal &journal, const QString &element, TDossierOuvert &source,
                   TDossierOuvert &destination, TOptionsCopie options, TCompteurs &compteurs,
                   std::vector<TResultatElement> &resultats, TCopiesCommande &copies)
{
    if (source.Echec || destination.Echec) {
        SignalerDossiersManquants(journal, source.Chemin, !source.Echec, destination.Chemin, !destination.Echec,
                                  compteurs);
        return false;
    }
    // Deliberate: "*.*" after the source folder, on every system.
    journal.Add(QStringLiteral("Copie de \"") + CheminMontre(source.Chemin) + QStringLiteral("*.*\" vers \"") +
                CheminMontre(destination.Chemin) + QStringLiteral("\""));
    options.Executeur = &copies.Dossiers;
    options.Resolutions = &copies.Resolutions;
    // The item's folders, as the item opened them, go with its walk. A stop is taken
    // between items, whatever the number of workers: an item is copied whole, and
    // its report tells what happened to each of its files.
    struct TDossiers
    {
        TDossierElement Source, Destination;
        TBilanCopie Bilan;
    };
    const auto dossiers =
        std::make_shared<TDossiers>(TDossiers{std::move(source.Element), std::move(destination.Element), {}});
    TParcoursElement copie;
    copie.Parcourir = [dossiers, options, chemin = source.Chemin](const TObservateurNonCopie &enregistrer,
                                                                  bool filAnnexe) mutable {
        options.FilAnnexe = filAnnexe;
        CopierArborescence(chemin, dossiers->Source, dossiers->Destination, dossiers->Bilan, enregistrer, options);
    };
    copie.Enregistrer = [&hote, element](const TNonCopie &entree) { hote.NonCopie(element, entree); };
    copie.RendreCompte = [dossiers, options, element, &compteurs, chemin = destination.Chemin](
                             TLignesJournal &journalElement, TResultatElement &resultat) {
        RendreCompte(journalElement, element, chemin, dossiers->Bilan, options, compteurs, resultat.Bilan);
    };
    ParcourirElement(hote, journal, copies, resultats, std::move(copie));
    return true;
}

// What a check found for an item ready to be copied: its lines, and its counts in
// the totals and in the item's result.
void RendreCompteVerification(TLignesJournal &journal, const QString &element, const QString &source,
                              const QString &destination, const TDestinationPrevue &prevue,
                              const TBilanVerification &bilan, TCompteurs &compteurs, TBilanCopie &bilanElement)
{
    const TBilanCopie &copie = bilan.Copie;
    journal.Add(QStringLiteral("[INFO] Prêt : %1 dossier(s), %2 fichier(s), %3 Ko à copier")
                    .arg(copie.DossiersCopies)
                    .arg(copie.FichiersCopies)
                    .arg(EnKo(copie.OctetsCopies)));
    // The folders as the copy's own "Copie de" line will name them.
    journal.Add(QStringLiteral("Copie prévue de \"") + CheminMontre(source) + QStringLiteral("\" vers \"") +
                CheminMontre(destination) + QStringLiteral("\""));
    // A warning line is counted as one, so that the closing lines add up to what was written.
    if (const qint64 nonCopies = copie.DossiersNonCopies + copie.FichiersNonCopies) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] %1 élément(s) ne seront pas copiés (liens, fichiers spéciaux, illisibles)")
                        .arg(nonCopies));
    }
    SignalerEchecsCopie(journal, element, copie, compteurs);
    if (prevue.Existe)
        journal.Add(QStringLiteral("[INFO] Le dossier destination \"") + CheminMontre(destination) +
                    QStringLiteral("\" existe déjà : son contenu sera complété, les fichiers de même nom remplacés"));
    if (copie.FichiersDejaAJour)
        journal.Add(QStringLiteral("[INFO] %1 fichier(s) déjà à jour ne seront pas recopiés").arg(copie.FichiersDejaAJour));
    if (copie.FichiersPlusRecentsConserves)
        journal.Add(QStringLiteral("[INFO] %1 fichier(s) plus récent(s) à la destination seront conservés")
                        .arg(copie.FichiersPlusRecentsConserves));
    AjouterAuBilan(compteurs.Totaux, copie);
    bilanElement = copie;
    ++compteurs.Prets;
    // The room the copy would take: holes of sparse files stay holes.
    compteurs.Espaces.Ajouter(prevue.DossierExistant, bilan.OctetsAlloues);
}

// What CopierDossier would do, found without creating or writing anything: the
// same error lines for folders the copy would find missing (a destination it could
// not create among them), otherwise what the copy would copy and leave out. True
// when the item is ready to be copied. As copies do, checks that take long run
// several at once (ParcourirElement). The item is the last of resultats.
bool VerifierDossier(THoteTransfert &hote, TLignesJournal &journal, const QString &element,
                     const TParametresTransfert &parametres, TDossierOuvert &source, TDossierOuvert &destination,
                     TCompteurs &compteurs, std::vector<TResultatElement> &resultats, TCopiesCommande &copies)
{
    const TDestinationPrevue prevue = PrevoirDestination(destination.Chemin, destination.Echec, destination.Element);
    const bool destinationPresente = prevue.Existe || prevue.Creable;
    const bool sourcePresente = !source.Echec;
    if (!(destinationPresente && sourcePresente)) {
        SignalerDossiersManquants(journal, source.Chemin, sourcePresente, destination.Chemin, destinationPresente,
                                  compteurs);
        return false;
    }
    struct TDossiers
    {
        TDossierElement Source, Destination;
        TBilanVerification Bilan;
    };
    const auto dossiers = std::make_shared<TDossiers>();
    dossiers->Source = std::move(source.Element);
    if (prevue.Existe)
        dossiers->Destination = std::move(destination.Element);
    TOptionsVerification options;
    options.FichiersIdentiques = parametres.FichiersIdentiques;
    options.FichiersPlusRecents = parametres.FichiersPlusRecents;
    TParcoursElement verification;
    verification.Parcourir = [dossiers, options, existe = prevue.Existe, chemin = source.Chemin](
                                 const TObservateurNonCopie &enregistrer, bool filAnnexe) mutable {
        options.FilAnnexe = filAnnexe;
        VerifierArborescence(chemin, dossiers->Source, existe ? &dossiers->Destination : nullptr, options,
                             dossiers->Bilan, enregistrer);
    };
    verification.Enregistrer = [&hote, element](const TNonCopie &entree) { hote.NonCopiePrevue(element, entree); };
    verification.RendreCompte = [dossiers, prevue, element, &compteurs, source = source.Chemin,
                                 destination = destination.Chemin](TLignesJournal &journalElement,
                                                                   TResultatElement &resultat) {
        RendreCompteVerification(journalElement, element, source, destination, prevue, dossiers->Bilan, compteurs,
                                 resultat.Bilan);
    };
    ParcourirElement(hote, journal, copies, resultats, std::move(verification));
    return true;
}

// The "[COMPARE] " lines of a comparison's counts, for an item (its destination)
// or for the whole command.
void AjouterBilanComparaison(TLignesJournal &journal, const QString &prefixe, const TBilanComparaison &bilan)
{
    const QString debut = QStringLiteral("[COMPARE] ") + prefixe;
    const auto ligne = [&](const char *texte, qint64 nombre) {
        journal.Add(debut + QString::fromUtf8(texte) + QString::number(nombre));
    };
    ligne(" || Fichiers identiques : ", bilan.Identiques);
    ligne(" || Fichiers différents : ", bilan.Differents);
    ligne(" || Fichiers absents à la destination : ", bilan.Absents);
    ligne(" || Fichiers plus récents à la destination : ", bilan.PlusRecents);
    ligne(" || Fichiers seulement à la destination : ", bilan.SeulementDestination);
    ligne(" || Entrées non copiables : ", bilan.NonCopiables);
}

// What a comparison found for an item: its counts, a warning when its destination
// is not its source's copy, an error when entries could not be read; counted in
// the totals and kept in the item's result.
void RendreCompteComparaison(TLignesJournal &journal, const QString &element, const QString &destination,
                             const TBilanComparaison &bilan, TCompteurs &compteurs, TResultatElement &resultat)
{
    AjouterBilanComparaison(journal, CheminMontre(destination), bilan);
    if (const qint64 differences = bilan.Differences()) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] Les données de %1 diffèrent de leur source : %2 différence(s)")
                        .arg(element, QString::number(differences)));
    }
    if (bilan.Illisibles) {
        ++compteurs.Erreurs;
        journal.Add(QStringLiteral("[ERROR] %1 entrée(s) de %2 n'ont pas pu être lues : %3")
                        .arg(QString::number(bilan.Illisibles), element, bilan.RaisonPremiereIllisible));
    }
    compteurs.Comparaison.Ajouter(bilan);
    resultat.Comparaison = bilan;
}

// Compares the item's destination with its source when both folders are there;
// otherwise one error, with a line for each missing folder, as the copy. Writes
// nothing but the journal. True when the comparison ran, or began on a thread of
// its own (ParcourirElement). The item is the last of resultats.
bool ComparerDossier(THoteTransfert &hote, TLignesJournal &journal, const QString &element,
                     const TParametresTransfert &parametres, TDossierOuvert &source, TDossierOuvert &destination,
                     TCompteurs &compteurs, std::vector<TResultatElement> &resultats, TCopiesCommande &copies)
{
    if (source.Echec || destination.Echec) {
        SignalerDossiersManquants(journal, source.Chemin, !source.Echec, destination.Chemin, !destination.Echec,
                                  compteurs);
        return false;
    }
    journal.Add(QStringLiteral("Comparaison de \"") + CheminMontre(source.Chemin) + QStringLiteral("\" avec \"") +
                CheminMontre(destination.Chemin) + QStringLiteral("\""));
    struct TDossiers
    {
        TDossierElement Source, Destination;
        TBilanComparaison Bilan;
    };
    const auto dossiers =
        std::make_shared<TDossiers>(TDossiers{std::move(source.Element), std::move(destination.Element), {}});
    TOptionsComparaison options;
    options.Contenu = parametres.ComparerContenu;
    options.Executeur = &copies.Dossiers;
    TParcoursElement comparaison;
    comparaison.Parcourir = [dossiers, options](const TObservateurNonCopie &enregistrer, bool filAnnexe) mutable {
        options.FilAnnexe = filAnnexe;
        ComparerArborescence(dossiers->Source, dossiers->Destination, options, dossiers->Bilan, enregistrer);
    };
    comparaison.Enregistrer = [&hote, element](const TNonCopie &entree) { hote.Difference(element, entree); };
    comparaison.RendreCompte = [dossiers, element, &compteurs, chemin = destination.Chemin](
                                   TLignesJournal &journalElement, TResultatElement &resultat) {
        RendreCompteComparaison(journalElement, element, chemin, dossiers->Bilan, compteurs, resultat);
    };
    ParcourirElement(hote, journal, copies, resultats, std::move(comparaison));
    return true;
}

// One item's two templates, its values and who its folders are used for.
struct TCopieSelonGabarits
{
    const QString &GabaritSource;
    TGabarit SorteSource;
    const QString &GabaritDestination;
    TGabarit SorteDestination;
    TValeursGabarit Valeurs;
    TProprietaireDossier Proprietaire;
    QString Element; // the item as the journal names it
};

// The error line when a folder the administrator's template does not name itself
// (from its first placeholder down) passes through a link, or an empty text; dossier
// receives that folder as the line shows it. Such a link, in a pupil's reach, would
// lead the copy anywhere.
QString LigneLienDansChemin(const TDossierOuvert &source, const TDossierOuvert &destination, QString &dossier)
{
    for (const TDossierOuvert *ouvert : {&source, &destination}) {
        if (ouvert->Echec.Cause == TEchec::Lien) {
            dossier = CheminMontre(ouvert->Chemin);
            return QStringLiteral("[ERROR] Le dossier \"") + dossier +
                   QStringLiteral("\" passe par un lien symbolique !");
        }
    }
    return QString();
}

// The error line when a folder has already been used for someone else, or an empty
// text; dossier receives that folder as the line shows it. A user's source folder
// serves that user only; a class's source folder is not watched.
QString LigneDejaAttribue(const TAttributionsDossiers &attributions, const TDossierOuvert &source,
                          const TDossierOuvert &destination, const TProprietaireDossier &proprietaire, QString &dossier)
{
    const bool utilisateur = proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur;
    dossier = CheminMontre(destination.Chemin);
    if (attributions.AttribueAUnAutre(TRoleDossier::Destination, destination.Chemin, destination.Identite(),
                                      proprietaire, destination.Naissance(), destination.CasseIgnoree))
        return QStringLiteral("[ERROR] Le dossier destination \"") + dossier +
               (utilisateur ? QStringLiteral("\" a déjà reçu les données d'un autre utilisateur !")
                            : QStringLiteral("\" a déjà reçu les données d'un autre groupe !"));
    dossier = CheminMontre(source.Chemin);
    if (utilisateur &&
        attributions.AttribueAUnAutre(TRoleDossier::Source, source.Chemin, source.Identite(), proprietaire,
                                      source.Naissance()))
        return QStringLiteral("[ERROR] Le dossier source \"") + dossier +
               QStringLiteral("\" a déjà servi à un autre utilisateur !");
    return QString();
}

// How the commands differ. Those over one item run under the wait window and
// write no totals; those over several run under the progress window, move the
// progress bar, can be stopped between items and end with the totals. A check runs
// as a command over several items whose items are checked instead of copied.
struct TDescriptionCommande
{
    bool Lot;                     // several items: progress window, progress bar, totals
    bool BlocOuverture;           // a block separator before the first item
    bool RemiseAZero;             // the progress bar set back to 0 at the end
    const char16_t *LigneFin;     // closing line; %1 is the number of items
    const char16_t *RienATraiter; // error box when there is no item
    const char16_t *LigneArret;   // warning of a stopped run: %1 items processed out of %2
    bool Verification = false;    // nothing copied: what a copy would do, told item by item
    bool Comparaison = false;     // nothing copied: each destination compared with its source

    // Neither writes nor records anything: a check or a comparison.
    bool SansEcriture() const { return Verification || Comparaison; }
};

// The closing lines are the program's own texts, letter for letter: the doubled
// "s" of "utilisateurs(s)" and the missing blank before "terminée" of the primary
// groups' commands are deliberate (journals are compared with these exact lines).
const TDescriptionCommande &Description(TCommandeTransfert commande)
{
    static constexpr const char16_t *ArretUtilisateurs =
        u"[WARNING] Copie arrêtée à la demande : %1 utilisateur(s) sur %2 traité(s)";
    static constexpr const char16_t *ArretGroupes = u"[WARNING] Copie arrêtée à la demande : %1 groupe(s) sur %2 traité(s)";
    static const TDescriptionCommande donneesUtilisateur{
        false, true, true, u"Copie des données de l'utilisateur terminée !", u"Il n'y a pas d'utilisateur à traiter !",
        ArretUtilisateurs};
    static const TDescriptionCommande donneesGroupeSecondaire{
        // Deliberate: "utilisateurs(s)".
        true, true, true, u"Copie des données de %1 utilisateurs(s) terminée !",
        u"Il n'y a pas d'utilisateur à traiter !", ArretUtilisateurs};
    static const TDescriptionCommande donneesGroupePrimaire{
        // Deliberate: "utilisateurs(s)" and no blank before "terminée".
        true, true, true, u"Copie des données de %1 utilisateurs(s)terminée !",
        u"Il n'y a pas d'utilisateur à traiter !", ArretUtilisateurs};
    // One class's shared folder: no opening block, the progress bar left alone.
    static const TDescriptionCommande partageGroupeSecondaire{
        false, false, false, u"Copie des données du groupe secondaire terminée !",
        u"Il n'y a pas de groupes secondaires à traiter !", ArretGroupes};
    static const TDescriptionCommande partagesGroupePrimaire{
        // Deliberate: no blank before "terminée".
        true, true, true, u"Copie des données de %1 groupe(s)terminée !",
        u"Il n'y a pas de groupes secondaires à traiter !", ArretGroupes};
    // %2 the items ready, %3 the Ko they would copy.
    static const TDescriptionCommande verification{
        true, true, true, u"Vérification de %1 élément(s) terminée : %2 prêt(s), %3 Ko à copier",
        u"Il n'y a rien à vérifier !", u"[WARNING] Vérification arrêtée à la demande : %1 élément(s) sur %2 traité(s)",
        true};
    static const TDescriptionCommande comparaison{
        true,  true, true, u"Comparaison des données de %1 élément(s) terminée !", u"Il n'y a rien à comparer !",
        u"[WARNING] Comparaison arrêtée à la demande : %1 élément(s) sur %2 traité(s)", false, true};
    switch (commande) {
    case TCommandeTransfert::DonneesUtilisateur:
        return donneesUtilisateur;
    case TCommandeTransfert::DonneesGroupeSecondaire:
        return donneesGroupeSecondaire;
    case TCommandeTransfert::DonneesGroupePrimaire:
        return donneesGroupePrimaire;
    case TCommandeTransfert::PartageGroupeSecondaire:
        return partageGroupeSecondaire;
    case TCommandeTransfert::Verification:
        return verification;
    case TCommandeTransfert::Comparaison:
        return comparaison;
    case TCommandeTransfert::PartagesGroupePrimaire:
        break;
    }
    return partagesGroupePrimaire;
}

// One run of a command: what it was given and what it counts. A copy records the
// folders it used in the host's memory; a check in a memory of its own, taken from
// the host's when it starts, so that it refuses what a copy would refuse and leaves
// the host's memory as it was.
struct TExecution
{
    THoteTransfert &Hote;
    TCommandeTransfert Commande;
    const TParametresTransfert &Parametres;
    const TDescriptionCommande &Description;
    TAttributionsDossiers &Attributions;
    const TControleGabarits &Gabarits;
    TCompteurs Compteurs;
    TResultatTransfert Resultat;
    // Several items' copies run at once only in the copy commands over several items.
    // On the heap: its locks start in memory of their own.
    std::unique_ptr<TCopiesCommande> Copies;
    // Whether each destination file system of the run ignores letter case, by volume.
    std::map<unsigned long long, bool> Casses = {};
    // The history that records the run; null when there is none, or once it failed.
    THistorique *Historique = nullptr;
    QString EchecHistorique = {}; // said once in the journal
};

// A history that cannot be written: one warning, once, and the run goes on without it.
void SignalerEchecHistorique(TExecution &execution)
{
    if (execution.EchecHistorique.isEmpty())
        return;
    ++execution.Compteurs.Avertissements;
    execution.Hote.Journal().Add(QStringLiteral("[WARNING] L'historique de la migration ne peut pas être "
                                                "enregistré : ") +
                                 ValeurJournal(execution.EchecHistorique, TSorteValeur::Texte));
    execution.EchecHistorique.clear();
}

void EnregistrerDansHistorique(TExecution &execution, const TResultatElement &element)
{
    THistorique *historique = execution.Historique;
    if (!historique || historique->EnregistrerElement(element, execution.Commande))
        return;
    execution.Historique = nullptr;
    execution.EchecHistorique = historique->Erreur();
    SignalerEchecHistorique(execution);
}

// The run's end and counts, just before its closing lines.
void TerminerHistorique(TExecution &execution, qint64 elements)
{
    THistorique *historique = execution.Historique;
    if (!historique)
        return;
    const TCompteurs &compteurs = execution.Compteurs;
    TBilanExecution bilan;
    bilan.Elements = elements;
    bilan.Avertissements = compteurs.Avertissements;
    bilan.Erreurs = compteurs.Erreurs;
    bilan.Arrete = execution.Resultat.Arrete;
    bilan.FichiersCopies = compteurs.Totaux.FichiersCopies;
    bilan.FichiersNonCopies = compteurs.Totaux.FichiersNonCopies;
    bilan.OctetsCopies = compteurs.Totaux.OctetsCopies;
    bilan.Differences = compteurs.Comparaison.Differences();
    if (historique->Terminer(bilan))
        return;
    execution.Historique = nullptr;
    execution.EchecHistorique = historique->Erreur();
    SignalerEchecHistorique(execution);
}

// The host's journal, which also keeps the warning and error lines of the item
// being processed in its result.
class TJournalElement : public TLignesJournal
{
public:
    TJournalElement(TLignesJournal &journal, TSuiteOrdonnee &suite, TResultatElement &resultat)
        : m_journal(journal), m_suite(suite), m_resultat(resultat)
    {
    }
    void Add(const QString &ligne) override
    {
        m_suite.Faire([&journal = m_journal, ligne] { journal.Add(ligne); });
        RetenirLigne(m_resultat, ligne);
    }

private:
    TLignesJournal &m_journal;
    TSuiteOrdonnee &m_suite;
    TResultatElement &m_resultat;
};

// A folder refused for an item goes to the host's record of what copies did not
// copy, or for a check of what a copy would not copy.
void SignalerRefus(TExecution &execution, const QString &element, const TNonCopie &refus)
{
    THoteTransfert &hote = execution.Hote;
    if (execution.Description.Verification)
        execution.Copies->Suite.Faire([&hote, element, refus] { hote.NonCopiePrevue(element, refus); });
    else if (execution.Description.Comparaison)
        execution.Copies->Suite.Faire([&hote, element, refus] { hote.Difference(element, refus); });
    else
        execution.Copies->Suite.Faire([&hote, element, refus] { hote.NonCopie(element, refus); });
}

// An item whose folders, as they were opened, go through a link or were already
// used for someone else: one error line, one error, and the folder refused. True
// when refused.
bool Refuser(TExecution &execution, TLignesJournal &journal, const TCopieSelonGabarits &copie, const TDossierOuvert &source,
             const TDossierOuvert &destination)
{
    QString dossierRefuse;
    const QString lien = LigneLienDansChemin(source, destination, dossierRefuse);
    const QString dejaAttribue = lien.isEmpty() ? LigneDejaAttribue(execution.Attributions, source, destination,
                                                                    copie.Proprietaire, dossierRefuse)
                                                : QString();
    if (lien.isEmpty() && dejaAttribue.isEmpty())
        return false;
    ++execution.Compteurs.Erreurs;
    journal.Add(lien.isEmpty() ? dejaAttribue : lien);
    const bool utilisateur = copie.Proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur;
    const QString raison = !lien.isEmpty() ? QStringLiteral("le chemin passe par un lien symbolique")
                           : utilisateur   ? QStringLiteral("dossier déjà utilisé par un autre utilisateur")
                                           : QStringLiteral("dossier déjà utilisé par un autre groupe");
    SignalerRefus(execution, copie.Element, {dossierRefuse, TGenreNonCopie::Dossier, raison});
    return true;
}

// Builds the source and destination folders of one item from their templates and
// copies (or checks). A name that cannot go into a path, a path that is not
// absolute, a folder that passes through a link, or a folder already used for
// someone else stops the item before any folder is made: one error line, one
// error. A copy then makes the destination when it is missing (even when the
// source is), and checks again what it made. Once the copy has run (or the check
// found the item ready), both folders are the item's.
void TraiterSelonGabarits(TExecution &execution, TLignesJournal &journal, TResultatElement &resultat,
                          const TCopieSelonGabarits &copie)
{
    TCompteurs &compteurs = execution.Compteurs;
    resultat.Devenir = TDevenirElement::Refuse;
    const TCheminGabarit source = DevelopperGabarit(copie.GabaritSource, copie.SorteSource, copie.Valeurs);
    const TCheminGabarit destination =
        source.Refuse ? TCheminGabarit() : DevelopperGabarit(copie.GabaritDestination, copie.SorteDestination, copie.Valeurs);
    if (!source.Refuse)
        resultat.Source = source.Chemin;
    if (!source.Refuse && !destination.Refuse)
        resultat.Destination = destination.Chemin;
    if (source.Refuse || destination.Refuse) {
        ++compteurs.Erreurs;
        journal.Add(LigneRefus(source.Refuse ? source : destination));
        return;
    }
    const TDescriptionCommande &description = execution.Description;
    TDossierOuvert dossierSource(source), dossierDest(destination);
    dossierDest.ApprendreCasse(!description.SansEcriture(), execution.Casses);
    if (Refuser(execution, journal, copie, dossierSource, dossierDest))
        return;
    if (!description.SansEcriture() && dossierDest.Echec) {
        dossierDest.Creer();
        dossierDest.ApprendreCasse(true, execution.Casses);
        // What was made, or found there meanwhile, is checked as what was found at first.
        if (Refuser(execution, journal, copie, dossierSource, dossierDest))
            return;
    }
    std::vector<TResultatElement> &resultats = execution.Resultat.Elements;
    const bool pret =
        description.Verification
            ? VerifierDossier(execution.Hote, journal, copie.Element, execution.Parametres, dossierSource, dossierDest,
                              compteurs, resultats, *execution.Copies)
        : description.Comparaison
            ? ComparerDossier(execution.Hote, journal, copie.Element, execution.Parametres, dossierSource, dossierDest,
                              compteurs, resultats, *execution.Copies)
            : CopierDossier(execution.Hote, journal, copie.Element, dossierSource, dossierDest,
                            OptionsCopie(execution.Parametres), compteurs, resultats, *execution.Copies);
    if (!pret)
        return;
    resultat.Devenir = TDevenirElement::Copie;
    TAttributionsDossiers &attributions = execution.Attributions;
    attributions.Attribuer(TRoleDossier::Destination, dossierDest.Chemin, dossierDest.Identite(), copie.Proprietaire,
                           dossierDest.Naissance(), dossierDest.CasseIgnoree);
    if (copie.Proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur)
        attributions.Attribuer(TRoleDossier::Source, dossierSource.Chemin, dossierSource.Identite(),
                               copie.Proprietaire, dossierSource.Naissance());
}

QString NomGroupeSecondaire(const TUtilisateur &utilisateur)
{
    return utilisateur.P_GroupeSecondaire ? utilisateur.P_GroupeSecondaire->Nom.Texte() : QString();
}

QString NomGroupePrimaire(const TGroupeSecondaire &groupe)
{
    return groupe.P_GroupePrimaire ? groupe.P_GroupePrimaire->Nom.Texte() : QString();
}

// A user told apart from every other: two accounts that share an identifier but
// not their names, birth date or groups are two people. The same account read again
// by a reload is the same person.
TProprietaireDossier ProprietaireUtilisateur(const TUtilisateur &utilisateur)
{
    const PGroupeSecondaire groupe = utilisateur.P_GroupeSecondaire;
    const QStringList textes{utilisateur.Identifiant.Texte(),
                             utilisateur.Nom.Texte(),
                             utilisateur.Prenom.Texte(),
                             utilisateur.ID_DateDeNaissance.Texte(),
                             NomGroupeSecondaire(utilisateur),
                             groupe ? NomGroupePrimaire(*groupe) : QString()};
    return TProprietaireDossier{TProprietaireDossier::TSorte::Utilisateur, textes.join(u'\n')};
}

// A class told apart by its name and its primary group's.
TProprietaireDossier ProprietaireGroupe(const TGroupeSecondaire &groupe)
{
    return TProprietaireDossier{TProprietaireDossier::TSorte::Groupe,
                                groupe.Nom.Texte() + u'\n' + NomGroupePrimaire(groupe)};
}


// The step every users' command, and the check, runs for one user.
void TraiterUtilisateur(TExecution &execution, TLignesJournal &journal, TResultatElement &resultat,
                        const TUtilisateur &utilisateur)
{
    TCompteurs &compteurs = execution.Compteurs;
    const TParametresTransfert &parametres = execution.Parametres;
    journal.Add(LigneElement());
    const QString element = QStringLiteral("%1 %2 %3 (%4) du groupe secondaire %5")
                                .arg(TexteMontre(utilisateur.Titre.Texte()), TexteMontre(utilisateur.Nom.Texte()),
                                     TexteMontre(utilisateur.Prenom.Texte()),
                                     TexteMontre(utilisateur.Identifiant.Texte()),
                                     TexteMontre(NomGroupeSecondaire(utilisateur)));
    const TDescriptionCommande &description = execution.Description;
    journal.Add((description.Verification  ? QStringLiteral("[INFO] Vérification des données de ")
                 : description.Comparaison ? QStringLiteral("[INFO] Comparaison des données de ")
                                           : QStringLiteral("[INFO] Copie des données de ")) +
                element);
    const TIdentifiantIACA identifiantIACA = execution.Hote.IdentifiantIACA(utilisateur);
    if (identifiantIACA.Ambigu) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] l'utilisateur figure plusieurs fois dans la base IACA"));
        resultat.Devenir = TDevenirElement::Saute;
        return;
    }
    if (identifiantIACA.Identifiant.isEmpty()) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA"));
        resultat.Devenir = TDevenirElement::Saute;
        return;
    }
    TraiterSelonGabarits(execution, journal, resultat,
                         {parametres.CheminSourceUtilisateurs, TGabarit::SourceUtilisateurs,
                          parametres.CheminDestUtilisateurs, TGabarit::DestUtilisateurs,
                          ValeursUtilisateur(utilisateur, identifiantIACA.Identifiant),
                          ProprietaireUtilisateur(utilisateur), element});
}

// The step of both groups' commands, and of the check, for one secondary group.
void TraiterGroupe(TExecution &execution, TLignesJournal &journal, TResultatElement &resultat,
                   const TGroupeSecondaire &groupe)
{
    const TParametresTransfert &parametres = execution.Parametres;
    journal.Add(LigneElement());
    const QString nom = TexteMontre(groupe.Nom.Texte());
    const TDescriptionCommande &description = execution.Description;
    journal.Add(description.Verification
                    ? QStringLiteral("[INFO] Vérification du dossier partagé du groupe secondaire ") + nom
                : description.Comparaison ? QStringLiteral("[INFO] Comparaison des données du groupe secondaire ") + nom
                                          : QStringLiteral("[INFO] Copie des données du groupe secondaire ") + nom);
    TraiterSelonGabarits(execution, journal, resultat,
                         {parametres.CheminSourceGroupes, TGabarit::SourceGroupes, parametres.CheminDestGroupes,
                          TGabarit::DestGroupes, ValeursGroupe(groupe), ProprietaireGroupe(groupe),
                          QStringLiteral("groupe secondaire ") + nom});
}

// An item's result before it is processed: who it is, not processed yet.
TResultatElement ResultatElement(const TElementTransfert &element)
{
    TResultatElement resultat;
    if (const PUtilisateur utilisateur = element.Utilisateur) {
        resultat.Utilisateur = true;
        resultat.Identifiant = utilisateur->Identifiant.Texte();
        resultat.Titre = utilisateur->Titre.Texte();
        resultat.Nom = utilisateur->Nom.Texte();
        resultat.Prenom = utilisateur->Prenom.Texte();
        resultat.GroupeSecondaire = NomGroupeSecondaire(*utilisateur);
        if (utilisateur->P_GroupeSecondaire)
            resultat.GroupePrimaire = NomGroupePrimaire(*utilisateur->P_GroupeSecondaire);
    } else if (const PGroupeSecondaire groupe = element.Groupe) {
        resultat.GroupeSecondaire = groupe->Nom.Texte();
        resultat.GroupePrimaire = NomGroupePrimaire(*groupe);
    }
    return resultat;
}

void TraiterElement(TExecution &execution, const TElementTransfert &element)
{
    execution.Resultat.Elements.push_back(ResultatElement(element));
    TResultatElement &resultat = execution.Resultat.Elements.back();
    TJournalElement journal(execution.Hote.Journal(), execution.Copies->Suite, resultat);
    if (element.Utilisateur)
        TraiterUtilisateur(execution, journal, resultat, *element.Utilisateur);
    else if (element.Groupe)
        TraiterGroupe(execution, journal, resultat, *element.Groupe);
}

// The templates the items of a command are expanded with: the users' two when
// there is a user among them, the classes' two when there is a class.
std::vector<TGabaritUtilise> GabaritsUtilises(const TParametresTransfert &parametres,
                                              const TElementsTransfert &elements)
{
    const bool utilisateurs = std::any_of(elements.cbegin(), elements.cend(),
                                          [](const TElementTransfert &e) { return e.Utilisateur; });
    const bool groupes = std::any_of(elements.cbegin(), elements.cend(),
                                     [](const TElementTransfert &e) { return !e.Utilisateur && e.Groupe; });
    std::vector<TGabaritUtilise> gabarits;
    if (utilisateurs) {
        gabarits.push_back({parametres.CheminSourceUtilisateurs, TGabarit::SourceUtilisateurs});
        gabarits.push_back({parametres.CheminDestUtilisateurs, TGabarit::DestUtilisateurs});
    }
    if (groupes) {
        gabarits.push_back({parametres.CheminSourceGroupes, TGabarit::SourceGroupes});
        gabarits.push_back({parametres.CheminDestGroupes, TGabarit::DestGroupes});
    }
    return gabarits;
}

// The lines of the look at the templates, before the first item: the errors, and
// for a check its warnings too, each counted as the line it is.
void AjouterControleGabarits(TExecution &execution)
{
    TLignesJournal &journal = execution.Hote.Journal();
    for (const QString &ligne : execution.Gabarits.Erreurs) {
        ++execution.Compteurs.Erreurs;
        journal.Add(ligne);
    }
    if (execution.Description.SansEcriture())
        for (const QString &ligne : execution.Gabarits.Avertissements) {
            ++execution.Compteurs.Avertissements;
            journal.Add(ligne);
        }
}

// The closing line: a command over several items gives their number, a check also
// the items ready and the Ko they would copy.
QString LigneFin(const TDescriptionCommande &description, int nombre, const TCompteurs &compteurs)
{
    const QString ligne = QString::fromUtf16(description.LigneFin);
    if (!description.Lot)
        return ligne;
    if (!description.Verification)
        return ligne.arg(nombre);
    return ligne.arg(nombre).arg(compteurs.Prets).arg(EnKo(compteurs.Totaux.OctetsCopies));
}

void AjouterConclusion(TLignesJournal &journal, const QString &ligneFin, const TCompteurs &compteurs)
{
    journal.Add(ligneFin);
    journal.Add(QStringLiteral("Il y a eu %1 avertissement(s)").arg(compteurs.Avertissements));
    journal.Add(QStringLiteral("Il y a eu %1 erreur(s)").arg(compteurs.Erreurs));
}

// A check's free-space lines, one per destination file system reached, followed by
// a block separator; an error for each one that lacks the room. Nothing when no
// item was ready.
void AjouterEspaces(TLignesJournal &journal, TCompteurs &compteurs)
{
    const std::vector<TEspacesDestination::TEspace> espaces = compteurs.Espaces.Mesurer();
    for (const TEspacesDestination::TEspace &espace : espaces) {
        const bool suffisant = espace.Necessaires <= espace.Libres;
        if (!suffisant)
            ++compteurs.Erreurs;
        journal.Add((suffisant ? QStringLiteral("[INFO] ") : QStringLiteral("[ERROR] ")) +
                    QStringLiteral("Espace libre sur \"%1\" : %2 Ko, %3 Ko nécessaires")
                        .arg(CheminMontre(espace.Racine))
                        .arg(EnKo(espace.Libres))
                        .arg(EnKo(espace.Necessaires)));
    }
    if (!espaces.empty())
        journal.Add(LigneBloc());
}

// A run stopped at the administrator's request: one warning, where it stopped.
void SignalerArret(TExecution &execution, int traites, int nombre)
{
    execution.Resultat.Arrete = true;
    ++execution.Compteurs.Avertissements;
    execution.Hote.Journal().Add(QString::fromUtf16(execution.Description.LigneArret).arg(traites).arg(nombre));
}

// A command over one item, under the wait window.
void ExecuterSeul(TExecution &execution, const TElementTransfert &element)
{
    THoteTransfert &hote = execution.Hote;
    const TDescriptionCommande &description = execution.Description;
    // A stop asked for before this command (the window keeps the last one until
    // its progress window shows again) is not this command's.
    const bool arretAvant = hote.ArretDemande();
    hote.CommandeCommencee(execution.Commande, 1);
    if (description.BlocOuverture)
        hote.Journal().Add(LigneBloc());
    SignalerEchecHistorique(execution);
    TraiterMessages();
    hote.ElementCommence(0);
    TraiterElement(execution, element);
    hote.ElementTermine(0, execution.Resultat.Elements.back());
    EnregistrerDansHistorique(execution, execution.Resultat.Elements.back());
    // The item is copied whole; a stop asked for meanwhile still says the run was stopped.
    if (!arretAvant && hote.ArretDemande())
        SignalerArret(execution, 1, 1);
    hote.Journal().Add(LigneBloc());
    TerminerHistorique(execution, 1);
    AjouterConclusion(hote.Journal(), LigneFin(description, 1, execution.Compteurs), execution.Compteurs);
    hote.CommandeTerminee(execution.Commande);
}

// A command over several items, under the progress window, until a stop is asked for.
void ExecuterLot(TExecution &execution, const TElementsTransfert &elements)
{
    THoteTransfert &hote = execution.Hote;
    const TDescriptionCommande &description = execution.Description;
    TCompteurs &compteurs = execution.Compteurs;
    const int nombre = static_cast<int>(elements.size());
    hote.CommandeCommencee(execution.Commande, nombre);
    TraiterMessages();
    TLignesJournal &journal = hote.Journal();
    journal.Add(LigneBloc());
    SignalerEchecHistorique(execution);
    AjouterControleGabarits(execution);
    TCopiesCommande &copies = *execution.Copies;
    const auto pendant = [] { TraiterMessages(); };
    int traites = 0;
    for (const TElementTransfert &element : elements) {
        TraiterMessages();
        hote.ElementCommence(traites);
        TraiterMessages();
        TraiterElement(execution, element);
        // Told once its lines are, after the items before it.
        copies.Suite.Faire([&execution, rang = traites] {
            execution.Hote.ElementTermine(rang, execution.Resultat.Elements[size_t(rang)]);
            EnregistrerDansHistorique(execution, execution.Resultat.Elements[size_t(rang)]);
        });
        ++traites;
        // Room for the next item's copy beside those under way.
        while (copies.Suite.TravauxEnCours() >= copies.CopiesPermises && !hote.ArretDemande())
            copies.Suite.AttendreUn(pendant);
        copies.Suite.Avancer();
        if (hote.ArretDemande())
            break;
    }
    // The copies begun are done, and told, before the run ends.
    copies.Suite.Vider(pendant);
    // A run cut short says so, where it stopped: the closing lines still give the
    // number of items there were to process. A stop asked for during the last item
    // counts too, though nothing was left to skip.
    if (traites < nombre || hote.ArretDemande()) {
        for (int i = traites; i < nombre; ++i)
            execution.Resultat.Elements.push_back(ResultatElement(elements[size_t(i)]));
        SignalerArret(execution, traites, nombre);
    }
    journal.Add(LigneBloc());
    if (description.Verification) {
        // Where the totals of a copy stand: the room the copy would need.
        AjouterEspaces(journal, compteurs);
    } else if (description.Comparaison) {
        AjouterBilanComparaison(journal, QStringLiteral("Bilan global"), compteurs.Comparaison);
        journal.Add(LigneBloc());
    } else {
        AjouterBilanCopie(QStringLiteral("Bilan global"), &journal, compteurs.Totaux, OptionsCopie(execution.Parametres));
        journal.Add(LigneBloc());
    }
    TerminerHistorique(execution, nombre);
    AjouterConclusion(journal, LigneFin(description, nombre, compteurs), compteurs);
    hote.CommandeTerminee(execution.Commande);
}

// A command whose templates can give no absolute folder: their lines between the
// blocks, then the closing lines. No item runs, no folder is made, no window shows.
void ExecuterSansElement(TExecution &execution, int nombre)
{
    TLignesJournal &journal = execution.Hote.Journal();
    if (execution.Description.BlocOuverture)
        journal.Add(LigneBloc());
    SignalerEchecHistorique(execution);
    AjouterControleGabarits(execution);
    journal.Add(LigneBloc());
    TerminerHistorique(execution, nombre);
    AjouterConclusion(journal, LigneFin(execution.Description, nombre, execution.Compteurs), execution.Compteurs);
}

} // namespace

TElementsTransfert ElementsUtilisateurs(const std::vector<PUtilisateur> &utilisateurs)
{
    TElementsTransfert elements;
    for (PUtilisateur utilisateur : utilisateurs)
        elements.push_back(TElementTransfert{utilisateur, nullptr});
    return elements;
}

TElementsTransfert ElementsGroupes(const std::vector<PGroupeSecondaire> &groupes)
{
    TElementsTransfert elements;
    for (PGroupeSecondaire groupe : groupes)
        elements.push_back(TElementTransfert{nullptr, groupe});
    return elements;
}

TResultatTransfert ExecuterTransfert(THoteTransfert &hote, const TParametresTransfert &parametres,
                                     TCommandeTransfert commande, const TElementsTransfert &elements)
{
    if (elements.empty())
        return TResultatTransfert();
    const TDescriptionCommande &description = Description(commande);
    // Each template once, before any item: one that can give no absolute folder
    // stops the command there, rather than refusing every item in turn.
    TControleGabarits gabarits = ControlerGabarits(GabaritsUtilises(parametres, elements), parametres.DestinationMontee);
    // A copy's workers fit the limit of open files, or the copy does not start:
    // files would otherwise fail one by one for want of descriptors.
    TParametresTransfert ajustes = parametres;
    if (!description.SansEcriture()) {
        ajustes.Travailleurs = TravailleursPossibles(parametres.Travailleurs);
        if (ajustes.Travailleurs == 0)
            gabarits.Erreurs << LigneDescripteursInsuffisants();
    }
    // A copy holds its destinations for its whole run; a check or a comparison takes no lock.
    std::vector<TVerrouDestination> verrous;
    if (!description.SansEcriture() && gabarits.Erreurs.isEmpty()) {
        TResultatTransfert occupe;
        verrous = VerrouillerDestinations(gabarits.DossiersDestination, occupe.DestinationOccupee);
        if (!occupe.DestinationOccupee.isEmpty())
            return occupe;
    }
    TAttributionsDossiers attributionsVerification;
    if (description.SansEcriture())
        attributionsVerification = hote.Attributions();
    // Items' copies (or checks) at once only in the commands over several items.
    const int copiesSimultanees = description.Lot ? ElementsSimultanesPossibles(ajustes.Travailleurs) : 1;
    TExecution execution{hote,
                         commande,
                         ajustes,
                         description,
                         description.SansEcriture() ? attributionsVerification : hote.Attributions(),
                         gabarits,
                         TCompteurs(),
                         TResultatTransfert(),
                         std::make_unique<TCopiesCommande>(std::max(ajustes.Travailleurs, 1), copiesSimultanees)};
    // The run is recorded from its start; a history that cannot be is said once.
    if (THistorique *historique = hote.Historique()) {
        if (historique->Commencer(commande, QDateTime::currentDateTime()))
            execution.Historique = historique;
        else
            execution.EchecHistorique = historique->Erreur();
    }
    if (!gabarits.Erreurs.isEmpty()) {
        // No item was processed: each one is refused with the command.
        ExecuterSansElement(execution, static_cast<int>(elements.size()));
        for (const TElementTransfert &element : elements) {
            execution.Resultat.Elements.push_back(ResultatElement(element));
            execution.Resultat.Elements.back().Devenir = TDevenirElement::Refuse;
        }
    } else if (description.Lot)
        ExecuterLot(execution, elements);
    else
        ExecuterSeul(execution, elements.front());
    TResultatTransfert &resultat = execution.Resultat;
    resultat.Execute = true;
    resultat.Avertissements = execution.Compteurs.Avertissements;
    resultat.Erreurs = execution.Compteurs.Erreurs;
    resultat.Totaux = execution.Compteurs.Totaux;
    resultat.Prets = execution.Compteurs.Prets;
    resultat.TotauxComparaison = execution.Compteurs.Comparaison;
    return std::move(resultat);
}

QString ElementVerifie(const QString &element)
{
    return element + QStringLiteral(" (vérification avant la copie : ne sera pas copié)");
}

QString NomCommande(TCommandeTransfert commande)
{
    switch (commande) {
    case TCommandeTransfert::DonneesUtilisateur:
    case TCommandeTransfert::DonneesGroupeSecondaire:
    case TCommandeTransfert::DonneesGroupePrimaire:
        return QStringLiteral("utilisateurs");
    case TCommandeTransfert::PartageGroupeSecondaire:
    case TCommandeTransfert::PartagesGroupePrimaire:
        return QStringLiteral("partages");
    case TCommandeTransfert::Verification:
        return QStringLiteral("verifier");
    case TCommandeTransfert::Comparaison:
        break;
    }
    return QStringLiteral("comparer");
}

QString TexteDevenir(TDevenirElement devenir, TCommandeTransfert commande)
{
    switch (devenir) {
    case TDevenirElement::Copie:
        return commande == TCommandeTransfert::Verification  ? QStringLiteral("pret")
               : commande == TCommandeTransfert::Comparaison ? QStringLiteral("compare")
                                                             : QStringLiteral("copie");
    case TDevenirElement::Refuse:
        return QStringLiteral("refuse");
    case TDevenirElement::Saute:
        return QStringLiteral("saute");
    case TDevenirElement::Arrete:
        break;
    }
    return QStringLiteral("arrete");
}

QString TexteTaille(qint64 octets)
{
    const QLocale francais(QLocale::French);
    constexpr double Mo = 1024.0 * 1024.0, Go = Mo * 1024.0;
    if (octets < qint64(Mo))
        return QStringLiteral("%1 Ko").arg(francais.toString(EnKo(octets)));
    if (octets < qint64(Go))
        return QStringLiteral("%1 Mo").arg(francais.toString(double(octets) / Mo, 'f', 1));
    return QStringLiteral("%1 Go").arg(francais.toString(double(octets) / Go, 'f', 1));
}

QString SuiteProgressionFichierLong()
{
    const std::optional<TFichierLong> fichier = FichierLePlusLong();
    if (!fichier)
        return QString();
    const double secondes = std::chrono::duration<double>(fichier->Duree).count();
    const qint64 debit = secondes > 0 ? qint64(double(fichier->Copies) / secondes) : 0;
    return QStringLiteral(" — %1 sur %2 — %3/s")
        .arg(TexteTaille(fichier->Copies), TexteTaille(fichier->Taille), TexteTaille(debit));
}

QString ElementCompare(const QString &element)
{
    return element + QStringLiteral(" (comparaison avec la destination)");
}

QString MessageDestinationOccupee(const QString &dossier)
{
    return QStringLiteral("Une autre copie vers \"%1\" est en cours.").arg(dossier);
}

bool CommandeSurPlusieursElements(TCommandeTransfert commande)
{
    return Description(commande).Lot;
}

bool ProgressionRemiseAZero(TCommandeTransfert commande)
{
    return Description(commande).RemiseAZero;
}

QString MessageRienATraiter(TCommandeTransfert commande)
{
    return QString::fromUtf16(Description(commande).RienATraiter);
}
