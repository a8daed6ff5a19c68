#pragma once

#include <QColor>
#include <QPalette>

class QApplication;

namespace brindle {

// Whether a palette is a dark one: its window colour darker than its text.
bool IsDarkPalette(const QPalette& palette);
// The application's palette is dark.
bool IsDarkDesktop();

// The windows' own colours (backgrounds, gradients, frames) are given for a
// light desktop. On a light palette they are used as they are; on a dark one
// each becomes a dark colour of the same hue, as far from black as the light
// one is from white, so that the palette's light text stays readable.
QColor DesktopColor(const QColor& light);

// The palette of a dark desktop for the Fusion style.
QPalette DarkPalette();

// Takes the desktop's light or dark preference (the desktop portal's colour
// scheme, or a GTK_THEME ending in ":dark") when the platform's palette does
// not follow it already: a dark preference on a light palette switches to
// Fusion with DarkPalette(). Call once, after the QApplication exists.
void ApplyDesktopColorScheme(QApplication& application);

}  // namespace brindle
