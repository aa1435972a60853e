#pragma once
// Alignment as the window is designed: children aligned to the top, bottom,
// left or right keep their height or width and take that side of what is left,
// in the order they were added; the one "client" child takes the rest.
// Children not added keep their own places.

#include <QLayout>
#include <QList>

namespace ui {

enum class Align { Top, Bottom, Left, Right, Client };

class AlignLayout final : public QLayout {
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    void addAligned(QWidget* widget, Align align);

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
    };
    QList<Entry> items_;
};

}  // namespace ui
