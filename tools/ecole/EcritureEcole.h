#pragma once
// Writes a generated school to disk. Every writer refuses to replace a file that
// already exists and throws ErreurTramelo on any failure.

#include "Ecole.h"

// Names of what the generator writes in its output folder.
namespace SortieEcole {
inline const QString BaseVemra = QStringLiteral("BaseVemra.xml");
inline const QString ExportIACA = QStringLiteral("ExportIACA.csv");
inline const QString DossierIACA = QStringLiteral("IACA");
inline const QString DossierVemra = QStringLiteral("VemraData");
inline const QString Configuration = QStringLiteral("Tramelo.XML");
}

struct TOptionsFichiers {
    int ParUtilisateur = 3;
    int ParClasse = 4;
    qint64 TailleMin = 1024;
    qint64 TailleMax = 32 * 1024;
};

// What was written, for the closing summary.
struct TBilanEcriture {
    qint64 Fichiers = 0;
    qint64 Octets = 0;
};

// The Vemra Administrator user base (XML, UTF-8).
void EcrireBaseVemra(const TEcole &ecole, const QString &fichier);

// The IACA export: a header line, then one line per user present in the export,
// fields "IACA id;first name;last name;sex;class;profile;birth date", Windows-1252,
// CR LF.
void EcrireExportIACA(const TEcole &ecole, const QString &fichier);

// The IACA storage tree: PERSO/E<class>/<IACA id>/ for every user (those left out
// of the export too) and CLASSES/E<class>/ for every class.
void EcrireStockageIACA(const TEcole &ecole, const TOptionsFichiers &fichiers, quint64 graine,
                        const QString &dossierIACA, TBilanEcriture &bilan);

// The empty dossier/VemraData, then, last, Tramelo.XML in dossier, naming the base,
// the export and templates that lead into dossier/IACA and dossier/VemraData.
void EcrireConfigurationTramelo(const QString &dossier);

// A plain tree for copy measurements: nbFichiers files shared out over nbDossiers
// folders "Dossier N" directly under dossier.
void EcrireArbreSimple(const QString &dossier, int nbDossiers, int nbFichiers, qint64 tailleMin,
                       qint64 tailleMax, quint64 graine, TBilanEcriture &bilan);
