#pragma once
// The few file-system calls of the folder copy, on the system's own names: bytes
// on POSIX systems (a name that is not valid UTF-8 is a name like any other),
// UTF-16 on Windows. No text conversion happens below the two top-level folders.

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

class TPompeMessages;

#ifdef Q_OS_WIN
using TCheminNatif = std::wstring;
inline constexpr wchar_t SeparateurNatif = L'\\';
#else
using TCheminNatif = std::string;
inline constexpr char SeparateurNatif = '/';
#endif

// A folder's path in the system's own form.
TCheminNatif CheminNatif(const QString &chemin);

// Identity of a file or folder on disk (device and inode, or volume and file index):
// two paths with the same identity lead to the same file.
struct TIdentite
{
    quint64 Volume = 0;
    quint64 Index = 0;
    bool operator==(const TIdentite &autre) const { return Volume == autre.Volume && Index == autre.Index; }
};

enum class TGenreEntree {
    Fichier,  // regular file
    Dossier,  // folder
    Special,  // pipe, socket, device: never opened
};

struct TInfosEntree
{
    TGenreEntree Genre = TGenreEntree::Fichier;
    qint64 Taille = 0;
    TIdentite Identite;
};

struct TEntreeDossier
{
    TCheminNatif Nom;
    bool DossierSelonListe = false;  // the listing itself said "folder"
};

// Every entry of a folder except "." and "..", in the order the file system gives
// them. False when the folder cannot be listed.
bool ListerDossier(const TCheminNatif &dossier, std::vector<TEntreeDossier> &entrees);

// What a path leads to, links followed. False when it leads nowhere.
bool LireInfos(const TCheminNatif &chemin, TInfosEntree &infos);

// Creates one folder (its parent must exist); true also when a folder is there already.
bool CreerDossier(const TCheminNatif &chemin);

// Copies a file over dest, which lies in the folder dossierDest (ending with its
// separator), carrying over permissions and the time of last change. The data go
// to a temporary file of dossierDest that replaces dest only once complete, so a
// failed copy leaves dest as it was and nothing behind. Fails, touching nothing,
// when dest already is the source file itself or when the source is not a regular
// file. Pending window messages are handled between slices of a large file.
bool CopierFichier(const TCheminNatif &source, const TCheminNatif &dossierDest, const TCheminNatif &dest,
                   TPompeMessages &pompe);
