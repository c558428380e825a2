// File-system calls of the folder copy on Windows, on UTF-16 paths. An open folder
// is a handle that keeps it from being moved or deleted (no FILE_SHARE_DELETE),
// with its path; below the top-level folders no link (a reparse point that is a
// name surrogate: symbolic link, junction, mount point) is ever followed, and the
// other reparse points (deduplication, cloud placeholders, hierarchical storage)
// are read as the files and folders they are. Paths carry the "\\?\" prefix: no
// length limit, and names such as "CON" or "nom." are taken as they are. No Qt
// here, so that this file compiles and is tested with a cross compiler alone.

#ifdef _WIN32

// rand_s, the system's own random numbers, for the names of temporary files.
#define _CRT_RAND_S
#include <cstdlib>
#include <limits>
#include <vector>

#include "transfer/AppelsFichiersNatifs.h"
#include "fondations/PompeMessages.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

std::function<void(const TCheminNatif &nom)> CrochetApresDonnees;
std::function<long long(const TDossierNatif &dossier)> ResolutionDatesImposee;
std::function<bool(const TDossierNatif &dossier)> CasseIgnoreeImposee;

namespace {

const wchar_t PrefixeTemporaire[] = L"~tramelo-";

bool EstNomPointOuPointPoint(const wchar_t *nom)
{
    return nom[0] == L'.' && (nom[1] == L'\0' || (nom[1] == L'.' && nom[2] == L'\0'));
}

TEchec ErreurCourante()
{
    return TEchec::DuSysteme(static_cast<int>(::GetLastError()));
}

bool EstSeparateur(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The absolute form of chemin with the "\\?\" prefix ("\\?\UNC\" for a share),
// which lifts the 260-character limit and turns off the rewriting of names. The
// full path is worked out first, as it would have been without the prefix.
TCheminNatif CheminEtendu(const TCheminNatif &chemin)
{
    if (chemin.compare(0, 4, L"\\\\?\\") == 0 || chemin.compare(0, 4, L"\\\\.\\") == 0)
        return chemin;
    const DWORD taille = ::GetFullPathNameW(chemin.c_str(), 0, nullptr, nullptr);
    if (taille == 0)
        return chemin;
    std::wstring complet(taille, L'\0');
    const DWORD ecrits = ::GetFullPathNameW(chemin.c_str(), taille, complet.data(), nullptr);
    if (ecrits == 0 || ecrits >= taille)
        return chemin;
    complet.resize(ecrits);
    if (complet.size() > 2 && EstSeparateur(complet[0]) && EstSeparateur(complet[1]))
        return L"\\\\?\\UNC\\" + complet.substr(2);
    return L"\\\\?\\" + complet;
}

unsigned long long EnEntier(const FILETIME &temps)
{
    return (static_cast<unsigned long long>(temps.dwHighDateTime) << 32) | temps.dwLowDateTime;
}

// Reparse tags of the sockets, pipes and devices that Linux programs (WSL) make.
// Neither is a name surrogate; older headers lack them.
constexpr DWORD EtiquetteSocketUnix = 0x80000023;     // IO_REPARSE_TAG_AF_UNIX
constexpr DWORD EtiquetteTubeLinux = 0x80000024;      // IO_REPARSE_TAG_LX_FIFO
constexpr DWORD EtiquetteCaractereLinux = 0x80000025; // IO_REPARSE_TAG_LX_CHR
constexpr DWORD EtiquetteBlocLinux = 0x80000026;      // IO_REPARSE_TAG_LX_BLK

// The reparse tag of an entry open without following it, or 0 when it is no
// reparse point or its tag cannot be read.
DWORD EtiquettePoignee(HANDLE poignee, DWORD attributs)
{
    FILE_ATTRIBUTE_TAG_INFO etiquette = {};
    if (!(attributs & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !::GetFileInformationByHandleEx(poignee, FileAttributeTagInfo, &etiquette, sizeof etiquette))
        return 0;
    return etiquette.ReparseTag;
}

void RemplirInfos(const BY_HANDLE_FILE_INFORMATION &systeme, DWORD etiquette, TInfosEntree &infos)
{
    const DWORD attributs = systeme.dwFileAttributes;
    infos.Genre = GenreSelonAttributs(attributs, etiquette);
    infos.CibleDossier = (attributs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    infos.Taille = static_cast<long long>((static_cast<unsigned long long>(systeme.nFileSizeHigh) << 32) | systeme.nFileSizeLow);
    infos.NombreDeNoms = systeme.nNumberOfLinks;
    infos.Identite = TIdentite{systeme.dwVolumeSerialNumber,
                               (static_cast<unsigned long long>(systeme.nFileIndexHigh) << 32) | systeme.nFileIndexLow};
    infos.Attributs = attributs;
    infos.Creation = EnEntier(systeme.ftCreationTime);
    infos.DernierAcces = EnEntier(systeme.ftLastAccessTime);
    infos.DerniereEcriture = EnEntier(systeme.ftLastWriteTime);
}

// Opens an entry without following it when it is a reparse point.
HANDLE Ouvrir(const TCheminNatif &chemin, DWORD acces, DWORD partage, bool suivre)
{
    return ::CreateFileW(chemin.c_str(), acces, partage, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (suivre ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

bool LireInfosPoignee(HANDLE poignee, TInfosEntree &infos)
{
    BY_HANDLE_FILE_INFORMATION systeme;
    if (!::GetFileInformationByHandle(poignee, &systeme))
        return false;
    RemplirInfos(systeme, EtiquettePoignee(poignee, systeme.dwFileAttributes), infos);
    return true;
}

TEchec OuvrirDossierChemin(const TCheminNatif &chemin, bool suivre, TDossierNatif &dossier, TInfosEntree &infos)
{
    dossier.Fermer();
    const HANDLE poignee = Ouvrir(chemin, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, suivre);
    if (poignee == INVALID_HANDLE_VALUE)
        return ErreurCourante();
    dossier.Poignee = poignee;
    dossier.Chemin = chemin;
    if (dossier.Chemin.empty() || dossier.Chemin.back() != SeparateurNatif)
        dossier.Chemin += SeparateurNatif;
    if (!LireInfosPoignee(poignee, infos)) {
        const TEchec echec = ErreurCourante();
        dossier.Fermer();
        return echec;
    }
    if (infos.Genre == TGenreEntree::Dossier)
        return TEchec();
    dossier.Fermer();
    return infos.Genre == TGenreEntree::Lien ? TEchec::De(TEchec::Lien) : TEchec::DuSysteme(ERROR_DIRECTORY);
}

TEchec DestinationRemplacable(const TCheminNatif &dest, const TIdentite *source)
{
    const HANDLE poignee = Ouvrir(dest, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  false);
    if (poignee == INVALID_HANDLE_VALUE) {
        const DWORD erreur = ::GetLastError();
        return erreur == ERROR_FILE_NOT_FOUND ? TEchec() : TEchec::DuSysteme(static_cast<int>(erreur));
    }
    TInfosEntree infos;
    const bool lu = LireInfosPoignee(poignee, infos);
    ::CloseHandle(poignee);
    if (!lu)
        return ErreurCourante();
    if (source && infos.Identite == *source)
        return TEchec::De(TEchec::MemeFichier);
    if (infos.Genre == TGenreEntree::Dossier)
        return TEchec::DuSysteme(ERROR_DIRECTORY);
    if (infos.Genre == TGenreEntree::Fichier && (infos.Attributs & FILE_ATTRIBUTE_READONLY))
        return TEchec::De(TEchec::LectureSeule);
    return TEchec();
}

// A hidden name in a destination folder, with a random part that no one can
// foresee.
TCheminNatif NomTemporaire()
{
    unsigned int aleas[4] = {};
    for (unsigned int &alea : aleas)
        ::rand_s(&alea);
    static const wchar_t chiffres[] = L"0123456789abcdef";
    TCheminNatif nom = PrefixeTemporaire;
    for (const unsigned int alea : aleas)
        for (int decalage = 28; decalage >= 0; decalage -= 4)
            nom += chiffres[(alea >> decalage) & 0xF];
    return nom + L".tmp";
}

void SupprimerTemporaire(const TCheminNatif &chemin)
{
    ::SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_NORMAL);  // the copy may have made it read-only
    ::DeleteFileW(chemin.c_str());
}

// The reparse tag of the entry chemin, as a listing of its folder gives it (the
// entry itself, not what it leads to), or 0 when it cannot be read.
DWORD EtiquetteListee(const TCheminNatif &chemin)
{
    WIN32_FIND_DATAW donnees;
    const HANDLE recherche = ::FindFirstFileExW(chemin.c_str(), FindExInfoBasic, &donnees, FindExSearchNameMatch,
                                                nullptr, 0);
    if (recherche == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(recherche);
    return (donnees.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? donnees.dwReserved0 : 0;
}

// What CopyFileExW's progress routine is given: the message pump, and the
// identity of the file the copy writes, read from its handle at the first call.
struct TSuiviCopie
{
    explicit TSuiviCopie(TPompeMessages &pompe) : Pompe(&pompe) {}
    TPompeMessages *Pompe;
    TIdentite Copie;
    bool Connue = false;
};

// Called by CopyFileExW when it starts and between the chunks it copies.
DWORD CALLBACK ProgressionCopie(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                                HANDLE destination, LPVOID donnees)
{
    TSuiviCopie &suivi = *static_cast<TSuiviCopie *>(donnees);
    TInfosEntree infos;
    if (!suivi.Connue && destination && destination != INVALID_HANDLE_VALUE && LireInfosPoignee(destination, infos)) {
        suivi.Copie = infos.Identite;
        suivi.Connue = true;
    }
    suivi.Pompe->SiNecessaire();
    return PROGRESS_CONTINUE;
}

// The identity of the file chemin, opened without following it.
bool IdentiteFichier(const TCheminNatif &chemin, TIdentite &identite)
{
    const HANDLE poignee = Ouvrir(chemin, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    TInfosEntree infos;
    const bool lu = poignee != INVALID_HANDLE_VALUE && LireInfosPoignee(poignee, infos);
    if (poignee != INVALID_HANDLE_VALUE)
        ::CloseHandle(poignee);
    if (lu)
        identite = infos.Identite;
    return lu;
}

// Deletes the file chemin, provided it still is the file of that identity,
// through a handle of that very file: a file or a link put under that name since
// is left alone.
void SupprimerSiMeme(const TCheminNatif &chemin, const TIdentite &identite)
{
    const HANDLE poignee = Ouvrir(chemin, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false);
    if (poignee == INVALID_HANDLE_VALUE)
        return;
    TInfosEntree infos;
    if (LireInfosPoignee(poignee, infos) && infos.Genre == TGenreEntree::Fichier && infos.Identite == identite) {
        // The copy may have made it read-only; times of 0 are left as they are.
        FILE_BASIC_INFO base = {};
        base.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(poignee, FileBasicInfo, &base, sizeof base);
        FILE_DISPOSITION_INFO suppression = {TRUE};
        ::SetFileInformationByHandle(poignee, FileDispositionInfo, &suppression, sizeof suppression);
    }
    ::CloseHandle(poignee);
}

// Once the data are copied: whether the source, open as entree, is still as it was
// before the copy (avant).
TEchec SourceInchangee(HANDLE entree, const TInfosEntree &avant, const TCheminNatif &nom)
{
    if (CrochetApresDonnees)
        CrochetApresDonnees(nom);
    TInfosEntree apres;
    if (!LireInfosPoignee(entree, apres) || apres.Taille != avant.Taille
        || apres.DerniereEcriture != avant.DerniereEcriture)
        return TEchec::De(TEchec::ModifiePendantLaCopie);
    return TEchec();
}

// Copies source to dest, a name of a folder this copy made, only if that name is
// free: ERROR_FILE_EXISTS when it is not. A failed copy is deleted.
TEchec CopierSousSonNom(const TCheminNatif &source, const TCheminNatif &dest, HANDLE entree, const TInfosEntree &avant,
                        const TCheminNatif &nom, TFichierCopie &copie, TPompeMessages &pompe)
{
    TSuiviCopie suivi(pompe);
    if (!::CopyFileExW(source.c_str(), dest.c_str(), ProgressionCopie, &suivi, nullptr, COPY_FILE_FAIL_IF_EXISTS)) {
        const DWORD erreur = ::GetLastError();
        if (suivi.Connue)
            SupprimerSiMeme(dest, suivi.Copie);
        return TEchec::DuSysteme(static_cast<int>(erreur));
    }
    const TEchec echec = SourceInchangee(entree, avant, nom);
    if ((echec || copie.NombreDeNoms > 1) && !suivi.Connue)
        suivi.Connue = IdentiteFichier(dest, suivi.Copie);
    if (echec && suivi.Connue)
        SupprimerSiMeme(dest, suivi.Copie);
    else if (suivi.Connue)
        copie.IdentiteCopie = suivi.Copie;
    return echec;
}

} // namespace

TGenreEntree GenreSelonAttributs(std::uint32_t attributs, std::uint32_t etiquette)
{
    if (attributs & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (etiquette == 0 || IsReparseTagNameSurrogate(etiquette))
            return TGenreEntree::Lien;
        if (etiquette == EtiquetteSocketUnix || etiquette == EtiquetteTubeLinux ||
            etiquette == EtiquetteCaractereLinux || etiquette == EtiquetteBlocLinux)
            return TGenreEntree::Special;
    }
    if (attributs & FILE_ATTRIBUTE_DIRECTORY)
        return TGenreEntree::Dossier;
    return (attributs & FILE_ATTRIBUTE_DEVICE) ? TGenreEntree::Special : TGenreEntree::Fichier;
}

TDossierNatif &TDossierNatif::operator=(TDossierNatif &&autre) noexcept
{
    if (this != &autre) {
        Fermer();
        Chemin = std::move(autre.Chemin);
        Poignee = autre.Poignee;
        autre.Poignee = nullptr;
    }
    return *this;
}

bool TDossierNatif::Ouvert() const
{
    return Poignee != nullptr;
}

void TDossierNatif::Fermer()
{
    if (Poignee)
        ::CloseHandle(static_cast<HANDLE>(Poignee));
    Poignee = nullptr;
}

size_t DescripteursPermis()
{
    return std::numeric_limits<size_t>::max();
}

void ElargirDescripteursPermis() {}

TEchec DupliquerDossier(const TDossierNatif &dossier, TDossierNatif &copie)
{
    copie.Fermer();
    HANDLE poignee = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), static_cast<HANDLE>(dossier.Poignee), ::GetCurrentProcess(), &poignee,
                           0, FALSE, DUPLICATE_SAME_ACCESS))
        return ErreurCourante();
    copie.Poignee = poignee;
    copie.Chemin = dossier.Chemin;
    return TEchec();
}

bool PasseParUnLienNatif(const TCheminNatif &dossier, size_t debutVariable)
{
    if (debutVariable >= dossier.size())
        return false;
    // From the component that holds debutVariable (the next one when it falls on a
    // separator) to the end, each non-empty component in turn.
    size_t debut = debutVariable;
    while (debut > 0 && !EstSeparateur(dossier[debut - 1]) && !EstSeparateur(dossier[debut]))
        --debut;
    if (EstSeparateur(dossier[debut]))
        ++debut;
    while (debut < dossier.size()) {
        size_t fin = debut;
        while (fin < dossier.size() && !EstSeparateur(dossier[fin]))
            ++fin;
        if (fin > debut) {
            const TCheminNatif composant = CheminEtendu(dossier.substr(0, fin));
            const DWORD attributs = ::GetFileAttributesW(composant.c_str());
            if (attributs == INVALID_FILE_ATTRIBUTES)
                return false;
            if ((attributs & FILE_ATTRIBUTE_REPARSE_POINT) &&
                GenreSelonAttributs(attributs, EtiquetteListee(composant)) == TGenreEntree::Lien)
                return true;
        }
        debut = fin + 1;
    }
    return false;
}

TEchec OuvrirDossier(const TCheminNatif &chemin, TDossierNatif &dossier, TInfosEntree &infos)
{
    return OuvrirDossierChemin(CheminEtendu(chemin), true, dossier, infos);
}

TEchec OuvrirSousDossier(const TDossierNatif &parent, const TCheminNatif &nom, TDossierNatif &dossier,
                         TInfosEntree &infos)
{
    return OuvrirDossierChemin(parent.Chemin + nom, false, dossier, infos);
}

TEchec OuvrirDossierElement(const TCheminNatif &chemin, size_t debutVariable, bool creer, TDossierElement &element)
{
    element = TDossierElement();
    // The administrator's part: up to the component that holds debutVariable.
    size_t sansLien = std::min(debutVariable, chemin.size());
    while (sansLien > 0 && sansLien < chemin.size() && !EstSeparateur(chemin[sansLien - 1]) &&
           !EstSeparateur(chemin[sansLien]))
        --sansLien;
    if (sansLien < chemin.size() && EstSeparateur(chemin[sansLien]))
        ++sansLien;
    const TCheminNatif haut = CheminEtendu(chemin.substr(0, sansLien));
    if (creer) {
        // Each missing folder of the administrator's part, from the top down;
        // those that exist answer with an error, which the opening below settles.
        for (size_t fin = haut.find_first_of(L"\\/", 4); fin != TCheminNatif::npos;
             fin = haut.find_first_of(L"\\/", fin + 1))
            ::CreateDirectoryW(haut.substr(0, fin).c_str(), nullptr);
        ::CreateDirectoryW(haut.c_str(), nullptr);
    }
    TDossierNatif courant;
    TInfosEntree infosCourant;
    if (const TEchec echec = OuvrirDossierChemin(haut, true, courant, infosCourant)) {
        // Missing: the nearest folder above it that exists, for a check.
        const bool absent = echec.Cause == TEchec::Systeme &&
                            (echec.Code == ERROR_FILE_NOT_FOUND || echec.Code == ERROR_PATH_NOT_FOUND);
        for (size_t fin = sansLien - 1; absent && !creer && fin > 0 && fin != TCheminNatif::npos;) {
            fin = chemin.find_last_of(L"\\/", fin - 1);
            if (fin != TCheminNatif::npos &&
                !OuvrirDossierChemin(CheminEtendu(chemin.substr(0, fin + 1)), true, element.Existant, infosCourant)) {
                element.LongueurExistant = fin + 1;
                break;
            }
        }
        return echec;
    }
    // Below it, one name at a time from the folder above, no reparse point
    // followed; each handle keeps its folder from being moved while it is open.
    for (size_t debut = sansLien; debut < chemin.size();) {
        size_t fin = debut;
        while (fin < chemin.size() && !EstSeparateur(chemin[fin]))
            ++fin;
        const TCheminNatif nom = chemin.substr(debut, fin - debut);
        debut = fin + 1;
        if (nom.empty() || nom == L".")
            continue;
        if (nom == L"..")
            return TEchec::DuSysteme(ERROR_INVALID_NAME); // no way back up through a handle
        TDossierNatif suivant;
        TInfosEntree infos;
        bool cree = false;
        const TEchec echec = creer ? OuvrirDossierDestination(courant, infosCourant, nom, suivant, infos, cree)
                                   : OuvrirSousDossier(courant, nom, suivant, infos);
        if (echec) {
            if (!creer && echec.Cause == TEchec::Systeme &&
                (echec.Code == ERROR_FILE_NOT_FOUND || echec.Code == ERROR_PATH_NOT_FOUND)) {
                element.LongueurExistant = debut - nom.size() - 1;
                element.Existant = std::move(courant);
            }
            return echec;
        }
        element.Cree = cree;
        courant = std::move(suivant);
        infosCourant = infos;
    }
    element.Dossier = std::move(courant);
    element.Infos = infosCourant;
    return TEchec();
}

TEchec OuvrirDossierDestination(const TDossierNatif &parent, const TInfosEntree &, const TCheminNatif &nom,
                                TDossierNatif &dossier, TInfosEntree &infos, bool &cree)
{
    // Rights come from the parent folder's inherited entries, as for any new folder.
    cree = ::CreateDirectoryW((parent.Chemin + nom).c_str(), nullptr) != 0;
    if (!cree && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return ErreurCourante();
    return OuvrirSousDossier(parent, nom, dossier, infos);
}

TEchec CreerDossierElement(const TCheminNatif &chemin, size_t debutVariable, TDossierElement &element)
{
    return OuvrirDossierElement(chemin, debutVariable, true, element);
}

TEchec RouvrirParent(const TDossierNatif &enfant, const TIdentite &identite, TDossierNatif &parent)
{
    TCheminNatif chemin = enfant.Chemin;
    chemin.pop_back();
    const size_t separateur = chemin.find_last_of(SeparateurNatif);
    if (separateur == TCheminNatif::npos)
        return TEchec::DuSysteme(ERROR_PATH_NOT_FOUND);
    chemin.resize(separateur + 1);
    TInfosEntree infos;
    if (const TEchec echec = OuvrirDossierChemin(chemin, true, parent, infos))
        return echec;
    if (infos.Identite == identite)
        return TEchec();
    parent.Fermer();
    return TEchec::De(TEchec::Deplace);
}

TEchec ListerDossier(const TDossierNatif &dossier, std::vector<TEntreeDossier> &entrees)
{
    WIN32_FIND_DATAW donnees;
    const HANDLE recherche = ::FindFirstFileExW((dossier.Chemin + L"*").c_str(), FindExInfoBasic, &donnees,
                                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (recherche == INVALID_HANDLE_VALUE) {
        // The root of a drive has no "." nor "..": empty, it lists nothing at all.
        const DWORD erreur = ::GetLastError();
        return erreur == ERROR_FILE_NOT_FOUND ? TEchec() : TEchec::DuSysteme(static_cast<int>(erreur));
    }
    do {
        if (EstNomPointOuPointPoint(donnees.cFileName))
            continue;
        // A listing gives a reparse point's tag in dwReserved0.
        const DWORD attributs = donnees.dwFileAttributes;
        const DWORD etiquette = (attributs & FILE_ATTRIBUTE_REPARSE_POINT) ? donnees.dwReserved0 : 0;
        entrees.push_back(TEntreeDossier{donnees.cFileName, GenreSelonAttributs(attributs, etiquette)});
    } while (::FindNextFileW(recherche, &donnees));
    const DWORD erreur = ::GetLastError();
    ::FindClose(recherche);
    return erreur == ERROR_NO_MORE_FILES ? TEchec() : TEchec::DuSysteme(static_cast<int>(erreur));
}

TEchec LireInfos(const TDossierNatif &dossier, const TCheminNatif &nom, TInfosEntree &infos)
{
    const HANDLE poignee = Ouvrir(dossier.Chemin + nom, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false);
    if (poignee == INVALID_HANDLE_VALUE)
        return ErreurCourante();
    const bool lu = LireInfosPoignee(poignee, infos);
    const TEchec echec = lu ? TEchec() : ErreurCourante();
    ::CloseHandle(poignee);
    if (infos.Genre == TGenreEntree::Lien)
        infos.Taille = 0;
    return echec;
}

TEchec LireFichier(const TDossierNatif &dossier, const TCheminNatif &nom,
                   const std::function<void(const char *donnees, std::size_t taille)> &bloc)
{
    // Read without FILE_SHARE_DELETE: the file cannot be replaced while it is read.
    const HANDLE entree = Ouvrir(dossier.Chemin + nom, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    if (entree == INVALID_HANDLE_VALUE)
        return ErreurCourante();
    TEchec echec;
    TInfosEntree avant, apres;
    if (!LireInfosPoignee(entree, avant))
        echec = ErreurCourante();
    else if (avant.Genre != TGenreEntree::Fichier)
        echec = TEchec::De(avant.Genre == TGenreEntree::Lien ? TEchec::Lien : TEchec::Special);
    std::vector<char> tampon(std::size_t(1) << 20);
    while (!echec) {
        DWORD lus = 0;
        if (!::ReadFile(entree, tampon.data(), static_cast<DWORD>(tampon.size()), &lus, nullptr))
            echec = ErreurCourante();
        else if (lus == 0)
            break;
        else
            bloc(tampon.data(), lus);
    }
    if (!echec && CrochetApresDonnees)
        CrochetApresDonnees(nom);
    if (!echec && (!LireInfosPoignee(entree, apres) || apres.Taille != avant.Taille ||
                   apres.DerniereEcriture != avant.DerniereEcriture))
        echec = TEchec::De(TEchec::ModifiePendantLaCopie);
    ::CloseHandle(entree);
    return echec;
}

bool MarquerDossierIncomplet(const TDossierNatif &) { return false; }

bool EstAbsent(const TEchec &echec)
{
    return echec.Cause == TEchec::Systeme && (echec.Code == ERROR_FILE_NOT_FOUND || echec.Code == ERROR_PATH_NOT_FOUND);
}

bool DossierIncomplet(const TDossierNatif &)
{
    return false;
}

void RetirerMarqueDossierIncomplet(const TDossierNatif &) {}

void DonnerDroitsDossier(const TDossierNatif &, const TInfosEntree &)
{
    // A new folder's rights are those it inherits from where it is made.
}

void ReporterAttributsDossier(const TDossierNatif &dossier, const TInfosEntree &source)
{
    // Through a handle of the folder itself, never through a path that a link
    // could have taken.
    const HANDLE poignee = Ouvrir(dossier.Chemin, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    if (poignee == INVALID_HANDLE_VALUE)
        return;
    TInfosEntree actuel;
    constexpr DWORD portes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                             | FILE_ATTRIBUTE_ARCHIVE;
    // A change is a round trip on a share: none when all is as it should be.
    if (LireInfosPoignee(poignee, actuel) && actuel.Genre == TGenreEntree::Dossier
        && (actuel.Creation != source.Creation || actuel.DernierAcces != source.DernierAcces
            || actuel.DerniereEcriture != source.DerniereEcriture
            || (actuel.Attributs & portes) != (source.Attributs & portes))) {
        FILE_BASIC_INFO base = {};
        base.CreationTime.QuadPart = static_cast<LONGLONG>(source.Creation);
        base.LastAccessTime.QuadPart = static_cast<LONGLONG>(source.DernierAcces);
        base.LastWriteTime.QuadPart = static_cast<LONGLONG>(source.DerniereEcriture);
        base.FileAttributes = FILE_ATTRIBUTE_DIRECTORY | (source.Attributs & portes);
        ::SetFileInformationByHandle(poignee, FileBasicInfo, &base, sizeof base);
    }
    ::CloseHandle(poignee);
}

int RetirerTemporairesAbandonnes(const TDossierNatif &)
{
    // No mark here that only the program could give a file: a name alone proves
    // nothing, and nothing is removed. A copy removes its own temporary file
    // whenever it fails.
    return 0;
}

TEchec CopierFichier(const TDossierNatif &dossierSource, const TCheminNatif &nom, const TDossierNatif &dossierDest,
                     const TInfosEntree &, TFichierCopie &copie, TPompeMessages &pompe, bool dossierNeuf)
{
    const TCheminNatif source = dossierSource.Chemin + nom, dest = dossierDest.Chemin + nom;
    // Held open for reading, without FILE_SHARE_DELETE: the source cannot be
    // replaced by a link while it is copied.
    const HANDLE entree = Ouvrir(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    if (entree == INVALID_HANDLE_VALUE)
        return ErreurCourante();
    TInfosEntree avant;
    if (!LireInfosPoignee(entree, avant)) {
        const TEchec echec = ErreurCourante();
        ::CloseHandle(entree);
        return echec;
    }
    if (avant.Genre != TGenreEntree::Fichier) {
        ::CloseHandle(entree);
        return TEchec::De(avant.Genre == TGenreEntree::Lien ? TEchec::Lien : TEchec::Special);
    }
    copie.Taille = avant.Taille;
    copie.NombreDeNoms = avant.NombreDeNoms;
    copie.Identite = avant.Identite;
    if (dossierNeuf) {
        // No earlier file to keep: the copy is written under its own name.
        const TEchec echec = CopierSousSonNom(source, dest, entree, avant, nom, copie, pompe);
        const bool pris = echec.Cause == TEchec::Systeme
                          && (echec.Code == ERROR_FILE_EXISTS || echec.Code == ERROR_ALREADY_EXISTS);
        // Something was put under that name since the folder was made: it is dealt
        // with as in any other folder.
        if (!pris) {
            ::CloseHandle(entree);
            return echec;
        }
    }
    TEchec echec = DestinationRemplacable(dest, &copie.Identite);
    TSuiviCopie suivi(pompe);
    TCheminNatif temporaire;
    for (int essai = 0; !echec && essai < 100; ++essai) {
        temporaire = dossierDest.Chemin + NomTemporaire();
        // CopyFileExW carries the attributes and the time of last change over; the
        // temporary file's rights come from the destination folder.
        if (::CopyFileExW(source.c_str(), temporaire.c_str(), ProgressionCopie, &suivi, nullptr,
                          COPY_FILE_FAIL_IF_EXISTS))
            break;
        const DWORD erreur = ::GetLastError();
        if (erreur != ERROR_FILE_EXISTS && erreur != ERROR_ALREADY_EXISTS) {
            SupprimerTemporaire(temporaire);
            echec = TEchec::DuSysteme(static_cast<int>(erreur));
        }
        temporaire.clear();
    }
    if (!echec && temporaire.empty())
        echec = TEchec::DuSysteme(ERROR_FILE_EXISTS);
    if (!echec)
        echec = SourceInchangee(entree, avant, nom);
    ::CloseHandle(entree);
    if (!echec && copie.NombreDeNoms > 1)
        IdentiteFichier(temporaire, copie.IdentiteCopie);
    if (!echec && !::MoveFileExW(temporaire.c_str(), dest.c_str(), MOVEFILE_REPLACE_EXISTING))
        echec = ErreurCourante();
    if (echec && !temporaire.empty())
        SupprimerTemporaire(temporaire);
    return echec;
}

TEchec LierFichier(const TDossierNatif &dossierPremier, const TCheminNatif &nomPremier,
                   const TIdentite &identitePremier, const TDossierNatif &dossierDest, const TCheminNatif &nom,
                   bool sourceLectureSeule)
{
    (void)sourceLectureSeule; // a read-only file is kept here whatever its source, as CopierFichier keeps it
    const TCheminNatif dest = dossierDest.Chemin + nom;
    if (const TEchec echec = DestinationRemplacable(dest, &identitePremier))
        return echec.Cause == TEchec::MemeFichier ? TEchec() : echec;  // a name of that copy already
    TCheminNatif temporaire;
    for (int essai = 0; essai < 100; ++essai) {
        temporaire = dossierDest.Chemin + NomTemporaire();
        if (::CreateHardLinkW(temporaire.c_str(), (dossierPremier.Chemin + nomPremier).c_str(), nullptr))
            break;
        const DWORD erreur = ::GetLastError();
        if (erreur != ERROR_ALREADY_EXISTS && erreur != ERROR_FILE_EXISTS)
            return TEchec::DuSysteme(static_cast<int>(erreur));
        temporaire.clear();
    }
    if (temporaire.empty())
        return TEchec::DuSysteme(ERROR_FILE_EXISTS);
    // The first copy's name may have been given to another file since.
    TEchec echec;
    const HANDLE lien = Ouvrir(temporaire, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    TInfosEntree infos;
    if (lien == INVALID_HANDLE_VALUE || !LireInfosPoignee(lien, infos))
        echec = ErreurCourante();
    else if (!(infos.Identite == identitePremier))
        echec = TEchec::DuSysteme(ERROR_FILE_INVALID);
    if (lien != INVALID_HANDLE_VALUE)
        ::CloseHandle(lien);
    if (!echec && !::MoveFileExW(temporaire.c_str(), dest.c_str(), MOVEFILE_REPLACE_EXISTING))
        echec = ErreurCourante();
    if (echec)
        SupprimerTemporaire(temporaire);
    return echec;
}

long long ResolutionDates(const TDossierNatif &dossier, bool)
{
    return ResolutionDatesImposee ? ResolutionDatesImposee(dossier) : 0;
}

void ReporterDroitsFichier(const TDossierNatif &, const TCheminNatif &, const TIdentite &, const TInfosEntree &) {}

// No stop at once removes temporary files here: nothing to lift.
void AccepterTemporaires() {}

#endif // _WIN32

// NTFS and the shares Windows reaches take names in any case.
bool CasseIgnoree(const TDossierNatif &dossier, bool)
{
    return CasseIgnoreeImposee ? CasseIgnoreeImposee(dossier) : true;
}
