#include "row_decoder.h"

namespace tessarine::detail {

namespace {

// The colours an indexed bitmap's indices stand for: the screen colours of
// screen indices, else the colour table.
const std::vector<RGBQuad>& indexTableOf(const TBitmap& bitmap) {
    return bitmap.HoldsScreenIndices() ? bitmap.ScreenColors() : bitmap.Layout().colorTable;
}

}  // namespace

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

TColor IndexColorOf(const TBitmap& bitmap, unsigned index) {
    if (bitmap.StorageKind() == TBitmap::Storage::DeviceMonochrome) return index ? kWhite : kBlack;
    const std::vector<RGBQuad>& table = indexTableOf(bitmap);
    return index < table.size() ? ToTColor(table[index]) : kBlack;
}

RowDecoder::RowDecoder(const TBitmap& bitmap) : bitmap_(bitmap), layout_(PixelLayoutOf(bitmap)) {
    if (layout_.kind == SourceKind::Monochrome) {
        colors_[0] = kBlack;
        colors_[1] = kWhite;
    } else if (layout_.kind == SourceKind::Indexed) {
        // An index beyond the table reads black: the entries past it stay 0.
        const std::vector<RGBQuad>& table = indexTableOf(bitmap);
        const std::size_t n = std::min<std::size_t>(table.size(), 256);
        for (std::size_t i = 0; i < n; ++i) colors_[i] = ToTColor(table[i]);
    }
}

TColor DecodePixelAt(const TBitmap& bitmap, std::int32_t x, std::int32_t y) {
    const PixelLayout layout = PixelLayoutOf(bitmap);
    const std::uint8_t* row = StoredRow(bitmap, y);
    const auto colorOf = [&bitmap](unsigned index) { return IndexColorOf(bitmap, index); };
    switch (layout.kind) {
    case SourceKind::Indexed:
    case SourceKind::Monochrome: return DecodePixel<SourceKind::Indexed>(layout, row, x, colorOf);
    case SourceKind::Fields16: return DecodePixel<SourceKind::Fields16>(layout, row, x, colorOf);
    case SourceKind::Rgb24: return DecodePixel<SourceKind::Rgb24>(layout, row, x, colorOf);
    case SourceKind::Bgrx32: return DecodePixel<SourceKind::Bgrx32>(layout, row, x, colorOf);
    case SourceKind::Fields32: return DecodePixel<SourceKind::Fields32>(layout, row, x, colorOf);
    }
    return kNoColor;
}

}  // namespace tessarine::detail
