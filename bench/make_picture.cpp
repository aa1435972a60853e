// Writes a 24-bit bottom-up BMP test picture for bench/compare:
//   make_picture WIDTH HEIGHT OUT.bmp
// The content is deterministic (fixed seed) and scales with the size: two crossing
// gradients that sweep through the mid-grey threshold, solid discs, rings and
// rectangles in dark and light colours, thin lines, and per-pixel noise, so that a
// two-colour reduction has real decisions to make everywhere. Built by the script
// with g++ on its own; not part of the CMake build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Shape {
    enum Kind { Disc, Ring, Rect } kind;
    double cx, cy, r, r2;  // centre and radius (rect: half width, half height) in picture units
    std::uint8_t b, g, r8;
};

void put_le(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint8_t clamp_byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_picture WIDTH HEIGHT OUT.bmp\n");
        return 2;
    }
    const long width = std::atol(argv[1]);
    const long height = std::atol(argv[2]);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        std::fprintf(stderr, "make_picture: width and height must be 1..65535\n");
        return 2;
    }
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
    const std::uint64_t image_bytes = row_bytes * static_cast<std::uint64_t>(height);
    if (image_bytes + 54 > 0xFFFFFFFFull) {
        std::fprintf(stderr, "make_picture: picture too large for a BMP\n");
        return 2;
    }

    std::vector<std::uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    put_le(header, static_cast<std::uint32_t>(54 + image_bytes), 4);
    put_le(header, 0, 4);
    put_le(header, 54, 4);
    put_le(header, 40, 4);  // BITMAPINFOHEADER
    put_le(header, static_cast<std::uint32_t>(width), 4);
    put_le(header, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
    put_le(header, 1, 2);
    put_le(header, 24, 2);
    put_le(header, 0, 4);  // BI_RGB
    put_le(header, static_cast<std::uint32_t>(image_bytes), 4);
    put_le(header, 2835, 4);
    put_le(header, 2835, 4);
    put_le(header, 0, 4);
    put_le(header, 0, 4);

    // Shapes laid out on a unit square, scaled to the picture.
    std::vector<Shape> shapes;
    std::uint32_t seed = 0x2545F491u;
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    auto unit = [&next]() { return (next() & 0xFFFFFF) / double(0x1000000); };
    for (int i = 0; i < 36; ++i) {
        Shape s{};
        s.kind = static_cast<Shape::Kind>(i % 3);
        s.cx = unit();
        s.cy = unit();
        s.r = 0.02 + 0.10 * unit();
        s.r2 = s.kind == Shape::Rect ? 0.02 + 0.08 * unit() : s.r * (0.55 + 0.3 * unit());
        const bool dark = (i & 1) == 0;
        const int base = dark ? 20 : 200;
        s.b = static_cast<std::uint8_t>(base + next() % 50);
        s.g = static_cast<std::uint8_t>(base + next() % 50);
        s.r8 = static_cast<std::uint8_t>(base + next() % 50);
        shapes.push_back(s);
    }

    std::FILE *out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    std::fwrite(header.data(), 1, header.size(), out);

    const double scale = static_cast<double>(std::max(width, height));
    std::vector<std::uint8_t> row(row_bytes, 0);
    std::uint32_t noise = 0x9E3779B9u;
    // Bottom-up: the first stored row is the picture's last.
    for (long y = height - 1; y >= 0; --y) {
        const double v = static_cast<double>(y) / static_cast<double>(height);
        // Gradients: red along x, green along y, blue along the anti-diagonal.
        for (long x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / static_cast<double>(width);
            std::uint8_t *p = &row[static_cast<std::size_t>(x) * 3];
            p[0] = static_cast<std::uint8_t>(255.0 * (0.5 + 0.5 * std::sin(6.0 * (u - v))));
            p[1] = static_cast<std::uint8_t>(255.0 * v);
            p[2] = static_cast<std::uint8_t>(255.0 * u);
        }
        // Shapes: paint each one's span on this row.
        const double py = static_cast<double>(y) / scale;
        for (const Shape &s : shapes) {
            const double dy = py - s.cy;
            double x0 = 0, x1 = 0, hole0 = 1, hole1 = 0;
            if (s.kind == Shape::Rect) {
                if (std::fabs(dy) > s.r2) continue;
                x0 = s.cx - s.r;
                x1 = s.cx + s.r;
            } else {
                if (std::fabs(dy) > s.r) continue;
                const double half = std::sqrt(s.r * s.r - dy * dy);
                x0 = s.cx - half;
                x1 = s.cx + half;
                if (s.kind == Shape::Ring && std::fabs(dy) < s.r2) {
                    const double inner = std::sqrt(s.r2 * s.r2 - dy * dy);
                    hole0 = s.cx - inner;
                    hole1 = s.cx + inner;
                }
            }
            const long a = std::max(0L, static_cast<long>(x0 * scale));
            const long b = std::min(width, static_cast<long>(x1 * scale));
            const long h0 = static_cast<long>(hole0 * scale);
            const long h1 = static_cast<long>(hole1 * scale);
            for (long x = a; x < b; ++x) {
                if (x >= h0 && x < h1) continue;
                std::uint8_t *p = &row[static_cast<std::size_t>(x) * 3];
                p[0] = s.b;
                p[1] = s.g;
                p[2] = s.r8;
            }
        }
        // Thin dark lines every so often, one to three pixels wide.
        if (y % 97 < 1 + (y / 97) % 3) std::memset(row.data(), 30, static_cast<std::size_t>(width) * 3);
        for (long x = 0; x < width; x += 131) {
            std::uint8_t *p = &row[static_cast<std::size_t>(x) * 3];
            p[0] = p[1] = p[2] = 225;
        }
        // Noise on every channel.
        for (long i = 0; i < width * 3; ++i) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            row[static_cast<std::size_t>(i)] = clamp_byte(row[static_cast<std::size_t>(i)] + static_cast<int>(noise % 81) - 40);
        }
        if (std::fwrite(row.data(), 1, row_bytes, out) != row_bytes) {
            std::perror(argv[3]);
            std::fclose(out);
            return 1;
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
