// Start-up: title, version and icon of the application, the two windows as
// the program begins, tooltip timing, and the end when the main window closes.
#include "start_up.h"
#include "tooltip_style.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class StartUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test function starts the program afresh, with the program path as the path the title is
    // built from.
    void init() { windows_ = ui::startUp(*qApp, QStringLiteral("/usr/bin/tessarine")); }
    // Dropping the windows here means no window from one test is still open when the next test's
    // init runs.
    void cleanup() { windows_ = {}; }

    void application();
    void mainWindowShownCentredWithFocusInMemo();
    void aboutBoxCreatedHiddenWithTimerRunning();
    void tooltipTiming_data();
    void tooltipTiming();
    void closingTheMainWindowEndsTheProgram();

private:
    ui::Windows windows_;
};

void StartUpTest::application() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessarine"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.1.0.0"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!windows_.form1->windowIcon().isNull());
    QCOMPARE(windows_.form1->windowTitle(), QStringLiteral("KorvathTessarine"));
}

void StartUpTest::mainWindowShownCentredWithFocusInMemo() {
    TForm1& form = *windows_.form1;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The size checked is the central widget's client area, not the frame.
    QCOMPARE(form.centralWidget()->size(), QSize(592, 330));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack on each axis allows for halving an odd difference between frame and
    // screen sizes.
    QVERIFY(qAbs(form.frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - area.center().y()) <= 1);
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.memo()));
    QVERIFY(!form.ToolButtonGO->isEnabled());
}

void StartUpTest::aboutBoxCreatedHiddenWithTimerRunning() {
    QVERIFY(windows_.form2);
    QVERIFY(!windows_.form2->isVisible());
    QVERIFY(windows_.form2->Timer1->isActive());
    // The About command reaches this same box, so showing it does not make a second one.
    QCOMPARE(windows_.form1->aboutBox(), windows_.form2.get());
}

void StartUpTest::tooltipTiming_data() {
    QTest::addColumn<QString>("button");
    // Each row is named by a button's object name, which findChild looks up.
    for (const char* name : {"ToolButtonOpenBMP", "ToolButtonSaveTXT", "ToolButtonToCLip", "ToolButtonGO",
                             "ToolButtonAbout", "ToolButtonExit"})
        QTest::newRow(name) << name;
}

void StartUpTest::tooltipTiming() {
    QFETCH(QString, button);
    // The wake-up delay is a style hint for the whole application, checked again in every row.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    auto* tool = windows_.form1->findChild<QToolButton*>(button);
    QVERIFY(tool);
    QCOMPARE(tool->toolTipDuration(), 2500);
    QVERIFY(!tool->toolTip().isEmpty());
}

void StartUpTest::closingTheMainWindowEndsTheProgram() {
    // Opening the about box first shows that a visible second window, which does not quit on
    // close, does not keep the loop alive.
    windows_.form1->ToolButtonAboutClick(nullptr);
    QVERIFY(windows_.form2->isVisible());
    // The event loop stops once the main window is closed, about box open or not.
    QTimer::singleShot(0, windows_.form1.get(), [this] { windows_.form1->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If closing ever fails to end the loop, the watchdog ends it with 99 after five seconds, so
    // the comparison fails instead of hanging.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!windows_.form2->isVisible());
}

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
