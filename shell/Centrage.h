#pragma once

class QWidget;

// Places a secondary window over the middle of its parent, the main window (of
// the screen while the parent is not shown).
void CentrerSurFichePrincipale(QWidget *fenetre);
