#pragma once
// The about box: name, version and author credit, a dedication that scrolls
// without end, and a mail link. Modeless; closing only hides it.

#include <QWidget>

class QLabel;
class QPushButton;
class QFrame;
class QTimer;

namespace ui {
// One tick of the dedication: its left edge moves one pixel to the left, and
// on the tick its right edge has reached x = 1 (left + width == 1 exactly) it
// jumps to the panel's width, just beyond the panel's right edge.
int scrollStepLeft(int left, int width, int panelWidth);
}  // namespace ui

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // The About command: shows the box (centred the first time, where it was
    // afterwards) and brings it to the front.
    void showBox();

    QPushButton* Button1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelScroll = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

public:
    // The handlers, called through the error report (not slots of their own).
    void FormCreate(QObject* sender);
    void Timer1Timer(QObject* sender);
    void Button1Click(QObject* sender);
    void Label3Click(QObject* sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, QPoint at, const QColor& color);

    bool shownBefore_ = false;
};
