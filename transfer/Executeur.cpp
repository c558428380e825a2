/*
 * Runs jobs on a pool of at most MaxFils threads, taking them from a set ordered by rank and then
 * by the order they were handed in. All of the pool's state sits under one mutex with two
 * condition variables: Nouveau wakes the workers, and Fini wakes those waiting for a job.
 * Cancelling empties the queue and marks the waiting jobs cancelled, and an idle worker then
 * returns. TPlaces hands out a bounded count of places that each TPlace gives back when destroyed.
 * TSuiteOrdonnee keeps steps on the calling thread behind their jobs, so they run in the order
 * given.
 */
#include "transfer/Executeur.h"

#include "fondations/PompeMessages.h"

#include <algorithm>

// Fewer than one thread is raised to one.
TExecuteur::TExecuteur(int fils) : MaxFils(std::max(fils, 1)) {}

TExecuteur::~TExecuteur()
{
    // Its threads end once the jobs that run are done: nothing is left to take.
    Annuler();
    // Annuler woke every idle thread with an empty queue, so each one returns, and join waits for
    // those still inside a job.
    for (std::thread &fil : Threads)
        fil.join();
}

PTravail TExecuteur::Confier(TRang rang, std::function<void()> fonction)
{
    const PTravail travail = std::make_shared<TTravail>();
    travail->Rang = std::move(rang);
    travail->Fonction = std::move(fonction);
    {
        const std::lock_guard<std::mutex> verrou(Garde);
        travail->Ordre = Suivant++;
        // After Annuler, a new job comes back already cancelled with its function dropped, so
        // Attendre on it returns false at once.
        if (Arret) {
            travail->Fonction = nullptr;
            travail->Etat = TTravail::TEtat::Annule;
            return travail;
        }
        File.insert(travail);
        // A thread more only when none is free for it: a thread costs more to make
        // than a pupil's few files cost to copy.
        if (Libres < static_cast<int>(File.size()) && static_cast<int>(Threads.size()) < MaxFils)
            Threads.emplace_back([this] { Travailler(); });
    }
    Nouveau.notify_one();
    return travail;
}

void TExecuteur::Travailler()
{
    std::unique_lock<std::mutex> verrou(Garde);
    for (;;) {
        ++Libres;
        Nouveau.wait(verrou, [this] { return Arret || !File.empty(); });
        --Libres;
        // The queue is empty on waking only when Arret is set, and the thread then ends.
        if (File.empty())
            return;
        const PTravail travail = *File.begin();
        File.erase(File.begin());
        travail->Etat = TTravail::TEtat::EnCours;
        verrou.unlock();
        // The job runs without the lock, so other workers and waiters go on meanwhile.
        travail->Fonction();
        // What the job holds goes with it, on this thread, before anyone waiting
        // sees it done.
        travail->Fonction = nullptr;
        verrou.lock();
        travail->Etat = TTravail::TEtat::Fait;
        Fini.notify_all();
    }
}

bool TExecuteur::Attendre(const TTravail &travail, const std::function<void()> &pendant)
{
    std::unique_lock<std::mutex> verrou(Garde);
    const auto termine = [&travail] {
        return travail.Etat == TTravail::TEtat::Fait || travail.Etat == TTravail::TEtat::Annule;
    };
    // Wakes at least every default interval and calls pendant with the lock released, so pendant
    // may use the executor. The result is false for a cancelled job.
    while (!Fini.wait_for(verrou, TPompeMessages::IntervalleParDefaut, termine)) {
        if (!pendant)
            continue;
        verrou.unlock();
        pendant();
        verrou.lock();
    }
    return travail.Etat == TTravail::TEtat::Fait;
}

bool TExecuteur::Termine(const TTravail &travail) const
{
    const std::lock_guard<std::mutex> verrou(Garde);
    return travail.Etat == TTravail::TEtat::Fait || travail.Etat == TTravail::TEtat::Annule;
}

void TExecuteur::Annuler()
{
    {
        const std::lock_guard<std::mutex> verrou(Garde);
        Arret = true;
        // What a cancelled job holds (open folders, places) goes before anyone
        // waiting for it sees it cancelled.
        for (const PTravail &travail : File) {
            travail->Fonction = nullptr;
            travail->Etat = TTravail::TEtat::Annule;
        }
        File.clear();
        // Mirrors Arret so that jobs can read it without the lock.
        Annulation.store(true, std::memory_order_relaxed);
    }
    Nouveau.notify_all();
    // Also wakes those waiting for the jobs that were just cancelled.
    Fini.notify_all();
}

bool TExecuteur::Annule() const
{
    return Annulation.load(std::memory_order_relaxed);
}
TPlace &TPlace::operator=(TPlace &&autre) noexcept
{
    // The place this one holds is given back before it takes the other's place.
    if (this != &autre) {
        Rendre();
        Places = autre.Places;
        autre.Places = nullptr;
    }
    return *this;
}

void TPlace::Rendre()
{
    if (!Places)
        return;
    const std::lock_guard<std::mutex> verrou(Places->Garde);
    ++Places->Libres;
    Places = nullptr;
}

TPlace TPlaces::Prendre()
{
    const std::lock_guard<std::mutex> verrou(Garde);
    // With no place left, an empty TPlace comes back and tests false, so the caller must check it.
    if (Libres == 0)
        return TPlace();
    --Libres;
    return TPlace(this);
}

void TSuiteOrdonnee::Faire(std::function<void()> etape)
{
    // The step runs inline only when nothing is queued, even if all the queued steps wait for
    // finished jobs.
    if (Etapes.empty())
        return etape();
    Etapes.push_back(TEtape{std::move(etape), nullptr});
}

void TSuiteOrdonnee::Apres(PTravail travail, std::function<void()> etape)
{
    // Counts the queued steps whose job has not yet been passed.
    ++Travaux;
    Etapes.push_back(TEtape{std::move(etape), std::move(travail)});
}

void TSuiteOrdonnee::Avancer()
{
    while (!Etapes.empty()) {
        TEtape &premiere = Etapes.front();
        // An unfinished job stops the walk and holds back every later step.
        if (premiere.Travail) {
            if (!Executeur.Termine(*premiere.Travail))
                return;
            --Travaux;
        }
        // The action is taken out and popped before it runs, so a step that queues new steps finds
        // the queue already past itself.
        const std::function<void()> action = std::move(premiere.Action);
        Etapes.pop_front();
        action();
    }
}

void TSuiteOrdonnee::AttendreUn(const std::function<void()> &pendant)
{
    Avancer();
    if (Etapes.empty())
        return;
    // After Avancer the front step always waits on a job; a cancelled job also ends the wait, and
    // its step still runs.
    Executeur.Attendre(*Etapes.front().Travail, pendant);
    Avancer();
}

void TSuiteOrdonnee::Vider(const std::function<void()> &pendant)
{
    // Runs every queued step, including those of cancelled jobs.
    while (!Etapes.empty())
        AttendreUn(pendant);
}
