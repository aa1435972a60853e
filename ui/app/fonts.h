#pragma once
// The two fonts of the design: the windows' own font and the labels' font.

#include <QFont>

namespace ui {

// "MS Sans Serif", 11-pixel characters; Qt substitutes where it is missing.
QFont windowFont();
// "Arial", 12-pixel characters, used by every label of both windows.
QFont labelFont();

}  // namespace ui
