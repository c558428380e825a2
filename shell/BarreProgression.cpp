#include "shell/BarreProgression.h"

#include "transfer/Transferts.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The text changes at most this often as the items go by; between items, it is
// refreshed at this pace too, so the time spent keeps going during a long item.
constexpr qint64 IntervalleTexteMs = 500;

} // namespace

QString TexteDuree(qint64 millisecondes)
{
    const qint64 secondes = std::max<qint64>(0, millisecondes) / 1000;
    const qint64 heures = secondes / 3600, minutes = secondes % 3600 / 60, reste = secondes % 60;
    if (heures > 0)
        return QString::asprintf("%lld h %02lld min %02lld s", heures, minutes, reste);
    if (minutes > 0)
        return QString::asprintf("%lld min %02lld s", minutes, reste);
    return QString::asprintf("%lld s", reste);
}

QString TexteProgression(int position, int maximum, qint64 ecoule, qint64 ecouleAuPas)
{
    const QString debut = QStringLiteral("%1 / %2 — %3 écoulé — ").arg(position).arg(maximum).arg(TexteDuree(ecoule));
    const qint64 faits = position - 1;
    if (faits < 2)
        return debut + QStringLiteral("reste : calcul…");
    const qint64 prevu = ecouleAuPas * (maximum - faits) / faits;
    return debut + QStringLiteral("reste environ ") + TexteDuree(prevu - (ecoule - ecouleAuPas));
}

TBarreProgression::TBarreProgression(QWidget *parent) : QProgressBar(parent)
{
    connect(this, &QProgressBar::valueChanged, this, &TBarreProgression::MettreAJourCouleur);
    connect(this, &QProgressBar::valueChanged, this, [this] { MettreAJourTexte(true); });
    m_rafraichissement = new QTimer(this);
    m_rafraichissement->setInterval(int(IntervalleTexteMs));
    connect(m_rafraichissement, &QTimer::timeout, this, [this] { MettreAJourTexte(false); });
    setTextVisible(false);
    MettreAJourCouleur();
}

void TBarreProgression::MettreAJourCouleur()
{
    const int etendue = maximum() - minimum();
    const double part = etendue > 0 ? double(value() - minimum()) / etendue : 0.0;
    const int niveau = part >= 0.9 ? 2 : (part >= 0.7 ? 1 : 0);
    if (niveau == m_niveau)
        return;
    m_niveau = niveau;
    static const char *const couleurs[] = {"#3cb043", "#f0a30a", "#d62d20"};
    setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8f8f91; text-align: center; }"
                                 "QProgressBar::chunk { background-color: %1; }")
                      .arg(QLatin1String(couleurs[niveau])));
}

void TBarreProgression::DebuterSuivi(THorloge horloge)
{
    if (!horloge) {
        auto chrono = std::make_shared<QElapsedTimer>();
        chrono->start();
        horloge = [chrono] { return chrono->elapsed(); };
    }
    m_horloge = std::move(horloge);
    m_debut = m_dernierPas = m_horloge();
    m_dernierTexte = m_debut - IntervalleTexteMs;
    setTextVisible(true);
    m_rafraichissement->start();
    MettreAJourTexte(false);
}

void TBarreProgression::ArreterSuivi()
{
    m_rafraichissement->stop();
    m_horloge = nullptr;
    setTextVisible(false);
    resetFormat();
}

// pas: the bar has just moved on, when the items done so far were timed.
void TBarreProgression::MettreAJourTexte(bool pas)
{
    if (!m_horloge)
        return;
    const qint64 maintenant = m_horloge();
    if (pas)
        m_dernierPas = maintenant;
    if (maintenant - m_dernierTexte < IntervalleTexteMs && value() < maximum())
        return;
    m_dernierTexte = maintenant;
    // The text as it is: no placeholder of the bar's own is left in it.
    // A large file under copy adds how far it has gone, and how fast.
    QString texte = TexteProgression(value(), maximum(), maintenant - m_debut, m_dernierPas - m_debut) +
                    SuiteProgressionFichierLong();
    setFormat(texte.replace(u'%', QStringLiteral("%%")));
}
