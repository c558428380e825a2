#pragma once
// What the benchmark programs share: clocks, medians, peak memory, and the rows
// of the one table that scripts/bench prints.
//
// A row goes to the standard output as tab-separated columns (what is measured,
// Tramelo's figure, the reference's figure, the ratio, the target, whether it is
// met, the number of runs); scripts/bench lines the rows up under one heading.
// Anything else (progress, checks) goes to the error output.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace Mesures {

// Processor time of the whole process (user and system), in seconds: on a machine
// shared with other work it moves less than the wall clock for work that only
// computes.
inline double SecondesProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor time (user and system) of the finished child processes, in seconds.
inline double ProcesseurEnfants()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto secondes = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secondes(usage.ru_utime) + secondes(usage.ru_stime);
}

// Wall-clock time in seconds, for work that waits on the disk.
inline double SecondesMur()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Mediane(std::vector<double> valeurs)
{
    if (valeurs.empty())
        return 0.0;
    std::sort(valeurs.begin(), valeurs.end());
    const size_t milieu = valeurs.size() / 2;
    return valeurs.size() % 2 ? valeurs[milieu] : (valeurs[milieu - 1] + valeurs[milieu]) / 2.0;
}

// Peak resident memory of this process so far, in MiB.
inline double PicMemoireMio()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // Linux gives KiB
}

inline QString Duree(double secondes)
{
    if (secondes < 1e-3)
        return QStringLiteral("%1 us").arg(secondes * 1e6, 0, 'f', 1);
    if (secondes < 1.0)
        return QStringLiteral("%1 ms").arg(secondes * 1e3, 0, 'f', 1);
    return QStringLiteral("%1 s").arg(secondes, 0, 'f', 2);
}

// Both clocks over one run: wall clock, and processor time (user and system) of
// whatever did the work.
struct TTemps
{
    double Mur = 0;
    double Processeur = 0;
};

inline QString Texte(double secondes)
{
    return Duree(secondes);
}

inline QString Texte(const TTemps &temps)
{
    return QStringLiteral("%1 (cpu %2)").arg(Duree(temps.Mur), Duree(temps.Processeur));
}

// One row of the table. The ratio is Tramelo's time over the reference's, and the
// target a ceiling on it (plafond, "<= 3x"); a row with no target has plafond 0.
inline void LigneRapport(const QString &mesure, double tramelo, double reference, double plafond, int essais)
{
    const double ratio = reference > 0 ? tramelo / reference : 0.0;
    const QString cible = plafond > 0 ? QStringLiteral("<= %1x").arg(plafond) : QStringLiteral("-");
    const char *atteinte = plafond <= 0 ? "-" : ratio <= plafond ? "yes" : "NO";
    std::printf("%s\t%s\t%s\t%.2fx\t%s\t%s\t%d\n", qPrintable(mesure), qPrintable(Duree(tramelo)),
                qPrintable(Duree(reference)), ratio, qPrintable(cible), atteinte, essais);
    std::fflush(stdout);
}

// A row whose target is a floor on the reference's time over Tramelo's (a speed-up,
// ">= 100x faster").
inline void LigneAcceleration(const QString &mesure, double tramelo, double reference, double plancher,
                              int essais)
{
    const double acceleration = tramelo > 0 ? reference / tramelo : 0.0;
    std::printf("%s\t%s\t%s\t%.0fx faster\t>= %gx faster\t%s\t%d\n", qPrintable(mesure),
                qPrintable(Duree(tramelo)), qPrintable(Duree(reference)), acceleration, plancher,
                acceleration >= plancher ? "yes" : "NO", essais);
    std::fflush(stdout);
}

// A row of figures per file (the requests a copy sends per file, say): the target
// is a ceiling on Tramelo's own figure, the reference's shown beside it.
inline void LigneParFichier(const QString &mesure, double tramelo, double reference, double plafond, int essais)
{
    const double ratio = reference > 0 ? tramelo / reference : 0.0;
    const QString cible = plafond > 0 ? QStringLiteral("<= %1 a file").arg(plafond) : QStringLiteral("-");
    const char *atteinte = plafond <= 0 ? "-" : tramelo <= plafond ? "yes" : "NO";
    std::printf("%s\t%.2f\t%.2f\t%.2fx\t%s\t%s\t%d\n", qPrintable(mesure), tramelo, reference, ratio, qPrintable(cible),
                atteinte, essais);
    std::fflush(stdout);
}

// A row of figures without a target.
inline void LigneSimple(const QString &mesure, const QString &tramelo, const QString &reference, int essais)
{
    std::printf("%s\t%s\t%s\t-\t-\t-\t%d\n", qPrintable(mesure), qPrintable(tramelo), qPrintable(reference),
                essais);
    std::fflush(stdout);
}

// Runs a and b `essais` times each, alternating which goes first, and returns the
// times of each in run order. Each function returns the time of its own run (a
// number, or a TTemps when both clocks are wanted).
template <typename A, typename B>
auto Alterner(int essais, A &&a, B &&b)
{
    std::vector<decltype(a())> tempsA;
    std::vector<decltype(b())> tempsB;
    for (int i = 0; i < essais; ++i) {
        if (i % 2 == 0) {
            tempsA.push_back(a());
            tempsB.push_back(b());
        } else {
            tempsB.push_back(b());
            tempsA.push_back(a());
        }
        std::fprintf(stderr, "  run %d/%d: %s / %s\n", i + 1, essais, qPrintable(Texte(tempsA.back())),
                     qPrintable(Texte(tempsB.back())));
    }
    return std::make_pair(tempsA, tempsB);
}

// Runs each function `essais` times, each run starting with the next one in turn
// (a, b, c, then b, c, a, ...), and returns the times of each in run order: the
// same fairness as Alterner, over any number of contenders.
template <typename T>
std::vector<std::vector<T>> Tourner(int essais, const std::vector<std::function<T()>> &fonctions,
                                    const QStringList &noms)
{
    const size_t n = fonctions.size();
    std::vector<std::vector<T>> temps(n);
    for (int i = 0; i < essais; ++i) {
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (size_t(i) + k) % n;
            temps[j].push_back(fonctions[j]());
        }
        QStringList textes;
        for (size_t j = 0; j < n; ++j)
            textes << QStringLiteral("%1 %2").arg(noms.value(int(j)), Texte(temps[j].back()));
        std::fprintf(stderr, "  run %d/%d: %s\n", i + 1, essais, qPrintable(textes.join(QStringLiteral(", "))));
    }
    return temps;
}

template <typename T, typename Champ>
double Mediane(const std::vector<T> &essais, Champ champ)
{
    std::vector<double> valeurs;
    for (const T &essai : essais)
        valeurs.push_back(champ(essai));
    return Mediane(valeurs);
}

} // namespace Mesures
