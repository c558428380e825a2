#pragma once
// The threads that a command's copies work on, and what goes with them: jobs run
// in the order of their rank, a stop that cancels what has not begun, the places
// among a bounded number of things opened ahead, and steps done on the calling
// thread in the order they were given, some after a job.
//
// The threads belong to the executor, and the executor to whoever runs the work
// (a command, or a copy run on its own): they end with it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Where a job stands among the others: compared element by element, the smaller
// first (a folder's rank is the indexes of the entries on the way down to it, so
// that the folders come in the order a walk of the tree meets them).
using TRang = std::vector<unsigned>;

class TExecuteur;

// One job handed to an executor. Its caller keeps it to wait for it.
class TTravail
{
public:
    // Whether it ran to its end; false when the executor cancelled it before it began.
    bool Fait() const { return Etat == TEtat::Fait; }

private:
    friend class TExecuteur;
    enum class TEtat { EnAttente, EnCours, Fait, Annule };
    TRang Rang;
    unsigned long long Ordre = 0; // among jobs of the same rank, the first handed first
    std::function<void()> Fonction;
    TEtat Etat = TEtat::EnAttente; // guarded by the executor's lock
};
using PTravail = std::shared_ptr<TTravail>;

class TExecuteur
{
public:
    // At most `fils` threads, made as the jobs come.
    explicit TExecuteur(int fils);
    // Cancels what has not begun, and waits for what runs.
    ~TExecuteur();
    TExecuteur(const TExecuteur &) = delete;
    TExecuteur &operator=(const TExecuteur &) = delete;

    int Fils() const { return MaxFils; }

    // Runs fonction on one of the threads, the job of the smallest rank first. Once
    // the executor is cancelled, the job is cancelled at once.
    PTravail Confier(TRang rang, std::function<void()> fonction);
    // Waits until the job is done or cancelled, calling pendant about every
    // `intervalle` meanwhile (to handle window messages, or a stop). True when it ran.
    bool Attendre(const TTravail &travail, const std::function<void()> &pendant = nullptr);
    // Whether the job is done or cancelled.
    bool Termine(const TTravail &travail) const;

    // The jobs not begun, and those handed from now on, are cancelled; those that
    // run end as they are.
    void Annuler();
    bool Annule() const;

private:
    void Travailler();
    void Finir(TTravail &travail, TTravail::TEtat etat);

    struct TAvant
    {
        bool operator()(const PTravail &a, const PTravail &b) const
        {
            return a->Rang != b->Rang ? a->Rang < b->Rang : a->Ordre < b->Ordre;
        }
    };

    const int MaxFils;
    mutable std::mutex Garde;
    std::condition_variable Nouveau, Fini;
    std::set<PTravail, TAvant> File;
    unsigned long long Suivant = 0;
    int Libres = 0; // threads waiting for a job
    bool Arret = false;
    // Arret, read by the jobs between two files without the lock.
    std::atomic<bool> Annulation{false};
    std::vector<std::thread> Threads;
};

class TPlaces;

// One of a bounded number of places, given back when destroyed. Empty when none
// was left.
class TPlace
{
public:
    TPlace() = default;
    TPlace(TPlace &&autre) noexcept : Places(autre.Places) { autre.Places = nullptr; }
    TPlace &operator=(TPlace &&autre) noexcept;
    TPlace(const TPlace &) = delete;
    TPlace &operator=(const TPlace &) = delete;
    ~TPlace() { Rendre(); }

    explicit operator bool() const { return Places != nullptr; }
    void Rendre();

private:
    friend class TPlaces;
    explicit TPlace(TPlaces *places) : Places(places) {}
    TPlaces *Places = nullptr;
};

// The places, shared by the threads: taken one at a time, each given back by its
// TPlace. The places must outlive every TPlace they gave.
class TPlaces
{
public:
    explicit TPlaces(size_t nombre) : Libres(nombre) {}
    TPlaces(const TPlaces &) = delete;
    TPlaces &operator=(const TPlaces &) = delete;

    TPlace Prendre();

private:
    friend class TPlace;
    std::mutex Garde;
    size_t Libres;
};

// Steps done on the calling thread in the order they were given: a step given
// after a job is done once that job is, and every step given after it waits for
// it. So what several jobs at once tell reads as if they had run one after the
// other.
class TSuiteOrdonnee
{
public:
    explicit TSuiteOrdonnee(TExecuteur &executeur) : Executeur(executeur) {}

    // Done at once when nothing waits, otherwise after what does.
    void Faire(std::function<void()> etape);
    // A job under way, and what is done once it is.
    void Apres(PTravail travail, std::function<void()> etape);
    // Does what no unfinished job holds back any more.
    void Avancer();
    // Waits, calling pendant meanwhile, until the first job under way is done, and
    // does what it held back.
    void AttendreUn(const std::function<void()> &pendant);
    void Vider(const std::function<void()> &pendant);
    int TravauxEnCours() const { return Travaux; }

private:
    struct TEtape
    {
        std::function<void()> Action;
        PTravail Travail; // the job the step waits for, if any
    };
    TExecuteur &Executeur;
    std::deque<TEtape> Etapes;
    int Travaux = 0;
};
