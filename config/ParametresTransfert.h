#pragma once
// What the transfers and the IACA lookup take of the settings, read from the
// settings in force when a command starts.

#include "source/ExportIACA.h"

#include <QChar>
#include <QString>

// The most files copied at once, each by a worker thread (at least one): the one
// bound of the setting, wherever it is read, shown or used.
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
    // How many files are copied at once, each by a worker thread: an item's folders
    // go to the workers (never two in one folder), and a command copies as many of
    // its items at once; 1 copies one file after the other on the calling thread.
    int Travailleurs = 1;
    // A comparison also reads the files that look identical on both sides and
    // compares their contents.
    bool ComparerContenu = false;
};

// Numbers a field may have: the settings page offers "Champ 1" to "Champ 30" and
// two empty entries, 31 and 32.
constexpr int NombreChampsExport = 32;

// The same, of the settings in force (Reglages).
TParametresTransfert ParametresTransfertReglages();
QChar SeparateurReglages();
TNumerosChamps NumerosChampsReglages();
