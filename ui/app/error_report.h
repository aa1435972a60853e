#pragma once
// The error report: every handler of the windows runs through runHandler, the
// one place where failures are caught. Qt never sees an exception.

#include "conversion/errors.h"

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

// A message as the error box shows it: a full stop added when the message is
// not empty and its last character is above "." (any character beyond ASCII
// is, as the last byte of its narrow form is).
QString errorBoxText(QString message);

// The text of an engine failure. A message that names a file shows the name
// as Qt's file dialogs show it (decoded as Qt decodes file names), which the
// narrow code page may not be able to hold; any other message is narrow text.
QString messageText(const tessarine::Error& error);

// Reports a failure message given in the narrow code page: releases the mouse
// capture, then shows the message with the error box's full stop, the
// application title as caption, the critical icon and one OK button, modal for
// the application.
void reportError(std::string_view narrowMessage);
// The same for an engine failure, its text as messageText() gives it.
void reportError(const tessarine::Error& error);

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
