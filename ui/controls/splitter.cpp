#include "splitter.h"

#include "align_layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

namespace ui {

int splitterNewSize(int startSize, int distanceAway, int parentExtent, int thickness) {
    int size = startSize + distanceAway;
    const int most = parentExtent - kSplitterMinimum - thickness;
    if (size > most) size = most;
    if (size < kSplitterMinimum) size = kSplitterMinimum;
    return size <= kSplitterMinimum ? 0 : size;
}

Splitter::Splitter(PaneSide side, QWidget* parent) : QWidget(parent), side_(side) {
    setCursor(side == PaneSide::Left ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

int Splitter::thickness() const { return side_ == PaneSide::Left ? width() : height(); }

int Splitter::parentExtent() const {
    const QWidget* p = parentWidget();
    if (!p) return 0;
    return side_ == PaneSide::Left ? p->width() : p->height();
}

int Splitter::paneSize() const {
    if (!pane_) return 0;
    return side_ == PaneSide::Left ? pane_->width() : pane_->height();
}

int Splitter::newSizeAt(QPointF globalPos) const {
    const QPointF moved = globalPos - pressGlobal_;
    const int away = side_ == PaneSide::Left ? qRound(moved.x()) : -qRound(moved.y());
    return splitterNewSize(startSize_, away, parentExtent(), thickness());
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pane_ || !parentWidget()) return;
    dragging_ = true;
    pressGlobal_ = event->globalPosition();
    startSize_ = paneSize();
    newSize_ = startSize_;
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, parentWidget());
    showFeedback(newSize_);
    grabKeyboard();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    newSize_ = newSizeAt(event->globalPosition());
    showFeedback(newSize_);
}

void Splitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    newSize_ = newSizeAt(event->globalPosition());
    endDrag();
    if (!pane_) return;
    // The pane is aligned in its parent: its width or height is the layout's to keep.
    if (auto* layout = dynamic_cast<AlignLayout*>(parentWidget()->layout())) layout->setExtent(pane_, newSize_);
}

void Splitter::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Splitter::endDrag() {
    dragging_ = false;
    releaseKeyboard();
    if (band_) band_->hide();
}

// The band stands where the splitter will stand: just beside the pane's new edge.
// Design note: the feedback is Qt's rubber band in the style's look, not a
// rectangle inverted through a checker pattern; Qt draws no XOR on the screen,
// and the band shows the same place while the panes keep their sizes.
void Splitter::showFeedback(int newSize) {
    if (!band_ || !pane_) return;
    QRect r = geometry();
    if (side_ == PaneSide::Left) r.moveLeft(pane_->x() + newSize);
    else r.moveTop(pane_->y() + pane_->height() - newSize - r.height());
    band_->setGeometry(r);
    band_->show();
    band_->raise();
}

}  // namespace ui
