#include "stored_pixels.h"

#include "row_decoder.h"

#include <array>

namespace tessarine {

namespace {

// A 32-bit bit-field layout whose masks pick whole bytes in the plain order
// reads exactly like the plain layout.
bool plainBytes32(const DibLayout& layout) {
    return layout.masks == std::array<std::uint32_t, 3>{0x00FF0000, 0x0000FF00, 0x000000FF};
}

// Every 16-bit value decoded once, by the layout's own pixel reads of a row
// that holds them all.
std::vector<TColor> sixteenBitColors(const DibLayout& layout) {
    DibLayout values = layout;
    values.colorTable.clear();
    const auto all = TBitmap::CreateIndependent(65536, 1, std::move(values));
    std::uint8_t* row = all->ScanLine(0);
    for (unsigned v = 0; v < 65536; ++v) {
        row[2 * v] = static_cast<std::uint8_t>(v);
        row[2 * v + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::vector<TColor> colors(65536);
    all->ReadRow(0, colors.data());
    return colors;
}

}  // namespace

StoredPixelPlan PlanStoredPixels(const TBitmap& bitmap) {
    StoredPixelPlan plan;
    if (bitmap.StorageKind() == TBitmap::Storage::Empty) return plan;
    const detail::PixelLayout stored = detail::PixelLayoutOf(bitmap);
    switch (stored.kind) {
    case detail::SourceKind::Monochrome: return plan;
    case detail::SourceKind::Rgb24: plan.kind = StoredPixels::Rgb24; return plan;
    case detail::SourceKind::Bgrx32: plan.kind = StoredPixels::Bgrx32; return plan;
    case detail::SourceKind::Fields32:
        plan.kind = plainBytes32(bitmap.Layout()) ? StoredPixels::Bgrx32 : StoredPixels::Colors;
        return plan;
    case detail::SourceKind::Fields16:
        plan.kind = StoredPixels::Lookup16;
        plan.colors = sixteenBitColors(bitmap.Layout());
        return plan;
    case detail::SourceKind::Indexed: break;
    }
    // A colour table, or the screen colours of screen-format pixels still held
    // as indices; an index past it reads black.
    plan.kind = stored.bits == 8 ? StoredPixels::Indexed8
                : stored.bits == 4 ? StoredPixels::Indexed4
                                   : StoredPixels::Indexed1;
    const std::vector<RGBQuad>& table = bitmap.IndexColors();
    for (unsigned i = 0; i < 256; ++i) plan.colors.push_back(i < table.size() ? ToTColor(table[i]) : kBlack);
    return plan;
}

}  // namespace tessarine
