#include "row_decoder.h"

namespace tessarine::detail {

RowDecoder::RowDecoder(const TBitmap& bitmap) : bitmap_(bitmap), layout_(PixelLayoutOf(bitmap)) {
    if (layout_.kind == SourceKind::Monochrome) {
        colors_[0] = kBlack;
        colors_[1] = kWhite;
    } else if (layout_.kind == SourceKind::Indexed) {
        // An index beyond the table reads black: the entries past it stay 0.
        const std::vector<RGBQuad>& table = bitmap.IndexColors();
        const std::size_t n = std::min<std::size_t>(table.size(), 256);
        for (std::size_t i = 0; i < n; ++i) colors_[i] = ToTColor(table[i]);
    }
}

}  // namespace tessarine::detail
