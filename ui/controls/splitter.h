#pragma once
// A splitter that sizes the pane beside it: while the left button is held a
// band shows where it will go; on release the pane takes the new size; Esc
// abandons the drag.

#include <QPointer>
#include <QWidget>

class QRubberBand;

namespace ui {

// Panes are never narrower than this, unless they collapse.
inline constexpr int kSplitterMinimum = 30;

// The size a drag gives the pane: `startSize` grown by `distanceAway` (the
// mouse's distance from the pane; negative towards it), limited to no less
// than 30 and no more than parentExtent - 30 - thickness; 30 or less becomes 0.
int splitterNewSize(int startSize, int distanceAway, int parentExtent, int thickness);

class Splitter final : public QWidget {
    Q_OBJECT
public:
    // Where the pane lies as seen from the splitter.
    enum class PaneSide { Left, Below };

    Splitter(PaneSide side, QWidget* parent = nullptr);

    void setPane(QWidget* pane) { pane_ = pane; }
    QWidget* pane() const { return pane_; }
    PaneSide paneSide() const { return side_; }
    bool dragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int thickness() const;
    int parentExtent() const;
    int paneSize() const;
    int newSizeAt(QPointF globalPos) const;
    void showFeedback(int newSize);
    void endDrag();

    PaneSide side_;
    QPointer<QWidget> pane_;
    bool dragging_ = false;
    QPointF pressGlobal_;
    int startSize_ = 0;
    int newSize_ = 0;
    QRubberBand* band_ = nullptr;
};

}  // namespace ui
