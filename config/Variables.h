#pragma once
// Settings and program-wide values, with their defaults.

#include "config/ParametresTransfert.h"

#include <QChar>
#include <QString>

class QTreeWidgetItem;

// Folder of the running executable, ending with the platform's separator.
extern QString CheminAppli;
// The configuration file: CheminAppli + "Tramelo.XML".
extern QString FichierConf;

extern QString FichierBaseUtilisateurs;   // Vemra Administrator user base (XML)
extern QString FichierSourceCSV;          // IACA user export (CSV)
extern QString CheminSourceUtilisateurs;  // template: a user's IACA folder
extern QString CheminDestUtilisateurs;    // template: a user's Vemra folder
extern QString CheminSourceGroupes;       // template: a class's IACA shared folder
extern QString CheminDestGroupes;         // template: a class's Vemra shared folder
extern qint32 IndexSeparateur;            // 0 ";", 1 ",", 2 tab
extern QString OrdreChamps;               // "group;last name;first name;IACA id;birth date"
extern bool IgnorerFichiersIdentiques;    // a copy leaves alone destination files identical to their source
extern bool ConserverFichiersPlusRecents; // a copy keeps destination files newer than their source
extern bool DestinationMontee;            // the destinations must lie on a mounted share, not on "/"
extern qint32 CopiesSimultanees;          // files copied at once, in as many folders or items (1 to TravailleursMax)

extern QChar CarSeparateur;               // character of IndexSeparateur
extern QTreeWidgetItem *NoeudRacine;      // root "Utilisateurs" of the account tree
extern qint32 NbUtilisateurs;             // users read from the account base
extern bool ArretDemande;                 // stop requested from the progress window

// Default values of the settings.
namespace Defauts {
inline const QString OrdreChamps = QStringLiteral("5;3;2;1;7");
inline const QString CheminDestUtilisateurs =
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents");
inline const QString CheminSourceUtilisateurs = QStringLiteral("E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%");
inline const QString CheminSourceGroupes = QStringLiteral("E:\\CLASSES\\E%SECONDARY_GROUP%");
inline const QString CheminDestGroupes = QStringLiteral("E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'échange");
// Eight files at once: on a share each file costs round trips that other files'
// can overlap; on a local disk more workers than cores only wait their turn.
constexpr qint32 CopiesSimultanees = 8;
constexpr qint32 CopiesSimultaneesMax = TravailleursMax;
}

// Sets the settings to their defaults and derives CheminAppli and FichierConf.
void InitialiserReglages();

// When not empty, InitialiserReglages takes this folder instead of the executable's
// (lets tests place a configuration file in a temporary folder).
extern QString DossierProgrammeImpose;
