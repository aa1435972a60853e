// Rewrites a 24-bit bottom-up BMP (make_picture's) in another pixel layout, for
// the layouts section of bench/compare:
//   make_layouts IN.bmp LAYOUT OUT.bmp
// LAYOUT: 1, 4, 8, rle4, rle8, 16 (5-5-5), 16f (5-6-5 bit fields in a 108-byte
// header), 24, 24core
// (12-byte header), 24td (top-down), 32, 32f (bit fields in a 124-byte header).
// Palettized layouts take the nearest colour of a fixed table (black and white;
// the 16 standard colours; 3-3-2 bits of red, green and blue), so the pictures
// keep the source's shapes and noise; the 1-bit layout splits them at the
// engine's own dark boundary. Built by the script with g++ on its own (with the
// engine's folder on the include path, for tcolor.h); not part of the CMake build.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/tcolor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes `value` as `bytes` bytes, low byte first, as BMP headers store integers; for example 2835
// in four bytes gives 0x13 0x0B 0x00 0x00.
void put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Reads `bytes` bytes at `at`, low byte first, the inverse of put; the caller keeps `at + bytes`
// within `in`.
std::uint32_t get(const Bytes& in, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{in[at + i]} << (8 * i);
    return v;
}

struct Rgb {
    int r, g, b;
};

// The 16 standard colours in palette order: indexOf returns positions in this array and
// tableFor(4) writes it as the palette, so index and colour agree.
constexpr std::array<Rgb, 16> kSixteen{{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                        {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};

// The palette for each indexed depth. For 8 bits, index i splits as rrrgggbb and each field is
// stretched to 0..255; i = 74 (binary 01001010) gives red 2*255/7 = 72, green 2*255/7 = 72 and
// blue 2*255/3 = 170.
std::vector<Rgb> tableFor(int bits) {
    if (bits == 1) return {{0, 0, 0}, {255, 255, 255}};
    if (bits == 4) return {kSixteen.begin(), kSixteen.end()};
    std::vector<Rgb> t;
    for (int i = 0; i < 256; ++i) t.push_back({(i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3});
    return t;
}

unsigned indexOf(int bits, const Rgb& c) {
    if (bits == 1) {
        const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
        // Dark pixels take index 0, the black entry of the 1-bit table, and all others index 1,
        // the white one.
        return tessarine::DarkBoundary{}.IsDark(u8(c.r), u8(c.g), u8(c.b)) ? 0 : 1;
    }
    // 8-bit indices keep the top 3, 3 and 2 bits rather than searching the table; (200, 100, 50)
    // gives 192 | 12 | 0 = 204, whose entry is (218, 109, 0).
    if (bits == 8) return ((c.r >> 5) << 5) | ((c.g >> 5) << 2) | (c.b >> 6);
    unsigned best = 0;
    // Starts above any real distance, which is at most 3 * 255 * 255 = 195075.
    int bestD = 1 << 30;
    for (unsigned i = 0; i < 16; ++i) {
        const int dr = c.r - kSixteen[i].r, dg = c.g - kSixteen[i].g, db = c.b - kSixteen[i].b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two colours are equally near.
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

// Run-length coding of one row of indices, then the end-of-line code. Runs of
// three or more equal pixels (pairs for RLE4) are encoded runs; the rest go into
// absolute runs of at least three pixels, padded to 16 bits.
void encodeRow(Bytes& out, const std::vector<unsigned>& row, bool fourBit) {
    const std::size_t n = row.size();
    std::size_t x = 0;
    // Length of the run starting at `at`, capped at 255 because a count fits in one byte. In 4-bit
    // mode each pixel is compared with row[at] or row[at + 1] by parity, since an encoded RLE4 run
    // repeats a pair of nibbles; 3,5,3,5,3 is one run of 5.
    const auto runAt = [&](std::size_t at) {
        std::size_t k = at + 1;
        if (fourBit) {
            while (k < n && k - at < 255 && row[k] == row[at + ((k - at) & 1)]) ++k;
        } else {
            while (k < n && k - at < 255 && row[k] == row[at]) ++k;
        }
        return k - at;
    };
    while (x < n) {
        std::size_t run = runAt(x);
        // An encoded run is used for three or more repeats, or when fewer than three pixels
        // remain, because an absolute run cannot hold fewer than three.
        if (run >= 3 || n - x < 3) {
            run = std::min(run, n - x);
            out.push_back(static_cast<std::uint8_t>(run));
            // In 4-bit mode the first pixel goes in the high nibble and the second in the low one,
            // which is 0 for a run of one.
            out.push_back(static_cast<std::uint8_t>(fourBit ? (row[x] << 4) | (run > 1 ? row[x + 1] : 0) : row[x]));
            x += run;
            continue;
        }
        std::size_t end = x;
        while (end < n && end - x < 255 && (runAt(end) < 3 || end - x < 3)) ++end;
        const std::size_t count = end - x;
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(count));
        std::size_t bytes = 0;
        // `bytes` counts the bytes written. In 4-bit mode two pixels share a byte, and an odd
        // count leaves the last low nibble 0.
        for (std::size_t k = 0; k < count; k += fourBit ? 2 : 1, ++bytes)
            out.push_back(static_cast<std::uint8_t>(
                fourBit ? (row[x + k] << 4) | (k + 1 < count ? row[x + k + 1] : 0) : row[x + k]));
        // Absolute data must end on a 16-bit boundary; five 8-bit pixels take 5 bytes plus one pad
        // byte.
        if (bytes % 2) out.push_back(0);
        x = end;
    }
    // The end-of-line code.
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_layouts IN.bmp LAYOUT OUT.bmp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes src{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Accepts only files holding at least the 14-byte file header and a 40-byte info header, with
    // 24 bits per pixel; the pixels are then read as uncompressed.
    if (src.size() < 54 || get(src, 28, 2) != 24 || get(src, 14, 4) != 40) {
        std::fprintf(stderr, "make_layouts: %s is not a 24-bit BMP with a 40-byte header\n", argv[1]);
        return 1;
    }
    const std::string layout = argv[2];
    const auto width = static_cast<std::int32_t>(get(src, 18, 4));
    const auto height = static_cast<std::int32_t>(get(src, 22, 4));
    // Rows are padded to 4 bytes; width 5 gives 15 bytes, rounded up to 16.
    const std::size_t srcStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t srcOffset = get(src, 10, 4);
    // Row y counted from the bottom, as the source stores it.
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = &src[srcOffset + static_cast<std::size_t>(y) * srcStride + 3 * x];
        return Rgb{p[2], p[1], p[0]};
    };

    // The defaults give plain bottom-up 24-bit output with a 40-byte header; each layout overrides
    // some of them. Compression 1 is RLE8, 2 is RLE4 and 3 is bit fields.
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    bool topDown = false;
    std::array<std::uint32_t, 4> masks{};
    if (layout == "1") bits = 1;
    else if (layout == "4") bits = 4;
    else if (layout == "8") bits = 8;
    else if (layout == "rle4") bits = 4, compression = 2;
    else if (layout == "rle8") bits = 8, compression = 1;
    else if (layout == "16") bits = 16;
    else if (layout == "16f") bits = 16, compression = 3, headerSize = 108, masks = {0xF800, 0x07E0, 0x001F, 0};
    else if (layout == "24") bits = 24;
    else if (layout == "24core") headerSize = 12;
    else if (layout == "24td") topDown = true;
    else if (layout == "32") bits = 32;
    else if (layout == "32f") bits = 32, compression = 3, headerSize = 124,
                              masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    else {
        std::fprintf(stderr, "make_layouts: unknown layout %s\n", layout.c_str());
        return 2;
    }

    // Deeper layouts have no palette, so the colours-used field is 0 and no table follows the
    // header.
    const std::vector<Rgb> table = bits <= 8 ? tableFor(bits) : std::vector<Rgb>{};
    Bytes pixels;
    // Width times bits, rounded up to whole 32-bit words; width 5 takes 4 bytes at both 1 and 4
    // bits.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    std::vector<unsigned> indices(static_cast<std::size_t>(width));
    for (std::int32_t i = 0; i < height; ++i) {
        // A top-down file writes the picture's top row first, and that is the source's last row.
        const std::int32_t y = topDown ? height - 1 - i : i;   // file order
        if (bits <= 8) {
            for (std::int32_t x = 0; x < width; ++x) indices[x] = indexOf(bits, pixel(x, y));
            // RLE rows vary in length, so they skip the fixed-stride row below.
            if (compression != 0) {
                encodeRow(pixels, indices, bits == 4);
                continue;
            }
        }
        const std::size_t start = pixels.size();
        // Zero-filled so that the packing with |= and the row padding start from zero.
        pixels.resize(start + stride, 0);
        std::uint8_t* out = &pixels[start];
        for (std::int32_t x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            switch (bits) {
            // The leftmost pixel takes the highest bit: x = 0 goes in bit 7.
            case 1: out[x / 8] |= static_cast<std::uint8_t>(indices[x] << (7 - x % 8)); break;
            case 4: out[x / 2] |= static_cast<std::uint8_t>(x % 2 ? indices[x] : indices[x] << 4); break;
            case 8: out[x] = static_cast<std::uint8_t>(indices[x]); break;
            case 16: {
                // 5-6-5 for the bit-field layout, whose masks match it, and 5-5-5 otherwise; (255,
                // 128, 0) in 5-6-5 gives 0xF800 | 0x0400 = 0xFC00.
                const unsigned v = compression ? ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)
                                               : ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                out[2 * x] = static_cast<std::uint8_t>(v);
                out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            default: {
                std::uint8_t* p = out + static_cast<std::size_t>(x) * (bits / 8);
                p[0] = static_cast<std::uint8_t>(c.b);
                p[1] = static_cast<std::uint8_t>(c.g);
                p[2] = static_cast<std::uint8_t>(c.r);
                // Opaque alpha fills the byte that the 32f alpha mask covers.
                if (bits == 32) p[3] = 0xFF;
            }
            }
        }
    }
    if (compression == 1 || compression == 2) {
        pixels.push_back(0);
        // After the last row's end-of-line, RLE data ends with the end-of-bitmap code 0, 1.
        pixels.push_back(1);   // end of bitmap
    }

    Bytes header;
    header.push_back('B');
    header.push_back('M');
    put(header, 0, 4);   // file size, below
    put(header, 0, 4);
    put(header, 0, 4);   // pixel offset, below
    put(header, headerSize, 4);
    // The 12-byte core header has 16-bit dimensions and no compression or palette-count fields.
    if (headerSize == 12) {
        put(header, static_cast<std::uint32_t>(width), 2);
        put(header, static_cast<std::uint32_t>(height), 2);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(bits), 2);
    } else {
        put(header, static_cast<std::uint32_t>(width), 4);
        // A negative height marks a top-down file.
        put(header, static_cast<std::uint32_t>(topDown ? -height : height), 4);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(bits), 2);
        put(header, compression, 4);
        // The image size is given only for RLE data; uncompressed files may leave it 0.
        put(header, compression == 1 || compression == 2 ? static_cast<std::uint32_t>(pixels.size()) : 0, 4);
        // 2835 pixels per metre, about 72 dots per inch.
        put(header, 2835, 4);
        put(header, 2835, 4);
        put(header, static_cast<std::uint32_t>(table.size()), 4);
        put(header, 0, 4);
        // The 108- and 124-byte headers carry the red, green, blue and alpha masks and then the
        // colour-space tag; resize zero-fills their remaining fields.
        if (headerSize >= 108) {
            for (const std::uint32_t m : masks) put(header, m, 4);
            put(header, 0x73524742, 4);   // 'sRGB'
            header.resize(14 + headerSize, 0);
        } else if (compression == 3) {
            for (int i = 0; i < 3; ++i) put(header, masks[i], 4);
        }
    }
    // Palette entries follow the header as blue, green, red and a zero byte.
    for (const Rgb& c : table) {
        header.push_back(static_cast<std::uint8_t>(c.b));
        header.push_back(static_cast<std::uint8_t>(c.g));
        header.push_back(static_cast<std::uint8_t>(c.r));
        header.push_back(0);
    }
    const auto offset = static_cast<std::uint32_t>(header.size());
    const auto total = static_cast<std::uint64_t>(offset) + pixels.size();
    // The BMP file-size field has only 32 bits.
    if (total > 0xFFFFFFFFull) {
        std::fprintf(stderr, "make_layouts: picture too large for a BMP\n");
        return 1;
    }
    // Fills in the file-size and pixel-offset placeholders.
    std::memcpy(&header[2], &total, 4);
    std::memcpy(&header[10], &offset, 4);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(header.data(), 1, header.size(), out) != header.size() ||
        std::fwrite(pixels.data(), 1, pixels.size(), out) != pixels.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_layouts: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
