#pragma once
// Which folders the transfers have used, and for whom, as long as the program runs:
// a destination folder receives the data of one user (or the shared folder of one
// class) only, and a user's source folder serves that user only.

#include <QHash>
#include <QString>
#include <QStringList>

struct TIdentite;

// Who a folder is used for: a user or a class, by texts that tell them apart.
struct TProprietaireDossier
{
    enum class TSorte { Utilisateur, Groupe } Sorte = TSorte::Utilisateur;
    QString Cle;
    bool operator==(const TProprietaireDossier &autre) const { return Sorte == autre.Sorte && Cle == autre.Cle; }
    bool operator!=(const TProprietaireDossier &autre) const { return !(*this == autre); }
};

enum class TRoleDossier { Source, Destination };

class TAttributionsDossiers
{
public:
    // Whether the folder was used in that role for another owner than this one.
    // identite is that of the folder as the caller opened it, null when it does not
    // exist.
    // naissance is when the folder was made, 0 when unknown. casseIgnoree: the
    // folder lies on a file system that takes names in any case.
    bool AttribueAUnAutre(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                          const TProprietaireDossier &proprietaire, unsigned long long naissance = 0,
                          bool casseIgnoree = false) const;
    // The folder is used for this owner in that role from now on.
    void Attribuer(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                   const TProprietaireDossier &proprietaire, unsigned long long naissance = 0,
                   bool casseIgnoree = false);

private:
    // Keyed by each identity of the folder (IdentitesDossier).
    QHash<QString, TProprietaireDossier> m_sources;
    QHash<QString, TProprietaireDossier> m_destinations;

    QHash<QString, TProprietaireDossier> &Table(TRoleDossier role)
    {
        return role == TRoleDossier::Source ? m_sources : m_destinations;
    }
};

// The texts a folder is known by: its normalised path and, when it exists, its
// identity on disk (device and inode, volume and file index on Windows) as the
// caller found it on the folder it opened, so that two paths to one folder are
// recognised as the same once it exists, and a path that leads elsewhere by now
// does not stand for the folder that was opened. The identity carries the folder's
// birth where known: a folder removed since, whose number a new folder reuses, is
// not that new folder. On a file system that ignores letter case (casseIgnoree),
// and on Windows, the path is compared in any case: two spellings name one folder
// there, and such file systems may give one folder a number per spelling.
QStringList IdentitesDossier(const QString &dossier, const TIdentite *identite, unsigned long long naissance = 0,
                             bool casseIgnoree = false);
