#pragma once
// Shared by the decoder tests: decoding bytes through the content reader, and
// the pictures they are made from.

#include "codecs/content_reader.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/bitmap_rows.h"
#include "conversion/files/byte_reader.h"
#include "support/picture_encoders.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessarine::test_support {

inline std::unique_ptr<TBitmap> DecodeBytes(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {}) {
    MemorySource source(bytes);
    ByteReader reader(source);
    BitmapRows rows;
    codecs::ReadContent(codecs::SniffContent(reader), reader, rows, limits);
    return rows.Take();
}

// A decoded pixel, from the 24-bit rows (blue, green, red).
inline Rgba PixelOf(const TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return Rgba{p[2], p[1], p[0], 255};
}

// What a pixel shows laid over white.
inline Rgba OverWhite(Rgba p) {
    const auto mix = [&](unsigned v) { return static_cast<std::uint8_t>((v * p.a + 255u * (255u - p.a) + 127u) / 255u); };
    return Rgba{mix(p.r), mix(p.g), mix(p.b), 255};
}

// Every pixel a colour of its own (35 of them at 7 x 5).
inline TestPicture Colorful(int width = 7, int height = 5) {
    return MakePicture(width, height, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(36 * x + 3), static_cast<std::uint8_t>(50 * y + 7),
                    static_cast<std::uint8_t>((x * 29 + y * 71) % 256), 255};
    });
}

// Greys from `levels`, repeated across the picture.
inline TestPicture Greys(std::vector<std::uint8_t> levels, int width = 7, int height = 5) {
    return MakePicture(width, height, [levels](int x, int y) {
        const std::uint8_t v = levels[static_cast<std::size_t>(x + 2 * y) % levels.size()];
        return Rgba{v, v, v, 255};
    });
}

// `count` colours (at most 16 here), repeated.
inline TestPicture FewColors(int count, int width = 7, int height = 5) {
    return MakePicture(width, height, [count](int x, int y) {
        const int i = (x + 3 * y) % count;
        return Rgba{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 15),
                    static_cast<std::uint8_t>(i * 7 + 40), 255};
    });
}

// Opacities 0, 64, 128, 200 and 255 over a few colours; fully transparent pixels black.
inline TestPicture Translucent(bool grey = false, int width = 7, int height = 5) {
    return MakePicture(width, height, [grey](int x, int y) {
        static constexpr std::uint8_t kAlphas[] = {0, 64, 128, 200, 255};
        const std::uint8_t a = kAlphas[(x + y) % 5];
        if (a == 0) return Rgba{0, 0, 0, 0};
        const auto v = static_cast<std::uint8_t>(30 * x + 20);
        return grey ? Rgba{v, v, v, a} : Rgba{v, static_cast<std::uint8_t>(200 - 40 * y), 90, a};
    });
}

// Flat blocks of `block` x `block` pixels, `across` x `down` of them, for the
// lossy formats: each block's centre keeps its colour closely.
inline Rgba BlockColor(int bx, int by, bool grey, std::uint8_t alpha = 255) {
    const auto v = static_cast<std::uint8_t>(40 + 60 * bx + 25 * by);
    if (grey) return Rgba{v, v, v, alpha};
    return Rgba{v, static_cast<std::uint8_t>(230 - 70 * by - 20 * bx), static_cast<std::uint8_t>(120 + 40 * by), alpha};
}

inline TestPicture Blocks(int across, int down, int block, bool grey = false, bool translucent = false) {
    return MakePicture(across * block, down * block, [=](int x, int y) {
        const int bx = x / block;
        const int by = y / block;
        const std::uint8_t alpha = translucent ? static_cast<std::uint8_t>(255 - 60 * ((bx + by) % 4)) : 255;
        return BlockColor(bx, by, grey, alpha);
    });
}

// Noise that compresses badly, so that half a file ends inside the pixel data.
inline TestPicture Noise(int width, int height) {
    std::uint32_t state = 12345;
    return MakePicture(width, height, [&](int, int) {
        state = state * 1103515245u + 12345u;
        return Rgba{static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                    static_cast<std::uint8_t>(state >> 8), 255};
    });
}

}  // namespace tessarine::test_support
