#pragma once
// Tooltips show after the mouse has rested 500 ms and go away after 2500 ms.

class QApplication;

namespace ui {

inline constexpr int kTooltipDelayMs = 500;
inline constexpr int kTooltipDurationMs = 2500;

// Puts a style in front of the application's style that answers the tooltip
// delay; each widget with a tooltip sets kTooltipDurationMs as its duration.
void installTooltipTiming(QApplication& app);

}  // namespace ui
