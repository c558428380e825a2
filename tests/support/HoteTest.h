#pragma once
// The program around a transfer, for the tests: the journal keeps its lines, the
// windows and the progress bar record what was asked of them, the IACA lookup
// answers from tables the test fills, the stop button is pressed where the test
// says, and the entries not copied are registered.

#include "transfer/Transferts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace Support {

class THoteTest : public THoteTransfert, public TLignesJournal
{
public:
    // The journal's lines.
    QStringList Lignes;
    // The journal's lines and, prefixed with "@", the calls to the windows, in the
    // order they came.
    QStringList Trace;
    // The calls to the windows alone, in order.
    QStringList Appels() const;

    // The progress bar: every position it took, where it stands, its maximum.
    QList<int> Positions;
    int Position = 0;
    int Maximum = -1;

    // The export's answers: user's Identifiant -> IACA identifier; users found
    // several times in it; and answers for one record, before the others, for
    // accounts that share an Identifiant.
    QHash<QString, QString> IACA;
    QSet<QString> IACAAmbigus;
    QHash<const TUtilisateur *, QString> IACAParFiche;

    // The stop button, pressed at this advance of the progress bar (1 for the
    // first item); 0: never. Showing the progress window clears it, as the window
    // does.
    int ArretALAvance = 0;

    // Each entry not copied as "item|path|kind|reason"; those a check announced.
    QStringList NonCopies;
    QStringList NonCopiesPrevues;
    // Each entry a comparison found not identical, as "item|path|kind|reason".
    QStringList Differences;

    // The items told begun, and told ended with what became of them, in the order told.
    QList<int> Commences, Termines, DevenirsTermines;

    // The folders used so far; a test shares it between hosts as the main window
    // keeps it between commands.
    std::shared_ptr<TAttributionsDossiers> Dossiers = std::make_shared<TAttributionsDossiers>();

    void Add(const QString &ligne) override;
    TLignesJournal &Journal() override { return *this; }
    void CommandeCommencee(TCommandeTransfert commande, int elements) override;
    void ElementCommence(int rang) override;
    void ElementTermine(int rang, const TResultatElement &resultat) override;
    void CommandeTerminee(TCommandeTransfert commande) override;
    TIdentifiantIACA IdentifiantIACA(const TUtilisateur &utilisateur) override;
    TAttributionsDossiers &Attributions() override { return *Dossiers; }
    bool ArretDemande() override { return m_arret; }
    void NonCopie(const QString &element, const TNonCopie &entree) override;
    void NonCopiePrevue(const QString &element, const TNonCopie &entree) override;
    void Difference(const QString &element, const TNonCopie &entree) override;

private:
    void FixerPosition(int position);
    bool m_arret = false;
    bool m_plusieurs = false; // the running command is over several items
};

} // namespace Support
