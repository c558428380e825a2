#pragma once
// The font of the journal and export panes: Courier New at a size in pixels, any
// fixed-pitch font where it is missing. Set by the panes themselves, as a form
// (.ui) states font sizes in points only.

#include <QFont>

inline QFont PoliceMemo(int pixels)
{
    QFont police(QStringLiteral("Courier New"));
    police.setStyleHint(QFont::Monospace);
    police.setPixelSize(pixels);
    return police;
}
