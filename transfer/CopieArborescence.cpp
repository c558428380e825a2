// Recursive folder copy with its counters, and the copy report.

#include "transfer/CopieArborescence.h"

#include "config/ParametresTransfert.h"
#include "transfer/ComparaisonFichiers.h"
#include "transfer/Executeur.h"
#include "transfer/ResolutionsDates.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/ParcoursArborescence.h"
#include "fondations/PompeMessages.h"
#include "journal/ValeursJournal.h"
#include "source/Utils.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// A folder of the tree being copied, as a name in its parent (the top has no
// name and no parent): the same on both sides. A full path is built only when it
// must be told. Its depth and identities tell a worker, which copies far from the
// walk, which folders lie above its own.
struct TNoeud
{
    std::shared_ptr<const TNoeud> Parent;
    TCheminNatif Nom;
    size_t Profondeur = 0; // 0 for the top
    TIdentite Source, Destination;
    bool Bloque = false; // no destination folder: Destination means nothing
};
using PNoeud = std::shared_ptr<const TNoeud>;

struct TTache;

// What became of one entry of a folder. It is worked out where the entry is copied
// (by the walk itself, or by a worker ahead of it) and counted by the walk, in its
// own order (TCopie::Compter): the counters, the entries told as not copied and
// the first copies of files with several names come in the same order whoever
// copied what, and whenever.
struct TResultat
{
    enum TSorte : unsigned char {
        Rien,          // nothing to count: the destination, found inside the source
        Copie,         // a file copied (Fichier)
        Lie,           // another name of a file already copied, made a name of its copy
        NonCopie,      // an entry not copied (Genre, CommeDossier, Octets, Echec)
        DejaAJour,     // a file left as it is (Fichier: the source's identity, and the destination's as IdentiteCopie)
        PlusRecent,    // a newer destination file kept
        SousDossier,   // a folder to walk (Sous), blocked and counted as not copied when Echec is set
        FichierAFaire, // a file with several names, left by a worker to the walk (Infos)
        DossierAFaire, // a folder left by a worker to the walk: no room for another open folder
        DossierConfie, // such a folder, handed on again by the walk to be opened and copied (Sous)
    };
    TSorte Sorte = Rien;
    TGenreEntree Genre = TGenreEntree::Fichier;
    bool CommeDossier = false;
    qint64 Octets = 0;
    TEchec Echec = {};
    TFichierCopie Fichier = {};
    int TemporairesRetires = 0;
    bool DossierCopie = false;
    std::shared_ptr<TTache> Sous = nullptr;
    TInfosEntree Infos = {};
};

// One folder on the way from the top of the copy down to the folder being copied,
// open on both sides, with what is left of its listing.
struct TNiveau
{
    PNoeud Noeud;
    TDossierNatif Source, Destination;
    TInfosEntree InfosSource, InfosDestination;
    std::vector<TEntreeDossier> Entrees;
    size_t Suivante = 0;
    // A source folder whose destination folder could not be made or opened: it is
    // walked on the source side alone, and everything in it counted as not copied.
    bool Bloque = false;
    // A destination folder this copy made: it held no file before it.
    bool Neuf = false;
    // A destination folder not finished (MarquerDossierIncomplet): made by this
    // copy, or left so by one cut short, or inside such a folder; every file in it
    // is copied, whatever the options.
    bool Incomplet = false;
    // The folder carries the mark itself, taken off once its content is copied.
    // Only the highest folder of those a copy makes is marked: the ones inside it
    // are known unfinished through it, which saves two calls per folder.
    bool Marque = false;
    // The folder's unfinished state is on disk: its own mark, or one above. Only
    // then are the files of a new folder written under their own names; where no
    // mark holds (a file system without extended attributes, not root), a file cut
    // short would pass for a whole one, so they go through temporaries.
    bool MarqueTenue = false;
    // With several workers: what a worker made of each entry, in the listing's order.
    std::vector<TResultat> Resultats;
    // From this entry on, folders left to the walk may wait to be handed on again.
    size_t AConfier = 0;
    // Where the walk meets the folder, as the indexes of the entries on the way
    // down from the top: the workers take the folder the walk will reach first.
    // Copies of a command that run at once share the workers; their folders are
    // taken by the same order, so that every copy under way goes on (a copy's
    // first folders come before another's deeper ones).
    TRang Rang;
    // Its mode and times are set already: the worker that copied it found nothing
    // left in it for the walk to do.
    bool Fini = false;
};

// Both sides of a level that the walk needs are open.
bool Complet(const TNiveau &niveau)
{
    return niveau.Source.Ouvert() && (niveau.Bloque || niveau.Destination.Ouvert());
}

// The entries of the level were copied by a worker: the walk counts its results.
bool Prepare(const TNiveau &niveau)
{
    return !niveau.Resultats.empty();
}

// A folder to walk, as Descendre opened it, and with several workers the copy of
// its entries by one of them.
struct TTache
{
    TNiveau Niveau;
    // A folder handed on before it is opened: the worker opens the entry Nom of
    // Dans, its own copy of the folder that holds it, as Descendre would, copies it
    // at once, and leaves what the opening gave in Ouverture. Niveau then only
    // holds its place in the walk (Rang).
    std::unique_ptr<TNiveau> Dans;
    TCheminNatif Nom;
    TResultat Ouverture;
    // Its entries are copied by a worker, not by the walk; Travail is the job the
    // walk waits for (none for a folder that a worker opened and copied at once,
    // within the job that opened it).
    bool ParTravailleur = false;
    PTravail Travail;
    // A place among the folders opened ahead of the walk, held until the walk
    // reaches the folder.
    TPlace Place;
};
using PTache = std::shared_ptr<TTache>;

// The first copy of a source file that has more than one name: its other names
// become names of that copy.
struct TPremiereCopie
{
    PNoeud Dossier;
    TIdentite IdentiteDossier;  // of the destination folder that holds it
    TCheminNatif Nom;
    TIdentite Identite;  // of the copy
};

// Folders kept open above the one being copied (two descriptors each); those
// higher up are closed, and opened again on the way back up, so that the depth of
// a tree is not limited by the number of files a process may hold open. The top
// stays open.
constexpr size_t NiveauxOuverts = 64;

// Folders that workers opened and the walk has not reached yet (two descriptors
// each): past them a worker leaves the next folder to the walk, which opens it
// when it gets there. With the walk's own levels (NiveauxOuverts) and what each
// worker holds while it copies, a few hundred descriptors.
constexpr size_t PlacesAtelier = 64;
// Deeper than this a folder is copied by the walk alone, as with one worker: a
// worker learns the folders above its own from the whole way down.
constexpr size_t ProfondeurAtelier = NiveauxOuverts;

using TEnsembleIdentites = std::unordered_set<TIdentite, THacheIdentite>;

// The folders on the way down from the top of the copy to a folder, on both sides:
// they keep a copy from going round in circles or from writing over what it reads.
struct TDossiersEnCours
{
    TEnsembleIdentites Source, Destination;
};

// The same, learned from the folder's place in the tree.
TDossiersEnCours DossiersAuDessus(const TNoeud &noeud)
{
    TDossiersEnCours dossiers;
    for (const TNoeud *n = &noeud; n; n = n->Parent.get()) {
        dossiers.Source.insert(n->Source);
        if (!n->Bloque)
            dossiers.Destination.insert(n->Destination);
    }
    return dossiers;
}

// All that a worker of one copy may use, set by the walk before it hands out the
// first folder: the options, the threads and the stop (the executor's), the places
// for folders opened ahead, the destination's units of time. The stack of the
// walk, its counters, the register of first copies and the observer are not in
// it: they are the walk's alone.
struct TContexteCopie
{
    const TOptionsCopie &Options;
    TPlaces &Places;
    TResolutionsDates &Resolutions;
    // Null until the copy hands folders to workers.
    TExecuteur *Executeur = nullptr;
};

// ---- The copy of one folder's entries, by the walk or by a worker ----

// Whether a destination folder is unfinished, and whether it carries the mark
// itself: a folder this copy made is marked unless it lies in an unfinished one;
// the mark of a folder found there is looked at only where the options would leave
// files in place.
void MarquerIncomplet(TNiveau &niveau, const TNiveau *parent, const TOptionsCopie &options)
{
    const bool dansIncomplet = parent && parent->Incomplet;
    if (niveau.Neuf && !dansIncomplet)
        niveau.Marque = MarquerDossierIncomplet(niveau.Destination);
    else if (!niveau.Neuf && options.LaissentEnPlace())
        niveau.Marque = DossierIncomplet(niveau.Destination);
    niveau.Incomplet = dansIncomplet || niveau.Neuf || niveau.Marque;
    niveau.MarqueTenue = niveau.Marque || (dansIncomplet && parent->MarqueTenue);
}

// Opens the sub-folder nom on both sides, the destination made when missing, and
// lists it: a folder to walk, or why not.
TResultat Descendre(const TOptionsCopie &options, const TNiveau &niveau, const TCheminNatif &nom,
                    const TDossiersEnCours &enCours)
{
    TResultat resultat{TResultat::NonCopie, TGenreEntree::Dossier, true};
    const PTache tache = std::make_shared<TTache>();
    TNiveau &sous = tache->Niveau;
    const auto echouer = [&](const TEchec &echec, TGenreEntree genre = TGenreEntree::Dossier) {
        resultat.Genre = genre;
        resultat.Echec = echec;
        return resultat;
    };
    // A link here is one swapped in since the entry was looked at.
    if (const TEchec echec = OuvrirSousDossier(niveau.Source, nom, sous.Source, sous.InfosSource))
        return echouer(echec, echec.Cause == TEchec::Lien ? TGenreEntree::Lien : TGenreEntree::Dossier);
    const TIdentite identiteSource = sous.InfosSource.Identite;
    // A mount that leads back into a folder being copied would never end.
    if (enCours.Source.count(identiteSource))
        return echouer(TEchec::De(TEchec::Boucle));
    // The destination itself, found inside the source: it is where the copy goes,
    // not something to copy.
    if (enCours.Destination.count(identiteSource))
        return TResultat();
    // A folder whose content cannot be read would otherwise show as copied while
    // none of its files was, and none counted.
    if (const TEchec echec = ListerDossier(sous.Source, sous.Entrees))
        return echouer(echec);
    const auto empiler = [&](const TEchec &echec) {
        sous.Bloque = bool(echec);
        if (sous.Bloque) {
            sous.Destination.Fermer();
            sous.InfosDestination = TInfosEntree();
        }
        sous.Noeud = std::make_shared<const TNoeud>(TNoeud{niveau.Noeud, nom, niveau.Noeud->Profondeur + 1,
                                                           identiteSource, sous.InfosDestination.Identite,
                                                           sous.Bloque});
        resultat.Sorte = TResultat::SousDossier;
        resultat.Echec = echec;
        resultat.Sous = tache;
        return resultat;
    };
    if (niveau.Bloque)
        return empiler(TEchec::De(TEchec::DossierNonCree));
    bool cree = false;
    if (const TEchec echec = OuvrirDossierDestination(niveau.Destination, niveau.InfosDestination, nom,
                                                         sous.Destination, sous.InfosDestination, cree))
        return empiler(echec);
    // A destination folder that leads back into a folder being copied: filling it
    // would write over the files being read.
    if (enCours.Source.count(sous.InfosDestination.Identite))
        return empiler(TEchec::De(TEchec::DestinationVersSource));
    if (enCours.Destination.count(sous.InfosDestination.Identite))
        return empiler(TEchec::De(TEchec::Boucle));
    if (!cree)
        resultat.TemporairesRetires = RetirerTemporairesAbandonnes(sous.Destination);
    sous.Neuf = cree;
    MarquerIncomplet(sous, &niveau, options);
    resultat.DossierCopie = true;
    return empiler(TEchec());
}

// What becomes of an entry that is neither a folder to open nor a file to copy:
// gone since the listing, a link, a special file, or a file whose destination
// folder could not be made. Nothing for a folder or a file to copy (infos then
// holds what it is).
std::optional<TResultat> EntreeNonCopiable(const TNiveau &niveau, const TCheminNatif &nom,
                                           TGenreEntree genreSelonListe, TInfosEntree &infos)
{
    TResultat nonCopie{TResultat::NonCopie};
    if (const TEchec echec = LireInfos(niveau.Source, nom, infos)) {
        // Gone since the listing: a failed folder or a failed file, as the listing had it.
        nonCopie.Genre = genreSelonListe;
        nonCopie.CommeDossier = genreSelonListe == TGenreEntree::Dossier;
        nonCopie.Echec = echec;
        return nonCopie;
    }
    nonCopie.Genre = infos.Genre;
    switch (infos.Genre) {
    case TGenreEntree::Lien:
        // Followed, a link would read what the pupil may not read, or a whole tree
        // again; recreated, it would lead a later copy astray.
        nonCopie.CommeDossier = infos.CibleDossier;
        nonCopie.Echec = TEchec::De(TEchec::Lien);
        return nonCopie;
    case TGenreEntree::Dossier:
        return std::nullopt;
    case TGenreEntree::Special:
        // Pipes, sockets and devices are never opened: reading one may wait for ever.
        nonCopie.Octets = infos.Taille;
        nonCopie.Echec = TEchec::De(TEchec::Special);
        return nonCopie;
    case TGenreEntree::Fichier:
        break;
    }
    if (!niveau.Bloque)
        return std::nullopt;
    nonCopie.Octets = infos.Taille;
    nonCopie.Echec = TEchec::De(TEchec::DossierNonCree);
    return nonCopie;
}

// A file that the options leave as it stands at the destination: counted, and
// neither read nor written but for its permissions. Without options, or in a folder
// this copy made, the destination is not even looked at.
bool LaisserEnPlace(const TContexteCopie &contexte, const TNiveau &niveau, const TCheminNatif &nom,
                    const TInfosEntree &infos, TResultat &resultat)
{
    const TOptionsCopie &options = contexte.Options;
    if (!options.LaissentEnPlace() || niveau.Incomplet)
        return false;
    TInfosEntree destination;
    const bool presente = !LireInfos(niveau.Destination, nom, destination);
    const qint64 resolution =
        presente ? contexte.Resolutions.De(niveau.Destination, niveau.InfosDestination.Identite.Volume) : 0;
    switch (DecisionFichier(infos, presente ? &destination : nullptr, options, resolution)) {
    case TDecisionFichier::Copier:
        return false;
    case TDecisionFichier::DejaAJour:
        // Only its permissions changed at the source: they follow, the content
        // is left alone (DecisionFichier never leaves such a file with several names).
        if (DroitsDifferents(infos, destination))
            ReporterDroitsFichier(niveau.Destination, nom, destination.Identite, infos);
        resultat.Sorte = TResultat::DejaAJour;
        resultat.Fichier.NombreDeNoms = infos.NombreDeNoms;
        resultat.Fichier.Identite = infos.Identite;
        resultat.Fichier.IdentiteCopie = destination.Identite;
        return true;
    case TDecisionFichier::PlusRecentConserve:
        resultat.Sorte = TResultat::PlusRecent;
        return true;
    }
    return false;
}

// Writes the file's content at the destination.
TResultat EcrireFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos,
                        TPompeMessages &pompe)
{
    TResultat resultat;
    resultat.Fichier.Taille = infos.Taille;
    if (const TEchec echec = CopierFichier(niveau.Source, nom, niveau.Destination, niveau.InfosDestination,
                                           resultat.Fichier, pompe, niveau.Neuf && niveau.MarqueTenue)) {
        // A file the stop at once came before was not reached: neither copied nor lost.
        if (echec.Cause == TEchec::Arrete)
            return TResultat{};
        resultat.Sorte = TResultat::NonCopie;
        resultat.Genre = echec.Cause == TEchec::Lien      ? TGenreEntree::Lien
                         : echec.Cause == TEchec::Special ? TGenreEntree::Special
                                                          : TGenreEntree::Fichier;
        resultat.Octets = resultat.Fichier.Taille;
        resultat.Echec = echec;
        return resultat;
    }
    resultat.Sorte = TResultat::Copie;
    return resultat;
}

// Permissions and times once the content is there, as cp -a does: a folder without
// write permission could not have been filled, and its time would have changed with
// every file written into it. The top-level folders are the caller's, but for the
// permissions of a destination made for this copy (droitsHaut).
void FinirDossier(const TNiveau &niveau, bool droitsHaut)
{
    if (!niveau.Destination.Ouvert())
        return;
    if (niveau.Marque)
        RetirerMarqueDossierIncomplet(niveau.Destination);
    if (niveau.Noeud->Profondeur > 0)
        ReporterAttributsDossier(niveau.Destination, niveau.InfosSource);
    else if (droitsHaut)
        DonnerDroitsDossier(niveau.Destination, niveau.InfosSource);
}

TRang RangDe(const TNiveau &niveau, size_t index)
{
    TRang rang = niveau.Rang;
    rang.push_back(static_cast<unsigned>(index));
    return rang;
}

// ---- A worker's own part: it copies what it may, and leaves the rest to the walk ----

void CopierTache(const TContexteCopie &contexte, TTache &tache);

// Hands a folder to the workers, among the others by its place in the walk.
void Confier(const TContexteCopie &contexte, const PTache &tache)
{
    tache->ParTravailleur = true;
    tache->Travail = contexte.Executeur->Confier(tache->Niveau.Rang, [&contexte, tache] { CopierTache(contexte, *tache); });
}

// A worker opens a sub-folder and hands it to the workers while there is room for
// one more open folder ahead of the walk; otherwise, and deep down, it leaves the
// folder to the walk.
TResultat DescendreTravailleur(const TContexteCopie &contexte, const TNiveau &niveau, const TCheminNatif &nom,
                               const TDossiersEnCours &enCours)
{
    if (niveau.Noeud->Profondeur + 1 >= ProfondeurAtelier)
        return TResultat{TResultat::DossierAFaire};
    TPlace place = contexte.Places.Prendre();
    if (!place)
        return TResultat{TResultat::DossierAFaire};
    TResultat resultat = Descendre(contexte.Options, niveau, nom, enCours);
    if (resultat.Sous)
        resultat.Sous->Place = std::move(place);
    return resultat;
}

// One entry, on a worker: a file with several names is left to the walk, which
// alone knows the first of its names met.
TResultat CopierEntreeTravailleur(const TContexteCopie &contexte, TNiveau &niveau, const TEntreeDossier &entree,
                                  const TDossiersEnCours &enCours, TPompeMessages &pompe)
{
    TInfosEntree infos;
    if (std::optional<TResultat> nonCopie = EntreeNonCopiable(niveau, entree.Nom, entree.GenreSelonListe, infos))
        return std::move(*nonCopie);
    if (infos.Genre == TGenreEntree::Dossier)
        return DescendreTravailleur(contexte, niveau, entree.Nom, enCours);
    TResultat resultat;
    if (infos.NombreDeNoms > 1) {
        resultat.Sorte = TResultat::FichierAFaire;
        resultat.Infos = infos;
        return resultat;
    }
    if (LaisserEnPlace(contexte, niveau, entree.Nom, infos, resultat))
        return resultat;
    return EcrireFichier(niveau, entree.Nom, infos, pompe);
}

// Whether a worker's result leaves something in the folder to the walk.
bool ResteAuParcours(const TResultat &resultat)
{
    return resultat.Sorte == TResultat::SousDossier || resultat.Sorte == TResultat::FichierAFaire ||
           resultat.Sorte == TResultat::DossierAFaire;
}

// On a worker: opens a folder the walk handed on, and copies it.
void OuvrirEtCopier(const TContexteCopie &contexte, TTache &tache)
{
    TPlace place = std::move(tache.Place);
    if (!contexte.Executeur->Annule())
        tache.Ouverture = Descendre(contexte.Options, *tache.Dans, tache.Nom, DossiersAuDessus(*tache.Dans->Noeud));
    tache.Dans.reset();
    const PTache &sous = tache.Ouverture.Sous;
    if (!sous)
        return;
    sous->Niveau.Rang = tache.Niveau.Rang;
    sous->Place = std::move(place);
    sous->ParTravailleur = true;
    CopierTache(contexte, *sous);
}

// A worker copies the entries of a folder, and hands on the sub-folders it opens,
// in the order the walk meets them.
void CopierTache(const TContexteCopie &contexte, TTache &tache)
{
    if (tache.Dans)
        return OuvrirEtCopier(contexte, tache);
    TNiveau &niveau = tache.Niveau;
    const TDossiersEnCours enCours = DossiersAuDessus(*niveau.Noeud);
    TPompeMessages pompe = TPompeMessages::Inactive();
    niveau.Resultats.resize(niveau.Entrees.size());
    bool resteAuParcours = false;
    size_t i = 0;
    for (; i < niveau.Entrees.size() && !contexte.Executeur->Annule(); ++i) {
        TResultat &resultat = niveau.Resultats[i] =
            CopierEntreeTravailleur(contexte, niveau, niveau.Entrees[i], enCours, pompe);
        resteAuParcours = resteAuParcours || ResteAuParcours(resultat);
        if (resultat.Sous && resultat.Sous->Place) {
            resultat.Sous->Niveau.Rang = RangDe(niveau, i);
            Confier(contexte, resultat.Sous);
        }
    }
    // Nothing left in the folder for the walk: its content is all there, and it
    // takes its final mode and times here rather than one after the other on the
    // walk (two round trips each on a share).
    if (i == niveau.Entrees.size() && !resteAuParcours && niveau.Noeud->Profondeur > 0) {
        FinirDossier(niveau, false);
        niveau.Fini = true;
    }
}

} // namespace

long long TResolutionsDates::De(const TDossierNatif &dossier, unsigned long long volume)
{
    const std::lock_guard<std::mutex> verrou(Garde);
    const auto connue = Resolutions.find(volume);
    if (connue != Resolutions.end())
        return connue->second;
    const long long resolution = ResolutionDates(dossier, true);
    Resolutions.emplace(volume, resolution);
    return resolution;
}

size_t DescripteursParCopie(int travailleurs)
{
    const size_t fils = static_cast<size_t>(std::clamp(travailleurs, 1, TravailleursMax)) + 1;
    // One worker copies on the calling thread: no folders are opened ahead.
    const size_t atelier = travailleurs > 1 ? 2 * PlacesAtelier : 0;
    return 2 * (NiveauxOuverts + 1) + atelier + 4 * fils;
}

void CompterPortee(TBilanCopie &bilan, const TEchec &echec)
{
    // Gone between the listing and its copy: a pupil at work, like a changed file.
    if (echec.Cause == TEchec::ModifiePendantLaCopie || EstAbsent(echec)) {
        ++bilan.FichiersModifies;
        return;
    }
    // A folder that could not be made fails with everything in it; the first
    // reason given is the system's own, told for the folder itself.
    if (echec.Cause != TEchec::Systeme && echec.Cause != TEchec::DossierNonCree)
        return;
    if (bilan.EntreesEnEchec++ == 0)
        bilan.RaisonPremierEchec = RaisonNonCopie(echec);
}

void AjouterAuBilan(TBilanCopie &totaux, const TBilanCopie &bilan)
{
    totaux.FichiersCopies += bilan.FichiersCopies;
    totaux.DossiersCopies += bilan.DossiersCopies;
    totaux.OctetsCopies += bilan.OctetsCopies;
    totaux.OctetsNonCopies += bilan.OctetsNonCopies;
    totaux.FichiersNonCopies += bilan.FichiersNonCopies;
    totaux.DossiersNonCopies += bilan.DossiersNonCopies;
    totaux.FichiersDejaAJour += bilan.FichiersDejaAJour;
    totaux.FichiersPlusRecentsConserves += bilan.FichiersPlusRecentsConserves;
    totaux.TemporairesRetires += bilan.TemporairesRetires;
    if (totaux.EntreesEnEchec == 0)
        totaux.RaisonPremierEchec = bilan.RaisonPremierEchec;
    totaux.EntreesEnEchec += bilan.EntreesEnEchec;
    totaux.FichiersModifies += bilan.FichiersModifies;
    totaux.DossiersSansMarque = totaux.DossiersSansMarque || bilan.DossiersSansMarque;
}

QString RaisonNonCopie(const TEchec &echec)
{
    switch (echec.Cause) {
    case TEchec::Lien:
        return QStringLiteral("lien symbolique non suivi");
    case TEchec::LectureSeule:
        return QStringLiteral("fichier en lecture seule à la destination");
    case TEchec::ModifiePendantLaCopie:
        return QStringLiteral("modifié pendant la copie");
    case TEchec::MemeFichier:
        return QStringLiteral("la destination est le fichier source lui-même");
    case TEchec::Special:
        return QStringLiteral("fichier spécial jamais ouvert");
    case TEchec::Boucle:
        return QStringLiteral("dossier déjà en cours de copie");
    case TEchec::Deplace:
        return QStringLiteral("déplacé pendant la copie");
    case TEchec::DestinationVersSource:
        return QStringLiteral("la destination mène à un dossier en cours de copie");
    case TEchec::DossierNonCree:
        return QStringLiteral("son dossier n'a pas pu être créé à la destination");
    case TEchec::Arrete:
        return QStringLiteral("copie arrêtée");
    case TEchec::Systeme: {
        const QString message = MessageErreurSysteme(echec.Code);
        return message.isEmpty() ? QStringLiteral("erreur %1").arg(echec.Code) : message;
    }
    case TEchec::Aucune:
        break;
    }
    return QString();
}

namespace {

// ---- The walk, on the calling thread ----

// The walk of one copy: it goes down the tree in its order, copies what no worker
// copied, and counts everything in that order.
class TCopie
{
public:
    TCopie(TBilanCopie &bilan, const TObservateurNonCopie &observateur, const QString &source,
           const TOptionsCopie &options)
        : Bilan(bilan), Observateur(observateur), Source(source), Options(options),
          Pompe(options.FilAnnexe ? TPompeMessages::Inactive() : TPompeMessages())
    {
    }

    // Copies the listed entries of the open top-level folders, and all below them.
    // With droitsDestination, the destination gets the source's permission bits at
    // the end.
    void Copier(TDossierNatif source, const TInfosEntree &infosSource, TDossierNatif destination,
                const TInfosEntree &infosDestination, std::vector<TEntreeDossier> entrees, bool droitsDestination);

    // The destination cannot be opened: every listed entry of the source fails, and
    // no folder is looked into.
    void CompterSansDestination(const TDossierNatif &source, const std::vector<TEntreeDossier> &entrees,
                                const TEchec &echec);

private:
    void TraiterEntree(TNiveau &niveau, const TCheminNatif &nom);
    TResultat CopierEntree(TNiveau &niveau, const TCheminNatif &nom, TGenreEntree genreSelonListe);
    TResultat CopierUnFichier(TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos);
    void Compter(TNiveau &niveau, const TCheminNatif &nom, TResultat resultat);
    void CompterSousDossier(TNiveau &niveau, const TCheminNatif &nom, TResultat &resultat);
    void Empiler(const PTache &tache);
    void Attendre(const TTravail &travail);
    void ConfierSuivants(TNiveau &niveau);
    void Remonter();
    void RouvrirNiveauParent(TNiveau &parent, const TNiveau &enfant);
    void AbandonnerLaisses(TNiveau &niveau, const TEchec &echec);
    TEchec RouvrirParLesNoms(size_t index);
    void FermerNiveauLointain();
    bool Arrete();
    void OuvrirAtelierSiUtile(size_t entreesHaut);
    void RetenirPremiereCopie(const TNiveau &niveau, const TCheminNatif &nom, const TFichierCopie &fichier);
    bool LierAPremiereCopie(TNiveau &niveau, const TCheminNatif &nom, const TPremiereCopie &premiere,
                            bool lectureSeule);
    bool RouvrirDossierCopie(const PNoeud &noeud, const TIdentite &identite, TDossierNatif &dossier);
    void CompterNonCopie(const PNoeud &dossier, const TCheminNatif &nom, TGenreEntree genre, bool commeDossier,
                         qint64 octets, const TEchec &echec);
    // The full path of the source entry nom of dossier, as the journal shows it.
    QString CheminSource(const PNoeud &dossier, const TCheminNatif &nom) const;

    TBilanCopie &Bilan;
    const TObservateurNonCopie &Observateur;
    const QString Source;
    const TOptionsCopie Options;
    TPompeMessages Pompe;
    std::deque<TNiveau> Pile;
    TDossiersEnCours DossiersEnCours; // those of the walk's way down
    std::unordered_map<TIdentite, TPremiereCopie, THacheIdentite> PremieresCopies;
    bool DroitsDestination = false;
    std::chrono::steady_clock::time_point Debut = std::chrono::steady_clock::now();
    // What the workers share, and what they may use of it.
    TPlaces Places{PlacesAtelier};
    TResolutionsDates ResolutionsPropres;
    TContexteCopie Contexte{Options, Places, Options.Resolutions ? *Options.Resolutions : ResolutionsPropres};
    // The copy's own threads, when no command lends it its own or when it may be
    // stopped; last, so that they end first.
    std::unique_ptr<TExecuteur> ExecuteurPropre;
};

// Handing a folder to a worker and waiting for it costs two thread switches: more
// than a pupil's few files, copied on the calling thread, cost on a local disk. The
// workers start with a copy whose top folder holds many entries, or once a copy has
// run for a while; the folders handed out from then on are copied by them. The
// result is the same either way.
constexpr size_t EntreesPourAtelier = 16;
constexpr std::chrono::milliseconds DureePourAtelier{10};

// A copy that may be stopped cancels its workers' jobs: it has threads of its own,
// so that no other copy's jobs are cancelled with them.
void TCopie::OuvrirAtelierSiUtile(size_t entreesHaut)
{
    const int travailleurs = std::min(Options.Travailleurs, TravailleursMax);
    if (Contexte.Executeur || travailleurs <= 1)
        return;
    if (entreesHaut < EntreesPourAtelier && std::chrono::steady_clock::now() - Debut < DureePourAtelier)
        return;
    if (Options.Executeur && !Options.Arret) {
        Contexte.Executeur = Options.Executeur;
        return;
    }
    ExecuteurPropre = std::make_unique<TExecuteur>(travailleurs);
    Contexte.Executeur = ExecuteurPropre.get();
}

void TCopie::Copier(TDossierNatif source, const TInfosEntree &infosSource, TDossierNatif destination,
                    const TInfosEntree &infosDestination, std::vector<TEntreeDossier> entrees, bool droitsDestination)
{
    if (!Options.FilAnnexe)
        AccepterTemporaires();
    DroitsDestination = droitsDestination;
    if (!droitsDestination)
        Bilan.TemporairesRetires += RetirerTemporairesAbandonnes(destination);
    const PTache haut = std::make_shared<TTache>();
    TNiveau &niveau = haut->Niveau;
    niveau.Neuf = droitsDestination;
    niveau.Noeud = std::make_shared<const TNoeud>(
        TNoeud{nullptr, TCheminNatif(), 0, infosSource.Identite, infosDestination.Identite, false});
    niveau.Source = std::move(source);
    niveau.Destination = std::move(destination);
    niveau.InfosSource = infosSource;
    niveau.InfosDestination = infosDestination;
    niveau.Entrees = std::move(entrees);
    MarquerIncomplet(niveau, nullptr, Options);
    Bilan.DossiersSansMarque = Bilan.DossiersSansMarque || (niveau.Neuf && !niveau.MarqueTenue);
    OuvrirAtelierSiUtile(niveau.Entrees.size());
    Empiler(haut);
    ParcourirArborescence(
        Pile, Pompe, [this] { Remonter(); },
        [this](TNiveau &niveau, const TCheminNatif &nom) { TraiterEntree(niveau, nom); });
    Contexte.Executeur = nullptr;
    ExecuteurPropre.reset();
}

// The walk's next entry: counted as a worker copied it, or copied here.
void TCopie::TraiterEntree(TNiveau &niveau, const TCheminNatif &nom)
{
    if (Prepare(niveau)) {
        ConfierSuivants(niveau);
        return Compter(niveau, nom, std::move(niveau.Resultats[niveau.Suivante - 1]));
    }
    if (Arrete())
        return;
    Compter(niveau, nom, CopierEntree(niveau, nom, niveau.Entrees[niveau.Suivante - 1].GenreSelonListe));
}

TResultat TCopie::CopierEntree(TNiveau &niveau, const TCheminNatif &nom, TGenreEntree genreSelonListe)
{
    TInfosEntree infos;
    if (std::optional<TResultat> nonCopie = EntreeNonCopiable(niveau, nom, genreSelonListe, infos))
        return std::move(*nonCopie);
    if (infos.Genre == TGenreEntree::Dossier)
        return Descendre(Options, niveau, nom, DossiersEnCours);
    return CopierUnFichier(niveau, nom, infos);
}

// A file with several names is copied by the walk alone: the first of its names in
// the walk's order is copied, the others become names of that copy.
TResultat TCopie::CopierUnFichier(TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos)
{
    TResultat resultat;
    if (LaisserEnPlace(Contexte, niveau, nom, infos, resultat))
        return resultat;
    // Another name of a file already copied: another name of its copy, its size
    // counted once.
    if (infos.NombreDeNoms > 1) {
        const auto premiere = PremieresCopies.find(infos.Identite);
        if (premiere != PremieresCopies.end() && LierAPremiereCopie(niveau, nom, premiere->second, EnLectureSeule(infos)))
            return TResultat{TResultat::Lie};
    }
    return EcrireFichier(niveau, nom, infos, Pompe);
}

// With workers, a stop asked for (Options.Arret) reaches them at once, between two
// files; the walk then counts what was done, and does nothing more.
bool TCopie::Arrete()
{
    TExecuteur *executeur = Contexte.Executeur;
    if (!executeur)
        return false;
    if (!executeur->Annule() && Options.Arret && Options.Arret())
        executeur->Annuler();
    return executeur->Annule();
}

void TCopie::Attendre(const TTravail &travail)
{
    Contexte.Executeur->Attendre(travail, [this] {
        Pompe.SiNecessaire();
        Arrete();
    });
}

void TCopie::Compter(TNiveau &niveau, const TCheminNatif &nom, TResultat resultat)
{
    switch (resultat.Sorte) {
    case TResultat::Rien:
        break;
    case TResultat::Copie:
        ++Bilan.FichiersCopies;
        Bilan.OctetsCopies += resultat.Fichier.Taille;
        RetenirPremiereCopie(niveau, nom, resultat.Fichier);
        break;
    case TResultat::Lie:
        ++Bilan.FichiersCopies;
        break;
    case TResultat::NonCopie:
        CompterNonCopie(niveau.Noeud, nom, resultat.Genre, resultat.CommeDossier, resultat.Octets, resultat.Echec);
        break;
    case TResultat::DejaAJour:
        ++Bilan.FichiersDejaAJour;
        // The other names of that source file become names of this file, as
        // they would of a fresh copy.
        RetenirPremiereCopie(niveau, nom, resultat.Fichier);
        break;
    case TResultat::PlusRecent:
        ++Bilan.FichiersPlusRecentsConserves;
        // Not counted as not copied, but named with the entries left out, so that
        // the administrator can find what was kept.
        if (Observateur)
            Observateur(TNonCopie{CheminSource(niveau.Noeud, nom), TGenreNonCopie::Fichier, RaisonPlusRecent});
        break;
    case TResultat::SousDossier:
        CompterSousDossier(niveau, nom, resultat);
        break;
    case TResultat::FichierAFaire:
        if (!Arrete())
            Compter(niveau, nom, CopierUnFichier(niveau, nom, resultat.Infos));
        break;
    case TResultat::DossierAFaire:
        if (!Arrete())
            Compter(niveau, nom, Descendre(Options, niveau, nom, DossiersEnCours));
        break;
    case TResultat::DossierConfie:
        // Whatever a stop left undone: what the worker did is counted.
        Attendre(*resultat.Sous->Travail);
        Compter(niveau, nom, std::move(resultat.Sous->Ouverture));
        break;
    }
}

void TCopie::CompterSousDossier(TNiveau &niveau, const TCheminNatif &nom, TResultat &resultat)
{
    // From here on the folder's content is known: a folder that cannot be made at
    // the destination has everything in it counted as not copied, one by one.
    if (resultat.Echec)
        CompterNonCopie(niveau.Noeud, nom, TGenreEntree::Dossier, true, 0, resultat.Echec);
    Bilan.TemporairesRetires += resultat.TemporairesRetires;
    if (resultat.DossierCopie)
        ++Bilan.DossiersCopies;
    const TNiveau &sous = resultat.Sous->Niveau;
    // A folder made where the mark of an unfinished folder does not hold.
    Bilan.DossiersSansMarque = Bilan.DossiersSansMarque || (sous.Neuf && !sous.MarqueTenue);
    // Its place in the walk, for the workers that copy below it.
    if (!resultat.Sous->ParTravailleur && niveau.Noeud->Profondeur + 1 < ProfondeurAtelier)
        resultat.Sous->Niveau.Rang = RangDe(niveau, niveau.Suivante - 1);
    Empiler(resultat.Sous);
}

// A file with several names, copied or found up to date under nom: its other names
// met later in the walk become names of that file.
void TCopie::RetenirPremiereCopie(const TNiveau &niveau, const TCheminNatif &nom, const TFichierCopie &fichier)
{
    if (fichier.NombreDeNoms > 1)
        PremieresCopies.insert_or_assign(
            fichier.Identite,
            TPremiereCopie{niveau.Noeud, niveau.InfosDestination.Identite, nom, fichier.IdentiteCopie});
}

// Folders a worker left to the walk, for want of a place for one more open folder
// ahead of it: the walk hands them on again unopened as places come free, the
// nearest first, so that the workers open them (on a share, making and opening a
// folder are several round trips). Each goes with its own copy of this folder's
// descriptors: the walk closes its own while it is deep in an earlier folder.
void TCopie::ConfierSuivants(TNiveau &niveau)
{
    if (niveau.Noeud->Profondeur + 1 >= ProfondeurAtelier || !Complet(niveau))
        return;
    size_t &i = niveau.AConfier;
    for (i = std::max(i, niveau.Suivante); i < niveau.Resultats.size(); ++i) {
        TResultat &resultat = niveau.Resultats[i];
        if (resultat.Sorte != TResultat::DossierAFaire)
            continue;
        TPlace place = Places.Prendre();
        if (!place)
            return;
        const PTache tache = std::make_shared<TTache>();
        tache->Dans = std::make_unique<TNiveau>();
        TNiveau &dans = *tache->Dans;
        // Out of descriptors: the walk opens the folder itself when it gets there.
        if (DupliquerDossier(niveau.Source, dans.Source) ||
            (!niveau.Bloque && DupliquerDossier(niveau.Destination, dans.Destination)))
            return;
        dans.Noeud = niveau.Noeud;
        dans.InfosDestination = niveau.InfosDestination;
        dans.Bloque = niveau.Bloque;
        dans.Incomplet = niveau.Incomplet;
        dans.MarqueTenue = niveau.MarqueTenue;
        tache->Nom = niveau.Entrees[i].Nom;
        tache->Niveau.Rang = RangDe(niveau, i);
        tache->Place = std::move(place);
        resultat.Sorte = TResultat::DossierConfie;
        resultat.Sous = tache;
        Confier(Contexte, tache);
    }
}

// Puts a folder on the walk; with workers, once one of them has copied its entries.
void TCopie::Empiler(const PTache &tache)
{
    OuvrirAtelierSiUtile(0);
    // The place the folder held ahead of the walk is given back once the walk has it.
    const TPlace place = std::move(tache->Place);
    if (Contexte.Executeur && !tache->ParTravailleur && tache->Niveau.Noeud->Profondeur < ProfondeurAtelier &&
        !Arrete())
        Confier(Contexte, tache);
    if (tache->Travail)
        Attendre(*tache->Travail);
    TNiveau &sous = Pile.emplace_back(std::move(tache->Niveau));
    if (!sous.Bloque)
        DossiersEnCours.Destination.insert(sous.InfosDestination.Identite);
    DossiersEnCours.Source.insert(sous.InfosSource.Identite);
    FermerNiveauLointain();
}

void TCopie::FermerNiveauLointain()
{
    if (Pile.size() <= NiveauxOuverts + 1)
        return;
    TNiveau &lointain = Pile[Pile.size() - 1 - NiveauxOuverts];
    lointain.Source.Fermer();
    lointain.Destination.Fermer();
}

void TCopie::Remonter()
{
    TNiveau &niveau = Pile.back();
    if (!niveau.Fini)
        FinirDossier(niveau, DroitsDestination);
    DossiersEnCours.Source.erase(niveau.InfosSource.Identite);
    if (!niveau.Bloque)
        DossiersEnCours.Destination.erase(niveau.InfosDestination.Identite);
    if (Pile.size() > 1) {
        TNiveau &parent = Pile[Pile.size() - 2];
        if (!Complet(parent))
            RouvrirNiveauParent(parent, niveau);
    }
    Pile.pop_back();
}


void TCopie::RouvrirNiveauParent(TNiveau &parent, const TNiveau &enfant)
{
    TEchec echec = ::RouvrirParent(enfant.Source, parent.InfosSource.Identite, parent.Source);
    if (!echec && !parent.Bloque)
        echec = enfant.Bloque
                    ? TEchec::De(TEchec::Deplace) // found again by the names below
                    : ::RouvrirParent(enfant.Destination, parent.InfosDestination.Identite, parent.Destination);
    // The folder just copied was moved elsewhere meanwhile: its parent may still be
    // where it was.
    if (echec)
        echec = RouvrirParLesNoms(Pile.size() - 2);
    if (!echec)
        return;
    // Gone: the rest of that folder can no longer be reached.
    parent.Source.Fermer();
    parent.Destination.Fermer();
    if (Prepare(parent))
        return AbandonnerLaisses(parent, echec);
    for (; parent.Suivante < parent.Entrees.size(); ++parent.Suivante) {
        const TEntreeDossier &entree = parent.Entrees[parent.Suivante];
        CompterNonCopie(parent.Noeud, entree.Nom, entree.GenreSelonListe,
                        entree.GenreSelonListe == TGenreEntree::Dossier, 0, echec);
    }
}

// What a worker did in a folder the walk can no longer reach stands; what it left
// to the walk is not copied.
void TCopie::AbandonnerLaisses(TNiveau &niveau, const TEchec &echec)
{
    for (size_t i = niveau.Suivante; i < niveau.Resultats.size(); ++i) {
        TResultat &resultat = niveau.Resultats[i];
        if (resultat.Sorte != TResultat::FichierAFaire && resultat.Sorte != TResultat::DossierAFaire)
            continue;
        const bool dossier = resultat.Sorte == TResultat::DossierAFaire;
        resultat = TResultat{TResultat::NonCopie, dossier ? TGenreEntree::Dossier : TGenreEntree::Fichier, dossier};
        resultat.Echec = echec;
    }
}

// Opens the folders of a level again by their names from the nearest open level
// above it, no link followed, provided they still are the folders of that
// identity. The levels between are closed again.
TEchec TCopie::RouvrirParLesNoms(size_t index)
{
    size_t ouvert = index;
    while (ouvert > 0 && !Complet(Pile[ouvert]))
        --ouvert;
    for (size_t i = ouvert + 1; i <= index; ++i) {
        TNiveau &niveau = Pile[i];
        TInfosEntree source, destination;
        if (const TEchec echec = OuvrirSousDossier(Pile[i - 1].Source, niveau.Noeud->Nom, niveau.Source, source))
            return echec;
        if (!(source.Identite == niveau.InfosSource.Identite))
            return TEchec::De(TEchec::Deplace);
        if (!niveau.Bloque) {
            if (const TEchec echec = OuvrirSousDossier(Pile[i - 1].Destination, niveau.Noeud->Nom, niveau.Destination,
                                                       destination))
                return echec;
            if (!(destination.Identite == niveau.InfosDestination.Identite))
                return TEchec::De(TEchec::Deplace);
        }
        if (i > ouvert + 1) {
            Pile[i - 1].Source.Fermer();
            Pile[i - 1].Destination.Fermer();
        }
    }
    return TEchec();
}


bool TCopie::LierAPremiereCopie(TNiveau &niveau, const TCheminNatif &nom, const TPremiereCopie &premiere,
                                bool lectureSeule)
{
    // Most often the first copy lies in this folder or above it, already open.
    for (auto dossier = Pile.rbegin(); dossier != Pile.rend(); ++dossier)
        if (dossier->Destination.Ouvert() && dossier->InfosDestination.Identite == premiere.IdentiteDossier)
            return !LierFichier(dossier->Destination, premiere.Nom, premiere.Identite, niveau.Destination, nom, lectureSeule);
    TDossierNatif dossier;
    return RouvrirDossierCopie(premiere.Dossier, premiere.IdentiteDossier, dossier)
        && !LierFichier(dossier, premiere.Nom, premiere.Identite, niveau.Destination, nom, lectureSeule);
}

// Opens a destination folder of this copy again, by its names from the top, no
// link followed, provided it still is the folder of that identity.
bool TCopie::RouvrirDossierCopie(const PNoeud &noeud, const TIdentite &identite, TDossierNatif &dossier)
{
    std::vector<const TCheminNatif *> noms;
    for (const TNoeud *n = noeud.get(); n->Parent; n = n->Parent.get())
        noms.push_back(&n->Nom);
    const TDossierNatif *courant = &Pile.front().Destination;
    TInfosEntree infos;
    for (auto nom = noms.rbegin(); nom != noms.rend(); ++nom) {
        TDossierNatif suivant;
        if (OuvrirSousDossier(*courant, **nom, suivant, infos))
            return false;
        dossier = std::move(suivant);
        courant = &dossier;
    }
    return !noms.empty() && infos.Identite == identite;
}

void TCopie::CompterSansDestination(const TDossierNatif &source, const std::vector<TEntreeDossier> &entrees,
                                    const TEchec &echec)
{
    const PNoeud haut = std::make_shared<const TNoeud>();
    for (const TEntreeDossier &entree : entrees) {
        Pompe.SiNecessaire();
        TInfosEntree infos;
        if (LireInfos(source, entree.Nom, infos)) {
            infos.Genre = entree.GenreSelonListe;
            infos.Taille = 0;
        }
        const bool dossier = infos.Genre == TGenreEntree::Dossier || (infos.Genre == TGenreEntree::Lien && infos.CibleDossier);
        CompterNonCopie(haut, entree.Nom, infos.Genre, dossier, infos.Taille, echec);
    }
}

void TCopie::CompterNonCopie(const PNoeud &dossier, const TCheminNatif &nom, TGenreEntree genre, bool commeDossier,
                             qint64 octets, const TEchec &echec)
{
    if (commeDossier) {
        ++Bilan.DossiersNonCopies;
    } else {
        ++Bilan.FichiersNonCopies;
        Bilan.OctetsNonCopies += octets;
    }
    CompterPortee(Bilan, echec);
    if (Observateur)
        Observateur(TNonCopie{CheminSource(dossier, nom), GenreNonCopie(genre), RaisonNonCopie(echec)});
}

QString TCopie::CheminSource(const PNoeud &dossier, const TCheminNatif &nom) const
{
    std::vector<const TCheminNatif *> noms{&nom};
    for (const TNoeud *n = dossier.get(); n->Parent; n = n->Parent.get())
        noms.push_back(&n->Nom);
    TCheminNatif relatif;
    for (auto n = noms.rbegin(); n != noms.rend(); ++n) {
        relatif += **n;
        if (n + 1 != noms.rend())
            relatif += SeparateurNatif;
    }
    return ValeurJournal(Source, CheminSysteme) + CheminJournal(relatif);
}

QString AvecSeparateurFinal(const QString &chemin)
{
    if (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QDir::separator()))
        return chemin;
    return chemin + QDir::separator();
}

} // namespace

// Bytes in Ko: divided by 1024 exactly, rounded to the nearest, a half to the even.
qint64 EnKo(qint64 octets)
{
    qint64 quotient = octets / 1024;
    qint64 reste = octets % 1024;
    if (reste < 0) {  // floor division, so that the rest lies in 0..1023
        reste += 1024;
        --quotient;
    }
    if (reste > 512 || (reste == 512 && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

QString TexteGenre(TGenreNonCopie genre)
{
    switch (genre) {
    case TGenreNonCopie::Dossier:
        return QStringLiteral("dossier");
    case TGenreNonCopie::LienSymbolique:
        return QStringLiteral("lien symbolique");
    case TGenreNonCopie::FichierSpecial:
        return QStringLiteral("fichier spécial");
    case TGenreNonCopie::Fichier:
        break;
    }
    return QStringLiteral("fichier");
}

// An identical file whose permissions changed at the source gets them in place,
// unless either side has several names: a mode set in place would reach the other
// names of the destination file, which may lie in someone else's folder, and the
// names of one source file must stay one file. Such a file is copied again
// instead, through a temporary and a rename, its other names linked to that copy.
namespace {
bool DroitsAReporterSurPlusieursNoms(const TInfosEntree &source, const TInfosEntree &destination)
{
    return DroitsDifferents(source, destination) && (destination.NombreDeNoms > 1 || source.NombreDeNoms > 1);
}
} // namespace

TDecisionFichier DecisionFichier(const TInfosEntree &source, const TInfosEntree *destination,
                                 const TOptionsCopie &options, qint64 resolutionDestination)
{
    // The source itself at the destination is no copy that is up to date: the
    // copy counts it as not copied.
    if (!destination || destination->Genre != TGenreEntree::Fichier || destination->Identite == source.Identite)
        return TDecisionFichier::Copier;
    if (options.FichiersIdentiques && FichierDejaAJour(source, *destination, resolutionDestination) &&
        !DroitsAReporterSurPlusieursNoms(source, *destination))
        return TDecisionFichier::DejaAJour;
    if (options.FichiersPlusRecents && DestinationPlusRecente(source, *destination, resolutionDestination))
        return TDecisionFichier::PlusRecentConserve;
    return TDecisionFichier::Copier;
}

void CopierArborescence(const QString &Source, const QString &Destination, TBilanCopie &Bilan,
                        const TObservateurNonCopie &NonCopie, const TOptionsCopie &Options)
{
    // An empty path names no folder ("/" alone would be the root of the disk).
    if (Source.isEmpty() || Destination.isEmpty())
        return;
    const QString source = AvecSeparateurFinal(QDir::current().absoluteFilePath(Source));
    const QString destination = AvecSeparateurFinal(QDir::current().absoluteFilePath(Destination));

    // The two folders are the caller's: their paths may go through links. The
    // destination is made first, even when the source is missing.
    TDossierElement dossierSource, dossierDest;
    const TEchec echecSource = OuvrirDossierElement(source, source.size(), false, dossierSource);
    const TEchec echecDest = OuvrirDossierElement(destination, destination.size(), true, dossierDest);
    if (echecSource)
        return;
    if (echecDest) {
        std::vector<TEntreeDossier> entrees;
        if (!ListerDossier(dossierSource.Dossier, entrees))
            std::make_unique<TCopie>(Bilan, NonCopie, source, Options)
                ->CompterSansDestination(dossierSource.Dossier, entrees, echecDest);
        return;
    }
    CopierArborescence(source, dossierSource, dossierDest, Bilan, NonCopie, Options);
}

void CopierArborescence(const QString &Source, TDossierElement &DossierSource, TDossierElement &DossierDestination,
                        TBilanCopie &Bilan, const TObservateurNonCopie &NonCopie, const TOptionsCopie &Options)
{
    std::vector<TEntreeDossier> entrees;
    // A source folder the system will not list leaves its whole content out.
    if (const TEchec echec = ListerDossier(DossierSource.Dossier, entrees)) {
        CompterPortee(Bilan, echec);
        return;
    }
    // On the heap, as the command's threads are: the locks it holds for its workers
    // start in memory of their own rather than over a stack that other locks used.
    std::make_unique<TCopie>(Bilan, NonCopie, AvecSeparateurFinal(Source), Options)
        ->Copier(std::move(DossierSource.Dossier), DossierSource.Infos, std::move(DossierDestination.Dossier),
                DossierDestination.Infos, std::move(entrees), DossierDestination.Cree);
}

void AjouterBilanCopie(const QString &Prefixe, TLignesJournal *lignes, TBilanCopie Bilan,
                       const TOptionsCopie &Options)
{
    if (!lignes)
        return;
    const QString debut = QStringLiteral("[STORAGE_COPY] ") + Prefixe;
    const auto ligne = [&](const char *texte, qint64 nombre, const char *unite = "") {
        lignes->Add(debut + QString::fromUtf8(texte) + QString::number(nombre) + QLatin1String(unite));
    };
    ligne(" || Nombre de dossiers copiés : ", Bilan.DossiersCopies);
    ligne(" || Nombre de dossiers non copiés : ", Bilan.DossiersNonCopies);
    ligne(" || Nombre de fichiers copiés : ", Bilan.FichiersCopies);
    ligne(" || Nombre de fichiers non copiés : ", Bilan.FichiersNonCopies);
    ligne(" || Taille totale copiée : ", EnKo(Bilan.OctetsCopies), " Ko");
    ligne(" || Taille totale non copiée : ", EnKo(Bilan.OctetsNonCopies), " Ko");
    // Only with the option that fills it: the default report keeps its six lines.
    if (Options.FichiersIdentiques)
        ligne(" || Nombre de fichiers déjà à jour : ", Bilan.FichiersDejaAJour);
    if (Options.FichiersPlusRecents)
        ligne(" || Nombre de fichiers plus récents conservés : ", Bilan.FichiersPlusRecentsConserves);
    // Only when there were some: a copy that found none keeps its usual report.
    if (Bilan.TemporairesRetires)
        ligne(" || Nombre de fichiers temporaires abandonnés retirés : ", Bilan.TemporairesRetires);
}
