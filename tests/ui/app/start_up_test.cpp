// Start-up: title, version and icon of the application, the two windows as
// the program begins, tooltip timing, and the end when the main window closes.
#include "ui/app/start_up.h"
#include "ui/controls/tooltip_style.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Before each test function, init builds the windows through ui::startUp, and cleanup releases
// them, so every test starts from freshly made windows.
class StartUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { windows_ = ui::startUp(*qApp); }
    void cleanup() { windows_ = {}; }

    void application();
    void titleFromTheProgramFile_data();
    void titleFromTheProgramFile();
    void mainWindowShownCentredWithFocusInMemo();
    void aboutBoxCreatedHiddenWithTimerRunning();
    void tooltipTiming_data();
    void tooltipTiming();
    void closingTheMainWindowEndsTheProgram();

private:
    // Holds the windows that startUp returns; form1 and form2 are used through get(), and
    // assigning {} in cleanup drops them.
    ui::Windows windows_;
};

// The title this program file gives; titleFromTheProgramFile runs this test
// again from other program files and says what it expects.
const char* const kExpectedTitle = "TESSARINE_TEST_EXPECTED_TITLE";

void StartUpTest::application() {
    // Run directly, the expected name is this test program's own file name; when
    // titleFromTheProgramFile starts this program again, the environment variable carries the
    // title expected for that copy or link.
    const QString expected = qEnvironmentVariableIsSet(kExpectedTitle) ? qEnvironmentVariable(kExpectedTitle)
                                                                       : QStringLiteral("ui_start_up_test");
    QCOMPARE(QCoreApplication::applicationName(), expected);
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.1.0.0"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!windows_.form1->windowIcon().isNull());
    QCOMPARE(windows_.form1->windowTitle(), QStringLiteral("KorvathTessarine"));
}

void StartUpTest::titleFromTheProgramFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");  // started through a symbolic link, else a copy
    QTest::addColumn<QString>("title");
    QTest::newRow("installed name") << "tessarine" << false << "tessarine";
    QTest::newRow("first character kept, the rest lower case") << "TeSSarine" << false << "Tessarine";
    QTest::newRow("cut before the first full stop") << "PICTEXT.EXE" << false << "Pictext";
    // A symbolic link keeps the title of the file it points to, ui_start_up_test, rather than the
    // link's own name.
    QTest::newRow("a link does not rename the program") << "TeSSarine" << true << "ui_start_up_test";
}

// This test program, copied or linked under another name, runs its own
// `application` test there.
void StartUpTest::titleFromTheProgramFile() {
    QFETCH(QString, name);
    QFETCH(bool, link);
    QFETCH(QString, title);
    // QTemporaryDir removes the folder, with the copy or link in it, when dir goes out of scope at
    // the end of this function.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = dir.filePath(name);
    QVERIFY(link ? QFile::link(self, program) : QFile::copy(self, program));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kExpectedTitle), title);
    // With the offscreen platform, the child process needs no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    // The argument "application" makes QtTest run only that one test function in the child.
    run.start(program, {QStringLiteral("application")});
    QVERIFY(run.waitForFinished(60000));
    // The child's standard output becomes the failure message, so the QCOMPARE that failed there
    // shows up here.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardOutput());
}

void StartUpTest::mainWindowShownCentredWithFocusInMemo() {
    TForm1& form = *windows_.form1;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.centralWidget()->size(), QSize(592, 330));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of 1 pixel, because QRect::center divides by two in integers.
    QVERIFY(qAbs(form.frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - area.center().y()) <= 1);
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.memo()));
    QVERIFY(!form.ToolButtonGO->isEnabled());
}

void StartUpTest::aboutBoxCreatedHiddenWithTimerRunning() {
    QVERIFY(windows_.form2);
    QVERIFY(!windows_.form2->isVisible());
    QVERIFY(windows_.form2->Timer1->isActive());
    QCOMPARE(windows_.form1->aboutBox(), windows_.form2.get());
}

void StartUpTest::tooltipTiming_data() {
    QTest::addColumn<QString>("button");
    for (const char* name : {"ToolButtonOpenBMP", "ToolButtonSaveTXT", "ToolButtonToCLip", "ToolButtonGO",
                             "ToolButtonAbout", "ToolButtonExit"})
        QTest::newRow(name) << name;
}

void StartUpTest::tooltipTiming() {
    QFETCH(QString, button);
    // Both values are in milliseconds: the 500 ms wake-up delay is a style hint for the whole
    // application, and the 2500 ms duration is set on each button.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    auto* tool = windows_.form1->findChild<QToolButton*>(button);
    QVERIFY(tool);
    QCOMPARE(tool->toolTipDuration(), 2500);
    QVERIFY(!tool->toolTip().isEmpty());
}

void StartUpTest::closingTheMainWindowEndsTheProgram() {
    windows_.form1->ToolButtonAboutClick(nullptr);
    QVERIFY(windows_.form2->isVisible());
    // The event loop stops once the main window is closed, about box open or not.
    QTimer::singleShot(0, windows_.form1.get(), [this] { windows_.form1->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the loop has not stopped after 5000 ms, the watchdog ends it with 99, so the QCOMPARE
    // against 0 fails instead of the test hanging.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    // Once the loop has stopped, the about box opened above is hidden too.
    QVERIFY(!windows_.form2->isVisible());
}

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
