/*
 * Installs a proxy over a new style of the application's current style name; it answers the
 * tooltip wake-up delay with kTooltipDelayMs and passes every other hint to that style.
 */
#include "tooltip_style.h"

#include <QApplication>
#include <QProxyStyle>

namespace ui {
namespace {

class TooltipTimingStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kTooltipDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void installTooltipTiming(QApplication& app) {
    app.setStyle(new TooltipTimingStyle(app.style()->name()));
}

}  // namespace ui
