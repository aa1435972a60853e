// The splitter's size rule: a drag moves the boundary within its limits or
// collapses the pane.
#include "ui/controls/splitter.h"

#include <QtTest>

// Tests the size rule alone, with no widgets. The arguments are the pane's starting size, how far
// the drag moves, the parent's extent along the drag and the splitter's thickness.
class SplitterSizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitterNewSize_data();
    void splitterNewSize();
};

void SplitterSizeTest::splitterNewSize_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("away");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("size");
    // Splitter1: 592 wide client, 4 wide splitter: at most 592 - 34 = 558.
    QTest::newRow("no move") << 313 << 0 << 592 << 4 << 313;
    QTest::newRow("grow") << 313 << 100 << 592 << 4 << 413;
    // 313 + 245 = 558 hits the limit exactly; the upper limit is the extent less 30 and less the
    // thickness.
    QTest::newRow("grow to the limit") << 313 << 245 << 592 << 4 << 558;
    QTest::newRow("grow beyond the limit") << 313 << 400 << 592 << 4 << 558;
    // 313 - 282 = 31 is the smallest size kept; 30 and below collapse to 0.
    QTest::newRow("shrink to 31 keeps 31") << 313 << -282 << 592 << 4 << 31;
    QTest::newRow("shrink to 30 collapses") << 313 << -283 << 592 << 4 << 0;
    QTest::newRow("shrink below 0 collapses") << 313 << -900 << 592 << 4 << 0;
    QTest::newRow("reopen a collapsed pane") << 0 << 50 << 592 << 4 << 50;
    // A collapsed pane reopens at 0 + 50, but a move to 20 is still under 31 and stays collapsed.
    QTest::newRow("reopen by too little") << 0 << 20 << 592 << 4 << 0;
    // Splitter2: 269 high text pane, 5 high splitter: at most 269 - 35 = 234.
    QTest::newRow("settings panel limit") << 132 << 200 << 269 << 5 << 234;
    QTest::newRow("settings panel collapses") << 132 << -102 << 269 << 5 << 0;
    // Extent 40 and thickness 4 give an upper limit of 40 - 34 = 6, below the minimum of 31. So
    // even a pane that does not move, clipped to 6, collapses.
    QTest::newRow("parent too small") << 20 << 0 << 40 << 4 << 0;
}

void SplitterSizeTest::splitterNewSize() {
    QFETCH(int, start);
    QFETCH(int, away);
    QFETCH(int, extent);
    QFETCH(int, thickness);
    QFETCH(int, size);
    QCOMPARE(ui::splitterNewSize(start, away, extent, thickness), size);
}

QTEST_MAIN(SplitterSizeTest)
#include "splitter_size_test.moc"
