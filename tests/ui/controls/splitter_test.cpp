// The splitters between the panes: a drag moves the boundary within its limits
// or collapses the pane, Esc abandons it.
#include "tests/ui/ui_test_support.h"
#include "ui/controls/splitter.h"
#include "ui/main_window/main_form.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QtTest>

using testing_ui::drag;

// Each test function gets a freshly built main window shown on screen, so drags act on the real
// pane layout. cleanup destroys the window before the next function runs.
class SplitterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void splitterDrag_data();
    void splitterDrag();
    void splitterEscapeAbandons();

private:
    testing_ui::MainWindow form_;
};

void SplitterTest::init() {
    form_ = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form_.get()));
}

void SplitterTest::cleanup() { form_.reset(); }

void SplitterTest::splitterDrag_data() {
    QTest::addColumn<bool>("first");  // Splitter1, else Splitter2
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<int>("size");
    // The picture pane starts 313 wide, and 313 + 50 = 363. The limits 558 and 31 are those of the
    // size rule.
    QTest::newRow("picture pane grows") << true << QPoint(50, 0) << 363;
    QTest::newRow("picture pane limit") << true << QPoint(400, 0) << 558;
    QTest::newRow("picture pane at 31") << true << QPoint(-282, 0) << 31;
    QTest::newRow("picture pane collapses") << true << QPoint(-283, 0) << 0;
    // Splitter2 lies above the settings panel, so moving up 20 grows it from 132 to 152. Moving
    // down 102 leaves 30, which collapses.
    QTest::newRow("settings panel grows upwards") << false << QPoint(0, -20) << 152;
    QTest::newRow("settings panel limit") << false << QPoint(0, -300) << 234;
    QTest::newRow("settings panel collapses") << false << QPoint(0, 102) << 0;
}

void SplitterTest::splitterDrag() {
    QFETCH(bool, first);
    QFETCH(QPoint, by);
    QFETCH(int, size);
    ui::Splitter* splitter = first ? form_->Splitter1 : form_->Splitter2;
    // drag presses, moves by the offset and releases on the splitter; afterwards no drag may be in
    // progress.
    drag(splitter, by);
    QVERIFY(!splitter->dragging());
    if (first) {
        QCOMPARE(form_->Panel1->width(), size);
        QCOMPARE(form_->Splitter1->x(), size);
        // Panel2 starts after the 4-pixel splitter and takes what remains of the 592-pixel width.
        QCOMPARE(form_->Panel2->x(), size + 4);
        QCOMPARE(form_->Panel2->width(), 592 - size - 4);
        // Dragged back out, a collapsed pane opens again.
        drag(splitter, QPoint(100 - size, 0));
        QCOMPARE(form_->Panel1->width(), 100);
    } else {
        QCOMPARE(form_->Panel3->height(), size);
        // The panel's bottom stays at 268 inside Panel2, so it grows upwards while the splitter
        // and the memo above give way.
        QCOMPARE(form_->Panel3->y() + form_->Panel3->height(), 268);
        QCOMPARE(form_->Splitter2->y(), 268 - size - 5);
        // The memo runs from y 1 to the splitter, so its height is the splitter's y less 1: 268 -
        // size - 5 - 1.
        QCOMPARE(form_->Memo1->height(), 267 - size - 5);
    }
}

void SplitterTest::splitterEscapeAbandons() {
    // With the third argument Esc ends the drag, so both boundaries stay at their designed 313 and
    // 132.
    drag(form_->Splitter1, QPoint(80, 0), true);
    QCOMPARE(form_->Panel1->width(), 313);
    QVERIFY(!form_->Splitter1->dragging());
    drag(form_->Splitter2, QPoint(0, -40), true);
    QCOMPARE(form_->Panel3->height(), 132);
}

QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
