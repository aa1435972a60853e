#pragma once
// Where tessarine-cli's PICTURE comes from: a name the window knows is loaded
// exactly as the window loads it; any other name, and "-" (standard input), is
// read by its content through the decoders.

#include "conversion/picture/row_target.h"

#include <string>
#include <string_view>

namespace tessarine::cli {

inline constexpr std::string_view kStandardInput = "-";

// What a load that succeeded noticed on the way.
struct LoadNotes {
    // A bitmap's pixel data ended before its last row: the picture is read as
    // far as it goes, as the window reads it.
    bool pixelDataEndedEarly = false;
};

// Reads the picture into `target`, which decides what is kept of it: row by row
// where the decoder gives rows in place (a PNG, most JPEGs), else as a whole
// bitmap; an icon or metafile arrives as an empty bitmap, as the window's Open
// turns it into one. On failure throws Error: "Cannot open file %s" for a file
// that cannot be opened; for content that is no PNG, JPEG, GIF or WebP (a BMP
// is recognised by content on standard input only), the refusal of the format
// the extension names (png, jpg, jpeg, gif, webp), "Unknown picture file
// extension (.%s)" for another extension, "Picture format not recognised"
// without one; else the reader's or decoder's message.
LoadNotes LoadPicture(const std::string& name, RowTarget& target);

}  // namespace tessarine::cli
