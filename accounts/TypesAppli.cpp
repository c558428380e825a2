/*
 * Allocates and frees account records through one pair of templates that keep a process-wide count
 * of live records. EnregistrementsVivants reports that count, so it shows whether every record
 * allocated has been freed.
 */
#include "accounts/TypesAppli.h"

namespace {

// Records are made and freed on the GUI thread only.
int NbEnregistrementsVivants = 0;

template <typename T>
T *Nouveau()
{
    T *enregistrement = new T();
    ++NbEnregistrementsVivants;
    return enregistrement;
}

template <typename T>
void Liberer(T *&enregistrement)
{
    // A null variable is left alone and the count is not touched.
    if (!enregistrement)
        return;
    delete enregistrement;
    // Nulling the variable makes a later call on it return early without counting again.
    enregistrement = nullptr;
    --NbEnregistrementsVivants;
}

} // namespace

PUtilisateur NouvelUtilisateur()
{
    return Nouveau<TUtilisateur>();
}

PGroupeSecondaire NouveauGroupeSecondaire()
{
    return Nouveau<TGroupeSecondaire>();
}

PGroupePrimaire NouveauGroupePrimaire()
{
    return Nouveau<TGroupePrimaire>();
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

int EnregistrementsVivants()
{
    return NbEnregistrementsVivants;
}
