#pragma once
// The transfers: users' personal folders and classes' shared folders copied from
// the IACA storage tree into the Vemra Administrator storage tree, each step
// written to the journal. The main window's commands call these; what they need
// of the windows comes through TFenetresTransfert, so they also run without them.

#include "accounts/TypesAppli.h"
#include "journal/LignesJournal.h"

#include <QString>

class QTreeWidgetItem;

// What a transfer uses of the windows.
class TFenetresTransfert
{
public:
    virtual ~TFenetresTransfert() = default;

    // The journal; lines are appended at its end.
    virtual TLignesJournal &Journal() = 0;

    // The main window's progress bar, repainted at once after each change.
    virtual void DemarrerProgression(int maximum) = 0; // position 0, then this maximum
    virtual void AvancerProgression() = 0;             // position + 1
    virtual void RemettreProgressionAZero() = 0;       // position 0, maximum kept

    // The progress window (stop button; showing it clears ArretDemande) and the
    // wait window.
    virtual void MontrerEnCours() = 0;
    virtual void FermerEnCours() = 0;
    virtual void MontrerPatientez() = 0;
    virtual void FermerPatientez() = 0;

    // The user's IACA identifier from the export; empty when the user is not there.
    virtual QString IdentifiantIACA(PUtilisateur utilisateur) = 0;
};

// Users' data: one user (under the wait window).
void CopierDonneesUtilisateur(TFenetresTransfert &fenetres, PUtilisateur utilisateur);
// Users' data: every user of a secondary group node, or of every secondary group
// of a primary group node (under the progress window, stopped by ArretDemande
// between users). With no user, an error box and nothing else.
void CopierDonneesGroupeSecondaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupeSecondaire);
void CopierDonneesGroupePrimaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupePrimaire);

// Classes' shared folders: one secondary group (under the wait window).
void CopierPartageGroupeSecondaire(TFenetresTransfert &fenetres, PGroupeSecondaire groupe);
// Classes' shared folders: every secondary group of a primary group node (under
// the progress window, stopped by ArretDemande between groups). With no secondary
// group, an error box and nothing else.
void CopierPartagesGroupePrimaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupePrimaire);
