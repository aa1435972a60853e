#include "stored_pixels.h"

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
    switch (bitmap.StorageKind()) {
    case TBitmap::Storage::Empty:
    case TBitmap::Storage::DeviceMonochrome: return plan;
    case TBitmap::Storage::DeviceScreen:
        if (!bitmap.HoldsScreenIndices()) {
            plan.kind = StoredPixels::Bgrx32;
            return plan;
        }
        // Screen-format pixels still held as indices read like an 8- or 4-bit table.
        plan.kind = bitmap.ScreenIndexBits() == 4 ? StoredPixels::Indexed4 : StoredPixels::Indexed8;
        for (const RGBQuad& color : bitmap.ScreenColors()) plan.colors.push_back(ToTColor(color));
        plan.colors.resize(256, kBlack);
        return plan;
    case TBitmap::Storage::Independent: break;
    }
    const DibLayout& layout = bitmap.Layout();
    switch (layout.bitCount) {
    case 24: plan.kind = StoredPixels::Rgb24; return plan;
    case 32: plan.kind = !layout.bitFields || plainBytes32(layout) ? StoredPixels::Bgrx32 : StoredPixels::Colors; return plan;
    case 16:
        plan.kind = StoredPixels::Lookup16;
        plan.colors = sixteenBitColors(layout);
        return plan;
    default: break;
    }
    // Palettized: an index past the colour table reads black.
    plan.kind = layout.bitCount == 8 ? StoredPixels::Indexed8
                : layout.bitCount == 4 ? StoredPixels::Indexed4
                                       : StoredPixels::Indexed1;
    for (unsigned i = 0; i < 256; ++i)
        plan.colors.push_back(i < layout.colorTable.size() ? ToTColor(layout.colorTable[i]) : kBlack);
    return plan;
}

}  // namespace tessarine
