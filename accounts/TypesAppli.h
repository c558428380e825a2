#pragma once
// Records of the account base: primary groups, secondary groups (classes), users.

#include "fondations/CodePageAnsi.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

// An 8-bit text of fixed capacity N: storing a longer text keeps its first N bytes.
template <int N>
class TTexteFixe
{
public:
    TTexteFixe() = default;
    TTexteFixe &operator=(const QByteArray &octets)
    {
        m_longueur = int(std::min<qsizetype>(octets.size(), N));
        std::memcpy(m_octets, octets.constData(), size_t(m_longueur));
        return *this;
    }
    QByteArray Octets() const { return QByteArray(m_octets, m_longueur); }
    // Widened to Unicode with the system's ANSI code page.
    QString Texte() const { return CodePageAnsi::VersUnicode(m_octets, m_longueur); }
    int Longueur() const { return m_longueur; }
    bool EstVide() const { return m_longueur == 0; }
    static constexpr int Capacite = N;

private:
    char m_octets[N] = {};
    int m_longueur = 0;
};

struct TGroupePrimaire;
struct TGroupeSecondaire;
struct TUtilisateur;
using PGroupePrimaire = TGroupePrimaire *;
using PGroupeSecondaire = TGroupeSecondaire *;
using PUtilisateur = TUtilisateur *;

struct TGroupePrimaire
{
    TTexteFixe<100> Nom;
};

struct TGroupeSecondaire
{
    TTexteFixe<100> Nom;
    PGroupePrimaire P_GroupePrimaire = nullptr;
};

struct TUtilisateur
{
    TTexteFixe<10> Titre;
    TTexteFixe<50> Nom;
    TTexteFixe<50> Prenom;
    TTexteFixe<20> Identifiant;
    TTexteFixe<20> ID_DateDeNaissance;
    PGroupeSecondaire P_GroupeSecondaire = nullptr;
};

// New records: every text empty, every link null.
PUtilisateur NouvelUtilisateur();
PGroupeSecondaire NouveauGroupeSecondaire();
PGroupePrimaire NouveauGroupePrimaire();

// Frees the record held in the variable and sets it to null; null is left alone.
void LibererMemoire(PUtilisateur &enregistrement);
void LibererMemoire(PGroupeSecondaire &enregistrement);
void LibererMemoire(PGroupePrimaire &enregistrement);

// Records allocated and not yet freed, all kinds together (lets tests check that
// a release frees every record exactly once).
int EnregistrementsVivants();
