#pragma once
// Builds Windows bitmap files and run-length byte streams in memory, for tests,
// benchmarks and the fuzz corpus. Every field can be set to a broken value on
// purpose; nothing here checks that the result is a valid file.
//
//   BmpSpec spec;
//   spec.width = 3; spec.height = 2; spec.bitCount = 24;
//   spec.pixels = PackRows(3, 2, 24, false, [](int x, int y) { return 0xFF0000u; });  // all red
//   std::vector<std::uint8_t> bytes = BuildBmp(spec);

#include "conversion/picture/tcolor.h"
#include "le_bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessarine::test_support {

// The bytes of one row in a BMP pixel array: bit count x width, rounded up to 32-bit words.
inline std::size_t RowStride(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>(((width * bitCount + 31) / 32) * 4);
}

// Colour-table entries a bit count implies when the colour count field is 0.
inline std::size_t DefaultTableSize(int bitCount) {
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

struct BmpSpec {
    char magic[2] = {'B', 'M'};
    std::uint32_t headerSize = 40;   // 12 (core), 40, 52, 56, 108, 124, or any other value
    std::int32_t width = 1;
    std::int32_t height = 1;          // the picture's height; written negated when topDown
    bool topDown = false;
    std::optional<std::int32_t> heightField;  // written as is instead of height/topDown
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;    // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    std::optional<std::uint32_t> imageSize;   // default: pixels.size() for RLE, else 0
    std::optional<std::uint32_t> colorCount;  // default: 0 when the table has the implied size
    // Red, green, blue (and alpha in 108/124-byte headers). Written after a 40-byte header
    // when compression is 3 (or writeMasksAfterHeader), and inside headers of 52 bytes or more.
    std::array<std::uint32_t, 4> masks{};
    std::optional<bool> writeMasksAfterHeader;
    std::vector<RGBQuad> table;       // 3-byte entries after a core header, else 4-byte
    std::vector<std::uint8_t> pixels; // everything after the table
    std::optional<std::size_t> truncateTo;  // cut the file to this many bytes
};

inline std::vector<std::uint8_t> BuildBmp(const BmpSpec& s) {
    
    
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(s.magic[0]));
    out.push_back(static_cast<std::uint8_t>(s.magic[1]));
    put32(out, 0);  // file size, filled in below
    put32(out, 0);  // reserved
    put32(out, 0);  // pixel offset, filled in below

    const std::int32_t heightField = s.heightField ? *s.heightField : (s.topDown ? -s.height : s.height);
    const bool core = s.headerSize == 12;
    const std::size_t headerStart = out.size();
    put32(out, s.headerSize);
    if (core) {
        put16(out, static_cast<std::uint32_t>(s.width) & 0xFFFF);
        put16(out, static_cast<std::uint32_t>(heightField) & 0xFFFF);
        put16(out, s.planes);
        put16(out, s.bitCount);
    } else {
        const bool rle = s.compression == 1 || s.compression == 2;
        const std::uint32_t colorCount =
            s.colorCount ? *s.colorCount
                         : (s.table.size() == DefaultTableSize(s.bitCount) ? 0u
                                                                           : static_cast<std::uint32_t>(s.table.size()));
        put32(out, static_cast<std::uint32_t>(s.width));
        put32(out, static_cast<std::uint32_t>(heightField));
        put16(out, s.planes);
        put16(out, s.bitCount);
        put32(out, s.compression);
        put32(out, s.imageSize ? *s.imageSize : (rle ? static_cast<std::uint32_t>(s.pixels.size()) : 0u));
        put32(out, 2835);  // 72 dpi
        put32(out, 2835);
        put32(out, colorCount);
        put32(out, 0);
        // Larger headers: masks at 40, then whatever the header size asks for, as zeros
        // (an absurd size gets only its first 64 KiB: such a file ends inside its header).
        const std::size_t headerBytes = std::min<std::size_t>(s.headerSize, 64 * 1024);
        for (std::size_t i = 0; out.size() - headerStart < headerBytes; ++i) {
            if (i < 4 && out.size() - headerStart + 4 <= s.headerSize) put32(out, s.masks[i]);
            else out.push_back(0);
        }
        // A header size below 40 still gets the 40 standard bytes written above; trim them.
        if (s.headerSize < 40 && s.headerSize >= 4) out.resize(headerStart + s.headerSize);
    }

    const bool masksAfter = s.writeMasksAfterHeader ? *s.writeMasksAfterHeader
                                                    : (s.headerSize == 40 && s.compression == 3);
    if (masksAfter)
        for (int i = 0; i < 3; ++i) put32(out, s.masks[i]);
    for (const RGBQuad& q : s.table) {
        out.push_back(q.blue);
        out.push_back(q.green);
        out.push_back(q.red);
        if (!core) out.push_back(q.reserved);
    }
    const std::size_t pixelOffset = out.size();
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    set32(out, 2, static_cast<std::uint32_t>(out.size()));
    set32(out, 10, static_cast<std::uint32_t>(pixelOffset));
    if (s.truncateTo && *s.truncateTo < out.size()) out.resize(*s.truncateTo);
    return out;
}

// The pixel array of a plain file, rows in file order (bottom row first unless topDown).
// value(x, y) gives the raw pixel with y = 0 the top row: a table index for 1, 4 and 8
// bits, the 16-bit word, 0xRRGGBB for 24 bits (stored blue, green, red), the 32-bit word.
template <typename ValueAt>
std::vector<std::uint8_t> PackRows(std::int32_t width, std::int32_t height, int bitCount, bool topDown,
                                   ValueAt value) {
    const std::size_t stride = RowStride(width, bitCount);
    std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height), 0);
    for (std::int32_t fileRow = 0; fileRow < height; ++fileRow) {
        const std::int32_t y = topDown ? fileRow : height - 1 - fileRow;
        std::uint8_t* row = out.data() + stride * static_cast<std::size_t>(fileRow);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t v = static_cast<std::uint32_t>(value(x, y));
            switch (bitCount) {
            case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            case 16:
                row[2 * x] = static_cast<std::uint8_t>(v);
                row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(v);          // blue
                row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);  // green
                row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16); // red
                break;
            case 32:
                for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
                break;
            default: throw std::invalid_argument("PackRows: unsupported bit count");
            }
        }
    }
    return out;
}

// 24-bit helper: 0xRRGGBB as PackRows takes it, from a TColor (0x00BBGGRR).
inline std::uint32_t Rgb24(TColor c) {
    const RGBQuad q = ToRGBQuad(c);
    return (std::uint32_t{q.red} << 16) | (std::uint32_t{q.green} << 8) | q.blue;
}

// A run-length byte stream built piece by piece, for RLE8 (compression 1) and RLE4 (2).
class RleWriter {
public:
    // An encoded run: `count` pixels of `value` (RLE4: the two nibbles alternate, high first).
    RleWriter& Run(std::uint8_t count, std::uint8_t value) { return Bytes({count, value}); }
    // An absolute run of byte pixels (RLE8), padded to a 16-bit word. Needs 3 or more values.
    RleWriter& Absolute8(const std::vector<std::uint8_t>& values) {
        Bytes({0, static_cast<std::uint8_t>(values.size())});
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        if (values.size() % 2) bytes_.push_back(0);
        return *this;
    }
    // An absolute run of 4-bit pixels (RLE4), two to a byte, padded to a 16-bit word.
    RleWriter& Absolute4(const std::vector<std::uint8_t>& nibbles) {
        Bytes({0, static_cast<std::uint8_t>(nibbles.size())});
        std::size_t n = 0;
        for (std::size_t i = 0; i < nibbles.size(); i += 2, ++n) {
            const std::uint8_t hi = nibbles[i] & 15;
            const std::uint8_t lo = i + 1 < nibbles.size() ? (nibbles[i + 1] & 15) : 0;
            bytes_.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        }
        if (n % 2) bytes_.push_back(0);
        return *this;
    }
    RleWriter& EndOfLine() { return Bytes({0, 0}); }
    RleWriter& EndOfBitmap() { return Bytes({0, 1}); }
    RleWriter& Delta(std::uint8_t right, std::uint8_t down) { return Bytes({0, 2, right, down}); }
    RleWriter& Bytes(std::initializer_list<std::uint8_t> raw) {
        bytes_.insert(bytes_.end(), raw);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Encodes a whole picture of table indices (index(x, y), y = 0 the top row) the way
// a writer would: bottom row first, encoded runs for repeats, absolute runs for the
// rest, end of line after each row, end of bitmap at the end.
template <typename IndexAt>
std::vector<std::uint8_t> EncodeRle(std::int32_t width, std::int32_t height, int bitCount, IndexAt index) {
    RleWriter w;
    for (std::int32_t fileRow = 0; fileRow < height; ++fileRow) {
        const std::int32_t y = height - 1 - fileRow;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        for (std::int32_t x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(index(x, y));
        std::size_t x = 0;
        std::vector<std::uint8_t> literal;
        auto flush = [&] {
            // Absolute runs need 3 or more pixels; shorter stretches go as runs of one.
            if (literal.size() >= 3) {
                bitCount == 8 ? w.Absolute8(literal) : w.Absolute4(literal);
            } else {
                for (std::uint8_t v : literal)
                    w.Run(1, bitCount == 8 ? v : static_cast<std::uint8_t>(v << 4 | v));
            }
            literal.clear();
        };
        while (x < row.size()) {
            std::size_t run = 1;
            while (x + run < row.size() && row[x + run] == row[x] && run < 255) ++run;
            if (run >= 3 || literal.size() == 255) {
                flush();
            }
            if (run >= 3) {
                const std::uint8_t v = row[x];
                w.Run(static_cast<std::uint8_t>(run), bitCount == 8 ? v : static_cast<std::uint8_t>(v << 4 | v));
                x += run;
            } else {
                literal.push_back(row[x]);
                ++x;
            }
        }
        flush();
        if (fileRow + 1 < height) w.EndOfLine();
    }
    w.EndOfBitmap();
    return w.bytes();
}

// Greys and primaries for palettized fixtures: entry i of a table of `size` entries.
inline std::vector<RGBQuad> GreyTable(std::size_t size) {
    std::vector<RGBQuad> t(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto v = static_cast<std::uint8_t>(size > 1 ? i * 255 / (size - 1) : 0);
        t[i] = RGBQuad{v, v, v, 0};
    }
    return t;
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace tessarine::test_support
