#pragma once
// The transfer engine: users' personal folders and classes' shared folders copied
// from the IACA storage tree into the Vemra Administrator storage tree, each step
// written to the journal. A command runs over a plain list of records with the
// settings it is given; what it needs of the program's windows comes through
// THoteTransfert, so it also runs without them.

#include "accounts/TypesAppli.h"
#include "journal/LignesJournal.h"
#include "source/ExportIACA.h"
#include "transfer/AttributionsDossiers.h"
#include "transfer/CopieArborescence.h"

#include <QString>

#include <vector>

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
};

// What a transfer uses of the program around it.
class THoteTransfert
{
public:
    virtual ~THoteTransfert() = default;

    // The journal; lines are appended at its end.
    virtual TLignesJournal &Journal() = 0;

    // The main window's progress bar, repainted at once after each change.
    virtual void DemarrerProgression(int maximum) = 0; // position 0, then this maximum
    virtual void AvancerProgression() = 0;             // position + 1
    virtual void RemettreProgressionAZero() = 0;       // position 0, maximum kept

    // The progress window (with its stop button) and the wait window.
    virtual void MontrerEnCours() = 0;
    virtual void FermerEnCours() = 0;
    virtual void MontrerPatientez() = 0;
    virtual void FermerPatientez() = 0;

    // The user's IACA identifier from the export: empty when the user is not there,
    // or ambiguous when lines give the user different identifiers.
    virtual TIdentifiantIACA IdentifiantIACA(const TUtilisateur &utilisateur) = 0;

    // The folders used by the transfers since the program started, and for whom:
    // kept from one command to the next.
    virtual TAttributionsDossiers &Attributions() = 0;

    // Whether a stop was asked for since the progress window was last shown.
    virtual bool ArretDemande() = 0;

    // Told of each entry an item's copy did not copy (newer destination files kept
    // included), and of each folder refused for an item, with the item as the
    // journal names it. Nothing by default.
    virtual void NonCopie(const QString &element, const TNonCopie &entree)
    {
        Q_UNUSED(element);
        Q_UNUSED(entree);
    }
    // Told by a check of each entry, and of each folder refused for an item, that
    // a copy would not copy, with the reason the copy would give. Nothing by default.
    virtual void NonCopiePrevue(const QString &element, const TNonCopie &entree)
    {
        Q_UNUSED(element);
        Q_UNUSED(entree);
    }
};

// One item of a command: a user (its personal folder) or a secondary group (its
// shared folder).
struct TElementTransfert
{
    PUtilisateur Utilisateur = nullptr;
    PGroupeSecondaire Groupe = nullptr;
};
using TElementsTransfert = std::vector<TElementTransfert>;

TElementsTransfert ElementsUtilisateurs(const std::vector<PUtilisateur> &utilisateurs);
TElementsTransfert ElementsGroupes(const std::vector<PGroupeSecondaire> &groupes);

// The commands of the tree's context menu.
enum class TCommandeTransfert {
    DonneesUtilisateur,      // one user, under the wait window
    DonneesGroupeSecondaire, // the users of a class, under the progress window
    DonneesGroupePrimaire,   // the users of every class of a primary group, likewise
    PartageGroupeSecondaire, // one class's shared folder, under the wait window
    PartagesGroupePrimaire,  // the shared folders of a primary group's classes
    // Users and shared folders alike, under the progress window: what a copy of each
    // would do, found without creating, writing or changing anything, nor recording
    // the folders in the host's Attributions.
    Verification,
};

// Runs a command over its items, in the order given. A command over several items
// with no item does nothing at all and returns false: the caller then shows
// MessageRienATraiter. Commands over several items stop between two items when the
// host says a stop was asked for.
bool ExecuterTransfert(THoteTransfert &hote, const TParametresTransfert &parametres, TCommandeTransfert commande,
                       const TElementsTransfert &elements);

// The error box's text when a command has nothing to process.
QString MessageRienATraiter(TCommandeTransfert commande);
