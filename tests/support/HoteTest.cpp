/*
 * Records what a transfer asks of its host. Journal lines go to Lignes and Trace, window calls go
 * to Trace with a leading "@", and bar moves go to Positions. CommandeCommencee asks
 * CommandeSurPlusieursElements whether the command covers several items, and that answer steers
 * ElementCommence and CommandeTerminee until the next command. The stop turns on once the bar
 * reaches ArretALAvance.
 */
#include "support/HoteTest.h"

namespace Support {

// Keeps only the "@" entries, so the journal lines Add puts in Trace drop out while the calls keep
// their order.
QStringList THoteTest::Appels() const
{
    QStringList appels;
    for (const QString &t : Trace)
        if (t.startsWith(u'@'))
            appels << t;
    return appels;
}

void THoteTest::Add(const QString &ligne)
{
    Lignes << ligne;
    Trace << ligne;
}

// As the main window shows a command: the progress window and its bar for several
// items, the wait window for one.
void THoteTest::CommandeCommencee(TCommandeTransfert commande, int elements)
{
    // Kept for ElementCommence and CommandeTerminee: for one item the bar never moves and the wait
    // window is closed at the end.
    m_plusieurs = CommandeSurPlusieursElements(commande);
    if (!m_plusieurs) {
        Trace << QStringLiteral("@MontrerPatientez");
        return;
    }
    Maximum = elements;
    FixerPosition(0);
    Trace << QStringLiteral("@Progression 0/%1").arg(elements);
    // Showing the progress window releases the stop, so a stop from an earlier command does not
    // carry over.
    m_arret = false;
    Trace << QStringLiteral("@MontrerEnCours");
}

void THoteTest::ElementCommence(int rang)
{
    Commences << rang;
    if (!m_plusieurs)
        return;
    FixerPosition(Position + 1);
    Trace << QStringLiteral("@Progression %1").arg(Position);
    // With ArretALAvance 2, the second ElementCommence moves Position to 2 and sets the stop; 0
    // never matches, since Position is at least 1 here.
    if (Position == ArretALAvance)
        m_arret = true;
}

void THoteTest::ElementTermine(int rang, const TResultatElement &resultat)
{
    Termines << rang;
    DevenirsTermines << int(resultat.Devenir);
}

void THoteTest::CommandeTerminee(TCommandeTransfert commande)
{
    if (ProgressionRemiseAZero(commande)) {
        FixerPosition(0);
        Trace << QStringLiteral("@Progression 0");
    }
    Trace << (m_plusieurs ? QStringLiteral("@FermerEnCours") : QStringLiteral("@FermerPatientez"));
}

TIdentifiantIACA THoteTest::IdentifiantIACA(const TUtilisateur &utilisateur)
{
    // A record's own answer wins over both tables; an ambiguous Identifiant gives an empty
    // identifier marked ambiguous, and an unknown one gives an empty identifier not marked.
    if (IACAParFiche.contains(&utilisateur))
        return TIdentifiantIACA{IACAParFiche.value(&utilisateur), false};
    const QString identifiant = utilisateur.Identifiant.Texte();
    if (IACAAmbigus.contains(identifiant))
        return TIdentifiantIACA{QString(), true};
    return TIdentifiantIACA{IACA.value(identifiant), false};
}

void THoteTest::NonCopie(const QString &element, const TNonCopie &entree)
{
    NonCopies << element + u'|' + entree.Chemin + u'|' + TexteGenre(entree.Genre) + u'|' + entree.Raison;
}

void THoteTest::NonCopiePrevue(const QString &element, const TNonCopie &entree)
{
    NonCopiesPrevues << element + u'|' + entree.Chemin + u'|' + TexteGenre(entree.Genre) + u'|' + entree.Raison;
}

void THoteTest::Difference(const QString &element, const TNonCopie &entree)
{
    Differences << element + u'|' + entree.Chemin + u'|' + TexteGenre(entree.Genre) + u'|' + entree.Raison;
}

void THoteTest::FixerPosition(int position)
{
    Position = position;
    Positions << position;
}

} // namespace Support
