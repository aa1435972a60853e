#pragma once
// One failure class crosses the engine's API, carrying the message the user
// will see; a second one marks a cancellation that is never reported.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessarine {

class Error : public std::runtime_error {
public:
    explicit Error(std::string_view message) : std::runtime_error(std::string(message)) {}
    std::string message() const { return what(); }

    // A message that names a file (or a part of its name, such as the
    // extension): `pattern` with `name` in place of its "%s". The name is kept
    // as the file system spells it, which the narrow code page of the message
    // may not hold, so that a front end can show it as its own file dialogs
    // show names.
    static Error NamingFile(std::string_view pattern, std::string_view name);
    // The pattern and the name of such a message; both empty for any other.
    const std::string& pattern() const noexcept { return pattern_; }
    const std::string& fileName() const noexcept { return fileName_; }

private:
    std::string pattern_;
    std::string fileName_;
};

class SilentCancellation : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text the error report shows for `message`: a full stop is added when the
// message is not empty and its last byte, read unsigned, is greater than '.'.
// (The last byte of a multi-byte character is always above 0x7F, so such a
// character gets the full stop as a whole double-byte character would.)
std::string ErrorBoxText(std::string_view message);

}  // namespace tessarine
