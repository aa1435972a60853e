#pragma once
// Alignment as the window is designed: children aligned to the top, bottom,
// left or right keep their height or width and take that side of what is left,
// in the order they were added; the one "client" child takes the rest.
// Children not added keep their own places.
//
// That height or width is the child's own, kept by the layout: while the parent
// is too small for it the child is shown clipped to what is left, and growing
// the parent again shows it whole. Only setExtent changes it.

#include <QLayout>
#include <QList>

namespace ui {

enum class Align { Top, Bottom, Left, Right, Client };

class AlignLayout final : public QLayout {
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    // Takes the widget's present height (top, bottom) or width (left, right) as its own.
    void addAligned(QWidget* widget, Align align);
    // Gives an aligned widget a new height or width of its own (a splitter drag)
    // and lays the parent out again.
    void setExtent(QWidget* widget, int extent);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Align align;
        int extent;  // own height (top, bottom) or width (left, right)
    };
    QList<Entry> items_;
};

}  // namespace ui
