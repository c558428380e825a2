/*
 * Applies the conversions of Reglages.h to the global Reglages as it stands at the time of the
 * call.
 */
#include "config/ParametresTransfert.h"

#include "config/Variables.h"

TParametresTransfert ParametresTransfertReglages()
{
    return ParametresDeTransfert(Reglages);
}

QChar SeparateurReglages()
{
    return SeparateurDe(Reglages);
}

TNumerosChamps NumerosChampsReglages()
{
    return NumerosChampsDe(Reglages);
}
