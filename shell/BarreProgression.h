#pragma once
// Progress bar whose colour changes at 70 % and at 90 % of its range, and which,
// during a command over several items, tells how far along it is and how long it
// has left.

#include <QProgressBar>

#include <functional>

class QTimer;

// "1 h 02 min 05 s", "1 min 05 s", "45 s" (whole seconds, rounded down).
QString TexteDuree(qint64 millisecondes);

// The bar's text at `position` out of `maximum` (position p: items 1 to p-1 done,
// item p under way), `ecoule` ms since the start, `ecouleAuPas` ms when the bar
// reached that position: "%d / %d — %s écoulé — reste environ %s", or
// "%d / %d — %s écoulé — reste : calcul…" until two items are done. What is left is
// the items not done at the pace of those done, less the time already spent on
// the current one.
QString TexteProgression(int position, int maximum, qint64 ecoule, qint64 ecouleAuPas);

class TBarreProgression : public QProgressBar
{
    Q_OBJECT
public:
    // Milliseconds from any fixed moment, never going back.
    using THorloge = std::function<qint64()>;

    explicit TBarreProgression(QWidget *parent = nullptr);

    // From now on the bar shows TexteProgression, timed by horloge (by default the
    // system's steady clock), refreshed at most a few times a second.
    void DebuterSuivi(THorloge horloge = THorloge());
    // The text goes away.
    void ArreterSuivi();

private:
    void MettreAJourCouleur();
    void MettreAJourTexte(bool pas);
    int m_niveau = -1;
    THorloge m_horloge;
    qint64 m_debut = 0;
    qint64 m_dernierPas = 0;
    qint64 m_dernierTexte = 0;
    QTimer *m_rafraichissement = nullptr;
};
