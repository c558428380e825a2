#include "shell/Demarrage.h"

#include "shell/UnitFichePrincipale.h"

void SequenceDemarrage()
{
    // 2-4. The splash is created, made layered and shown here.

    // 5. The forms, the main window first.
    new TFichePrincipale();

    // 6. The splash is destroyed here.

    // 7. The main window is shown as the loop starts.
    FichePrincipale->show();
}
