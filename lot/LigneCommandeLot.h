#pragma once
// TrameloLot's command line.

#include "transfer/ElementsCommandes.h"

#include <QString>
#include <QStringList>

// What the batch is asked to do.
struct TOptionsLot
{
    enum class TAction { Commande, Aide, Version };
    TAction Action = TAction::Commande;
    QString Commande;      // "verifier", "utilisateurs", "partages" or "comparer"
    QString Configuration; // the settings file; empty: Tramelo.XML beside the executable
    TSelectionComptes Selection;
    bool FichiersIdentiques = false;  // else as in the settings file
    bool FichiersPlusRecents = false; // else as in the settings file
    bool DestinationMontee = false;   // else as in the settings file
    bool ComparerContenu = false;     // else as in the settings file
    QString Journal;                  // the journal saved there, when not empty
    QString Bilan;                    // the result as JSON there, when not empty
    QString Historique;               // the history's folder; empty: the settings file's
};

// Reads the arguments (the program's name excluded). A usage error gives false
// and its French message in erreur.
bool LireLigneCommande(const QStringList &arguments, TOptionsLot &options, QString &erreur);

// The text of --help.
QString TexteAide();
