// The spin buttons beside the step edits: keys and clicks step the number in
// the edit, within 0 to 100, whatever was typed there.
#include "tests/ui/ui_test_support.h"
#include "ui/controls/up_down.h"
#include "ui/main_window/main_form.h"

#include <QLineEdit>
#include <QtTest>

// Each test drives the spin buttons of a freshly built main window, shown so that keys and clicks
// reach its widgets.
class UpDownTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void spinButtons_data();
    void spinButtons();
    void spinButtonClicks();

private:
    testing_ui::MainWindow form_;
};

void UpDownTest::init() {
    form_ = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form_.get()));
}

void UpDownTest::cleanup() { form_.reset(); }

void UpDownTest::spinButtons_data() {
    QTest::addColumn<QString>("typed");  // null: leave the edit as it is
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("shown");
    // Left untouched, the edit holds its initial 4, so one up gives 5 and one down gives 3.
    QTest::newRow("up from 4") << QString() << int(Qt::Key_Up) << 1 << "5";
    QTest::newRow("down from 4") << QString() << int(Qt::Key_Down) << 1 << "3";
    // Six downs from 4 would reach -2, but stepping stops at 0.
    QTest::newRow("down stops at 0") << QString() << int(Qt::Key_Down) << 6 << "0";
    QTest::newRow("up stops at 100") << "99" << int(Qt::Key_Up) << 3 << "100";
    QTest::newRow("typed number steps") << "12" << int(Qt::Key_Up) << 1 << "13";
    // 250 lies above the maximum of 100, and one step down from it gives 99, as from 100.
    QTest::newRow("typed number out of range") << "250" << int(Qt::Key_Down) << 1 << "99";
    // Text that is not a number is ignored, and the button steps its own position of 4.
    QTest::newRow("non-number steps the position") << "abc" << int(Qt::Key_Up) << 1 << "5";
    QTest::newRow("empty steps the position") << "" << int(Qt::Key_Down) << 1 << "3";
}

void UpDownTest::spinButtons() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, shown);
    // Both edits get the same keys, and each must step on its own.
    for (QLineEdit* edit : {form_->EditSampleW, form_->EditSampleH}) {
        // A null string leaves the edit as it is, while an empty one clears it.
        if (!typed.isNull()) edit->setText(typed);
        for (int i = 0; i < presses; ++i) QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(edit->text(), shown);
    }
    // The button's position follows the value shown in its edit.
    QCOMPARE(form_->UpDown1->position(), shown.toInt());
    QCOMPARE(form_->UpDown1->minimum(), 0);
    QCOMPARE(form_->UpDown1->maximum(), 100);
    QCOMPARE(form_->UpDown1->associate(), form_->EditSampleW);
    QCOMPARE(form_->UpDown2->associate(), form_->EditSampleH);
}

void UpDownTest::spinButtonClicks() {
    // The button is 15 x 21; clicks at y 4 fall in its upper half and step up, at y 17 in its
    // lower half and step down. Two ups take 4 to 6.
    QTest::mouseClick(form_->UpDown1, Qt::LeftButton, {}, QPoint(7, 4));
    QTest::mouseClick(form_->UpDown1, Qt::LeftButton, {}, QPoint(7, 4));
    QCOMPARE(form_->EditSampleW->text(), QStringLiteral("6"));
    QTest::mouseClick(form_->UpDown2, Qt::LeftButton, {}, QPoint(7, 17));
    QCOMPARE(form_->EditSampleH->text(), QStringLiteral("3"));
    // The click on UpDown2 leaves the width edit at 6: each button acts only on its own edit.
    QCOMPARE(form_->EditSampleW->text(), QStringLiteral("6"));
    // Text typed into the edit is not checked while typing.
    form_->EditSampleW->setText(QStringLiteral("x y"));
    QCOMPARE(form_->EditSampleW->text(), QStringLiteral("x y"));
}

QTEST_MAIN(UpDownTest)
#include "up_down_test.moc"
