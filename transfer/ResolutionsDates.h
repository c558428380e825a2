#pragma once
// The units of the times that destination file systems keep, shared by threads.
// Apart from the copy's interface, which code built for every system includes:
// locks of the standard library are not on every one of them.

#include <mutex>
#include <unordered_map>

class TDossierNatif;

// The unit of the times each destination file system keeps (ResolutionDates),
// learned once per file system, whichever thread asks first. A command's copies
// share one: the file systems stay those of its run.
class TResolutionsDates
{
public:
    long long De(const TDossierNatif &dossier, unsigned long long volume);

private:
    std::mutex Garde;
    std::unordered_map<unsigned long long, long long> Resolutions; // by volume
};
