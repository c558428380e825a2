#pragma once

class QWidget;

// Places a secondary window over the middle of the main window (of the screen
// while the main window is not shown).
void CentrerSurFichePrincipale(QWidget *fenetre);
