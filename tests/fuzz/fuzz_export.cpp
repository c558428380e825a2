// Fuzz target: the IACA export's decoding and line splitting, and the identifier
// lookup by the plain scan and by the index, which must always agree.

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
    if (!CiblesFuzz::Export(donnees, taille))
        abort();
    return 0;
}
