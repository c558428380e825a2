// A source tree and its destination walked side by side, read-only.
//
// The walk is the copy's (ParcourirArborescence): each folder is listed once on
// each side; the source's entries are compared one by one with what stands under
// the same name at the destination, then the destination's own entries are counted
// as being there alone. No link is followed on either side, and a folder met again
// further down (a loop through a mount) is not entered twice.

#include "transfer/ComparaisonArborescence.h"

#include "transfer/ComparaisonFichiers.h"
#include "transfer/Executeur.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/ParcoursArborescence.h"
#include "fondations/PompeMessages.h"
#include "journal/ValeursJournal.h"

#include <QDir>

// The hash's state on the stack: no allocation per file.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <chrono>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

using TEnsembleIdentites = std::unordered_set<TIdentite, THacheIdentite>;
namespace Raisons = RaisonsComparaison;

// As many folders kept open above the one being compared as the copy keeps; those
// higher up are closed and opened again on the way back up.
constexpr size_t NiveauxOuverts = 64;

// One folder on the way down, open on each side where it is there.
struct TNiveau
{
    TCheminNatif Nom; // in its parent; empty at the top
    TDossierNatif Source, Destination;
    TInfosEntree InfosSource, InfosDestination;
    bool SourcePresente = false, DestinationPresente = false;
    // The source's entries, then those found at the destination alone.
    std::vector<TEntreeDossier> Entrees;
    size_t DebutSeulementDestination = 0;
    size_t Suivante = 0;
};

// A folder's files are compared together, at most this many at a time: on the
// workers, each looked at on both sides (and with the option read) at once.
constexpr size_t FichiersParLot = 64;

// One file of the source's folder to compare with its namesake at the destination,
// and what the comparison found.
struct TFichierACompare
{
    TCheminNatif Nom;
    TInfosEntree Source;
    // The outcome: the counter it goes to (null: identical), the kind told and why.
    qint64 TBilanComparaison::*Compteur = nullptr;
    TGenreEntree Genre = TGenreEntree::Fichier;
    QString Raison;
    TEchec Echec; // what kept it from being read
};

// The content of a file as a 128-bit hash.
TEchec Empreinte(const TDossierNatif &dossier, const TCheminNatif &nom, XXH128_hash_t &empreinte)
{
    XXH3_state_t etat;
    XXH3_INITSTATE(&etat);
    XXH3_128bits_reset(&etat);
    const TEchec echec = LireFichier(dossier, nom, [&etat](const char *donnees, std::size_t taille) {
        XXH3_128bits_update(&etat, donnees, taille);
    });
    empreinte = XXH3_128bits_digest(&etat);
    return echec;
}

class TComparaison
{
public:
    TComparaison(TBilanComparaison &bilan, const TOptionsComparaison &options, const TObservateurDifference &observateur)
        : Bilan(bilan), Options(options), Observateur(observateur),
          Pompe(options.FilAnnexe ? TPompeMessages::Inactive() : TPompeMessages())
    {
        Executeur = Options.Executeur;
        if (!Executeur && Options.Travailleurs > 1) {
            ExecuteurPropre = std::make_unique<TExecuteur>(Options.Travailleurs);
            Executeur = ExecuteurPropre.get();
        }
    }

    // The top folders: the source open, the destination open or, when absent, null.
    void Comparer(TDossierElement &source, TDossierElement *destination);
    void Illisible(const TCheminNatif &nom, TGenreEntree genre, const TEchec &echec);

private:
    void ComparerEntree(TNiveau &niveau, const TCheminNatif &nom);
    void ComparerFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &source);
    void ComparerFichiers();
    void DescendreSource(const TNiveau &niveau, const TCheminNatif &nom);
    void SeulementADestination(const TNiveau &niveau, const TCheminNatif &nom);
    void Entrer(TNiveau sous);
    TEchec Lister(TNiveau &niveau) const;
    void Remonter();
    void FermerNiveauLointain();
    void Compter(qint64 &compteur, const TCheminNatif &nom, TGenreEntree genre, const QString &raison);
    qint64 Resolution(const TNiveau &niveau);

    TBilanComparaison &Bilan;
    const TOptionsComparaison &Options;
    const TObservateurDifference &Observateur;
    TPompeMessages Pompe;
    std::deque<TNiveau> Pile;
    TEnsembleIdentites DossiersSource, DossiersDestination;
    // The unit of the destination's times, by volume: asked once per file system.
    std::unordered_map<unsigned long long, qint64> Resolutions;
    // The files of the folder being walked yet to be compared.
    std::vector<TFichierACompare> Fichiers;
    TExecuteur *Executeur = nullptr;
    std::unique_ptr<TExecuteur> ExecuteurPropre;
    // Some files took long to look at: from then on they go to the workers too.
    bool Lents = false;
    static constexpr std::chrono::milliseconds DureeLotLent{2};
};

void TComparaison::Comparer(TDossierElement &source, TDossierElement *destination)
{
    TNiveau haut;
    haut.Source = std::move(source.Dossier);
    haut.InfosSource = source.Infos;
    haut.SourcePresente = true;
    if (destination) {
        haut.Destination = std::move(destination->Dossier);
        haut.InfosDestination = destination->Infos;
        haut.DestinationPresente = true;
    }
    Entrer(std::move(haut));
    ParcourirArborescence(Pile, Pompe, [this] { Remonter(); },
                          [this](TNiveau &niveau, const TCheminNatif &nom) { ComparerEntree(niveau, nom); });
}

// Both listings, each read once: the destination's names the source does not have
// follow the source's.
TEchec TComparaison::Lister(TNiveau &niveau) const
{
    if (niveau.SourcePresente)
        if (const TEchec echec = ListerDossier(niveau.Source, niveau.Entrees))
            return echec;
    niveau.DebutSeulementDestination = niveau.Entrees.size();
    if (!niveau.DestinationPresente)
        return TEchec();
    std::vector<TEntreeDossier> destination;
    if (const TEchec echec = ListerDossier(niveau.Destination, destination))
        return echec;
    std::unordered_set<TCheminNatif> noms;
    noms.reserve(niveau.Entrees.size());
    for (const TEntreeDossier &entree : niveau.Entrees)
        noms.insert(entree.Nom);
    for (TEntreeDossier &entree : destination)
        if (!noms.count(entree.Nom))
            niveau.Entrees.push_back(std::move(entree));
    return TEchec();
}

void TComparaison::Entrer(TNiveau sous)
{
    // The files waiting are those of the folder on top, told before its sub-folder's.
    ComparerFichiers();
    if (const TEchec echec = Lister(sous))
        return Illisible(sous.Nom, TGenreEntree::Dossier, echec);
    if (sous.SourcePresente)
        DossiersSource.insert(sous.InfosSource.Identite);
    if (sous.DestinationPresente)
        DossiersDestination.insert(sous.InfosDestination.Identite);
    Pile.push_back(std::move(sous));
    FermerNiveauLointain();
}

void TComparaison::ComparerEntree(TNiveau &niveau, const TCheminNatif &nom)
{
    if (niveau.Suivante - 1 >= niveau.DebutSeulementDestination)
        return SeulementADestination(niveau, nom);
    TInfosEntree source;
    if (const TEchec echec = LireInfos(niveau.Source, nom, source))
        return Illisible(nom, niveau.Entrees[niveau.Suivante - 1].GenreSelonListe, echec);
    switch (source.Genre) {
    case TGenreEntree::Lien:
        return Compter(Bilan.NonCopiables, nom, source.Genre, Raisons::Lien);
    case TGenreEntree::Special:
        return Compter(Bilan.NonCopiables, nom, source.Genre, Raisons::Special);
    case TGenreEntree::Dossier:
        return DescendreSource(niveau, nom);
    case TGenreEntree::Fichier:
        return ComparerFichier(niveau, nom, source);
    }
}

void TComparaison::ComparerFichier(const TNiveau &, const TCheminNatif &nom, const TInfosEntree &source)
{
    TFichierACompare fichier;
    fichier.Nom = nom;
    fichier.Source = source;
    Fichiers.push_back(std::move(fichier));
    if (Fichiers.size() >= FichiersParLot)
        ComparerFichiers();
}

// Identical: a plain file at the destination, of the same size and time of last
// change (at the unit the destination keeps, as a later copy decides), with the
// permission bits a copy gives, and with the option the same content. Runs on any
// thread: it only reads the two folders and sets the file's outcome.
void ComparerUnFichier(const TNiveau &niveau, qint64 resolution, bool contenu, TFichierACompare &fichier)
{
    namespace R = RaisonsComparaison;
    const auto issue = [&fichier](qint64 TBilanComparaison::*compteur, const QString &raison,
                                  TGenreEntree genre = TGenreEntree::Fichier) {
        fichier.Compteur = compteur;
        fichier.Raison = raison;
        fichier.Genre = genre;
    };
    const auto illisible = [&](const TEchec &echec) {
        fichier.Echec = echec;
        issue(&TBilanComparaison::Illisibles, RaisonNonCopie(echec));
    };
    TInfosEntree destination;
    const TEchec lecture = niveau.DestinationPresente ? LireInfos(niveau.Destination, fichier.Nom, destination)
                                                      : TEchec::DuSysteme(0);
    if (!niveau.DestinationPresente || EstAbsent(lecture))
        return issue(&TBilanComparaison::Absents, R::Absent);
    if (lecture)
        return illisible(lecture);
    if (destination.Genre != TGenreEntree::Fichier)
        return issue(&TBilanComparaison::Differents,
                     destination.Genre == TGenreEntree::Lien      ? R::Lien
                     : destination.Genre == TGenreEntree::Special ? R::Special
                                                                  : R::Genre,
                     destination.Genre);
    const TInfosEntree &source = fichier.Source;
    if (!FichierDejaAJour(source, destination, resolution)) {
        if (DestinationPlusRecente(source, destination, resolution))
            return issue(&TBilanComparaison::PlusRecents, R::PlusRecent);
        return issue(&TBilanComparaison::Differents, source.Taille != destination.Taille ? R::Taille : R::Date);
    }
    if (DroitsDifferents(source, destination))
        return issue(&TBilanComparaison::Differents, R::Droits);
    if (!contenu)
        return;
    // A file changed while it was read is not known to be identical.
    XXH128_hash_t empreinteSource, empreinteDestination;
    if (const TEchec echec = Empreinte(niveau.Source, fichier.Nom, empreinteSource))
        return echec.Cause == TEchec::ModifiePendantLaCopie ? issue(&TBilanComparaison::Differents, R::ModifieSource)
                                                             : illisible(echec);
    if (const TEchec echec = Empreinte(niveau.Destination, fichier.Nom, empreinteDestination))
        return echec.Cause == TEchec::ModifiePendantLaCopie ? issue(&TBilanComparaison::Differents, R::Contenu)
                                                             : illisible(echec);
    if (!XXH128_isEqual(empreinteSource, empreinteDestination))
        issue(&TBilanComparaison::Differents, R::Contenu);
}

// Compares the files waiting, on the workers where there are some (a share of
// them each, the first share here meanwhile: a job per file would cost more than
// looking at a small one), then counts them in the walk's order.
void TComparaison::ComparerFichiers()
{
    if (Fichiers.empty())
        return;
    const TNiveau &niveau = Pile.back();
    const qint64 resolution = niveau.DestinationPresente ? Resolution(niveau) : 0;
    const bool contenu = Options.Contenu;
    // Contents are read on the workers; the files' states only once looking at them
    // turns out slow (a share, where each costs a round trip): on a local disk
    // handing them over would cost more than it saves.
    const bool workers = Executeur && (contenu || Lents);
    const size_t parts = workers ? std::min<size_t>(size_t(Executeur->Fils()), Fichiers.size()) : 1;
    const auto debut = std::chrono::steady_clock::now();
    const auto comparerPart = [this, &niveau, resolution, contenu, parts](size_t part) {
        for (size_t i = part; i < Fichiers.size(); i += parts)
            ComparerUnFichier(niveau, resolution, contenu, Fichiers[i]);
    };
    std::vector<PTravail> travaux;
    for (size_t part = 1; part < parts; ++part)
        travaux.push_back(Executeur->Confier(TRang(), [&comparerPart, part] { comparerPart(part); }));
    comparerPart(0);
    // A share cancelled with the executor is compared here.
    for (size_t part = 1; part < parts; ++part)
        if (!Executeur->Attendre(*travaux[part - 1], [this] { Pompe.SiNecessaire(); }))
            comparerPart(part);
    Lents = Lents || std::chrono::steady_clock::now() - debut >= DureeLotLent;
    for (const TFichierACompare &fichier : Fichiers) {
        if (!fichier.Compteur) {
            ++Bilan.Identiques;
        } else if (fichier.Compteur == &TBilanComparaison::Illisibles) {
            Illisible(fichier.Nom, fichier.Genre, fichier.Echec);
        } else {
            Compter(Bilan.*fichier.Compteur, fichier.Nom, fichier.Genre, fichier.Raison);
        }
    }
    Fichiers.clear();
}

// A source folder: compared with the folder of the same name at the destination,
// or, where there is none (or something else stands there), each file in it
// counted as absent.
void TComparaison::DescendreSource(const TNiveau &niveau, const TCheminNatif &nom)
{
    TNiveau sous;
    sous.Nom = nom;
    if (const TEchec echec = OuvrirSousDossier(niveau.Source, nom, sous.Source, sous.InfosSource)) {
        if (echec.Cause == TEchec::Lien)
            return Compter(Bilan.NonCopiables, nom, TGenreEntree::Lien, Raisons::Lien);
        return Illisible(nom, TGenreEntree::Dossier, echec);
    }
    if (DossiersSource.count(sous.InfosSource.Identite))
        return Compter(Bilan.NonCopiables, nom, TGenreEntree::Dossier, RaisonNonCopie(TEchec::De(TEchec::Boucle)));
    // The destination itself, inside the source: the copy passes it over.
    if (DossiersDestination.count(sous.InfosSource.Identite))
        return;
    sous.SourcePresente = true;
    TInfosEntree destination;
    const TEchec lecture = niveau.DestinationPresente ? LireInfos(niveau.Destination, nom, destination)
                                                      : TEchec::DuSysteme(0);
    if (niveau.DestinationPresente && !lecture) {
        if (destination.Genre != TGenreEntree::Dossier) {
            Compter(Bilan.Differents, nom, destination.Genre,
                    destination.Genre == TGenreEntree::Lien ? Raisons::Lien : Raisons::Genre);
        } else if (const TEchec echec = OuvrirSousDossier(niveau.Destination, nom, sous.Destination,
                                                          sous.InfosDestination)) {
            return Illisible(nom, TGenreEntree::Dossier, echec);
        } else if (DossiersSource.count(sous.InfosDestination.Identite) ||
                   DossiersDestination.count(sous.InfosDestination.Identite)) {
            // A destination folder that leads back to a folder being compared.
            sous.Destination.Fermer();
            Compter(Bilan.Differents, nom, TGenreEntree::Dossier,
                    RaisonNonCopie(TEchec::De(TEchec::DestinationVersSource)));
        } else {
            sous.DestinationPresente = true;
        }
    } else if (niveau.DestinationPresente && !EstAbsent(lecture)) {
        return Illisible(nom, TGenreEntree::Dossier, lecture);
    }
    Entrer(std::move(sous));
}

// An entry of the destination whose name the source does not have; a folder's
// entries are counted one by one.
void TComparaison::SeulementADestination(const TNiveau &niveau, const TCheminNatif &nom)
{
    TInfosEntree destination;
    if (const TEchec echec = LireInfos(niveau.Destination, nom, destination)) {
        if (!EstAbsent(echec))
            Illisible(nom, TGenreEntree::Fichier, echec);
        return;
    }
    if (destination.Genre != TGenreEntree::Dossier)
        return Compter(Bilan.SeulementDestination, nom, destination.Genre, Raisons::SeulementDestination);
    TNiveau sous;
    sous.Nom = nom;
    if (const TEchec echec = OuvrirSousDossier(niveau.Destination, nom, sous.Destination, sous.InfosDestination))
        return Illisible(nom, TGenreEntree::Dossier, echec);
    const TIdentite &identite = sous.InfosDestination.Identite;
    if (DossiersDestination.count(identite) || DossiersSource.count(identite))
        return;
    sous.DestinationPresente = true;
    Entrer(std::move(sous));
}

void TComparaison::FermerNiveauLointain()
{
    if (Pile.size() <= NiveauxOuverts + 1)
        return;
    TNiveau &lointain = Pile[Pile.size() - 1 - NiveauxOuverts];
    lointain.Source.Fermer();
    lointain.Destination.Fermer();
}

void TComparaison::Remonter()
{
    ComparerFichiers();
    TNiveau &niveau = Pile.back();
    if (niveau.SourcePresente)
        DossiersSource.erase(niveau.InfosSource.Identite);
    if (niveau.DestinationPresente)
        DossiersDestination.erase(niveau.InfosDestination.Identite);
    TEchec echec;
    if (Pile.size() > 1) {
        TNiveau &parent = Pile[Pile.size() - 2];
        if (parent.SourcePresente && !parent.Source.Ouvert())
            echec = RouvrirParent(niveau.Source, parent.InfosSource.Identite, parent.Source);
        if (!echec && parent.DestinationPresente && !parent.Destination.Ouvert())
            echec = RouvrirParent(niveau.Destination, parent.InfosDestination.Identite, parent.Destination);
    }
    Pile.pop_back();
    if (!echec)
        return;
    // Moved meanwhile: the rest of that folder cannot be reached.
    TNiveau &parent = Pile.back();
    for (; parent.Suivante < parent.Entrees.size(); ++parent.Suivante) {
        const TEntreeDossier &entree = parent.Entrees[parent.Suivante];
        Illisible(entree.Nom, entree.GenreSelonListe, echec);
    }
}

void TComparaison::Illisible(const TCheminNatif &nom, TGenreEntree genre, const TEchec &echec)
{
    const QString raison = RaisonNonCopie(echec);
    if (Bilan.RaisonPremiereIllisible.isEmpty())
        Bilan.RaisonPremiereIllisible = raison;
    Compter(Bilan.Illisibles, nom, genre, raison);
}

// Counts the entry nom of the folder being walked, and tells it with its path
// below the item's folders.
void TComparaison::Compter(qint64 &compteur, const TCheminNatif &nom, TGenreEntree genre, const QString &raison)
{
    ++compteur;
    if (!Observateur)
        return;
    TCheminNatif relatif;
    for (size_t i = 1; i < Pile.size(); ++i)
        relatif += Pile[i].Nom + SeparateurNatif;
    relatif += nom;
    Observateur(TNonCopie{CheminJournal(relatif), GenreNonCopie(genre), raison});
}

qint64 TComparaison::Resolution(const TNiveau &niveau)
{
    const unsigned long long volume = niveau.InfosDestination.Identite.Volume;
    const auto connue = Resolutions.find(volume);
    if (connue != Resolutions.end())
        return connue->second;
    // Nothing is written: the unit is known where the file system's type tells it.
    return Resolutions.emplace(volume, ResolutionDates(niveau.Destination, false)).first->second;
}

} // namespace

void TBilanComparaison::Ajouter(const TBilanComparaison &autre)
{
    Identiques += autre.Identiques;
    Differents += autre.Differents;
    Absents += autre.Absents;
    PlusRecents += autre.PlusRecents;
    SeulementDestination += autre.SeulementDestination;
    NonCopiables += autre.NonCopiables;
    Illisibles += autre.Illisibles;
    if (RaisonPremiereIllisible.isEmpty())
        RaisonPremiereIllisible = autre.RaisonPremiereIllisible;
}

void ComparerArborescence(TDossierElement &Source, TDossierElement &Destination, const TOptionsComparaison &Options,
                          TBilanComparaison &Bilan, const TObservateurDifference &Difference)
{
    TComparaison(Bilan, Options, Difference).Comparer(Source, &Destination);
}

void ComparerArborescence(const QString &Source, const QString &Destination, const TOptionsComparaison &Options,
                          TBilanComparaison &Bilan, const TObservateurDifference &Difference)
{
    TComparaison comparaison(Bilan, Options, Difference);
    const QString source = QDir::current().absoluteFilePath(Source);
    const QString destination = QDir::current().absoluteFilePath(Destination);
    TDossierElement dossierSource, dossierDest;
    if (const TEchec echec = OuvrirDossierElement(source, source.size(), false, dossierSource))
        return comparaison.Illisible(TCheminNatif(), TGenreEntree::Dossier, echec);
    const TEchec echec = OuvrirDossierElement(destination, destination.size(), false, dossierDest);
    if (echec && !EstAbsent(echec))
        return comparaison.Illisible(TCheminNatif(), TGenreEntree::Dossier, echec);
    comparaison.Comparer(dossierSource, echec ? nullptr : &dossierDest);
}
