#pragma once
// Where a decoder puts the picture it decodes. The decoder knows only how rows
// come out of its file; the caller's target decides what is kept of them: the
// whole 24-bit bitmap, the two-colour bits of the text art, or less still. So a
// picture that is only to become text never needs its 24-bit bitmap.
//
// A picture arrives one of three ways, once:
// - row by row: BeginRows, then every row once through PutRow (in any order,
//   unless TopDownOnly), then EndRows; used where the file gives rows in their
//   final place;
// - band by band in the file's own layout, to a target that TakesBands():
//   BeginBands, then every row once through PutBand, then EndRows; a BMP's
//   rows so, whose palettes, bit fields and run-length indices only a bitmap
//   of that layout reads as the window does;
// - whole, through TakeBitmap: a bitmap of any format (a BMP for a target that
//   takes no bands, a GIF frame, an interlaced or turned picture, whose rows
//   are final only at the end).

#include "bitmap.h"

#include <cstdint>
#include <memory>

namespace tessarine {

class RowTarget {
public:
    virtual ~RowTarget() = default;

    // The whole picture at once; the target owns it from here.
    virtual void TakeBitmap(std::unique_ptr<TBitmap> bitmap) = 0;

    // The size of the picture whose rows follow (already checked against the
    // reader's limits, both sides from 1).
    virtual void BeginRows(std::int32_t width, std::int32_t height) = 0;

    // Room for row y (3 x width bytes: blue, green, red) that a decoder may
    // decode straight into, when the target keeps such rows (then for every
    // row); else nullptr, and the decoder passes its own buffer to PutRow.
    virtual std::uint8_t* RowStorage(std::int32_t /*y*/) noexcept { return nullptr; }

    // Row y (0 at the top), complete: `bgr` holds width pixels of blue, green,
    // red, and may be RowStorage(y) itself. Never throws: decoders call it
    // from between their C library's frames.
    virtual void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept = 0;

    // Whether the target takes bands of rows in a layout of their own (else a
    // reader that has them makes the whole bitmap for TakeBitmap).
    virtual bool TakesBands() const noexcept { return false; }

    // The size of the picture whose bands follow (both sides from 1), and a
    // band of its layout: every band will be a bitmap of that width, layout,
    // colour table and palette.
    virtual void BeginBands(std::int32_t /*width*/, std::int32_t /*height*/, const TBitmap& /*layout*/) {}

    // Rows 0 to count - 1 of `band`, complete: row j is the picture's row
    // first + step * j (step 1, or -1 for rows the file stores bottom-up).
    virtual void PutBand(const TBitmap& /*band*/, std::int32_t /*count*/, std::int32_t /*first*/, int /*step*/) {}

    // After the last row or band.
    virtual void EndRows() {}

    // Whether the rows must come top to bottom; a decoder that would give them
    // in another order hands over a whole bitmap instead.
    virtual bool TopDownOnly() const noexcept { return false; }
};

}  // namespace tessarine
