#pragma once
// The files being copied at this moment, on any thread, and how far each has gone:
// what lets the windows and the batch program show the progress of a large file.
// No Qt, no lock in this header: the copy's file layer records into it.

#include <chrono>
#include <optional>

// One file under copy, recorded for as long as its data are copied.
class TSuiviFichier
{
public:
    explicit TSuiviFichier(long long taille);
    ~TSuiviFichier();
    TSuiviFichier(const TSuiviFichier &) = delete;
    TSuiviFichier &operator=(const TSuiviFichier &) = delete;
    // So many more bytes are copied.
    void Avancer(long long octets);

private:
    int Place;
};

// The file that has been copying the longest, when one has for at least `depuis`.
struct TFichierLong
{
    long long Copies = 0, Taille = 0;
    std::chrono::steady_clock::duration Duree{};
};
std::optional<TFichierLong> FichierLePlusLong(std::chrono::steady_clock::duration depuis = std::chrono::seconds(1));
