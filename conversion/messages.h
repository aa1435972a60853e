#pragma once
// The messages of the engine's failures, byte for byte as the user sees them
// (before the error report's full-stop rule). Tests compare against these.

#include <string>
#include <string_view>

namespace tessarine::messages {

inline constexpr std::string_view kInvalidPixelFormat = "Invalid pixel format";
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kInvalidInteger = "'%s' is not a valid integer value";
inline constexpr std::string_view kUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
inline constexpr std::string_view kBitmapImageNotValid = "Bitmap image is not valid";
inline constexpr std::string_view kIconImageNotValid = "Icon image is not valid";
inline constexpr std::string_view kMetafileNotValid = "Metafile is not valid";
inline constexpr std::string_view kOutOfSystemResources = "Out of system resources";
// Memory that could not be had anywhere else than for a bitmap (which gives the
// two messages above): the text, a decoder's own buffers.
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kCanvasDoesNotAllowDrawing = "Canvas does not allow drawing";
inline constexpr std::string_view kNotEnoughTimers = "Not enough timers available";

// Puts `argument` in place of the first "%s" of `pattern`.
std::string Format(std::string_view pattern, std::string_view argument);

}  // namespace tessarine::messages
