// Recursive folder copy with its counters, and the copy report.

#include "transfer/CopieArborescence.h"

#include "transfer/ComparaisonFichiers.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/ParcoursArborescence.h"
#include "fondations/PompeMessages.h"
#include "journal/ValeursJournal.h"
#include "source/Utils.h"

#include <QDir>

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// A folder of the tree being copied, as a name in its parent (the top has no
// name and no parent): the same on both sides. A full path is built only when it
// must be told.
struct TNoeud
{
    std::shared_ptr<const TNoeud> Parent;
    TCheminNatif Nom;
};
using PNoeud = std::shared_ptr<const TNoeud>;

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
};

// Both sides of a level that the walk needs are open.
bool Complet(const TNiveau &niveau)
{
    return niveau.Source.Ouvert() && (niveau.Bloque || niveau.Destination.Ouvert());
}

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

using TEnsembleIdentites = std::unordered_set<TIdentite, THacheIdentite>;

} // namespace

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

class TCopie
{
public:
    TCopie(TBilanCopie &bilan, const TObservateurNonCopie &observateur, const QString &source,
           const TOptionsCopie &options)
        : Bilan(bilan), Observateur(observateur), Source(source), Options(options)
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
    void CopierEntree(TNiveau &niveau, const TCheminNatif &nom);
    void Descendre(TNiveau &niveau, const TCheminNatif &nom);
    void Empiler(TNiveau sous, bool bloque);
    void Remonter();
    void RouvrirNiveauParent(TNiveau &parent, const TNiveau &enfant);
    TEchec RouvrirParLesNoms(size_t index);
    void FermerNiveauLointain();
    void CopierUnFichier(TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos);
    bool LaisserEnPlace(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos);
    qint64 ResolutionDestination(const TNiveau &niveau);
    bool LierAPremiereCopie(TNiveau &niveau, const TCheminNatif &nom, const TPremiereCopie &premiere);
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
    // The folders of the way down, on both sides: they keep a copy from going
    // round in circles or from writing over what it reads.
    TEnsembleIdentites DossiersSource, DossiersDestination;
    std::unordered_map<TIdentite, TPremiereCopie, THacheIdentite> PremieresCopies;
    std::unordered_map<unsigned long long, qint64> Resolutions; // by destination volume
    bool DroitsDestination = false;
};

void TCopie::Copier(TDossierNatif source, const TInfosEntree &infosSource, TDossierNatif destination,
                    const TInfosEntree &infosDestination, std::vector<TEntreeDossier> entrees, bool droitsDestination)
{
    DroitsDestination = droitsDestination;
    if (!droitsDestination)
        Bilan.TemporairesRetires += RetirerTemporairesAbandonnes(destination);
    TNiveau &haut = Pile.emplace_back();
    haut.Neuf = droitsDestination;
    haut.Noeud = std::make_shared<const TNoeud>();
    haut.Source = std::move(source);
    haut.Destination = std::move(destination);
    haut.InfosSource = infosSource;
    haut.InfosDestination = infosDestination;
    haut.Entrees = std::move(entrees);
    DossiersSource.insert(infosSource.Identite);
    DossiersDestination.insert(infosDestination.Identite);
    ParcourirArborescence(Pile, Pompe, [this] { Remonter(); },
                          [this](TNiveau &niveau, const TCheminNatif &nom) { CopierEntree(niveau, nom); });
}

void TCopie::CopierEntree(TNiveau &niveau, const TCheminNatif &nom)
{
    TInfosEntree infos;
    if (const TEchec echec = LireInfos(niveau.Source, nom, infos)) {
        // Gone since the listing: a failed folder or a failed file, as the listing had it.
        const TGenreEntree genre = niveau.Entrees[niveau.Suivante - 1].GenreSelonListe;
        CompterNonCopie(niveau.Noeud, nom, genre, genre == TGenreEntree::Dossier, 0, echec);
        return;
    }
    switch (infos.Genre) {
    case TGenreEntree::Lien:
        // Followed, a link would read what the pupil may not read, or a whole tree
        // again; recreated, it would lead a later copy astray.
        CompterNonCopie(niveau.Noeud, nom, infos.Genre, infos.CibleDossier, 0, TEchec::De(TEchec::Lien));
        break;
    case TGenreEntree::Dossier:
        Descendre(niveau, nom);
        break;
    case TGenreEntree::Special:
        // Pipes, sockets and devices are never opened: reading one may wait for ever.
        CompterNonCopie(niveau.Noeud, nom, infos.Genre, false, infos.Taille, TEchec::De(TEchec::Special));
        break;
    case TGenreEntree::Fichier:
        if (niveau.Bloque)
            CompterNonCopie(niveau.Noeud, nom, infos.Genre, false, infos.Taille, TEchec::De(TEchec::DossierNonCree));
        else
            CopierUnFichier(niveau, nom, infos);
        break;
    }
}

void TCopie::Descendre(TNiveau &niveau, const TCheminNatif &nom)
{
    TNiveau sous;
    const auto echouer = [&](const TEchec &echec, TGenreEntree genre = TGenreEntree::Dossier) {
        CompterNonCopie(niveau.Noeud, nom, genre, true, 0, echec);
    };
    // A link here is one swapped in since the entry was looked at.
    if (const TEchec echec = OuvrirSousDossier(niveau.Source, nom, sous.Source, sous.InfosSource))
        return echouer(echec, echec.Cause == TEchec::Lien ? TGenreEntree::Lien : TGenreEntree::Dossier);
    const TIdentite identiteSource = sous.InfosSource.Identite;
    // A mount that leads back into a folder being copied would never end.
    if (DossiersSource.count(identiteSource))
        return echouer(TEchec::De(TEchec::Boucle));
    // The destination itself, found inside the source: it is where the copy goes,
    // not something to copy.
    if (DossiersDestination.count(identiteSource))
        return;
    // A folder whose content cannot be read would otherwise show as copied while
    // none of its files was, and none counted.
    if (const TEchec echec = ListerDossier(sous.Source, sous.Entrees))
        return echouer(echec);
    sous.Noeud = std::make_shared<const TNoeud>(TNoeud{niveau.Noeud, nom});
    // From here on the folder's content is known: a folder that cannot be made at
    // the destination has everything in it counted as not copied, one by one.
    const auto bloquer = [&](const TEchec &echec) {
        echouer(echec);
        Empiler(std::move(sous), true);
    };
    if (niveau.Bloque)
        return bloquer(TEchec::De(TEchec::DossierNonCree));
    bool cree = false;
    if (const TEchec echec = OuvrirDossierDestination(niveau.Destination, niveau.InfosDestination, nom,
                                                         sous.Destination, sous.InfosDestination, cree))
        return bloquer(echec);
    // A destination folder that leads back into a folder being copied: filling it
    // would write over the files being read.
    if (DossiersSource.count(sous.InfosDestination.Identite))
        return bloquer(TEchec::De(TEchec::DestinationVersSource));
    if (DossiersDestination.count(sous.InfosDestination.Identite))
        return bloquer(TEchec::De(TEchec::Boucle));
    if (!cree)
        Bilan.TemporairesRetires += RetirerTemporairesAbandonnes(sous.Destination);
    sous.Neuf = cree;
    ++Bilan.DossiersCopies;
    Empiler(std::move(sous), false);
}

void TCopie::Empiler(TNiveau sous, bool bloque)
{
    sous.Bloque = bloque;
    if (bloque) {
        sous.Destination.Fermer();
        sous.InfosDestination = TInfosEntree();
    } else {
        DossiersDestination.insert(sous.InfosDestination.Identite);
    }
    DossiersSource.insert(sous.InfosSource.Identite);
    Pile.push_back(std::move(sous));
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
    // Permissions and times once the content is there, as cp -a does: a folder
    // without write permission could not have been filled, and its time would
    // have changed with every file written into it. The top-level folders are the
    // caller's, but for the permissions of a destination made for this copy.
    if (Pile.size() > 1 && niveau.Destination.Ouvert())
        ReporterAttributsDossier(niveau.Destination, niveau.InfosSource);
    else if (Pile.size() == 1 && DroitsDestination)
        DonnerDroitsDossier(niveau.Destination, niveau.InfosSource);
    DossiersSource.erase(niveau.InfosSource.Identite);
    if (!niveau.Bloque)
        DossiersDestination.erase(niveau.InfosDestination.Identite);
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
    for (; parent.Suivante < parent.Entrees.size(); ++parent.Suivante) {
        const TEntreeDossier &entree = parent.Entrees[parent.Suivante];
        CompterNonCopie(parent.Noeud, entree.Nom, entree.GenreSelonListe,
                        entree.GenreSelonListe == TGenreEntree::Dossier, 0, echec);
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

void TCopie::CopierUnFichier(TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos)
{
    if (LaisserEnPlace(niveau, nom, infos))
        return;
    // Another name of a file already copied: another name of its copy, its size
    // counted once.
    if (infos.NombreDeNoms > 1) {
        const auto premiere = PremieresCopies.find(infos.Identite);
        if (premiere != PremieresCopies.end() && LierAPremiereCopie(niveau, nom, premiere->second)) {
            ++Bilan.FichiersCopies;
            return;
        }
    }
    TFichierCopie copie;
    copie.Taille = infos.Taille;
    if (const TEchec echec = CopierFichier(niveau.Source, nom, niveau.Destination, niveau.InfosDestination, copie,
                                           Pompe, niveau.Neuf)) {
        const TGenreEntree genre = echec.Cause == TEchec::Lien      ? TGenreEntree::Lien
                                   : echec.Cause == TEchec::Special ? TGenreEntree::Special
                                                                    : TGenreEntree::Fichier;
        CompterNonCopie(niveau.Noeud, nom, genre, false, copie.Taille, echec);
        return;
    }
    ++Bilan.FichiersCopies;
    Bilan.OctetsCopies += copie.Taille;
    if (copie.NombreDeNoms > 1)
        PremieresCopies.insert_or_assign(
            copie.Identite, TPremiereCopie{niveau.Noeud, niveau.InfosDestination.Identite, nom, copie.IdentiteCopie});
}

// The unit of the times the destination folder's file system keeps, learned once
// per file system of the copy.
qint64 TCopie::ResolutionDestination(const TNiveau &niveau)
{
    const auto connue = Resolutions.find(niveau.InfosDestination.Identite.Volume);
    if (connue != Resolutions.end())
        return connue->second;
    const qint64 resolution = ResolutionDates(niveau.Destination, true);
    Resolutions.emplace(niveau.InfosDestination.Identite.Volume, resolution);
    return resolution;
}

// A file that the options leave as it stands at the destination: counted, and
// neither read nor written but for its permissions. Without options, or in a folder
// this copy made, the destination is not even looked at.
bool TCopie::LaisserEnPlace(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos)
{
    if ((!Options.FichiersIdentiques && !Options.FichiersPlusRecents) || niveau.Neuf)
        return false;
    TInfosEntree destination;
    const bool presente = !LireInfos(niveau.Destination, nom, destination);
    const qint64 resolution = presente ? ResolutionDestination(niveau) : 0;
    switch (DecisionFichier(infos, presente ? &destination : nullptr, Options, resolution)) {
    case TDecisionFichier::Copier:
        return false;
    case TDecisionFichier::DejaAJour:
        ++Bilan.FichiersDejaAJour;
        // Only its permissions changed at the source: they follow, the content
        // is left alone.
        if (DroitsDifferents(infos, destination))
            ReporterDroitsFichier(niveau.Destination, nom, destination.Identite, infos);
        // The other names of that source file become names of this file, as
        // they would of a fresh copy.
        if (infos.NombreDeNoms > 1)
            PremieresCopies.insert_or_assign(
                infos.Identite, TPremiereCopie{niveau.Noeud, niveau.InfosDestination.Identite, nom, destination.Identite});
        return true;
    case TDecisionFichier::PlusRecentConserve:
        ++Bilan.FichiersPlusRecentsConserves;
        // Not counted as not copied, but named with the entries left out, so that
        // the administrator can find what was kept.
        if (Observateur)
            Observateur(TNonCopie{CheminSource(niveau.Noeud, nom), TGenreNonCopie::Fichier, RaisonPlusRecent});
        return true;
    }
    return false;
}

bool TCopie::LierAPremiereCopie(TNiveau &niveau, const TCheminNatif &nom, const TPremiereCopie &premiere)
{
    // Most often the first copy lies in this folder or above it, already open.
    for (auto dossier = Pile.rbegin(); dossier != Pile.rend(); ++dossier)
        if (dossier->Destination.Ouvert() && dossier->InfosDestination.Identite == premiere.IdentiteDossier)
            return !LierFichier(dossier->Destination, premiere.Nom, premiere.Identite, niveau.Destination, nom);
    TDossierNatif dossier;
    return RouvrirDossierCopie(premiere.Dossier, premiere.IdentiteDossier, dossier)
        && !LierFichier(dossier, premiere.Nom, premiere.Identite, niveau.Destination, nom);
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

TDecisionFichier DecisionFichier(const TInfosEntree &source, const TInfosEntree *destination,
                                 const TOptionsCopie &options, qint64 resolutionDestination)
{
    // The source itself at the destination is no copy that is up to date: the
    // copy counts it as not copied.
    if (!destination || destination->Genre != TGenreEntree::Fichier || destination->Identite == source.Identite)
        return TDecisionFichier::Copier;
    if (options.FichiersIdentiques && FichierDejaAJour(source, *destination, resolutionDestination))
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
            TCopie(Bilan, NonCopie, source, Options).CompterSansDestination(dossierSource.Dossier, entrees, echecDest);
        return;
    }
    CopierArborescence(source, dossierSource, dossierDest, Bilan, NonCopie, Options);
}

void CopierArborescence(const QString &Source, TDossierElement &DossierSource, TDossierElement &DossierDestination,
                        TBilanCopie &Bilan, const TObservateurNonCopie &NonCopie, const TOptionsCopie &Options)
{
    std::vector<TEntreeDossier> entrees;
    if (ListerDossier(DossierSource.Dossier, entrees))
        return;
    TCopie(Bilan, NonCopie, AvecSeparateurFinal(Source), Options)
        .Copier(std::move(DossierSource.Dossier), DossierSource.Infos, std::move(DossierDestination.Dossier),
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
