#pragma once
// Where tessarine-cli's PICTURE comes from: a name the window knows is loaded
// exactly as the window loads it; any other name, and "-" (standard input), is
// read by its content through the decoders.

#include "conversion/picture/picture.h"
#include "conversion/picture/tcolor.h"

#include <string>
#include <string_view>

namespace tessarine::cli {

inline constexpr std::string_view kStandardInput = "-";

// On failure throws Error and leaves the picture as it was: "Unknown picture file
// extension (.%s)" when the name's extension is not the window's and the content
// is no PNG, JPEG, GIF or WebP (a BMP is recognised by content on standard input
// only), else the reader's or decoder's message.
void LoadPicture(TPicture& picture, const std::string& name);

// The same when only the text art is wanted: a PNG or JPEG read by its content
// may come back already reduced to two colours at `threshold`, its rows reduced
// as they were decoded (codecs::ReadContentReduced). Returns whether it did; the
// picture's bitmap is then in the state ReduceToTwoColours leaves it in, ready
// for GenerateFromTwoColours. Same failures as LoadPicture.
bool LoadPictureReduced(TPicture& picture, const std::string& name, DarkBoundary threshold);

}  // namespace tessarine::cli
