#pragma once
// Pictures drawn as rows of characters, and a line sink that keeps what it is
// given: the text-art tests' shared fixtures.

#include "conversion/picture/bitmap.h"
#include "conversion/text_art/generator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarine::test_support {

// A 24-bit picture drawn with one character per pixel: '#' black, '.' white,
// and a few other colours that must not matter where they stand.
inline std::unique_ptr<TBitmap> MakeBitmap(const std::vector<std::string>& rows) {
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = static_cast<std::int32_t>(rows.front().size());
    auto bitmap = TBitmap::CreateIndependent(width, height, DibLayout{});
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        for (std::int32_t x = 0; x < width; ++x) {
            TColor c = kWhite;
            switch (rows[y][x]) {
            case '#': c = kBlack; break;
            case 'r': c = ToTColor(255, 0, 0); break;
            case 'g': c = ToTColor(128, 128, 128); break;
            case 'n': c = ToTColor(0, 0, 128); break;
            default: break;
            }
            const RGBQuad q = ToRGBQuad(c);
            p[3 * x] = q.blue;
            p[3 * x + 1] = q.green;
            p[3 * x + 2] = q.red;
        }
    }
    return bitmap;
}

struct LinesHint {
    std::int64_t count;
    std::uint64_t leastBytesEach;
    bool operator==(const LinesHint&) const = default;
};

class CollectLines final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    void ExpectLines(std::int64_t count, std::uint64_t leastBytesEach) override {
        hints.push_back({count, leastBytesEach});
    }
    std::vector<std::string> lines;
    std::vector<LinesHint> hints;
};

inline GenerateSettings Settings(std::string stepX, std::string stepY, std::string fg = "*", std::string bg = " ") {
    return GenerateSettings{std::move(stepX), std::move(stepY), std::move(fg), std::move(bg)};
}

}  // namespace tessarine::test_support
