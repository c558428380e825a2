// Fuzz target: the XML scanner and the account base reader, from arbitrary bytes
// into a tree, then the release of every record.

#include "CiblesFuzz.h"

#include <QApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The tree's images need a GUI application; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (!CiblesFuzz::BaseUtilisateurs(donnees, taille))
        abort();
    return 0;
}
