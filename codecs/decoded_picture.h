#pragma once
// What the PNG and JPEG decoders give when only the text art is wanted: the
// picture reduced to two colours as its rows were decoded, so that its 24-bit
// bitmap never exists, or, where its rows cannot be placed as they come, the
// 24-bit bitmap as usual.

#include "conversion/picture/bitmap.h"

#include <memory>

namespace tessarine::codecs {

struct DecodedPicture {
    std::unique_ptr<TBitmap> bitmap;
    // The bitmap is in the state ReduceToTwoColours leaves a 24-bit one in
    // (monochrome storage, the 16-colour palette), not 24 bits a pixel.
    bool reduced = false;
};

}  // namespace tessarine::codecs
