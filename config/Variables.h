#pragma once
// Program-wide values: the settings in force, and what the programs derive from
// them.

#include "config/Reglages.h"

#include <QChar>
#include <QString>

// Folder of the running executable, ending with the platform's separator.
extern QString CheminAppli;
// The configuration file: CheminAppli + "Tramelo.XML".
extern QString FichierConf;

// The settings in force: one value, read from FichierConf, applied whole by the
// settings page. Each setting is also known by its own name, a name for its field.
extern TReglages Reglages;
extern QString &FichierBaseUtilisateurs;
extern QString &FichierSourceCSV;
extern QString &CheminSourceUtilisateurs;
extern QString &CheminDestUtilisateurs;
extern QString &CheminSourceGroupes;
extern QString &CheminDestGroupes;
extern qint32 &IndexSeparateur;
extern QString &OrdreChamps;
extern bool &IgnorerFichiersIdentiques;
extern bool &ConserverFichiersPlusRecents;
extern bool &DestinationMontee;
extern qint32 &Travailleurs;

extern QChar CarSeparateur;               // character of IndexSeparateur
extern qint32 NbUtilisateurs;             // users read from the account base
extern bool ArretDemande;                 // stop requested from the progress window

// Sets the settings to their defaults (but for the export and its separator) and
// derives CheminAppli and FichierConf.
void InitialiserReglages();

// When not empty, InitialiserReglages takes this folder instead of the executable's
// (lets tests place a configuration file in a temporary folder).
extern QString DossierProgrammeImpose;
