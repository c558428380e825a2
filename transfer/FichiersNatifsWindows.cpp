// File-system calls of the folder copy on Windows, on UTF-16 paths.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "transfer/FichiersNatifs.h"
#include "fondations/PompeMessages.h"

#include <QDir>

#include <windows.h>

namespace {

bool EstNomPointOuPointPoint(const wchar_t *nom)
{
    return nom[0] == L'.' && (nom[1] == L'\0' || (nom[1] == L'.' && nom[2] == L'\0'));
}

// Opens a file or folder for reading its attributes only, links followed.
HANDLE OuvrirPourInfos(const TCheminNatif &chemin)
{
    return ::CreateFileW(chemin.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool LireInfosSysteme(const TCheminNatif &chemin, BY_HANDLE_FILE_INFORMATION &infos)
{
    const HANDLE fichier = OuvrirPourInfos(chemin);
    if (fichier == INVALID_HANDLE_VALUE)
        return false;
    const bool lu = ::GetFileInformationByHandle(fichier, &infos) != 0;
    ::CloseHandle(fichier);
    return lu;
}

TIdentite IdentiteDe(const BY_HANDLE_FILE_INFORMATION &infos)
{
    return TIdentite{infos.dwVolumeSerialNumber,
                     (static_cast<quint64>(infos.nFileIndexHigh) << 32) | infos.nFileIndexLow};
}

bool EstLeMemeFichier(const TCheminNatif &source, const TCheminNatif &dest)
{
    BY_HANDLE_FILE_INFORMATION infosSource, infosDest;
    return LireInfosSysteme(source, infosSource) && LireInfosSysteme(dest, infosDest)
        && IdentiteDe(infosSource) == IdentiteDe(infosDest);
}

// Called by CopyFileExW between the chunks it copies.
DWORD CALLBACK ProgressionCopie(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                                HANDLE, LPVOID pompe)
{
    static_cast<TPompeMessages *>(pompe)->SiNecessaire();
    return PROGRESS_CONTINUE;
}

void SupprimerTemporaire(const TCheminNatif &chemin)
{
    ::SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_NORMAL);  // the copy may have made it read-only
    ::DeleteFileW(chemin.c_str());
}

} // namespace

TCheminNatif CheminNatif(const QString &chemin)
{
    return QDir::toNativeSeparators(chemin).toStdWString();
}

bool ListerDossier(const TCheminNatif &dossier, std::vector<TEntreeDossier> &entrees)
{
    WIN32_FIND_DATAW donnees;
    const HANDLE recherche = ::FindFirstFileExW((dossier + L"*").c_str(), FindExInfoBasic, &donnees,
                                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (recherche == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!EstNomPointOuPointPoint(donnees.cFileName))
            entrees.push_back(
                TEntreeDossier{donnees.cFileName, (donnees.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileW(recherche, &donnees));
    ::FindClose(recherche);
    return true;
}

bool LireInfos(const TCheminNatif &chemin, TInfosEntree &infos)
{
    BY_HANDLE_FILE_INFORMATION systeme;
    if (!LireInfosSysteme(chemin, systeme))
        return false;
    infos.Genre = (systeme.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TGenreEntree::Dossier
                  : (systeme.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) ? TGenreEntree::Special
                                                                       : TGenreEntree::Fichier;
    infos.Taille = static_cast<qint64>((static_cast<quint64>(systeme.nFileSizeHigh) << 32) | systeme.nFileSizeLow);
    infos.Identite = IdentiteDe(systeme);
    return true;
}

bool CreerDossier(const TCheminNatif &chemin)
{
    if (::CreateDirectoryW(chemin.c_str(), nullptr))
        return true;
    const DWORD attributs = ::GetFileAttributesW(chemin.c_str());
    return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY);
}

bool CopierFichier(const TCheminNatif &source, const TCheminNatif &dossierDest, const TCheminNatif &dest,
                   TPompeMessages &pompe)
{
    if (EstLeMemeFichier(source, dest))
        return false;
    static unsigned long compteur = 0;
    const std::wstring prefixe = dossierDest + L"~tramelo-" + std::to_wstring(::GetCurrentProcessId()) + L'-';
    for (int essai = 0; essai < 100; ++essai) {
        const TCheminNatif temporaire = prefixe + std::to_wstring(++compteur) + L".tmp";
        // CopyFileExW carries the attributes and the time of last change over.
        if (!::CopyFileExW(source.c_str(), temporaire.c_str(), ProgressionCopie, &pompe, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS)) {
            const DWORD erreur = ::GetLastError();
            if (erreur == ERROR_FILE_EXISTS || erreur == ERROR_ALREADY_EXISTS)
                continue;
            SupprimerTemporaire(temporaire);
            return false;
        }
        if (::MoveFileExW(temporaire.c_str(), dest.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        SupprimerTemporaire(temporaire);
        return false;
    }
    return false;
}

#endif // Q_OS_WIN
