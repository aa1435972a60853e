#pragma once
// The error report: every handler of the windows runs through runHandler, the
// one place where failures are caught. Qt never sees an exception.

#include <QString>

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace ui {

// What the report shows: the box's caption and its text.
using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

// Replaces how the report is shown (tests record it instead of a modal box);
// an empty presenter restores the message box. Returns the previous one.
ErrorPresenter setErrorPresenter(ErrorPresenter presenter);

// Reports a failure message given in the narrow code page: releases the mouse
// capture, then shows errorBoxText(message) with the application title as
// caption, the critical icon and one OK button, modal for the application.
void reportError(std::string_view narrowMessage);

// Reports the exception in flight (call from a catch block only):
// a silent cancellation shows nothing.
void reportCurrentException() noexcept;

// Runs one event handler; whatever it throws is reported, never passed on.
template <typename Handler>
void runHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        reportCurrentException();
    }
}

}  // namespace ui
