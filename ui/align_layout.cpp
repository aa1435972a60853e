/*
 * Places a widget's children the way designed windows align them. Each addAligned call wraps a
 * widget in a QWidgetItem that the layout owns and deletes when destroyed; takeAt hands an item
 * back to the caller instead. setGeometry makes five passes over the entries, one each for Top,
 * Bottom, Left, Right and Client. Each side child takes its own height or width off the remaining
 * rectangle, and Client children get whatever is left.
 */
#include "align_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace ui {

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // With no constraint, and with sizeHint reporting the parent's own size, the layout never
    // resizes the window it lays out.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout() {
    // Only items still held are deleted here; an item removed by takeAt belongs to its caller.
    for (const Entry& e : items_) delete e.item;
}

void AlignLayout::addAligned(QWidget* widget, Align align) {
    addChildWidget(widget);
    items_.append({new QWidgetItem(widget), align});
    invalidate();
}

// Items Qt adds by itself count as Client.
void AlignLayout::addItem(QLayoutItem* item) { items_.append({item, Align::Client}); }

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index).item;
}

QSize AlignLayout::sizeHint() const {
    const QWidget* w = parentWidget();
    return w ? w->size() : QSize();
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QRect rest = contentsRect();
    // Sides first, in the designed order of alignment kinds, then the client.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Entry& e : items_) {
            if (e.align != pass) continue;
            QWidget* w = e.item->widget();
            // A hidden or non-widget entry takes no space, so the next child aligned to the same
            // side moves into its place.
            if (!w || w->isHidden()) continue;
            QRect r = rest;
            switch (pass) {
            case Align::Top:
                // The height is clamped to what remains. For example, with rest rows 0..329 and a
                // child 40 high, the child gets rows 0..39 and rest starts at 40.
                r.setHeight(qMin(w->height(), rest.height()));
                rest.setTop(r.bottom() + 1);
                break;
            case Align::Bottom:
                // Continuing the example, with rest rows 40..329 and a bottom child 20 high, the
                // child gets rows 310..329 and rest ends at 309.
                r.setTop(rest.bottom() + 1 - qMin(w->height(), rest.height()));
                rest.setBottom(r.top() - 1);
                break;
            case Align::Left:
                r.setWidth(qMin(w->width(), rest.width()));
                rest.setLeft(r.right() + 1);
                break;
            case Align::Right:
                r.setLeft(rest.right() + 1 - qMin(w->width(), rest.width()));
                rest.setRight(r.left() - 1);
                break;
            // Every Client entry receives the same remaining rectangle.
            case Align::Client:
                break;
            }
            w->setGeometry(r);
        }
    }
}

}  // namespace ui
