// The about box: layout, the dedication's scrolling and wrap, the timer's
// states, showing and the mail link.
#include "tests/ui/ui_test_support.h"
#include "ui/about_box/about_form.h"
#include "ui/about_box/about_settings.h"
#include "ui/app/error_report.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// Receives the URLs the desktop services would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed to open() is appended in order, so mailLink can check that exactly one URL
    // arrived and what it was.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds and calls this slot by the name "open" that mailLink registers for
    // the mailto scheme, instead of starting a mail program.
    void open(const QUrl& url) { urls.append(url); }
};

class AboutFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test function and data row gets a new TForm2, so the scroll position, timer state,
    // visibility and window position never carry over from one test to the next.
    void init() { form_ = std::make_unique<TForm2>(); }
    void cleanup() { form_.reset(); }

    void layout_data();
    void layout();
    void windowSettings();
    void labelsSizeToTheirText();
    void timerRunsFromCreationWhileHidden();
    void scrollStepMovesOnePixel();
    void wrapComesBackAfterAFullPass();
    void keysOnTheFocusedButton_data();
    void keysOnTheFocusedButton();
    void noWindowIcon();
    void timerStates_data();
    void timerStates();
    void reopeningResumesWhereItStopped();
    void firstShowingIsCentredLaterKeepsPlace();
    void aboutBringsTheBoxBack_data();
    void aboutBringsTheBoxBack();
    void mailLink();

private:
    std::unique_ptr<TForm2> form_;
};

void AboutFormTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // For the three credit labels and LabelScroll the bounds are QRect(x, y, 0, 0). QRect::isEmpty
    // is then true, so only the position is compared.
    QTest::addColumn<QRect>("bounds");  // empty size: place only (labels take their text's size)
    QTest::addColumn<QString>("text");
    // The button caption has an ideographic space between its two characters.
    QTest::newRow("Button1") << "Button1" << "Form2" << QRect(120, 168, 75, 25) << "确\u3000定";
    QTest::newRow("Panel1") << "Panel1" << "Form2" << QRect(8, 8, 297, 145) << QString();
    QTest::newRow("Label1") << "Label1" << "Panel1" << QRect(88, 24, 0, 0) << "软件名称：Tessarine";
    QTest::newRow("Label2") << "Label2" << "Panel1" << QRect(112, 56, 0, 0) << "版本：0.1";
    QTest::newRow("Label3") << "Label3" << "Panel1" << QRect(88, 80, 0, 0) << "程序设计：Brightfen";
    QTest::newRow("LabelScroll") << "LabelScroll" << "Panel1" << QRect(72, 112, 0, 0) << "仅将此程序送给我所有的朋友";
    QTest::newRow("Image1") << "Image1" << "Panel1" << QRect(208, 56, 32, 32) << QString();
    QTest::newRow("Image2") << "Image2" << "Panel1" << QRect(16, 24, 32, 32) << QString();
}

void AboutFormTest::layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    QFETCH(QString, text);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Panel1, Image1 and Image2 have a real size, so their full geometry is compared. For example,
    // QRect(88, 24, 0, 0) only checks that Label1 sits at (88, 24).
    if (bounds.size().isEmpty()) QCOMPARE(widget->pos(), bounds.topLeft());
    else QCOMPARE(widget->geometry(), bounds);
    // Rows with a null text skip this check, so images are not compared against text.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !text.isNull()) QCOMPARE(label->text(), text);
    // The button must be neither default nor autoDefault. keysOnTheFocusedButton relies on this,
    // because the focused button then reacts to keys only as an ordinary push button does.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void AboutFormTest::windowSettings() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("关于..."));
    QCOMPARE(form_->size(), QSize(316, 211));
    // Equal minimum and maximum sizes pin the window at 316×211, so it cannot be resized.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(form_->isWindow());
    QVERIFY(!form_->isVisible());
    QVERIFY(!(form_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags() & Qt::WindowCloseButtonHint);
    // With WA_QuitOnClose cleared, closing the box does not count towards Qt quitting the
    // application when the last window closes.
    QVERIFY(!form_->testAttribute(Qt::WA_QuitOnClose));
    // Red credits and a lime dedication on a black panel.
    QCOMPARE(form_->Panel1->palette().color(QPalette::Window), QColor(Qt::black));
    for (QLabel* label : {form_->Label1, form_->Label2, form_->Label3})
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(form_->LabelScroll->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(form_->Label3->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(form_->Label3->toolTip(), QStringLiteral("如果有什么问题，写信给我吧^_^"));
    QCOMPARE(form_->Label3->toolTipDuration(), 2500);
    QCOMPARE(form_->Image1->pixmap().size(), QSize(32, 32));
    QCOMPARE(form_->Image2->pixmap().size(), QSize(32, 32));
    // The two pictures must differ from each other, not merely both be 32×32.
    QVERIFY(form_->Image1->pixmap().toImage() != form_->Image2->pixmap().toImage());
}

void AboutFormTest::labelsSizeToTheirText() {
    for (QLabel* label : {form_->Label1, form_->Label2, form_->Label3, form_->LabelScroll}) {
        // If a label's size equals its sizeHint, it is sized to its text. A positive width rules
        // out an empty label.
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() > 0);
    }
}

void AboutFormTest::timerRunsFromCreationWhileHidden() {
    // The timer is already active right after construction, before the box has ever been shown.
    QVERIFY(form_->Timer1->isActive());
    QCOMPARE(form_->Timer1->interval(), 50);
    const int start = form_->LabelScroll->x();
    // QTRY_VERIFY polls for up to its default timeout. A move of more than two pixels proves that
    // at least three 50 ms ticks ran while the box was hidden.
    QTRY_VERIFY(form_->LabelScroll->x() < start - 2);
    QVERIFY(!form_->isVisible());
}

// Timer1 is stopped so that only the direct call below moves the label. Timer1Timer is then called
// with the timer as its argument, and the test expects a single step of exactly one pixel to the
// left.
void AboutFormTest::scrollStepMovesOnePixel() {
    form_->Timer1->stop();
    const QPoint start = form_->LabelScroll->pos();
    form_->Timer1Timer(form_->Timer1);
    QCOMPARE(form_->LabelScroll->pos(), start - QPoint(1, 0));
}

// With the layout's width the left edge runs 297 ... -155, then back to 297.
void AboutFormTest::wrapComesBackAfterAFullPass() {
    form_->Timer1->stop();
    // Fixing the width at 156 makes the count independent of the font. The numbers then match
    // ScrollStepTest.
    form_->LabelScroll->resize(156, form_->LabelScroll->height());
    form_->LabelScroll->move(297, 112);
    int lowest = 297;
    int ticks = 0;
    do {
        form_->Timer1Timer(form_->Timer1);
        lowest = qMin(lowest, form_->LabelScroll->x());
        ++ticks;
    } while (form_->LabelScroll->x() != 297 && ticks < 2000);
    // From 297 there are 452 one-pixel steps down to -155, where left + width = 1. The next tick
    // jumps back to 297, making 453 = 297 + 156 ticks.
    QCOMPARE(ticks, 453);
    QCOMPARE(lowest, -155);
    QCOMPARE(form_->LabelScroll->y(), 112);

    // The real width: one pass is 297 + W ticks.
    form_->LabelScroll->adjustSize();
    // The width after adjustSize depends on the font. The loop starts at 297 because the previous
    // loop ended there.
    const int width = form_->LabelScroll->width();
    ticks = 0;
    do {
        form_->Timer1Timer(form_->Timer1);
        ++ticks;
    } while (form_->LabelScroll->x() != 297 && ticks < 5000);
    QCOMPARE(ticks, 297 + width);
}

void AboutFormTest::keysOnTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");  // as the button's click does: timer stopped, box hidden
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    // Escape is expected to leave the box open with its timer running.
    QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
}

void AboutFormTest::keysOnTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    form_->showBox();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->Button1->setFocus();
    // The key goes straight to the focused button, so Return, Enter and Space act as that button's
    // click.
    QTest::keyClick(form_->Button1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form_->isVisible(), !closes);
    QCOMPARE(form_->Timer1->isActive(), !closes);
    QVERIFY(!form_->Button1->isDefault());
}

// The title bar carries the caption and the close box only, even where the
// application has an icon that every other window shows.
void AboutFormTest::noWindowIcon() {
    // The application icon is saved and restored before any assertion runs, so a failing check
    // cannot leave the red icon on later windows.
    const QIcon programIcon = QApplication::windowIcon();
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(picture));
    // The box is created after the red icon is set, so it would pick that icon up unless it clears
    // its own.
    TForm2 box;
    box.showBox();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QIcon own = box.windowIcon();
    // The icon on the window handle is the one handed to the platform's title bar. It is checked
    // as well as the widget's own icon.
    const QIcon shown = box.windowHandle()->icon();
    QApplication::setWindowIcon(programIcon);
    for (const QIcon& icon : {own, shown}) {
        QVERIFY(icon.pixmap(32, 32).isNull());
        QVERIFY(icon.availableSizes().isEmpty());
    }
}

void AboutFormTest::timerStates_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("visible");
    QTest::newRow("OK button stops and hides") << "button" << false << false;
    // The close box only hides the window. The OK button, by contrast, also stops the timer.
    QTest::newRow("close box hides, timer runs on") << "close" << true << false;
    QTest::newRow("activation after the OK button") << "button+activate" << true << false;
    QTest::newRow("showing again after the OK button") << "button+show" << true << true;
}

void AboutFormTest::timerStates() {
    QFETCH(QString, action);
    QFETCH(bool, running);
    QFETCH(bool, visible);
    form_->showBox();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The "button", "button+activate" and "button+show" rows all begin with a click on OK.
    if (action.startsWith(QLatin1String("button"))) QTest::mouseClick(form_->Button1, Qt::LeftButton);
    if (action == QLatin1String("close")) form_->close();
    QVERIFY(!form_->isVisible());
    if (action.endsWith(QLatin1String("+activate"))) {
        // Activated from the main window: shown and focused again.
        form_->show();
        // The activation event is sent directly, so the outcome does not depend on the window
        // manager actually activating the window.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form_.get(), &activate);
        // Hidden again after activation, this row expects the timer to keep running while the box
        // stays invisible.
        form_->hide();
    }
    if (action.endsWith(QLatin1String("+show"))) {
        form_->showBox();
        QEvent activate(QEvent::WindowActivate);  // the platform's activation of the shown box
        QCoreApplication::sendEvent(form_.get(), &activate);
    }
    QCOMPARE(form_->Timer1->isActive(), running);
    QCOMPARE(form_->isVisible(), visible);
}

void AboutFormTest::reopeningResumesWhereItStopped() {
    form_->showBox();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    const int stoppedAt = form_->LabelScroll->x();
    // 200 ms covers four 50 ms intervals. The position must not change while the timer is stopped.
    QTest::qWait(200);
    QCOMPARE(form_->LabelScroll->x(), stoppedAt);
    // Shown again: activation restarts the timer; a second activation while
    // running changes nothing (no jump, no second timer).
    form_->showBox();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_.get(), &activate);
    // The second activation arrives while the timer is already running.
    QCoreApplication::sendEvent(form_.get(), &activate);
    QVERIFY(form_->Timer1->isActive());
    // This is checked straight after activation, before any tick, so a restart must not move the
    // label.
    QCOMPARE(form_->LabelScroll->x(), stoppedAt);
    QTRY_VERIFY(form_->LabelScroll->x() < stoppedAt);
}

void AboutFormTest::firstShowingIsCentredLaterKeepsPlace() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form_->showBox();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QSize outer = form_->frameGeometry().size();
    // The box is centred on the primary screen using its frame size, clamped at 0 when it is
    // larger than the screen. For example, a 320×240 frame on a 1920×1080 screen gives (800, 420).
    QCOMPARE(form_->pos(), QPoint(qMax(0, (screen.width() - outer.width()) / 2),
                                  qMax(0, (screen.height() - outer.height()) / 2)));
    form_->close();
    // Only the first showing is centred. After a move, later showings keep the place, checked
    // right after showBox without waiting.
    form_->move(10, 20);
    form_->showBox();
    QCOMPARE(form_->pos(), QPoint(10, 20));
}

// However the box was put away, About brings the same box back, in front and
// not minimised, where it was.
void AboutFormTest::aboutBringsTheBoxBack_data() {
    QTest::addColumn<QString>("away");
    QTest::newRow("minimised") << "minimise";
    QTest::newRow("minimised, then closed") << "minimise+close";
    QTest::newRow("closed by OK") << "button";
    QTest::newRow("closed by its close box") << "close";
    QTest::newRow("still open") << "";
}

void AboutFormTest::aboutBringsTheBoxBack() {
    QFETCH(QString, away);
    form_->showBox();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->move(30, 40);
    // OR-ing in the minimised flag keeps any other window state. The "minimise+close" row also
    // matches the close check below.
    if (away.startsWith(QLatin1String("minimise"))) form_->setWindowState(form_->windowState() | Qt::WindowMinimized);
    if (away.endsWith(QLatin1String("close"))) form_->close();
    if (away == QLatin1String("button")) QTest::mouseClick(form_->Button1, Qt::LeftButton);

    form_->showBox();
    QVERIFY(form_->isVisible());
    QVERIFY(!form_->isMinimized());
    // Both the widget's own state and the platform window's states must have dropped the minimised
    // flag.
    QVERIFY(!(form_->windowHandle()->windowStates() & Qt::WindowMinimized));
    QCOMPARE(form_->pos(), QPoint(30, 40));
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void AboutFormTest::mailLink() {
    UrlCatcher catcher;
    // The mailto handler is unset before the assertions, so a failing check does not leave the
    // catcher registered for later tests.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    // Any error report raised by the click is recorded here, and none is expected.
    testing_ui::ErrorRecorder errors;
    form_->showBox();
    QTest::mouseClick(form_->Label3, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    // The link must be "mailto:" followed by ui::kAuthorMailAddress.
    QCOMPARE(catcher.urls[0].toString(), QStringLiteral("mailto:") + QLatin1String(ui::kAuthorMailAddress));
    QVERIFY(errors.shown.isEmpty());
    // Clicking the link leaves the box open.
    QVERIFY(form_->isVisible());
}

QTEST_MAIN(AboutFormTest)
#include "about_form_test.moc"
