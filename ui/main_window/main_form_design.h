#pragma once
// Sizes of the main window's design, in pixels.

#include <QSize>

namespace ui::design {

inline constexpr QSize kClientSize(592, 330);
inline constexpr int kToolBarHeight = 42;
inline constexpr QSize kButtonSize(39, 38);
inline constexpr int kSeparatorWidth = 8;
inline constexpr int kStatusBarHeight = 19;

}  // namespace ui::design
