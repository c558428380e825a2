#pragma once
// The settings as one value: what Tramelo.XML holds, with their defaults. The
// programs read a value from the file, the settings page edits a copy of it and
// applies it whole; a command takes what it needs of the value in force when it
// starts.

#include "config/ParametresTransfert.h"

#include <QChar>
#include <QString>

// Default values of the settings.
namespace Defauts {
inline const QString OrdreChamps = QStringLiteral("5;3;2;1;7");
inline const QString CheminDestUtilisateurs =
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents");
inline const QString CheminSourceUtilisateurs = QStringLiteral("E:\\IACA\\PERSO\\E%SECONDARY_GROUP%\\%IACA_USER_ID%");
inline const QString CheminSourceGroupes = QStringLiteral("E:\\CLASSES\\E%SECONDARY_GROUP%");
inline const QString CheminDestGroupes = QStringLiteral("E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'échange");
// Eight workers: on a share each file costs round trips that other files' can
// overlap; on a local disk more workers than cores only wait their turn.
constexpr qint32 Travailleurs = 8;
}

struct TReglages
{
    QString FichierBaseUtilisateurs;   // Vemra Administrator user base (XML)
    QString FichierSourceCSV;          // IACA user export (CSV)
    QString CheminSourceUtilisateurs = Defauts::CheminSourceUtilisateurs; // template: a user's IACA folder
    QString CheminDestUtilisateurs = Defauts::CheminDestUtilisateurs;     // template: a user's Vemra folder
    QString CheminSourceGroupes = Defauts::CheminSourceGroupes;           // template: a class's IACA shared folder
    QString CheminDestGroupes = Defauts::CheminDestGroupes;               // template: a class's Vemra shared folder
    qint32 IndexSeparateur = 0;        // 0 ";", 1 ",", 2 tab
    QString OrdreChamps = Defauts::OrdreChamps; // "group;last name;first name;IACA id;birth date"
    bool IgnorerFichiersIdentiques = false;    // a copy leaves alone destination files identical to their source
    bool ConserverFichiersPlusRecents = false; // a copy keeps destination files newer than their source
    bool DestinationMontee = false;            // the destinations must lie on a mounted share, not on "/"
    // "Copies simultanées" on the settings page, <Workers> in the file: how many
    // files are copied at once, each by a worker thread (1 to TravailleursMax).
    qint32 Travailleurs = Defauts::Travailleurs;
    bool ComparerContenu = false; // a comparison also compares the contents of files that look identical

};

bool operator==(const TReglages &a, const TReglages &b);
inline bool operator!=(const TReglages &a, const TReglages &b) { return !(a == b); }

// What a transfer takes of the settings: the four templates and the copy options.
TParametresTransfert ParametresDeTransfert(const TReglages &reglages);
// The export's separator: the character of IndexSeparateur.
QChar SeparateurDe(const TReglages &reglages);
// The five field numbers of OrdreChamps, each on its own: a field that is not an
// integer is field 1, a number outside 1..NombreChampsExport is 0 (none).
TNumerosChamps NumerosChampsDe(const TReglages &reglages);
