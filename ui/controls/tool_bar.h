#pragma once
// The main window's toolbar: Qt's toolbar with an etched edge line on all
// four sides (a raised inner edge inside a lowered outer edge).

#include <QToolBar>

namespace ui {

class EdgedToolBar final : public QToolBar {
    Q_OBJECT
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
