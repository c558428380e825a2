#pragma once
// The transfer engine: users' personal folders and classes' shared folders copied
// from the IACA storage tree into the Vemra Administrator storage tree, each step
// written to the journal. A command runs over a plain list of records with the
// settings it is given; what it needs of the program's windows comes through
// THoteTransfert, so it also runs without them.

#include "accounts/TypesAppli.h"
#include "config/ParametresTransfert.h"
#include "journal/LignesJournal.h"
#include "source/ExportIACA.h"
#include "transfer/AttributionsDossiers.h"
#include "transfer/ComparaisonArborescence.h"
#include "transfer/CopieArborescence.h"

#include <QString>
#include <QStringList>

#include <vector>

enum class TCommandeTransfert;
struct TResultatElement;
class THistorique;

// What a transfer uses of the program around it, and what it tells of its run.
class THoteTransfert
{
public:
    virtual ~THoteTransfert() = default;

    // The journal; lines are appended at its end.
    virtual TLignesJournal &Journal() = 0;

    // The run as it goes, for the program to show what it will of it; nothing by
    // default. A command with items that runs tells that it began (with the
    // number of its items), each item before it is processed (rang from 0), each
    // item once its lines are all told (its result then complete), and its end,
    // after its closing lines. A command refused before any item tells nothing.
    virtual void CommandeCommencee(TCommandeTransfert commande, int elements)
    {
        Q_UNUSED(commande);
        Q_UNUSED(elements);
    }
    virtual void ElementCommence(int rang) { Q_UNUSED(rang); }
    virtual void ElementTermine(int rang, const TResultatElement &resultat)
    {
        Q_UNUSED(rang);
        Q_UNUSED(resultat);
    }
    virtual void CommandeTerminee(TCommandeTransfert commande) { Q_UNUSED(commande); }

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
    // Where the run and each item, as it ends, are recorded (described by the host
    // beforehand); none by default. A history that cannot be written is said once in
    // the journal, as a warning, and the run goes on.
    virtual THistorique *Historique() { return nullptr; }

    // Told by a comparison of each entry that is not identical at the destination
    // (its path below the item's folders), and of each folder refused for an item.
    // Nothing by default.
    virtual void Difference(const QString &element, const TNonCopie &entree)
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
    // Users and shared folders alike, under the progress window: each item's
    // destination compared with its source, file by file, nothing written and no
    // folder recorded.
    Comparaison,
};

// What became of one item of a command.
enum class TDevenirElement {
    Copie,  // copied; for a check, ready to be copied; for a comparison, compared
    Refuse, // an error: a folder missing, refused or already used for someone else
    Saute,  // a warning: the user is not in the IACA export, or is there several times
    Arrete, // not processed: the command was stopped before it
};

// One item of a command as it ran: who, where, what became of it and what it counted.
struct TResultatElement
{
    bool Utilisateur = false; // a user's personal folder; otherwise a class's shared folder
    QString Identifiant;      // a user's identifier in Vemra Administrator
    QString Titre, Nom, Prenom;
    QString GroupeSecondaire, GroupePrimaire;
    // The folders expanded from the templates; empty when not reached.
    QString Source, Destination;
    TDevenirElement Devenir = TDevenirElement::Arrete;
    TBilanCopie Bilan;          // what it copied (for a check, would copy)
    TBilanComparaison Comparaison; // what a comparison found
    QStringList Avertissements; // its "[WARNING]" journal lines
    QStringList Erreurs;        // its "[ERROR]" journal lines
};

// A command as it ran: its items, in order, and the totals its closing lines give.
struct TResultatTransfert
{
    bool Execute = false; // false: no item, or DestinationOccupee; nothing done
    // A copy into this destination folder runs in another program (or window):
    // this one did nothing at all.
    QString DestinationOccupee;
    bool Arrete = false;  // stopped between two items
    std::vector<TResultatElement> Elements;
    qint32 Avertissements = 0;
    qint32 Erreurs = 0;
    TBilanCopie Totaux;
    qint32 Prets = 0; // a check's items ready to be copied
    TBilanComparaison TotauxComparaison; // a comparison's, over its items

    explicit operator bool() const { return Execute; }
};

// Runs a command over its items, in the order given. A command over several items
// with no item does nothing at all and returns a result not executed: the caller
// then shows MessageRienATraiter. Commands over several items stop between two
// items when the host says a stop was asked for. The journal's lines are the
// command's whole report; the result gives the same per item and in total.
TResultatTransfert ExecuterTransfert(THoteTransfert &hote, const TParametresTransfert &parametres,
                                     TCommandeTransfert commande, const TElementsTransfert &elements);

// Whether a command runs over several items (stopped between two of them, ending
// with totals) rather than over one.
bool CommandeSurPlusieursElements(TCommandeTransfert commande);
// Whether a progress shown for the command goes back to nothing at its end: every
// command but one class's shared folder's.
bool ProgressionRemiseAZero(TCommandeTransfert commande);

// The item as a check's entries are registered under: marked as checked, so that
// they are told apart from what a copy did not copy.
QString ElementVerifie(const QString &element);

// The command as the batch program names it: "utilisateurs", "partages",
// "verifier" or "comparer".
QString NomCommande(TCommandeTransfert commande);
// What became of an item, as the batch's result and the history give it: "copie"
// ("pret" for a check, "compare" for a comparison), "refuse", "saute", "arrete".
QString TexteDevenir(TDevenirElement devenir, TCommandeTransfert commande);

// A size as the progress shows it: "850 Ko", "12,5 Mo", "1,2 Go".
QString TexteTaille(qint64 octets);
// What the progress text adds while a file has been copying for more than a
// second: " — 120 Mo sur 600 Mo — 85,3 Mo/s"; empty otherwise.
QString SuiteProgressionFichierLong();

// The item as a comparison's differences are registered under.
QString ElementCompare(const QString &element);

// The error box's text when a command has nothing to process.
QString MessageRienATraiter(TCommandeTransfert commande);
// The error box's text when another copy into that destination folder is running.
QString MessageDestinationOccupee(const QString &dossier);
