/*
 * Lays out children by side alignment. Each entry keeps its widget item, its side and its own
 * extent, and setGeometry carves the contents rect pass by pass. The layout owns the items it
 * holds and deletes them when destroyed; an item returned by takeAt leaves the list and is no
 * longer deleted here. It never asks the parent to change size: the size hint is the parent's own
 * size and the minimum is zero.
 */
#include "align_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace ui {
namespace {

bool alignedVertically(Align align) { return align == Align::Top || align == Align::Bottom; }

}  // namespace

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The parent's size is left to the window, not derived from the children.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout() {
    for (const Entry& e : items_) delete e.item;
}

void AlignLayout::addAligned(QWidget* widget, Align align) {
    addChildWidget(widget);
    const int extent = alignedVertically(align) ? widget->height() : widget->width();
    // A client entry's extent is never read; it takes whatever the sides leave.
    items_.append({new QWidgetItem(widget), align, align == Align::Client ? 0 : extent});
    invalidate();
}

void AlignLayout::setExtent(QWidget* widget, int extent) {
    for (Entry& e : items_)
        if (e.item->widget() == widget && e.align != Align::Client) e.extent = qMax(0, extent);
    invalidate();
    // Laid out at once, so a splitter drag shows the new size while the mouse moves.
    activate();
}

// Items that arrive through QLayout rather than addAligned count as client children.
void AlignLayout::addItem(QLayoutItem* item) { items_.append({item, Align::Client, 0}); }

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index).item;
}

QSize AlignLayout::sizeHint() const {
    // Returning the parent's size keeps the layout from asking it to grow or shrink.
    const QWidget* w = parentWidget();
    return w ? w->size() : QSize();
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QRect rest = contentsRect();
    // Sides first, in the designed order of alignment kinds, then the client.
    // A side child is shown with its own extent, clipped to what is left; the
    // clipped size is never taken for its own.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Entry& e : items_) {
            if (e.align != pass) continue;
            QWidget* w = e.item->widget();
            // A hidden child takes no room, and the next child of that side moves up to the edge.
            if (!w || w->isHidden()) continue;
            QRect r = rest;
            switch (pass) {
            case Align::Top:
                // In a 200x300 rest, a top extent of 40 gives rows 0 to 39, and the rest starts at
                // row 40. An extent of 400 is clipped to the 300 rows left, and the rest becomes
                // empty.
                r.setHeight(qBound(0, e.extent, rest.height()));
                rest.setTop(r.bottom() + 1);
                break;
            case Align::Bottom:
                // With the rest ending at row 299 and an extent of 30, r starts at 299 + 1 - 30 =
                // 270, and the rest ends at 269.
                r.setTop(rest.bottom() + 1 - qBound(0, e.extent, rest.height()));
                rest.setBottom(r.top() - 1);
                break;
            case Align::Left:
                r.setWidth(qBound(0, e.extent, rest.width()));
                rest.setLeft(r.right() + 1);
                break;
            case Align::Right:
                r.setLeft(rest.right() + 1 - qBound(0, e.extent, rest.width()));
                rest.setRight(r.left() - 1);
                break;
            // Every client child is given the whole remaining rect.
            case Align::Client:
                break;
            }
            w->setGeometry(r);
        }
    }
}

}  // namespace ui
