#pragma once
// Layered windows: a window whose pixels of one colour (the colour key) are not
// drawn, or that is drawn with a global opacity. On Windows these are the system's
// own calls; elsewhere Qt gives the same look (a mask from the colour key, the
// window's opacity).

#include <QColor>

class QWidget;

// Adds the layered style (WS_EX_LAYERED) to the window, keeping its other extended
// style bits. True when the style was written.
bool FenetreEnCalque(QWidget *fenetre);

// Sets the layered window's colour key and/or opacity. The percentage is clamped
// to 0..100 and turned into an opacity byte (rounded to nearest, halves to even).
// Flags: 2 when the opacity is used, plus 1 when the colour key is used.
// True when the system accepted the attributes.
bool TransparenceFenetre(QWidget *fenetre, bool opaciteActive, bool cleCouleurActive, qint32 pourcentage,
                         const QColor &cleCouleur);

namespace LayeredWindows {

constexpr quint32 WS_EX_LAYERED = 0x80000;
constexpr quint32 LWA_COLORKEY = 0x1;
constexpr quint32 LWA_ALPHA = 0x2;

// The system below the two routines. The default one makes the real calls; a
// test installs its own to see what would be handed to the system.
class TSystemeCalques
{
public:
    virtual ~TSystemeCalques() = default;
    // GetWindowLong(GWL_EXSTYLE).
    virtual quint32 LireStyleEtendu(QWidget *fenetre) = 0;
    // SetWindowLong(GWL_EXSTYLE); true when it succeeded.
    virtual bool EcrireStyleEtendu(QWidget *fenetre, quint32 style) = 0;
    // False when SetLayeredWindowAttributes cannot be found in the loaded user32.
    virtual bool AttributsDisponibles() = 0;
    // SetLayeredWindowAttributes; cleCouleur is a COLORREF (0x00BBGGRR).
    virtual bool FixerAttributs(QWidget *fenetre, quint32 cleCouleur, quint8 opacite, quint32 drapeaux) = 0;
};

// The system used by the routines; nullptr puts back the default one.
void RemplacerSysteme(TSystemeCalques *systeme);

// Opacity byte of a percentage already within 0..100.
quint8 OctetOpacite(qint32 pourcentage);

} // namespace LayeredWindows
