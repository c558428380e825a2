#pragma once
// What the transfers and the IACA lookup take of the settings, read from the
// settings in force when a command starts.

#include "source/ExportIACA.h"

#include <QChar>
#include <QString>

// The most files copied at once, each by a worker thread of its own (at least one):
// the one bound of the setting, wherever it is read, shown or used.
constexpr int TravailleursMax = 64;

// The settings a transfer works with, read once when the command starts.
struct TParametresTransfert
{
    QString CheminSourceUtilisateurs;
    QString CheminDestUtilisateurs;
    QString CheminSourceGroupes;
    QString CheminDestGroupes;
    // A destination file already identical to its source (same size, same time) is
    // neither read nor written.
    bool FichiersIdentiques = false;
    // A destination file modified after its source is kept.
    bool FichiersPlusRecents = false;
    // Each destination template's written folder must lie on another file system
    // than the root folder's: an unmounted share leaves an empty mount point on the
    // system disk, which a copy would fill.
    bool DestinationMontee = false;
    // "Copies simultanées" (<Workers> in the file): how many files are copied at
    // once, in as many folders (a worker thread each, never two in one folder) or
    // items of a command; 1 copies one file after the other on the calling thread.
    int Travailleurs = 1;
};

// Numbers a field may have: the settings page offers "Champ 1" to "Champ 30" and
// two empty entries, 31 and 32.
constexpr int NombreChampsExport = 32;

// The four templates and the two options in force.
TParametresTransfert ParametresTransfertReglages();
// The export's separator in force: the character of IndexSeparateur.
QChar SeparateurReglages();
// The five field numbers of OrdreChamps, each on its own: a field that is not an
// integer is field 1, a number outside 1..NombreChampsExport is 0 (none).
TNumerosChamps NumerosChampsReglages();
