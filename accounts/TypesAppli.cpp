#include "accounts/TypesAppli.h"

PUtilisateur NouvelUtilisateur()
{
    return new TUtilisateur();
}

PGroupeSecondaire NouveauGroupeSecondaire()
{
    return new TGroupeSecondaire();
}

PGroupePrimaire NouveauGroupePrimaire()
{
    return new TGroupePrimaire();
}

template <typename T>
static void Liberer(T *&enregistrement)
{
    delete enregistrement;
    enregistrement = nullptr;
}

void LibererMemoire(PUtilisateur &enregistrement)
{
    Liberer(enregistrement);
}

void LibererMemoire(PGroupeSecondaire &enregistrement)
{
    Liberer(enregistrement);
}

void LibererMemoire(PGroupePrimaire &enregistrement)
{
    Liberer(enregistrement);
}
