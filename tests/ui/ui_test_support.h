#pragma once
// Helpers for the window tests: a recorder for the error report, files read
// and written whole, small pictures built in memory, the main window as the tests start it, stand-ins
// for its file dialogs and a splitter drag.

#include "conversion/picture/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "ui/app/code_page.h"
#include "ui/app/error_report.h"
#include "ui/main_window/file_dialogs.h"
#include "ui/main_window/main_form.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QMouseEvent>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testing_ui {

// Records what the error report would show, instead of a modal box.
class ErrorRecorder {
public:
    ErrorRecorder() {
        previous_ = ui::setErrorPresenter(
            [this](const QString& caption, const QString& text) { shown.append({caption, text}); });
    }
    ~ErrorRecorder() { ui::setErrorPresenter(previous_); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    QList<QPair<QString, QString>> shown;  // caption, text

private:
    ui::ErrorPresenter previous_;
};

// A file's bytes; "<unreadable>" when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes `bytes` the file's content (a test failure when it cannot).
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray bytesOf(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// A 24-bit BMP file; colour(x, y) is 0xRRGGBB.
template <typename ColorAt>
QByteArray bmp24(int width, int height, ColorAt color) {
    tessarine::test_support::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 24;
    spec.pixels = tessarine::test_support::PackRows(width, height, 24, false, color);
    return bytesOf(tessarine::test_support::BuildBmp(spec));
}

// A 24-bit device-independent bitmap; `dark(x, y)` pixels black, the rest white.
inline std::unique_ptr<tessarine::TBitmap> makeBitmap(int width, int height,
                                                      const std::function<bool(int, int)>& dark) {
    tessarine::DibLayout layout;
    layout.bitCount = 24;
    auto bitmap = tessarine::TBitmap::CreateIndependent(width, height, layout);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = dark(x, y) ? 0 : 255;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    return bitmap;
}

// The main window of one test function: it runs with UTF-8 as the code set, so
// that file names and settings pass through unchanged, and the code set goes
// back to the system's when the window is destroyed.
struct MainWindowCloser {
    void operator()(TForm1* form) const {
        delete form;
        ui::codepage::setCodesetOverride({});
    }
};
using MainWindow = std::unique_ptr<TForm1, MainWindowCloser>;

inline MainWindow makeMainWindow() {
    ui::codepage::setCodesetOverride("UTF-8");
    return MainWindow(new TForm1);
}

// Shows `window` and waits until it is on the screen (false when it never is).
inline bool showAndWait(QWidget* window) {
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// A splitter drag as the mouse makes it: press near the top left, move by `by`,
// Esc first when `escape`, release.
inline void drag(QWidget* splitter, QPoint by, bool escape = false) {
    const auto send = [splitter](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        const QPointF global = splitter->mapToGlobal(QPointF(local));
        QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &event);
    };
    const QPoint start(2, 2);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + by, Qt::LeftButton);
    if (escape) QTest::keyClick(splitter, Qt::Key_Escape);
    send(QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

// Answers the open dialog as a test tells it to, and records how it was run.
class OpenDialogStandIn final : public ui::OpenPictureDialog {
public:
    std::optional<QString> answer;
    int runs = 0;
    QWidget* owner = nullptr;
    std::optional<QString> execute(QWidget* o) override {
        ++runs;
        owner = o;
        return answer;
    }
};

// Answers every save dialog with one path.
class FixedSaveDialog final : public ui::SaveDialog {
public:
    explicit FixedSaveDialog(QString path) : path_(std::move(path)) {}

protected:
    std::optional<QString> run(QWidget*, const QString&) override { return path_; }

private:
    QString path_;
};

}  // namespace testing_ui
