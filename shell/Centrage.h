#pragma once

class QWidget;

// Places a secondary window over the middle of its parent, the main window (of
// the screen while the parent is not shown).
void CentrerSurFichePrincipale(QWidget *fenetre);

// Places a window in the middle of its screen's available area, its outer frame
// included as far as it is known; a window larger than that area keeps its
// title bar on the screen.
void CentrerSurEcran(QWidget *fenetre);
