// Fuzz target: the configuration file reader over arbitrary bytes.

#include "CiblesFuzz.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (!CiblesFuzz::Configuration(donnees, taille))
        abort();
    return 0;
}
