#pragma once
// The messages of the decoders' refusals, one per format, as the converter prints
// them (before the error report's full-stop rule). A header beyond the pixel
// limits gets the engine's own "Bitmap image is not valid", as a BMP does.

#include <string_view>

namespace tessarine::codecs::codec_messages {

inline constexpr std::string_view kPngNotValid = "PNG image is not valid";
inline constexpr std::string_view kJpegNotValid = "JPEG image is not valid";
// A progressive file whose scans would take more work than any real picture's.
inline constexpr std::string_view kJpegTooManyScans = "JPEG image has too many scans for its size";
inline constexpr std::string_view kGifNotValid = "GIF image is not valid";
inline constexpr std::string_view kWebPNotValid = "WebP image is not valid";
inline constexpr std::string_view kWebPAnimated = "Animated WebP images are not supported";

// Content that no decoder recognises, under a name with no extension to go by
// (standard input, /dev/stdin, a process substitution).
inline constexpr std::string_view kFormatNotRecognised = "Picture format not recognised";

}  // namespace tessarine::codecs::codec_messages
