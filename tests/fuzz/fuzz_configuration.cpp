// Fuzz target: the configuration file reader over arbitrary bytes.

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    InitialiserReglages();
    LireConfigurationDepuis(QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
    return 0;
}
