// The about box's dedication: the step of its scroll and where it wraps.
#include "ui/about_box/about_form.h"

#include <QtTest>

class ScrollStepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrollStep_data();
    void scrollStep();
    void scrollPassWrapsAfter453Ticks();
};

void ScrollStepTest::scrollStep_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("next");
    // Each tick moves the label one pixel left. When left + width is exactly 1, the label jumps to
    // the panel width of 297 instead.
    QTest::newRow("layout place") << 72 << 156 << 71;
    QTest::newRow("right edge at 2") << -154 << 156 << -155;
    QTest::newRow("right edge at 1 wraps") << -155 << 156 << 297;
    // At left + width = 0 the equality no longer holds, so the label keeps moving left.
    QTest::newRow("right edge at 0 does not wrap") << -156 << 156 << -157;
    QTest::newRow("from the panel's width") << 297 << 156 << 296;
    QTest::newRow("other width wraps at its own point") << -99 << 100 << 297;
}

void ScrollStepTest::scrollStep() {
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, next);
    QCOMPARE(ui::scrollStepLeft(left, width, 297), next);
}

void ScrollStepTest::scrollPassWrapsAfter453Ticks() {
    int left = 297;
    int lowest = left;
    int ticks = 0;
    do {
        left = ui::scrollStepLeft(left, 156, 297);
        lowest = qMin(lowest, left);
        ++ticks;
    } while (left != 297 && ticks < 10000);
    // The count is 297 + 156: 452 steps down to -155, plus the jump.
    QCOMPARE(ticks, 453);
    QCOMPARE(lowest, -155);

    // From the layout's place the first jump comes at the 228th tick.
    left = 72;
    // Counting from 1, 72 − (−155) = 227 steps are followed by the jump on tick 228.
    for (ticks = 1; ticks < 1000; ++ticks) {
        left = ui::scrollStepLeft(left, 156, 297);
        if (left == 297) break;
    }
    QCOMPARE(ticks, 228);
}

QTEST_MAIN(ScrollStepTest)
#include "scroll_step_test.moc"
