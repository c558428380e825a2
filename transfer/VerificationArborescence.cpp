// What a folder copy would do, found by walking both trees read-only.
//
// Each step below answers, for the tree as it stands, the question the copy's own
// step answers by doing (TCopie in CopieArborescence.cpp): the same file-layer
// calls where they only read, and where the copy would create or write, a look at
// what stands at the destination and whether the process may write there.

#include "transfer/VerificationArborescence.h"

#include "transfer/ComparaisonFichiers.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/ParcoursArborescence.h"
#include "fondations/PompeMessages.h"
#include "journal/ValeursJournal.h"

#include <QDir>
#include <QStorageInfo>

#include <deque>
#include <unordered_map>
#include <unordered_set>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

std::function<qint64(const QString &dossier)> CrochetEspaceLibre;

namespace {

using TEnsembleIdentites = std::unordered_set<TIdentite, THacheIdentite>;

// As many folders kept open above the one being looked at as the copy keeps; those
// higher up are closed and opened again on the way back up.
constexpr size_t NiveauxOuverts = 64;

// What the system answers the copy where the check finds it may not read or write.
TEchec AccesRefuse()
{
#ifdef Q_OS_WIN
    return TEchec::DuSysteme(5); // ERROR_ACCESS_DENIED
#else
    return TEchec::DuSysteme(EACCES);
#endif
}

// What the copy meets when a folder stands where it writes a file.
TEchec DossierALaPlace()
{
#ifdef Q_OS_WIN
    return TEchec::DuSysteme(5); // ERROR_ACCESS_DENIED
#else
    return TEchec::DuSysteme(EISDIR);
#endif
}

// Whether the copy could make new entries in an open folder (its temporary files,
// its sub-folders).
bool PeutEcrireDans(const TDossierNatif &dossier)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dossier);
    return true; // rights are inherited from the share; only the copy itself can tell
#else
    return ::faccessat(dossier.Fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

// Whether the copy could open the source file for reading.
// Whether the process reads every file (root): taken once per check, as the
// account the check runs under.
bool LitTout()
{
#ifdef Q_OS_WIN
    return true;
#else
    return ::geteuid() == 0;
#endif
}

bool PeutLire(bool litTout, const TDossierNatif &dossier, const TCheminNatif &nom)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dossier);
    Q_UNUSED(nom);
    return litTout;
#else
    // Root reads every file: the question costs a call per file, which only an
    // unprivileged process needs to ask.
    return litTout || ::faccessat(dossier.Fd, nom.c_str(), R_OK, AT_EACCESS) == 0;
#endif
}

// A destination file the copy keeps because it has no write permission at all,
// while (on POSIX systems) its source has some: a read-only copy of a read-only
// source is replaced.
bool ProtegeeALaDestination(const TInfosEntree &source, const TInfosEntree &destination)
{
#ifdef Q_OS_WIN
    Q_UNUSED(source);
    constexpr quint32 AttributLectureSeule = 0x1; // FILE_ATTRIBUTE_READONLY
    return destination.Genre == TGenreEntree::Fichier && (destination.Attributs & AttributLectureSeule);
#else
    return destination.Genre == TGenreEntree::Fichier && (destination.Mode & 0222) == 0 && (source.Mode & 0222) != 0;
#endif
}

// What a copy of the file takes on disk: what its source takes, holes kept.
qint64 OctetsAlloues(const TInfosEntree &infos)
{
#ifdef Q_OS_WIN
    return infos.Taille;
#else
    return std::min<qint64>(infos.Taille, infos.Blocs * 512);
#endif
}

// One folder on the way down, open on the source side and, when it exists
// already, on the destination side.
struct TNiveau
{
    TCheminNatif Nom; // in its parent; empty at the top
    TDossierNatif Source, Destination;
    TInfosEntree InfosSource, InfosDestination;
    bool DestinationPresente = false; // otherwise the copy would create it, empty and its own
    bool DestinationInscriptible = true;
    // A folder the copy could not make at the destination: everything in it would
    // be counted as not copied.
    bool Bloque = false;
    std::vector<TEntreeDossier> Entrees;
    size_t Suivante = 0;
};

// What the copy would do with one source file at its destination.
enum class TSortFichier { ACopier, NonCopie, DejaAJour, PlusRecent };

class TVerification
{
public:
    TVerification(TBilanVerification &bilan, const TOptionsVerification &options, const QString &source,
                  const TObservateurNonCopie &observateur)
        : Bilan(bilan), Options(options), Source(source), Observateur(observateur),
          Pompe(options.FilAnnexe ? TPompeMessages::Inactive() : TPompeMessages())
    {}

    void Verifier(TDossierNatif source, const TInfosEntree &infosSource, TDossierNatif *destination,
                  const TInfosEntree &infosDestination, std::vector<TEntreeDossier> entrees);
    void CompterSansDestination(const TDossierNatif &source, const std::vector<TEntreeDossier> &entrees,
                                const TEchec &echec);

private:
    void VerifierEntree(TNiveau &niveau, const TCheminNatif &nom);
    void Descendre(TNiveau &niveau, const TCheminNatif &nom);
    TEchec PreparerDestination(const TNiveau &niveau, const TCheminNatif &nom, TNiveau &sous);
    void VerifierFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos);
    TSortFichier SortFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos,
                             TEchec &echec) const;
    void Remonter();
    void FermerNiveauLointain();
    // An entry of the folder at depth `profondeur` of the walk (0 the top).
    void CompterNonCopie(size_t profondeur, const TCheminNatif &nom, TGenreEntree genre, bool commeDossier,
                         qint64 octets, const TEchec &echec);
    void Signaler(size_t profondeur, const TCheminNatif &nom, TGenreNonCopie genre, const QString &raison) const;
    size_t Profondeur() const { return Pile.size() - 1; }

    TBilanVerification &Bilan;
    const TOptionsVerification &Options;
    const QString Source; // ends with its separator
    const TObservateurNonCopie &Observateur;
    TPompeMessages Pompe;
    std::deque<TNiveau> Pile;
    TEnsembleIdentites DossiersSource, DossiersDestination;
    // Source files of several names whose first name would be copied: the others
    // would become names of that copy.
    TEnsembleIdentites PremieresCopies;
    const bool LitToutLeDisque = LitTout();
    // The unit of the destination's times, by volume: asked once per file system.
    mutable std::unordered_map<unsigned long long, qint64> Resolutions;
    qint64 ResolutionDestination(const TNiveau &niveau) const
    {
        const unsigned long long volume = niveau.InfosDestination.Identite.Volume;
        const auto connue = Resolutions.find(volume);
        if (connue != Resolutions.end())
            return connue->second;
        return Resolutions.emplace(volume, ResolutionDates(niveau.Destination, false)).first->second;
    }
};

void TVerification::Verifier(TDossierNatif source, const TInfosEntree &infosSource, TDossierNatif *destination,
                             const TInfosEntree &infosDestination, std::vector<TEntreeDossier> entrees)
{
    TNiveau &haut = Pile.emplace_back();
    haut.Source = std::move(source);
    haut.InfosSource = infosSource;
    haut.Entrees = std::move(entrees);
    DossiersSource.insert(infosSource.Identite);
    if (destination) {
        haut.Destination = std::move(*destination);
        haut.InfosDestination = infosDestination;
        haut.DestinationPresente = true;
        haut.DestinationInscriptible = PeutEcrireDans(haut.Destination);
        DossiersDestination.insert(infosDestination.Identite);
    }
    ParcourirArborescence(Pile, Pompe, [this] { Remonter(); },
                          [this](TNiveau &niveau, const TCheminNatif &nom) { VerifierEntree(niveau, nom); });
}

void TVerification::VerifierEntree(TNiveau &niveau, const TCheminNatif &nom)
{
    TInfosEntree infos;
    if (const TEchec echec = LireInfos(niveau.Source, nom, infos)) {
        const TGenreEntree genre = niveau.Entrees[niveau.Suivante - 1].GenreSelonListe;
        return CompterNonCopie(Profondeur(), nom, genre, genre == TGenreEntree::Dossier, 0, echec);
    }
    switch (infos.Genre) {
    case TGenreEntree::Lien:
        return CompterNonCopie(Profondeur(), nom, infos.Genre, infos.CibleDossier, 0, TEchec::De(TEchec::Lien));
    case TGenreEntree::Dossier:
        return Descendre(niveau, nom);
    case TGenreEntree::Special:
        return CompterNonCopie(Profondeur(), nom, infos.Genre, false, infos.Taille, TEchec::De(TEchec::Special));
    case TGenreEntree::Fichier:
        if (niveau.Bloque)
            return CompterNonCopie(Profondeur(), nom, infos.Genre, false, infos.Taille,
                                   TEchec::De(TEchec::DossierNonCree));
        return VerifierFichier(niveau, nom, infos);
    }
}

void TVerification::Descendre(TNiveau &niveau, const TCheminNatif &nom)
{
    TNiveau sous;
    const auto echouer = [&](const TEchec &echec, TGenreEntree genre = TGenreEntree::Dossier) {
        CompterNonCopie(Profondeur(), nom, genre, true, 0, echec);
    };
    if (const TEchec echec = OuvrirSousDossier(niveau.Source, nom, sous.Source, sous.InfosSource))
        return echouer(echec, echec.Cause == TEchec::Lien ? TGenreEntree::Lien : TGenreEntree::Dossier);
    if (DossiersSource.count(sous.InfosSource.Identite))
        return echouer(TEchec::De(TEchec::Boucle));
    // The destination itself, inside the source: the copy passes it over.
    if (DossiersDestination.count(sous.InfosSource.Identite))
        return;
    if (const TEchec echec = ListerDossier(sous.Source, sous.Entrees))
        return echouer(echec);
    sous.Nom = nom;
    // From here on the folder's content is known: a folder the copy could not make
    // at the destination has everything in it counted as not copied, as the copy
    // counts it.
    const TEchec refus = niveau.Bloque ? TEchec::De(TEchec::DossierNonCree) : PreparerDestination(niveau, nom, sous);
    if (refus) {
        echouer(refus);
        sous.Destination.Fermer();
        sous.DestinationPresente = false;
        sous.Bloque = true;
        DossiersSource.insert(sous.InfosSource.Identite);
        Pile.push_back(std::move(sous));
        return FermerNiveauLointain();
    }
    ++Bilan.Copie.DossiersCopies;
    DossiersSource.insert(sous.InfosSource.Identite);
    if (sous.DestinationPresente)
        DossiersDestination.insert(sous.InfosDestination.Identite);
    Pile.push_back(std::move(sous));
    FermerNiveauLointain();
}

// The sub-folder nom at the destination: found there (and opened, read-only), or
// to be created by the copy. Otherwise what the copy would fail with.
TEchec TVerification::PreparerDestination(const TNiveau &niveau, const TCheminNatif &nom, TNiveau &sous)
{
    if (!niveau.DestinationPresente)
        return TEchec(); // inside a folder the copy creates: created as well
    TInfosEntree infos;
    if (const TEchec echec = LireInfos(niveau.Destination, nom, infos)) {
        if (!EstAbsent(echec))
            return echec;
        return niveau.DestinationInscriptible ? TEchec() : AccesRefuse();
    }
    // Anything but a plain folder (a file, a link) makes the copy's opening fail.
    if (const TEchec echec = OuvrirSousDossier(niveau.Destination, nom, sous.Destination, sous.InfosDestination))
        return echec;
    const TIdentite &identite = sous.InfosDestination.Identite;
    if (DossiersSource.count(identite))
        return TEchec::De(TEchec::DestinationVersSource);
    if (DossiersDestination.count(identite))
        return TEchec::De(TEchec::Boucle);
    sous.DestinationPresente = true;
    sous.DestinationInscriptible = PeutEcrireDans(sous.Destination);
    return TEchec();
}

void TVerification::VerifierFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos)
{
    TEchec echec;
    switch (SortFichier(niveau, nom, infos, echec)) {
    case TSortFichier::NonCopie:
        return CompterNonCopie(Profondeur(), nom, infos.Genre, false, infos.Taille, echec);
    case TSortFichier::DejaAJour:
        ++Bilan.Copie.FichiersDejaAJour;
        return;
    case TSortFichier::PlusRecent:
        ++Bilan.Copie.FichiersPlusRecentsConserves;
        Signaler(Profondeur(), nom, TGenreNonCopie::Fichier, RaisonPlusRecent);
        return;
    case TSortFichier::ACopier:
        break;
    }
    ++Bilan.Copie.FichiersCopies;
    // Another name of a file already copied becomes another name of its copy: its
    // size counts once.
    if (infos.NombreDeNoms > 1 && !PremieresCopies.insert(infos.Identite).second)
        return;
    Bilan.Copie.OctetsCopies += infos.Taille;
    Bilan.OctetsAlloues += OctetsAlloues(infos);
}

// Sets echec to what the copy would fail with when the file would not be copied.
TSortFichier TVerification::SortFichier(const TNiveau &niveau, const TCheminNatif &nom, const TInfosEntree &infos,
                                        TEchec &echec) const
{
    const auto nonCopie = [&echec](const TEchec &raison) {
        echec = raison;
        return TSortFichier::NonCopie;
    };
    TInfosEntree destination;
    bool presente = false;
    if (niveau.DestinationPresente) {
        if (const TEchec lecture = LireInfos(niveau.Destination, nom, destination)) {
            if (!EstAbsent(lecture))
                return nonCopie(lecture);
        } else {
            presente = true;
        }
    }
    // The copy's own decision, so that the check and the copy cannot disagree.
    // The check writes nothing: the destination's unit is known only where the
    // type of its file system tells it.
    const qint64 resolution = presente ? ResolutionDestination(niveau) : 0;
    switch (DecisionFichier(infos, presente ? &destination : nullptr, Options, resolution)) {
    case TDecisionFichier::DejaAJour:
        return TSortFichier::DejaAJour;
    case TDecisionFichier::PlusRecentConserve:
        return TSortFichier::PlusRecent;
    case TDecisionFichier::Copier:
        break;
    }
    // In the order the copy meets them.
    if (!PeutLire(LitToutLeDisque, niveau.Source, nom))
        return nonCopie(AccesRefuse());
    if (presente && destination.Identite == infos.Identite)
        return nonCopie(TEchec::De(TEchec::MemeFichier));
    if (presente && destination.Genre == TGenreEntree::Dossier)
        return nonCopie(DossierALaPlace());
    if (presente && ProtegeeALaDestination(infos, destination))
        return nonCopie(TEchec::De(TEchec::LectureSeule));
    return niveau.DestinationInscriptible ? TSortFichier::ACopier : nonCopie(AccesRefuse());
}

void TVerification::FermerNiveauLointain()
{
    if (Pile.size() <= NiveauxOuverts + 1)
        return;
    TNiveau &lointain = Pile[Pile.size() - 1 - NiveauxOuverts];
    lointain.Source.Fermer();
    lointain.Destination.Fermer();
}

void TVerification::Remonter()
{
    TNiveau &niveau = Pile.back();
    DossiersSource.erase(niveau.InfosSource.Identite);
    if (niveau.DestinationPresente)
        DossiersDestination.erase(niveau.InfosDestination.Identite);
    if (Pile.size() > 1) {
        TNiveau &parent = Pile[Pile.size() - 2];
        TEchec echec;
        if (!parent.Source.Ouvert())
            echec = RouvrirParent(niveau.Source, parent.InfosSource.Identite, parent.Source);
        if (!echec && parent.DestinationPresente && !parent.Destination.Ouvert())
            echec = RouvrirParent(niveau.Destination, parent.InfosDestination.Identite, parent.Destination);
        if (echec) {
            // Moved meanwhile: the rest of that folder cannot be reached.
            for (; parent.Suivante < parent.Entrees.size(); ++parent.Suivante) {
                const TEntreeDossier &entree = parent.Entrees[parent.Suivante];
                CompterNonCopie(Profondeur() - 1, entree.Nom, entree.GenreSelonListe,
                                entree.GenreSelonListe == TGenreEntree::Dossier, 0, echec);
            }
        }
    }
    Pile.pop_back();
}

void TVerification::CompterSansDestination(const TDossierNatif &source, const std::vector<TEntreeDossier> &entrees,
                                           const TEchec &echec)
{
    for (const TEntreeDossier &entree : entrees) {
        TInfosEntree infos;
        if (LireInfos(source, entree.Nom, infos)) {
            infos.Genre = entree.GenreSelonListe;
            infos.Taille = 0;
        }
        CompterNonCopie(0, entree.Nom, infos.Genre,
                        infos.Genre == TGenreEntree::Dossier ||
                            (infos.Genre == TGenreEntree::Lien && infos.CibleDossier),
                        infos.Taille, echec);
    }
}

void TVerification::CompterNonCopie(size_t profondeur, const TCheminNatif &nom, TGenreEntree genre, bool commeDossier,
                                    qint64 octets, const TEchec &echec)
{
    if (commeDossier) {
        ++Bilan.Copie.DossiersNonCopies;
    } else {
        ++Bilan.Copie.FichiersNonCopies;
        Bilan.Copie.OctetsNonCopies += octets;
    }
    CompterPortee(Bilan.Copie, echec);
    Signaler(profondeur, nom, GenreNonCopie(genre), RaisonNonCopie(echec));
}

// The entry's full path, built as the copy builds it, only when someone listens.
void TVerification::Signaler(size_t profondeur, const TCheminNatif &nom, TGenreNonCopie genre,
                             const QString &raison) const
{
    if (!Observateur)
        return;
    TCheminNatif relatif;
    for (size_t i = 1; i <= profondeur && i < Pile.size(); ++i)
        relatif += Pile[i].Nom + SeparateurNatif;
    relatif += nom;
    Observateur(TNonCopie{ValeurJournal(Source, CheminSysteme) + CheminJournal(relatif), genre, raison});
}

// A folder's path as the entries not copied are told below it.
QString AvecSeparateur(const QString &dossier)
{
    return dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QDir::separator()) ? dossier
                                                                                     : dossier + QDir::separator();
}

} // namespace

void VerifierArborescence(const QString &Source, const QString &Destination, const TOptionsVerification &Options,
                          TBilanVerification &Bilan, const TObservateurNonCopie &NonCopie)
{
    if (Source.isEmpty() || Destination.isEmpty())
        return;
    const QString source = QDir::current().absoluteFilePath(Source);
    const QString destination = QDir::current().absoluteFilePath(Destination);
    TDossierElement dossierSource, dossierDest;
    if (OuvrirDossierElement(source, source.size(), false, dossierSource))
        return;
    const TEchec echec = OuvrirDossierElement(destination, destination.size(), false, dossierDest);
    if (!echec || PrevoirDestination(destination, echec, dossierDest).Creable)
        return VerifierArborescence(source, dossierSource, echec ? nullptr : &dossierDest, Options, Bilan, NonCopie);
    // A destination the copy could neither open nor make: every entry fails.
    std::vector<TEntreeDossier> entrees;
    if (!ListerDossier(dossierSource.Dossier, entrees))
        TVerification(Bilan, Options, AvecSeparateur(source), NonCopie)
            .CompterSansDestination(dossierSource.Dossier, entrees, echec);
}

void VerifierArborescence(const QString &Source, TDossierElement &DossierSource, TDossierElement *DossierDestination,
                          const TOptionsVerification &Options, TBilanVerification &Bilan,
                          const TObservateurNonCopie &NonCopie)
{
    std::vector<TEntreeDossier> entrees;
    if (ListerDossier(DossierSource.Dossier, entrees))
        return;
    TVerification(Bilan, Options, AvecSeparateur(Source), NonCopie)
        .Verifier(std::move(DossierSource.Dossier), DossierSource.Infos,
                  DossierDestination ? &DossierDestination->Dossier : nullptr,
                  DossierDestination ? DossierDestination->Infos : TInfosEntree(), std::move(entrees));
}

TDestinationPrevue PrevoirDestination(const QString &destination, const TEchec &echec, const TDossierElement &element)
{
    TDestinationPrevue prevue;
    if (!echec) {
        prevue.Existe = true;
        prevue.DossierExistant = destination;
        return prevue;
    }
    // Missing, below a folder that exists: the copy would make it there.
    if (!element.Existant.Ouvert())
        return prevue;
    prevue.DossierExistant = CheminTexte(CheminNatif(destination).substr(0, element.LongueurExistant));
    prevue.Creable = PeutEcrireDans(element.Existant);
    return prevue;
}

void TEspacesDestination::Ajouter(const QString &dossierExistant, qint64 octets)
{
    // Most items of a check end in the same existing folder (the destination's
    // written part): it is looked at once.
    const auto dejaVu = m_parDossier.constFind(dossierExistant);
    if (dejaVu != m_parDossier.cend()) {
        m_volumes[dejaVu.value()].Necessaires += octets;
        return;
    }
    TDossierNatif ouvert;
    TInfosEntree infos;
    if (OuvrirDossier(CheminNatif(dossierExistant), ouvert, infos))
        return;
    const auto trouve = m_index.constFind(infos.Identite.Volume);
    if (trouve != m_index.cend()) {
        m_parDossier.insert(dossierExistant, trouve.value());
        m_volumes[trouve.value()].Necessaires += octets;
        return;
    }
    m_parDossier.insert(dossierExistant, m_volumes.size());
    m_index.insert(infos.Identite.Volume, m_volumes.size());
    m_volumes.push_back(TVolume{dossierExistant, octets});
}

std::vector<TEspacesDestination::TEspace> TEspacesDestination::Mesurer() const
{
    std::vector<TEspace> espaces;
    for (const TVolume &volume : m_volumes) {
        const QStorageInfo stockage(volume.Dossier);
        espaces.push_back(TEspace{QDir::toNativeSeparators(stockage.rootPath()), volume.Necessaires,
                                  CrochetEspaceLibre ? CrochetEspaceLibre(volume.Dossier) : stockage.bytesAvailable()});
    }
    return espaces;
}
