// The Windows side of the native file layer and of the system's error texts, on
// the system itself (Wine in scripts/windows-test): no Qt, one table of cases,
// each in a folder of its own. Prints each case; exits non-zero on any failure.
//
// The rules are those of the POSIX side: below a top-level folder no link
// (symbolic link, junction, mount point) is followed, other reparse points are
// read as the files and folders they are, a read-only destination file is
// kept, and a copy goes to a temporary file that replaces the destination only
// once complete, so a failed copy leaves the destination as it was and nothing
// behind.

#include "fondations/PompeMessages.h"
#include "source/MessageSystemeWindows.h"
#include "transfer/AppelsFichiersNatifs.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The copy's message pump; the program's own handles window messages, this one
// counts the calls.
static int AppelsPompe = 0;

void TPompeMessages::SiNecessaire()
{
    ++AppelsPompe;
}

namespace {

using std::string;
using std::wstring;

struct TEchecCas : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What a case could not check where it runs, said as such (never under Windows).
struct TNonVerifiable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Under Wine, which lacks a few of the system's calls (see the cases that ask).
bool SousWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// A folder that scripts/windows-test fills under Wine with links of the Unix
// side: "cible\secret.txt" and "source\lien", a link to "cible".
std::wstring DossierLiensUnix;

string EnUtf8(const wstring &texte)
{
    if (texte.empty())
        return string();
    const int taille = ::WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0,
                                             nullptr, nullptr);
    string resultat(static_cast<size_t>(taille), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), resultat.data(), taille, nullptr,
                          nullptr);
    return resultat;
}

#define VERIFIER(condition)                                                                                           \
    do {                                                                                                              \
        if (!(condition))                                                                                             \
            throw TEchecCas(string("ligne ") + std::to_string(__LINE__) + " : " #condition);                          \
    } while (false)

#define VERIFIER_EGAUX(obtenu, attendu)                                                                               \
    do {                                                                                                              \
        const auto obtenu_ = (obtenu);                                                                                \
        const auto attendu_ = (attendu);                                                                              \
        if (!(obtenu_ == attendu_))                                                                                   \
            throw TEchecCas(string("ligne ") + std::to_string(__LINE__) + " : " #obtenu " vaut " + Texte(obtenu_)     \
                            + ", attendu " + Texte(attendu_));                                                        \
    } while (false)

string Texte(const string &texte)
{
    return '"' + texte + '"';
}

string Texte(const wstring &texte)
{
    return '"' + EnUtf8(texte) + '"';
}

string Texte(long long valeur)
{
    return std::to_string(valeur);
}

string Texte(const std::vector<wstring> &noms)
{
    string texte = "{";
    for (const wstring &nom : noms)
        texte += (texte.size() > 1 ? ", " : "") + Texte(nom);
    return texte + "}";
}

string Texte(TEchec echec)
{
    static const char *const Causes[] = {"Aucune", "Systeme", "Lien", "LectureSeule", "ModifiePendantLaCopie",
                                         "MemeFichier", "Special", "Boucle", "DestinationVersSource", "Deplace"};
    return string(Causes[echec.Cause]) + (echec.Cause == TEchec::Systeme ? " " + std::to_string(echec.Code) : "");
}

bool operator==(const TEchec &a, const TEchec &b)
{
    return a.Cause == b.Cause && a.Code == b.Code;
}

string Texte(TGenreEntree genre)
{
    static const char *const Genres[] = {"Fichier", "Dossier", "Lien", "Special"};
    return Genres[static_cast<int>(genre)];
}

// A path of the test's own, "\\?\" prefixed: the test itself is limited by nothing.
wstring Etendu(const wstring &chemin)
{
    return L"\\\\?\\" + chemin;
}

void CreerDossier(const wstring &chemin)
{
    if (!::CreateDirectoryW(Etendu(chemin).c_str(), nullptr))
        throw TEchecCas("dossier non créé : " + EnUtf8(chemin) + " (" + std::to_string(::GetLastError()) + ")");
}

void Ecrire(const wstring &chemin, const string &contenu)
{
    const HANDLE fichier =
        ::CreateFileW(Etendu(chemin).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fichier == INVALID_HANDLE_VALUE)
        throw TEchecCas("fichier non créé : " + EnUtf8(chemin) + " (" + std::to_string(::GetLastError()) + ")");
    DWORD ecrits = 0;
    const bool ok = ::WriteFile(fichier, contenu.data(), static_cast<DWORD>(contenu.size()), &ecrits, nullptr)
                    && ecrits == contenu.size();
    ::CloseHandle(fichier);
    if (!ok)
        throw TEchecCas("fichier non écrit : " + EnUtf8(chemin));
}

string Lire(const wstring &chemin)
{
    const HANDLE fichier = ::CreateFileW(Etendu(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (fichier == INVALID_HANDLE_VALUE)
        return "<absent>";
    string contenu;
    char tampon[65536];
    DWORD lus = 0;
    while (::ReadFile(fichier, tampon, sizeof tampon, &lus, nullptr) && lus > 0)
        contenu.append(tampon, lus);
    ::CloseHandle(fichier);
    return contenu;
}

// The names in a folder, sorted, "." and ".." left out.
std::vector<wstring> Noms(const wstring &dossier)
{
    std::vector<wstring> noms;
    WIN32_FIND_DATAW donnees;
    const HANDLE recherche = ::FindFirstFileW(Etendu(dossier + L"\\*").c_str(), &donnees);
    if (recherche == INVALID_HANDLE_VALUE)
        return noms;
    do {
        const wstring nom = donnees.cFileName;
        if (nom != L"." && nom != L"..")
            noms.push_back(nom);
    } while (::FindNextFileW(recherche, &donnees));
    ::FindClose(recherche);
    std::sort(noms.begin(), noms.end());
    return noms;
}

TIdentite IdentiteDe(const wstring &chemin)
{
    const HANDLE fichier = ::CreateFileW(Etendu(chemin).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION infos = {};
    if (fichier != INVALID_HANDLE_VALUE) {
        ::GetFileInformationByHandle(fichier, &infos);
        ::CloseHandle(fichier);
    }
    return TIdentite{infos.dwVolumeSerialNumber, (static_cast<unsigned long long>(infos.nFileIndexHigh) << 32)
                                                     | infos.nFileIndexLow};
}

// Removes a tree without following any link in it.
void Supprimer(const wstring &chemin)
{
    const DWORD attributs = ::GetFileAttributesW(Etendu(chemin).c_str());
    if (attributs == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(Etendu(chemin).c_str(), attributs & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!(attributs & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(Etendu(chemin).c_str());
        return;
    }
    if (!(attributs & FILE_ATTRIBUTE_REPARSE_POINT))
        for (const wstring &nom : Noms(chemin))
            Supprimer(chemin + L"\\" + nom);
    ::RemoveDirectoryW(Etendu(chemin).c_str());
}

// A source folder "src" and a destination folder "dst" of a case, opened.
struct TDeuxDossiers
{
    wstring Source, Destination;
    TDossierNatif DossierSource, DossierDest;
    TInfosEntree InfosSource, InfosDest;
    bool Neuf = false; // the destination stands for a folder the copy made

    explicit TDeuxDossiers(const wstring &racine) : Source(racine + L"\\src"), Destination(racine + L"\\dst")
    {
        CreerDossier(Source);
        CreerDossier(Destination);
    }

    void Ouvrir()
    {
        VERIFIER_EGAUX(OuvrirDossier(Source, DossierSource, InfosSource), TEchec());
        VERIFIER_EGAUX(OuvrirDossier(Destination, DossierDest, InfosDest), TEchec());
    }

    TEchec Copier(const wstring &nom, TFichierCopie &copie)
    {
        TPompeMessages pompe;
        return CopierFichier(DossierSource, nom, DossierDest, InfosDest, copie, pompe, Neuf);
    }

    TEchec Copier(const wstring &nom)
    {
        TFichierCopie copie;
        return Copier(nom, copie);
    }
};

// ---- The cases -------------------------------------------------------------

void CopieSurFichierExistant(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\f.txt", "nouveau contenu");
    Ecrire(d.Destination + L"\\f.txt", "ancien");
    d.Ouvrir();
    TFichierCopie copie;
    VERIFIER_EGAUX(d.Copier(L"f.txt", copie), TEchec());
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("nouveau contenu"));
    VERIFIER_EGAUX(copie.Taille, 15LL);
    VERIFIER(copie.Identite == IdentiteDe(d.Source + L"\\f.txt"));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{L"f.txt"});
    // Copied again onto itself by another name: the same file, untouched.
    Ecrire(d.Source + L"\\g.txt", "même fichier");
    VERIFIER(::CreateHardLinkW(Etendu(d.Destination + L"\\g.txt").c_str(), Etendu(d.Source + L"\\g.txt").c_str(),
                               nullptr));
    VERIFIER_EGAUX(d.Copier(L"g.txt"), TEchec::De(TEchec::MemeFichier));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\g.txt"), string("même fichier"));
}

void DestinationEnLectureSeule(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\f.txt", "nouveau contenu");
    Ecrire(d.Destination + L"\\f.txt", "ancien");
    VERIFIER(::SetFileAttributesW(Etendu(d.Destination + L"\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    d.Ouvrir();
    VERIFIER_EGAUX(d.Copier(L"f.txt"), TEchec::De(TEchec::LectureSeule));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("ancien"));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{L"f.txt"});
    // Nor may a second name of another copy take its place.
    Ecrire(d.Destination + L"\\autre.txt", "autre");
    VERIFIER_EGAUX(LierFichier(d.DossierDest, L"autre.txt", IdentiteDe(d.Destination + L"\\autre.txt"), d.DossierDest,
                               L"f.txt"),
                   TEchec::De(TEchec::LectureSeule));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("ancien"));
    VERIFIER_EGAUX(Noms(d.Destination), (std::vector<wstring>{L"autre.txt", L"f.txt"}));
}

// A handle opened with no sharing at all, as an editor holds its document.
HANDLE OuvrirSansPartage(const wstring &chemin)
{
    return ::CreateFileW(Etendu(chemin).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

void SourceEnCoursUtilisation(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\f.txt", "ouvert ailleurs");
    d.Ouvrir();
    const HANDLE ailleurs = OuvrirSansPartage(d.Source + L"\\f.txt");
    VERIFIER(ailleurs != INVALID_HANDLE_VALUE);
    const TEchec echec = d.Copier(L"f.txt");
    ::CloseHandle(ailleurs);
    VERIFIER_EGAUX(echec, TEchec::DuSysteme(ERROR_SHARING_VIOLATION));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{});
    // Once closed, the file copies.
    VERIFIER_EGAUX(d.Copier(L"f.txt"), TEchec());
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("ouvert ailleurs"));
}

void DestinationEnCoursUtilisation(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\f.txt", "nouveau contenu");
    Ecrire(d.Destination + L"\\f.txt", "ancien");
    d.Ouvrir();
    const HANDLE ailleurs = OuvrirSansPartage(d.Destination + L"\\f.txt");
    VERIFIER(ailleurs != INVALID_HANDLE_VALUE);
    const TEchec echec = d.Copier(L"f.txt");
    ::CloseHandle(ailleurs);
    VERIFIER(echec.Cause == TEchec::Systeme);
    VERIFIER(echec.Code == ERROR_SHARING_VIOLATION || echec.Code == ERROR_ACCESS_DENIED);
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("ancien"));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{L"f.txt"});
}

// Appends " et après" to a source file as a program that shares the file would,
// while the copy holds it.
void AjouterPendantLaCopie(const wstring &chemin)
{
    const HANDLE fichier = ::CreateFileW(Etendu(chemin).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    const string ajout = " et après";
    DWORD ecrits = 0;
    if (fichier == INVALID_HANDLE_VALUE ||
        !::WriteFile(fichier, ajout.data(), static_cast<DWORD>(ajout.size()), &ecrits, nullptr))
        throw TEchecCas("source non modifiée (" + std::to_string(::GetLastError()) + ")");
    ::CloseHandle(fichier);
}

void CopieDechiree(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\f.txt", "avant");
    Ecrire(d.Destination + L"\\f.txt", "ancien");
    d.Ouvrir();
    CrochetApresDonnees = [&](const TCheminNatif &nom) { AjouterPendantLaCopie(d.Source + L"\\" + nom); };
    const TEchec echec = d.Copier(L"f.txt");
    CrochetApresDonnees = nullptr;
    VERIFIER_EGAUX(echec, TEchec::De(TEchec::ModifiePendantLaCopie));
    VERIFIER_EGAUX(Lire(d.Source + L"\\f.txt"), string("avant et après"));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("ancien"));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{L"f.txt"});
}

// In a folder the copy made, a file is written under its own name: no temporary
// file. A name taken meanwhile is dealt with as in any folder, and a file whose
// source changed during its copy leaves nothing behind.
void CopieDansUnDossierNeuf(const wstring &racine)
{
    TDeuxDossiers d(racine);
    d.Neuf = true;
    Ecrire(d.Source + L"\\f.txt", "nouveau");
    Ecrire(d.Source + L"\\pris.txt", "nouveau aussi");
    Ecrire(d.Source + L"\\change.txt", "avant");
    Ecrire(d.Destination + L"\\pris.txt", "ancien");
    d.Ouvrir();
    std::vector<wstring> pendant;
    CrochetApresDonnees = [&](const TCheminNatif &nom) {
        pendant = Noms(d.Destination);
        if (nom != L"change.txt")
            return;
        AjouterPendantLaCopie(d.Source + L"\\" + nom);
    };
    const TEchec f = d.Copier(L"f.txt");
    const std::vector<wstring> pendantF = pendant;
    const TEchec pris = d.Copier(L"pris.txt");
    const TEchec change = d.Copier(L"change.txt");
    CrochetApresDonnees = nullptr;
    VERIFIER_EGAUX(f, TEchec());
    VERIFIER_EGAUX(pendantF, (std::vector<wstring>{L"f.txt", L"pris.txt"}));
    VERIFIER_EGAUX(pris, TEchec());
    VERIFIER_EGAUX(change, TEchec::De(TEchec::ModifiePendantLaCopie));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\f.txt"), string("nouveau"));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\pris.txt"), string("nouveau aussi"));
    VERIFIER_EGAUX(Noms(d.Destination), (std::vector<wstring>{L"f.txt", L"pris.txt"}));
}

// True when the entry, opened without following it, is a reparse point.
bool EstPointDAnalyse(const wstring &chemin)
{
    const HANDLE entree = ::CreateFileW(Etendu(chemin).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION infos = {};
    const bool lu = entree != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(entree, &infos);
    if (entree != INVALID_HANDLE_VALUE)
        ::CloseHandle(entree);
    return lu && (infos.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Wine 8 makes no link: FSCTL_SET_REPARSE_POINT answers ERROR_NOT_SUPPORTED and
// CreateSymbolicLinkW succeeds without making anything. On Windows that is a failure.
[[noreturn]] void LienNonCree()
{
    const DWORD erreur = ::GetLastError();
    if (SousWine())
        throw TNonVerifiable("Wine ne crée ni jonction ni lien symbolique (voir « lien Unix vu par Wine »)");
    throw TEchecCas("lien non créé (" + std::to_string(erreur) + ")");
}

// A link to a folder outside the source, made by one of the two ways below.
using TFaireLien = bool (*)(const wstring &lien, const wstring &cible);

// The reparse data of a junction (the system's REPARSE_DATA_BUFFER for a mount
// point, which MinGW's user-mode headers lack).
struct TDonneesJonction
{
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    WCHAR PathBuffer[2048];
};

bool FaireJonction(const wstring &lien, const wstring &cible)
{
    if (!::CreateDirectoryW(Etendu(lien).c_str(), nullptr))
        return false;
    const HANDLE dossier = ::CreateFileW(Etendu(lien).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dossier == INVALID_HANDLE_VALUE)
        return false;
    const wstring substitut = L"\\??\\" + cible;
    TDonneesJonction donnees = {};
    donnees.ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    donnees.SubstituteNameLength = static_cast<WORD>(substitut.size() * sizeof(WCHAR));
    donnees.PrintNameOffset = static_cast<WORD>(donnees.SubstituteNameLength + sizeof(WCHAR));
    donnees.PrintNameLength = static_cast<WORD>(cible.size() * sizeof(WCHAR));
    std::memcpy(donnees.PathBuffer, substitut.c_str(), donnees.SubstituteNameLength + sizeof(WCHAR));
    std::memcpy(donnees.PathBuffer + substitut.size() + 1, cible.c_str(), donnees.PrintNameLength + sizeof(WCHAR));
    donnees.ReparseDataLength = static_cast<WORD>(4 * sizeof(WORD) + donnees.PrintNameOffset + donnees.PrintNameLength
                                                  + sizeof(WCHAR));
    DWORD rendus = 0;
    const bool ok = ::DeviceIoControl(dossier, FSCTL_SET_REPARSE_POINT, &donnees, donnees.ReparseDataLength + 8,
                                      nullptr, 0, &rendus, nullptr);
    ::CloseHandle(dossier);
    return ok;
}

bool FaireLienSymboliqueDossier(const wstring &lien, const wstring &cible)
{
    return ::CreateSymbolicLinkW(Etendu(lien).c_str(), Etendu(cible).c_str(),
                                 SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

// A link in a source, another in a destination, both to a folder outside: the
// listing, the entry's information, the opening and the copy all see a link, and
// nothing is read or written through it.
void LienDansUneSource(const wstring &racine, TFaireLien faire)
{
    TDeuxDossiers d(racine);
    const wstring dehors = racine + L"\\dehors";
    CreerDossier(dehors);
    Ecrire(dehors + L"\\secret.txt", "secret");
    if (!faire(d.Source + L"\\lien", dehors) || !faire(d.Destination + L"\\lien", dehors))
        LienNonCree();
    if (!EstPointDAnalyse(d.Source + L"\\lien"))
        LienNonCree();
    // The link does lead to the folder: what follows tests the layer, not a dead link.
    VERIFIER_EGAUX(Lire(d.Source + L"\\lien\\secret.txt"), string("secret"));
    d.Ouvrir();

    std::vector<TEntreeDossier> entrees;
    VERIFIER_EGAUX(ListerDossier(d.DossierSource, entrees), TEchec());
    VERIFIER_EGAUX(entrees.size(), size_t(1));
    VERIFIER_EGAUX(entrees[0].Nom, wstring(L"lien"));
    VERIFIER_EGAUX(Texte(entrees[0].GenreSelonListe), Texte(TGenreEntree::Lien));

    TInfosEntree infos;
    VERIFIER_EGAUX(LireInfos(d.DossierSource, L"lien", infos), TEchec());
    VERIFIER_EGAUX(Texte(infos.Genre), Texte(TGenreEntree::Lien));
    VERIFIER(infos.CibleDossier);
    VERIFIER(!(infos.Identite == IdentiteDe(dehors)));

    TDossierNatif sous;
    VERIFIER_EGAUX(OuvrirSousDossier(d.DossierSource, L"lien", sous, infos), TEchec::De(TEchec::Lien));
    VERIFIER(!sous.Ouvert());
    VERIFIER_EGAUX(d.Copier(L"lien"), TEchec::De(TEchec::Lien));

    // The destination's link is not written through either.
    bool cree = true;
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, L"lien", sous, infos, cree),
                   TEchec::De(TEchec::Lien));
    VERIFIER(!cree);
    VERIFIER_EGAUX(Noms(dehors), std::vector<wstring>{L"secret.txt"});

    // A folder path through the link, from the component that holds a placeholder.
    const wstring chemin = d.Source + L"\\lien\\eleve";
    VERIFIER(PasseParUnLienNatif(chemin, d.Source.size() + 1));
    VERIFIER(PasseParUnLienNatif(chemin, racine.size() + 2));  // from "src" on
    VERIFIER(!PasseParUnLienNatif(d.Source + L"\\autre\\eleve", racine.size() + 2));
    VERIFIER(!PasseParUnLienNatif(chemin, chemin.size() - 3));  // "eleve" alone, which is missing

    // An item's folder through the link: refused from the component that holds a
    // placeholder, made nowhere; opened through it when the link is the
    // administrator's own text.
    TDossierElement element;
    VERIFIER_EGAUX(OuvrirDossierElement(d.Source + L"\\lien", d.Source.size() + 1, false, element),
                   TEchec::De(TEchec::Lien));
    VERIFIER(!element.Dossier.Ouvert());
    VERIFIER_EGAUX(OuvrirDossierElement(chemin, d.Source.size() + 1, true, element), TEchec::De(TEchec::Lien));
    VERIFIER_EGAUX(Noms(dehors), std::vector<wstring>{L"secret.txt"});
    VERIFIER_EGAUX(OuvrirDossierElement(d.Source + L"\\lien", d.Source.size() + 5, false, element), TEchec());
    VERIFIER(element.Infos.Identite == IdentiteDe(dehors));
}

void JonctionDansUneSource(const wstring &racine)
{
    LienDansUneSource(racine, FaireJonction);
}

void LienSymboliqueDossierDansUneSource(const wstring &racine)
{
    LienDansUneSource(racine, FaireLienSymboliqueDossier);
}

void LienSymboliqueFichier(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(racine + L"\\secret.txt", "secret");
    if (!::CreateSymbolicLinkW(Etendu(d.Source + L"\\lien.txt").c_str(), Etendu(racine + L"\\secret.txt").c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
        || !EstPointDAnalyse(d.Source + L"\\lien.txt"))
        LienNonCree();
    d.Ouvrir();
    TInfosEntree infos;
    VERIFIER_EGAUX(LireInfos(d.DossierSource, L"lien.txt", infos), TEchec());
    VERIFIER_EGAUX(Texte(infos.Genre), Texte(TGenreEntree::Lien));
    VERIFIER(!infos.CibleDossier);
    VERIFIER_EGAUX(d.Copier(L"lien.txt"), TEchec::De(TEchec::Lien));
    VERIFIER_EGAUX(Noms(d.Destination), std::vector<wstring>{});
}

// Under Wine, a Unix link to a folder shows as a reparse point in listings and in
// a name's attributes, though a handle opened without following it reaches the
// folder it leads to: the listing and the test of a folder's path are checked.
void LienUnixVuParWine(const wstring &)
{
    if (!SousWine())
        throw TNonVerifiable("sous Wine seulement");
    if (DossierLiensUnix.empty())
        throw TEchecCas("dossier des liens Unix non donné (--liens-unix)");
    const wstring source = DossierLiensUnix + L"\\source";
    VERIFIER_EGAUX(Lire(source + L"\\lien\\secret.txt"), string("secret"));
    TDossierNatif dossier;
    TInfosEntree infos;
    VERIFIER_EGAUX(OuvrirDossier(source, dossier, infos), TEchec());
    std::vector<TEntreeDossier> entrees;
    VERIFIER_EGAUX(ListerDossier(dossier, entrees), TEchec());
    VERIFIER_EGAUX(entrees.size(), size_t(1));
    VERIFIER_EGAUX(entrees[0].Nom, wstring(L"lien"));
    VERIFIER_EGAUX(Texte(entrees[0].GenreSelonListe), Texte(TGenreEntree::Lien));
    const wstring chemin = source + L"\\lien\\eleve";
    VERIFIER(PasseParUnLienNatif(chemin, source.size() + 1));
    VERIFIER(PasseParUnLienNatif(chemin, DossierLiensUnix.size() + 1));
    VERIFIER(!PasseParUnLienNatif(source + L"\\autre\\eleve", DossierLiensUnix.size() + 1));
    // The link itself may be above the placeholder: a top-level folder through it opens.
    VERIFIER(!PasseParUnLienNatif(chemin, chemin.size() - 5));
    VERIFIER_EGAUX(OuvrirDossier(source + L"\\lien", dossier, infos), TEchec());
}

// What an entry is by its attributes and reparse tag. Wine sets no reparse point
// (FSCTL_SET_REPARSE_POINT), and on Windows one that is no link needs the filter
// that serves it (deduplication, cloud files...), so the rule is checked on the
// tags themselves; a plain file and folder, and a Unix link under Wine, are read
// through the listing and handles in the other cases.
void EtiquettesDesPointsDAnalyse(const wstring &)
{
    const DWORD R = FILE_ATTRIBUTE_REPARSE_POINT, D = FILE_ATTRIBUTE_DIRECTORY;
    const struct
    {
        const char *Nom;
        DWORD Attributs;
        DWORD Etiquette;
        TGenreEntree Genre;
    } lignes[] = {
        {"fichier", FILE_ATTRIBUTE_ARCHIVE, 0, TGenreEntree::Fichier},
        {"dossier", D, 0, TGenreEntree::Dossier},
        {"étiquette sans point d'analyse", D, IO_REPARSE_TAG_SYMLINK, TGenreEntree::Dossier},
        {"lien symbolique de fichier", R, IO_REPARSE_TAG_SYMLINK, TGenreEntree::Lien},
        {"lien symbolique de dossier", R | D, IO_REPARSE_TAG_SYMLINK, TGenreEntree::Lien},
        {"jonction ou point de montage", R | D, IO_REPARSE_TAG_MOUNT_POINT, TGenreEntree::Lien},
        {"lien symbolique Linux", R, 0xA000001D, TGenreEntree::Lien},
        {"étiquette illisible", R, 0, TGenreEntree::Lien},
        {"fichier dédupliqué", R | FILE_ATTRIBUTE_SPARSE_FILE, 0x80000013, TGenreEntree::Fichier},
        {"fichier dans le nuage", R | FILE_ATTRIBUTE_OFFLINE, 0x9000601A, TGenreEntree::Fichier},
        {"dossier dans le nuage", R | D, 0x9000001A, TGenreEntree::Dossier},
        {"stockage hiérarchique", R | FILE_ATTRIBUTE_OFFLINE, 0xC0000004, TGenreEntree::Fichier},
        {"stockage hiérarchique 2", R, 0x80000006, TGenreEntree::Fichier},
        {"fichier compressé (WOF)", R, 0x80000017, TGenreEntree::Fichier},
        {"socket Unix", R, 0x80000023, TGenreEntree::Special},
        {"tube Linux", R, 0x80000024, TGenreEntree::Special},
        {"périphérique caractère Linux", R, 0x80000025, TGenreEntree::Special},
        {"périphérique bloc Linux", R, 0x80000026, TGenreEntree::Special},
    };
    for (const auto &ligne : lignes)
        VERIFIER_EGAUX(string(ligne.Nom) + " " + Texte(GenreSelonAttributs(ligne.Attributs, ligne.Etiquette)),
                       string(ligne.Nom) + " " + Texte(ligne.Genre));
}

void CheminsDePlusDe260Caracteres(const wstring &racine)
{
    // Three levels of 100-character names, then the two folders of the copy; the
    // top-level folders are given without any prefix, as the settings give them.
    wstring long_ = racine;
    for (const wchar_t lettre : {L'a', L'b', L'c'}) {
        long_ += L"\\" + wstring(100, lettre);
        CreerDossier(long_);
    }
    TDeuxDossiers d(long_);
    VERIFIER(d.Source.size() > MAX_PATH);
    const wstring sousSource = d.Source + L"\\" + wstring(120, L'd');
    CreerDossier(sousSource);
    Ecrire(sousSource + L"\\" + wstring(120, L'e') + L".txt", "au bout d'un long chemin");
    d.Ouvrir();

    TDossierNatif sous, sousDest;
    TInfosEntree infos, infosDest;
    VERIFIER_EGAUX(OuvrirSousDossier(d.DossierSource, wstring(120, L'd'), sous, infos), TEchec());
    bool cree = false;
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, wstring(120, L'd'), sousDest, infosDest, cree),
                   TEchec());
    VERIFIER(cree);
    std::vector<TEntreeDossier> entrees;
    VERIFIER_EGAUX(ListerDossier(sous, entrees), TEchec());
    VERIFIER_EGAUX(entrees.size(), size_t(1));
    TFichierCopie copie;
    TPompeMessages pompe;
    VERIFIER_EGAUX(CopierFichier(sous, entrees[0].Nom, sousDest, infosDest, copie, pompe), TEchec());
    VERIFIER_EGAUX(Lire(d.Destination + L"\\" + wstring(120, L'd') + L"\\" + entrees[0].Nom),
                   string("au bout d'un long chemin"));
    // The way back up, by path, is just as long.
    TDossierNatif parent;
    VERIFIER_EGAUX(RouvrirParent(sous, d.InfosSource.Identite, parent), TEchec());
    VERIFIER_EGAUX(RouvrirParent(sous, infos.Identite, parent), TEchec::De(TEchec::Deplace));
}

void NomsHorsDeLaPageDeCodeAnsi(const wstring &racine)
{
    const wstring dossier = L"\u03A9\u03BC\u03AD\u03B3\u03B1-\u0141\u00F3d\u017A";   // Greek, Polish
    const wstring fichier = L"\u65E5\u672C\u8A9E-\U0001F600.txt";                       // Japanese, an emoji
    // Characters the ANSI code page lacks: a conversion to it would lose them.
    BOOL perdu = FALSE;
    const wstring tous = dossier + fichier;
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, tous.c_str(), -1, nullptr, 0, nullptr, &perdu);
    VERIFIER(perdu);

    TDeuxDossiers d(racine);
    CreerDossier(d.Source + L"\\" + dossier);
    Ecrire(d.Source + L"\\" + dossier + L"\\" + fichier, "texte");
    d.Ouvrir();
    std::vector<TEntreeDossier> entrees;
    VERIFIER_EGAUX(ListerDossier(d.DossierSource, entrees), TEchec());
    VERIFIER_EGAUX(entrees.size(), size_t(1));
    VERIFIER_EGAUX(entrees[0].Nom, dossier);
    VERIFIER_EGAUX(Texte(entrees[0].GenreSelonListe), Texte(TGenreEntree::Dossier));

    TDossierNatif sous, sousDest;
    TInfosEntree infos, infosDest;
    bool cree = false;
    VERIFIER_EGAUX(OuvrirSousDossier(d.DossierSource, dossier, sous, infos), TEchec());
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, dossier, sousDest, infosDest, cree), TEchec());
    entrees.clear();
    VERIFIER_EGAUX(ListerDossier(sous, entrees), TEchec());
    VERIFIER_EGAUX(entrees.size(), size_t(1));
    VERIFIER_EGAUX(entrees[0].Nom, fichier);
    TFichierCopie copie;
    TPompeMessages pompe;
    VERIFIER_EGAUX(CopierFichier(sous, fichier, sousDest, infosDest, copie, pompe), TEchec());
    VERIFIER_EGAUX(Noms(d.Destination + L"\\" + dossier), std::vector<wstring>{fichier});
    VERIFIER_EGAUX(Lire(d.Destination + L"\\" + dossier + L"\\" + fichier), string("texte"));
}

// Names that a path without the "\\?\" prefix would turn into another file: a
// trailing dot or blank is dropped, "CON" is the console.
void NomsQueLesCheminsReecrivent(const wstring &racine)
{
    TDeuxDossiers d(racine);
    const std::vector<wstring> noms{L"con", L"fin.", L"blanc "};
    for (const wstring &nom : noms)
        Ecrire(d.Source + L"\\" + nom, "donnees de " + EnUtf8(nom));
    Ecrire(d.Source + L"\\fin", "un autre fichier");
    Ecrire(d.Source + L"\\blanc", "un autre fichier");
    d.Ouvrir();
    for (const wstring &nom : noms) {
        TInfosEntree infos;
        VERIFIER_EGAUX(LireInfos(d.DossierSource, nom, infos), TEchec());
        VERIFIER_EGAUX(Texte(infos.Genre), Texte(TGenreEntree::Fichier));
        VERIFIER_EGAUX(d.Copier(nom), TEchec());
        VERIFIER_EGAUX(Lire(d.Destination + L"\\" + nom), "donnees de " + EnUtf8(nom));
    }
    std::vector<wstring> attendus = noms;
    std::sort(attendus.begin(), attendus.end());
    VERIFIER_EGAUX(Noms(d.Destination), attendus);
}

void PlusieursNomsDUnFichier(const wstring &racine)
{
    TDeuxDossiers d(racine);
    Ecrire(d.Source + L"\\a.txt", "un fichier, deux noms");
    VERIFIER(::CreateHardLinkW(Etendu(d.Source + L"\\b.txt").c_str(), Etendu(d.Source + L"\\a.txt").c_str(), nullptr));
    Ecrire(d.Destination + L"\\b.txt", "ancien");
    d.Ouvrir();
    TFichierCopie copie;
    VERIFIER_EGAUX(d.Copier(L"a.txt", copie), TEchec());
    VERIFIER_EGAUX(copie.NombreDeNoms, 2LL);
    VERIFIER(copie.IdentiteCopie == IdentiteDe(d.Destination + L"\\a.txt"));
    // Not the copy it names: refused, the old file kept.
    VERIFIER(LierFichier(d.DossierDest, L"a.txt", copie.Identite, d.DossierDest, L"b.txt"));
    VERIFIER_EGAUX(Lire(d.Destination + L"\\b.txt"), string("ancien"));
    VERIFIER_EGAUX(LierFichier(d.DossierDest, L"a.txt", copie.IdentiteCopie, d.DossierDest, L"b.txt"), TEchec());
    VERIFIER(IdentiteDe(d.Destination + L"\\b.txt") == copie.IdentiteCopie);
    VERIFIER_EGAUX(LierFichier(d.DossierDest, L"a.txt", copie.IdentiteCopie, d.DossierDest, L"b.txt"), TEchec());
    VERIFIER_EGAUX(Noms(d.Destination), (std::vector<wstring>{L"a.txt", L"b.txt"}));
}

void DossiersDeDestination(const wstring &racine)
{
    TDeuxDossiers d(racine);
    CreerDossier(d.Source + L"\\sous");
    Ecrire(d.Destination + L"\\fichier", "un fichier");
    FILETIME ancien = {};
    ancien.dwHighDateTime = 0x01C00000;  // 1996
    const HANDLE sous = ::CreateFileW(Etendu(d.Source + L"\\sous").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    VERIFIER(sous != INVALID_HANDLE_VALUE);
    VERIFIER(::SetFileTime(sous, &ancien, &ancien, &ancien));
    ::CloseHandle(sous);
    d.Ouvrir();

    TDossierNatif source, dest;
    TInfosEntree infosSource, infosDest;
    VERIFIER_EGAUX(OuvrirSousDossier(d.DossierSource, L"sous", source, infosSource), TEchec());
    bool cree = false;
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, L"sous", dest, infosDest, cree), TEchec());
    VERIFIER(cree);
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, L"sous", dest, infosDest, cree), TEchec());
    VERIFIER(!cree);
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, L"fichier", dest, infosDest, cree),
                   TEchec::DuSysteme(ERROR_DIRECTORY));
    VERIFIER_EGAUX(OuvrirDossierDestination(d.DossierDest, d.InfosDest, L"sous", dest, infosDest, cree), TEchec());
    ReporterAttributsDossier(dest, infosSource);
    VERIFIER_EGAUX(LireInfos(d.DossierDest, L"sous", infosDest), TEchec());
    VERIFIER_EGAUX(static_cast<long long>(infosDest.DerniereEcriture),
                   static_cast<long long>(infosSource.DerniereEcriture));
    VERIFIER_EGAUX(Texte(infosDest.Genre), Texte(TGenreEntree::Dossier));

    // An item's folders, made with their missing parents; found the second time.
    const wstring element = d.Destination + L"\\6A\\eleve\\Documents";
    TDossierElement ouvert;
    VERIFIER_EGAUX(OuvrirDossierElement(element, d.Destination.size() + 1, false, ouvert),
                   TEchec::DuSysteme(ERROR_FILE_NOT_FOUND));
    VERIFIER(ouvert.Existant.Ouvert());
    VERIFIER_EGAUX(ouvert.LongueurExistant, d.Destination.size() + 1);
    VERIFIER_EGAUX(OuvrirDossierElement(element, d.Destination.size() + 1, true, ouvert), TEchec());
    VERIFIER(ouvert.Cree);
    VERIFIER_EGAUX(Texte(ouvert.Infos.Genre), Texte(TGenreEntree::Dossier));
    VERIFIER_EGAUX(OuvrirDossierElement(element, d.Destination.size() + 1, true, ouvert), TEchec());
    VERIFIER(!ouvert.Cree);
    VERIFIER_EGAUX(OuvrirDossierElement(d.Destination + L"\\fichier\\x", d.Destination.size() + 1, true, ouvert),
                   TEchec::DuSysteme(ERROR_DIRECTORY));
}

// Starts this program again with one argument, for a process of a known state.
PROCESS_INFORMATION Lancer(const wchar_t *argument)
{
    wchar_t programme[MAX_PATH];
    ::GetModuleFileNameW(nullptr, programme, MAX_PATH);
    wstring ligne = L"\"" + wstring(programme) + L"\" " + argument;
    STARTUPINFOW demarrage = {};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION processus = {};
    if (!::CreateProcessW(programme, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &processus))
        throw TEchecCas("processus non lancé (" + std::to_string(::GetLastError()) + ")");
    return processus;
}

void TemporairesAbandonnes(const wstring &racine)
{
    TDeuxDossiers d(racine);
    PROCESS_INFORMATION fini = Lancer(L"--rien");
    ::WaitForSingleObject(fini.hProcess, INFINITE);
    ::CloseHandle(fini.hProcess);
    ::CloseHandle(fini.hThread);
    PROCESS_INFORMATION vivant = Lancer(L"--attendre");
    const auto nom = [](DWORD processus) { return L"~tramelo-" + std::to_wstring(processus) + L"-1.tmp"; };
    const wstring duFini = nom(fini.dwProcessId), duVivant = nom(vivant.dwProcessId),
                  duProgramme = nom(::GetCurrentProcessId());
    for (const wstring &fichier : {duFini, duVivant, duProgramme, wstring(L"~tramelo-x-1.tmp"),
                                   L"~tramelo-" + std::to_wstring(fini.dwProcessId) + L"-1.txt"})
        Ecrire(d.Destination + L"\\" + fichier, "reste");
    VERIFIER(::SetFileAttributesW(Etendu(d.Destination + L"\\" + duFini).c_str(), FILE_ATTRIBUTE_READONLY));
    d.Ouvrir();
    // A name proves nothing: anyone who writes in the folder may give it.
    VERIFIER_EGAUX(RetirerTemporairesAbandonnes(d.DossierDest), 0);
    ::TerminateProcess(vivant.hProcess, 0);
    ::CloseHandle(vivant.hProcess);
    ::CloseHandle(vivant.hThread);
    std::vector<wstring> attendus{duFini, duVivant, duProgramme, L"~tramelo-x-1.tmp",
                                  L"~tramelo-" + std::to_wstring(fini.dwProcessId) + L"-1.txt"};
    std::sort(attendus.begin(), attendus.end());
    VERIFIER_EGAUX(Noms(d.Destination), attendus);
}

void GrandFichier(const wstring &racine)
{
    TDeuxDossiers d(racine);
    string contenu(24 * 1024 * 1024, '\0');
    for (size_t i = 0; i < contenu.size(); ++i)
        contenu[i] = static_cast<char>((i * 2654435761u) >> 13);
    Ecrire(d.Source + L"\\gros.bin", contenu);
    d.Ouvrir();
    AppelsPompe = 0;
    TFichierCopie copie;
    VERIFIER_EGAUX(d.Copier(L"gros.bin", copie), TEchec());
    VERIFIER_EGAUX(copie.Taille, static_cast<long long>(contenu.size()));
    VERIFIER(Lire(d.Destination + L"\\gros.bin") == contenu);
    // Window messages are handled during the copy of a large file: by CopyFileExW's
    // progress routine, which Wine 8 never calls.
    if (AppelsPompe == 0 && SousWine())
        throw TNonVerifiable("copie juste ; Wine n'appelle pas la routine de progression de CopyFileExW");
    VERIFIER(AppelsPompe > 0);
}

void MessagesDuSysteme(const wstring &)
{
    std::vector<wstring> textes;
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                             ERROR_DISK_FULL, ERROR_DIRECTORY}) {
        const wstring texte = PremiereLigneMessageSysteme(code);
        std::printf("             %lu : %s\n", static_cast<unsigned long>(code), Texte(texte).c_str());
        VERIFIER(!texte.empty());
        VERIFIER(texte.size() <= 255);
        VERIFIER(texte.find_first_of(L"\r\n") == wstring::npos);
        VERIFIER(texte.back() != L' ');
        VERIFIER(std::find(textes.begin(), textes.end(), texte) == textes.end());
        textes.push_back(texte);
    }
    // An error code the system has no text for.
    VERIFIER_EGAUX(PremiereLigneMessageSysteme(987654), wstring());
    // Under Wine in English (scripts/windows-test sets the locale), its own texts:
    // each code gives its own message, without the line break that ends it.
    if (SousWine()) {
        VERIFIER_EGAUX(PremiereLigneMessageSysteme(ERROR_FILE_NOT_FOUND), wstring(L"File not found."));
        VERIFIER_EGAUX(PremiereLigneMessageSysteme(ERROR_SHARING_VIOLATION), wstring(L"Sharing violation."));
    }
}

struct TCas
{
    const char *Nom;
    void (*Executer)(const wstring &racine);
};

const TCas Cas[] = {
    {"copie sur un fichier existant", CopieSurFichierExistant},
    {"fichier de destination en lecture seule", DestinationEnLectureSeule},
    {"fichier source en cours d'utilisation", SourceEnCoursUtilisation},
    {"fichier de destination en cours d'utilisation", DestinationEnCoursUtilisation},
    {"fichier source changé pendant sa copie", CopieDechiree},
    {"copie dans un dossier créé par la copie", CopieDansUnDossierNeuf},
    {"jonction dans une source et une destination", JonctionDansUneSource},
    {"lien symbolique de dossier dans une source et une destination", LienSymboliqueDossierDansUneSource},
    {"lien symbolique de fichier dans une source", LienSymboliqueFichier},
    {"lien Unix vu par Wine", LienUnixVuParWine},
    {"points d'analyse qui ne sont pas des liens", EtiquettesDesPointsDAnalyse},
    {"chemins de plus de 260 caractères", CheminsDePlusDe260Caracteres},
    {"noms hors de la page de code ANSI", NomsHorsDeLaPageDeCodeAnsi},
    {"noms que les chemins sans préfixe réécrivent", NomsQueLesCheminsReecrivent},
    {"plusieurs noms d'un fichier", PlusieursNomsDUnFichier},
    {"dossiers de destination", DossiersDeDestination},
    {"temporaires abandonnés", TemporairesAbandonnes},
    {"grand fichier", GrandFichier},
    {"messages du système", MessagesDuSysteme},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--rien") == 0)
        return 0;
    if (argc > 1 && std::strcmp(argv[1], "--attendre") == 0) {
        ::Sleep(60000);
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "--liens-unix") == 0) {
        const string dossier = argv[2];
        DossierLiensUnix.assign(dossier.begin(), dossier.end());  // ASCII: the script's own path
    }
    wchar_t temporaire[MAX_PATH + 1];
    const DWORD longueur = ::GetTempPathW(MAX_PATH + 1, temporaire);
    if (longueur == 0 || longueur > MAX_PATH) {
        std::printf("ÉCHEC : pas de dossier temporaire\n");
        return 1;
    }
    const wstring base = wstring(temporaire) + L"tramelo-natifs-" + std::to_wstring(::GetCurrentProcessId());
    Supprimer(base);
    CreerDossier(base);
    int echecs = 0, nonVerifies = 0, numero = 0;
    for (const TCas &cas : Cas) {
        const wstring racine = base + L"\\" + std::to_wstring(++numero);
        string erreur, limite;
        try {
            CreerDossier(racine);
            cas.Executer(racine);
        } catch (const TNonVerifiable &e) {
            limite = e.what();
        } catch (const std::exception &e) {
            erreur = e.what();
        }
        CrochetApresDonnees = nullptr;
        if (!erreur.empty()) {
            ++echecs;
            std::printf("ÉCHEC        %s\n             %s\n", cas.Nom, erreur.c_str());
        } else if (!limite.empty()) {
            ++nonVerifies;
            std::printf("NON VÉRIFIÉ  %s\n             %s\n", cas.Nom, limite.c_str());
        } else {
            std::printf("RÉUSSI       %s\n", cas.Nom);
        }
        std::fflush(stdout);
    }
    Supprimer(base);
    std::printf("%d cas, %d en échec, %d non vérifiés ici\n", numero, echecs, nonVerifies);
    return echecs == 0 ? 0 : 1;
}
