#pragma once
// Spin buttons attached to a line edit that accepts any text.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace ui {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    // The edit the buttons step; its Up and Down keys step too. The buttons
    // stay where their owner put them and the edit keeps its own size and place.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const { return qobject_cast<QLineEdit*>(associate_.data()); }

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int increment() const { return increment_; }
    bool wraps() const { return false; }
    void setRange(int minimum, int maximum);
    int position() const { return position_; }
    // Sets the position and writes it into the edit.
    void setPosition(int position);

    // One step up (+1) or down (-1). The position is what steps: when the edit
    // holds a whole number the user typed, the position takes it first (limited
    // to the range); any other text is simply replaced by the stepped number.
    void step(int direction);

Q_SIGNALS:
    void stepped(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takePositionFromEdit();
    void writeEdit();

    // Held as a plain object: while the edit is being destroyed it is no
    // longer a QLineEdit, yet its last events still pass the filter.
    QPointer<QObject> associate_;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
    int pressed_ = 0;  // +1 upper button held, -1 lower, 0 none
    class QTimer* repeat_ = nullptr;
};

}  // namespace ui
