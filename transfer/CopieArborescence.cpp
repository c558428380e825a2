// Recursive folder copy with its counters, and the copy report.

#include "transfer/CopieArborescence.h"

#include "transfer/FichiersNatifs.h"
#include "fondations/PompeMessages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// One copy under way: the counters, the message pump, and the folders on the way
// from the top of the copy down to the folder being copied, on both sides. These
// keep a copy from going round in circles or from writing over what it reads.
struct TCopie
{
    TBilanCopie &Bilan;
    TPompeMessages Pompe;
    std::vector<TIdentite> DossiersSource;
    std::vector<TIdentite> DossiersDestination;
};

bool Contient(const std::vector<TIdentite> &dossiers, const TIdentite &identite)
{
    return std::find(dossiers.begin(), dossiers.end(), identite) != dossiers.end();
}

QString AvecSeparateurFinal(const QString &chemin)
{
    if (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QDir::separator()))
        return chemin;
    return chemin + QDir::separator();
}

void CopierEntrees(TCopie &copie, const std::vector<TEntreeDossier> &entrees, const TCheminNatif &source,
                   const TCheminNatif &dest);

void CopierSousDossier(TCopie &copie, const TCheminNatif &source, const TIdentite &identiteSource,
                       const TCheminNatif &dest)
{
    TBilanCopie &bilan = copie.Bilan;
    // A link (or a mount) that leads back into a folder being copied would never end.
    if (Contient(copie.DossiersSource, identiteSource)) {
        ++bilan.DossiersNonCopies;
        return;
    }
    // The destination itself, found inside the source: it is where the copy goes,
    // not something to copy.
    if (Contient(copie.DossiersDestination, identiteSource))
        return;
    // A folder whose content cannot be read (access refused, path too long) would
    // otherwise show as copied while none of its files was, and none counted.
    std::vector<TEntreeDossier> entrees;
    if (!ListerDossier(source + SeparateurNatif, entrees)) {
        ++bilan.DossiersNonCopies;
        return;
    }
    TInfosEntree infosDest;
    if (!CreerDossier(dest) || !LireInfos(dest, infosDest)) {
        ++bilan.DossiersNonCopies;
        return;
    }
    // A destination folder that leads back into a folder being copied: filling it
    // would write over the files being read.
    if (Contient(copie.DossiersSource, infosDest.Identite)) {
        ++bilan.DossiersNonCopies;
        return;
    }
    ++bilan.DossiersCopies;
    copie.DossiersSource.push_back(identiteSource);
    copie.DossiersDestination.push_back(infosDest.Identite);
    CopierEntrees(copie, entrees, source + SeparateurNatif, dest + SeparateurNatif);
    copie.DossiersSource.pop_back();
    copie.DossiersDestination.pop_back();
}

void CopierUnFichier(TCopie &copie, const TCheminNatif &source, const TInfosEntree &infos,
                     const TCheminNatif &dossierDest, const TCheminNatif &dest)
{
    // Pipes, sockets and devices are never opened: reading one may wait for ever.
    const bool copie_reussie =
        infos.Genre == TGenreEntree::Fichier && CopierFichier(source, dossierDest, dest, copie.Pompe);
    if (copie_reussie) {
        ++copie.Bilan.FichiersCopies;
        copie.Bilan.OctetsCopies += infos.Taille;
    } else {
        ++copie.Bilan.FichiersNonCopies;
        copie.Bilan.OctetsNonCopies += infos.Taille;
    }
}

// Copies the listed entries of source into dest; both end with their separator.
void CopierEntrees(TCopie &copie, const std::vector<TEntreeDossier> &entrees, const TCheminNatif &source,
                   const TCheminNatif &dest)
{
    for (const TEntreeDossier &entree : entrees) {
        copie.Pompe.SiNecessaire();
        const TCheminNatif cheminSource = source + entree.Nom;
        const TCheminNatif cheminDest = dest + entree.Nom;
        TInfosEntree infos;
        if (!LireInfos(cheminSource, infos)) {
            // Gone since the listing, or a link that leads nowhere: a failed folder
            // or a failed file, as the listing had it.
            if (entree.DossierSelonListe)
                ++copie.Bilan.DossiersNonCopies;
            else
                ++copie.Bilan.FichiersNonCopies;
            continue;
        }
        if (infos.Genre == TGenreEntree::Dossier)
            CopierSousDossier(copie, cheminSource, infos.Identite, cheminDest);
        else
            CopierUnFichier(copie, cheminSource, infos, dest, cheminDest);
    }
}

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

} // namespace

void CopierArborescence(const QString &Source, const QString &Destination, TBilanCopie &Bilan)
{
    // An empty path names no folder ("/" alone would be the root of the disk).
    if (Source.isEmpty() || Destination.isEmpty())
        return;
    const QString source = AvecSeparateurFinal(Source);
    const QString destination = AvecSeparateurFinal(Destination);
    if (!QFileInfo(destination).isDir())
        QDir().mkpath(destination);

    TCopie copie{Bilan, TPompeMessages(), {}, {}};
    const TCheminNatif cheminSource = CheminNatif(source);
    const TCheminNatif cheminDest = CheminNatif(destination);
    TInfosEntree infos;
    if (!LireInfos(cheminSource, infos) || infos.Genre != TGenreEntree::Dossier)
        return;
    copie.DossiersSource.push_back(infos.Identite);
    if (LireInfos(cheminDest, infos))
        copie.DossiersDestination.push_back(infos.Identite);
    std::vector<TEntreeDossier> entrees;
    if (ListerDossier(cheminSource, entrees))
        CopierEntrees(copie, entrees, cheminSource, cheminDest);
}

void AjouterBilanCopie(const QString &Prefixe, TLignesJournal *lignes, TBilanCopie Bilan)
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
}
