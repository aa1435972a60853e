/*
 * Builds bitmaps for the pixel-reading tests in every stored layout, with StoredLayouts naming a
 * factory for each one that takes a width and a height. WithRandomPixels fills a new bitmap's
 * stored bytes from a seeded generator. SameLayout and CopyStoredRow let a test make a band of
 * another height and copy stored rows into it. Device screen-index bitmaps are reached through
 * StoredRow with a byte count taken from the bit depth, and all others through ScanLine and
 * RowBytes, so both byte-touching helpers branch the same way.
 */
#pragma once
// Bitmaps of every stored layout a picture or a band of a BMP can have, their
// bytes random, for the tests of passes that read pixels from storage.

#include "conversion/picture/bitmap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tessarine {

// A short colour table, so that indices past it (which read black) occur too.
inline std::vector<RGBQuad> SomeColors(std::size_t count) {
    // Each channel comes from i by wrapping 8-bit arithmetic, so neighbouring entries differ. For
    // example, i = 0 gives {5, 200, 77, 0} and i = 1 gives {42, 35, 90, 0}, where 291 wraps to 35.
    std::vector<RGBQuad> colors;
    for (std::size_t i = 0; i < count; ++i)
        colors.push_back(RGBQuad{static_cast<std::uint8_t>(37 * i + 5), static_cast<std::uint8_t>(91 * i + 200),
                                 static_cast<std::uint8_t>(13 * i + 77), 0});
    return colors;
}

// The masks only matter when bitFields is set, and tableSize entries of SomeColors form the colour
// table, which is empty by default for the direct-colour depths.
inline DibLayout LayoutOf(std::uint16_t bits, bool bitFields = false, std::array<std::uint32_t, 3> masks = {},
                   std::size_t tableSize = 0) {
    DibLayout layout;
    layout.bitCount = bits;
    layout.bitFields = bitFields;
    layout.masks = masks;
    layout.colorTable = SomeColors(tableSize);
    return layout;
}

// The name labels a test case, and make returns a fresh bitmap of the asked size in this layout.
struct StoredLayout {
    const char* name;
    std::function<std::unique_ptr<TBitmap>(std::int32_t width, std::int32_t height)> make;
};

// Every stored byte random: colours, indices past the table, bits past a mask.
inline std::unique_ptr<TBitmap> WithRandomPixels(std::unique_ptr<TBitmap> bitmap, unsigned seed) {
    // A fixed seed makes the same bytes on every run.
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < bitmap->Height(); ++y) {
        if (bitmap->StorageKind() == TBitmap::Storage::DeviceScreenIndices) {
            // Screen indices at 4 bits pack two pixels per byte, rounded up (width 5 needs 3
            // bytes), and at 8 bits take one byte each.
            const std::size_t bytes = bitmap->StoredBitCount() == 4 ? (bitmap->Width() + 1) / 2 : bitmap->Width();
            for (std::size_t i = 0; i < bytes; ++i) bitmap->StoredRow(y)[i] = static_cast<std::uint8_t>(random());
        } else {
            // Every one of RowBytes bytes is written, padding included.
            for (std::size_t i = 0; i < bitmap->RowBytes(); ++i) bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(random());
        }
    }
    return bitmap;
}

inline const std::vector<StoredLayout>& StoredLayouts() {
    // Built once, on the first call. The colour tables are smaller than the index range (200 of
    // 256, 11 of 16, 1 of 2), so indices past the table occur; "indexed1" with two entries covers
    // every index.
    static const std::vector<StoredLayout> all = {
        {"rgb24", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(24)); }},
        {"bgrx32", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(32)); }},
        {"bit_fields32_plain",
         [](std::int32_t w, std::int32_t h) {
             return TBitmap::CreateIndependent(w, h, LayoutOf(32, true, {0x00FF0000, 0x0000FF00, 0x000000FF}));
         }},
        {"bit_fields32_swapped",
         [](std::int32_t w, std::int32_t h) {
             // The first and third masks are exchanged from the plain case, so a reader must
             // follow the masks rather than a fixed order.
             return TBitmap::CreateIndependent(w, h, LayoutOf(32, true, {0x000000FF, 0x0000FF00, 0x00FF0000}));
         }},
        {"rgb555", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(16)); }},
        {"rgb565",
         [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(16, true, {0xF800, 0x07E0, 0x001F})); }},
        {"indexed8", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(8, false, {}, 200)); }},
        {"indexed4", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(4, false, {}, 11)); }},
        {"indexed1", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(1, false, {}, 2)); }},
        {"indexed1_one_entry",
         [](std::int32_t w, std::int32_t h) { return TBitmap::CreateIndependent(w, h, LayoutOf(1, false, {}, 1)); }},
        {"screen", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateDeviceScreen(w, h); }},
        {"screen_indices8",
         [](std::int32_t w, std::int32_t h) { return TBitmap::CreateDeviceScreenIndexed(w, h, SomeColors(40), 8); }},
        {"screen_indices4",
         [](std::int32_t w, std::int32_t h) { return TBitmap::CreateDeviceScreenIndexed(w, h, SomeColors(9), 4); }},
        {"monochrome", [](std::int32_t w, std::int32_t h) { return TBitmap::CreateDeviceMonochrome(w, h); }},
    };
    return all;
}

// A bitmap of `source`'s layout (colour table, indices, masks) of another height.
inline std::unique_ptr<TBitmap> SameLayout(const TBitmap& source, std::int32_t height) {
    // Device kinds are rebuilt through their own factories; the screen-index kind keeps its
    // colours and bit count.
    if (source.StorageKind() == TBitmap::Storage::DeviceScreenIndices)
        return TBitmap::CreateDeviceScreenIndexed(source.Width(), height, source.IndexColors(), source.StoredBitCount());
    if (source.StorageKind() == TBitmap::Storage::DeviceScreen) return TBitmap::CreateDeviceScreen(source.Width(), height);
    if (source.StorageKind() == TBitmap::Storage::DeviceMonochrome)
        return TBitmap::CreateDeviceMonochrome(source.Width(), height);
    return TBitmap::CreateIndependent(source.Width(), height, source.Layout());
}

// Copies the stored bytes of row `from` of `source` into row `to` of `target`, of the same layout.
inline void CopyStoredRow(const TBitmap& source, std::int32_t from, TBitmap& target, std::int32_t to) {
    // The target must have the source's layout and width, since the byte count comes from the
    // source alone.
    if (source.StorageKind() == TBitmap::Storage::DeviceScreenIndices) {
        const std::size_t bytes = source.StoredBitCount() == 4 ? (source.Width() + 1) / 2 : source.Width();
        std::copy_n(source.StoredRow(from), bytes, target.StoredRow(to));
    } else {
        std::copy_n(source.ScanLine(from), source.RowBytes(), target.ScanLine(to));
    }
}

}  // namespace tessarine
