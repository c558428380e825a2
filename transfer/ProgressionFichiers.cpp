/*
 * Keeps a process-wide table of the files being copied, guarded by one mutex. A TSuiviFichier
 * takes a free slot when it is built, adds bytes to it through Avancer, and frees the slot when it
 * is destroyed. FichierLePlusLong scans the busy slots for the one that started earliest. Freed
 * slots are reused, so the vector only grows to the largest number of files copied at once.
 */
#include "transfer/ProgressionFichiers.h"

#include <mutex>
#include <vector>

namespace {

struct TFichierEnCours
{
    bool Occupe = false;
    long long Copies = 0, Taille = 0;
    std::chrono::steady_clock::time_point Debut;
};

// A few places, one per file under copy, reused: the workers are at most a few
// dozen. Updated at each slice of a file, read a few times a second.
struct TRegistre
{
    std::mutex Garde;
    std::vector<TFichierEnCours> Fichiers;
};

TRegistre &Registre()
{
    // A function-local static is built once, safely even across threads. The vector is never
    // shrunk, so each Place index stays valid.
    static TRegistre registre;
    return registre;
}

} // namespace

TSuiviFichier::TSuiviFichier(long long taille)
{
    TRegistre &registre = Registre();
    const std::lock_guard<std::mutex> verrou(registre.Garde);
    size_t place = 0;
    // Takes the first free slot, or appends one. For example, with slots busy, free, busy, the new
    // file gets place 1.
    while (place < registre.Fichiers.size() && registre.Fichiers[place].Occupe)
        ++place;
    if (place == registre.Fichiers.size())
        registre.Fichiers.emplace_back();
    registre.Fichiers[place] = TFichierEnCours{true, 0, taille, std::chrono::steady_clock::now()};
    Place = static_cast<int>(place);
}

TSuiviFichier::~TSuiviFichier()
{
    TRegistre &registre = Registre();
    const std::lock_guard<std::mutex> verrou(registre.Garde);
    registre.Fichiers[size_t(Place)].Occupe = false;
}

void TSuiviFichier::Avancer(long long octets)
{
    TRegistre &registre = Registre();
    const std::lock_guard<std::mutex> verrou(registre.Garde);
    registre.Fichiers[size_t(Place)].Copies += octets;
}

std::optional<TFichierLong> FichierLePlusLong(std::chrono::steady_clock::duration depuis)
{
    TRegistre &registre = Registre();
    const std::lock_guard<std::mutex> verrou(registre.Garde);
    const auto maintenant = std::chrono::steady_clock::now();
    std::optional<TFichierLong> long_;
    for (const TFichierEnCours &fichier : registre.Fichiers) {
        const auto duree = maintenant - fichier.Debut;
        // Freed slots keep a stale Debut, so Occupe must filter them out. On equal durations the
        // strict > keeps the lower slot.
        if (fichier.Occupe && duree >= depuis && (!long_ || duree > long_->Duree))
            long_ = TFichierLong{fichier.Copies, fichier.Taille, duree};
    }
    return long_;
}
