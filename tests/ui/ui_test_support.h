#pragma once
// Helpers for the window tests: a recorder for the error report, small
// bitmaps built in memory.

#include "conversion/bitmap.h"
#include "error_report.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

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

}  // namespace testing_ui
