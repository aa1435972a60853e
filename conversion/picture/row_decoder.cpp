#include "row_decoder.h"

namespace tessarine::detail {

PixelLayout PixelLayoutOf(const TBitmap& bitmap) {
    PixelLayout result;
    switch (bitmap.StorageKind()) {
    case TBitmap::Storage::DeviceMonochrome:
        result.kind = SourceKind::Monochrome;
        result.bits = 1;
        break;
    case TBitmap::Storage::DeviceScreen:
        if (bitmap.HoldsScreenIndices()) {
            result.kind = SourceKind::Indexed;
            result.bits = bitmap.ScreenIndexBits();
        } else {
            result.kind = SourceKind::Bgrx32;
        }
        break;
    case TBitmap::Storage::Independent:
    case TBitmap::Storage::Empty: {
        const DibLayout& layout = bitmap.Layout();
        result.bits = layout.bitCount;
        if (result.bits <= 8) {
            result.kind = SourceKind::Indexed;
        } else if (result.bits == 16) {
            result.kind = SourceKind::Fields16;
            const auto masks = layout.bitFields ? layout.masks : kPlain16Masks;
            for (int c = 0; c < 3; ++c) result.fields[c] = FieldOf(masks[c]);
        } else if (result.bits == 24) {
            result.kind = SourceKind::Rgb24;
        } else if (!layout.bitFields) {
            result.kind = SourceKind::Bgrx32;
        } else {
            result.kind = SourceKind::Fields32;
            for (int c = 0; c < 3; ++c) result.fields[c] = FieldOf(layout.masks[c]);
        }
        break;
    }
    }
    return result;
}

RowDecoder::RowDecoder(const TBitmap& bitmap) : bitmap_(bitmap), layout_(PixelLayoutOf(bitmap)) {
    if (layout_.kind == SourceKind::Monochrome) {
        colors_[0] = kBlack;
        colors_[1] = kWhite;
    } else if (layout_.kind == SourceKind::Indexed) {
        // An index beyond the table reads black: the entries past it stay 0.
        const std::vector<RGBQuad>& table = IndexTableOf(bitmap);
        const std::size_t n = std::min<std::size_t>(table.size(), 256);
        for (std::size_t i = 0; i < n; ++i) colors_[i] = ToTColor(table[i]);
    }
}

}  // namespace tessarine::detail
