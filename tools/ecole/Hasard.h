#pragma once
// The generator's own pseudo-random numbers (splitmix64): the same seed gives the
// same school with any compiler and standard library, which the <random>
// distributions do not promise.

#include <QtGlobal>

class THasard
{
public:
    explicit THasard(quint64 graine) : m_etat(graine) {}

    quint64 Suivant()
    {
        quint64 z = (m_etat += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n), n > 0; draws below 2^64 mod n are rejected so that no
    // value is favoured.
    quint64 Inferieur(quint64 n)
    {
        const quint64 rejet = (0 - n) % n;
        quint64 tirage;
        do {
            tirage = Suivant();
        } while (tirage < rejet);
        return tirage % n;
    }

    // Uniform in [min, max], min <= max.
    qint64 Entre(qint64 min, qint64 max) { return min + qint64(Inferieur(quint64(max - min) + 1)); }

    // True with a probability of pourcent / 100.
    bool Pourcent(int pourcent) { return Inferieur(100) < quint64(pourcent); }

    template <typename Liste> const auto &Choisir(const Liste &liste) { return liste[qsizetype(Inferieur(quint64(liste.size())))]; }

private:
    quint64 m_etat;
};

// Seed of an independent stream for one purpose and one item, so that, for example,
// the files of a user do not depend on how many files the users before had.
inline quint64 GraineDerivee(quint64 graine, quint64 flux, quint64 index)
{
    THasard melange(graine ^ (flux * 0xD1B54A32D192ED03ull));
    melange.Suivant();
    THasard flux_index(melange.Suivant() ^ (index * 0x9E3779B97F4A7C15ull));
    return flux_index.Suivant();
}
