// libFuzzer target: every input is loaded as each of the four picture kinds, and
// whatever loads goes through a colour-depth change, pixel reads and Generate,
// as Open, the depth menu, the status readout and Generate would take it.

#include "conversion/bitmap.h"
#include "conversion/errors.h"
#include "conversion/generator.h"
#include "conversion/output_text.h"
#include "conversion/picture.h"
#include "conversion/picture_files.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

class CountingSink final : public tessarine::LineSink {
public:
    void AppendLine(std::string_view line) override { bytes_ += line.size(); }
    std::size_t bytes_ = 0;
};

// Small enough that one input runs in milliseconds under the sanitizers; the
// readers' own limits are tested by the unit tests.
constexpr tessarine::ReadLimits kFuzzLimits{std::int64_t{1} << 16, std::int64_t{1} << 20};

void exercise(std::string_view extension, std::span<const std::uint8_t> bytes) {
    using namespace tessarine;
    TPicture picture;
    try {
        picture.Assign(ReadPictureBytes(extension, bytes, kFuzzLimits));
    } catch (const Error&) {
        return;
    }
    TBitmap& bitmap = picture.Bitmap();
    const std::int32_t w = bitmap.Width();
    const std::int32_t h = bitmap.Height();
    const TCanvas& canvas = bitmap.Canvas();
    (void)canvas.Pixels(0, 0);
    (void)canvas.Pixels(w - 1, h - 1);
    (void)canvas.Pixels(w, 0);
    // The last byte picks a colour depth, as the menu would set it before Generate.
    try {
        picture.Bitmap().SetPixelFormat(static_cast<TPixelFormat>(bytes.back() % 9));
    } catch (const Error&) {
    }
    CountingSink sink;
    try {
        Generate(picture, GenerateSettings{}, sink);
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::string_view extension : {"bmp", "ico", "emf", "wmf"}) exercise(extension, bytes);
    return 0;
}
