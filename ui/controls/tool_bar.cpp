/*
 * Paints Qt's toolbar, then a sunken one-pixel shade rectangle over its outer edge.
 */
#include "tool_bar.h"

#include <QPainter>
#include <qdrawutil.h>

namespace ui {

void EdgedToolBar::paintEvent(QPaintEvent* event) {
    QToolBar::paintEvent(event);
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), true, 1, 0);
}

}  // namespace ui
