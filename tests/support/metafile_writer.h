#pragma once
// Builds icon and metafile bytes in memory for tests and the fuzz corpus.

#include "le_bytes.h"

#include <cstdint>
#include <vector>

namespace tessarine::test_support {

// An icon directory with one 1 x 1 image entry (type 1 icon, 2 cursor); the image
// itself is a few bytes of filler, since readers only look at the directory.
inline std::vector<std::uint8_t> BuildIcon(std::uint16_t type = 1) {
    std::vector<std::uint8_t> out;
    put16(out, 0);     // reserved
    put16(out, type);
    put16(out, 1);     // one image
    out.insert(out.end(), {1, 1, 0, 0});  // width, height, colours, reserved
    put16(out, 1);     // planes
    put16(out, 32);    // bit count
    put32(out, 8);     // bytes of the image
    put32(out, 22);    // where it starts
    out.insert(out.end(), 8, 0xAB);
    return out;
}

// One enhanced-metafile record: type, size, then `payload` bytes.
struct EmfRecord {
    std::uint32_t type;
    std::vector<std::uint8_t> payload;
    std::uint32_t sizeOverride = 0;   // non-zero: written instead of the true size
};

// An enhanced metafile: a 108-byte header record, the given records, then an
// end-of-file record. `declaredSize` replaces the header's total-size field when
// non-zero; `omitEof` leaves the end-of-file record out.
inline std::vector<std::uint8_t> BuildEmf(const std::vector<EmfRecord>& records = {}, std::uint32_t declaredSize = 0,
                                          bool omitEof = false) {
    std::vector<std::uint8_t> out;
    put32(out, 1);    // EMR_HEADER
    put32(out, 108);  // header record size
    for (int i = 0; i < 4; ++i) put32(out, i < 2 ? 0 : 100);   // bounds
    for (int i = 0; i < 4; ++i) put32(out, i < 2 ? 0 : 2540);  // frame, 0.01 mm
    put32(out, 0x464D4520);  // " EMF"
    put32(out, 0x00010000);  // version
    put32(out, 0);           // total size, set below
    put32(out, 0);           // record count, set below
    put32(out, 0);           // handles (16 bits) and reserved
    put32(out, 0);           // description length
    put32(out, 0);           // description offset
    put32(out, 0);           // palette entries
    put32(out, 1024);        // device size in pixels
    put32(out, 768);
    put32(out, 320);         // device size in millimetres
    put32(out, 240);
    put32(out, 0);           // pixel format size, offset, OpenGL
    put32(out, 0);
    put32(out, 0);
    put32(out, 320000);      // device size in micrometres
    put32(out, 240000);
    std::uint32_t count = 1;
    for (const EmfRecord& r : records) {
        const auto size = static_cast<std::uint32_t>(8 + r.payload.size());
        put32(out, r.type);
        put32(out, r.sizeOverride ? r.sizeOverride : size);
        out.insert(out.end(), r.payload.begin(), r.payload.end());
        ++count;
    }
    if (!omitEof) {
        put32(out, 14);   // EMR_EOF
        put32(out, 20);
        put32(out, 0);
        put32(out, 16);
        put32(out, 20);
        ++count;
    }
    set32(out, 48, declaredSize ? declaredSize : static_cast<std::uint32_t>(out.size()));
    set32(out, 52, count);
    return out;
}

// A placeable Windows metafile: the 22-byte placeable header (with a right
// checksum unless `badChecksum`), the 18-byte metafile header, one record that
// sets the window extent, and the end record (unless `omitEnd`).
inline std::vector<std::uint8_t> BuildPlaceableWmf(bool badChecksum = false, bool omitEnd = false,
                                                   bool withPlaceableHeader = true) {
    std::vector<std::uint8_t> out;
    if (withPlaceableHeader) {
        put32(out, 0x9AC6CDD7);
        put16(out, 0);                       // handle
        put16(out, 0); put16(out, 0);        // bounding box
        put16(out, 1000); put16(out, 1000);
        put16(out, 1440);                    // units per inch
        put32(out, 0);                       // reserved
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i)
            checksum ^= static_cast<std::uint16_t>(out[2 * i] | (out[2 * i + 1] << 8));
        put16(out, badChecksum ? checksum ^ 1 : checksum);
    }
    const std::size_t start = out.size();
    put16(out, 1);        // in memory
    put16(out, 9);        // header words
    put16(out, 0x0300);   // version
    put32(out, 0);        // size in words, set below
    put16(out, 0);        // objects
    put32(out, 5);        // largest record in words
    put16(out, 0);
    put32(out, 5);        // META_SETWINDOWEXT
    put16(out, 0x020C);
    put16(out, 1000);
    put16(out, 1000);
    if (!omitEnd) {
        put32(out, 3);
        put16(out, 0x0000);
    }
    set32(out, start + 6, static_cast<std::uint32_t>((out.size() - start) / 2));
    return out;
}

}  // namespace tessarine::test_support
