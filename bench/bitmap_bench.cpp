// The two-colour reduction (pf4bit, then pf1bit, then pfDevice) of a 5000 x 5000
// 24-bit picture, step by step and as a whole, against the floor of one plain
// pass over the same 75 MB (memcpy, a read-only sum, and a luma-threshold pass of
// the 4-bit step's shape with no colour matching); and the picture's pixels read
// back one at a time and row by row in the layouts whose decoding differs; the
// same picture at 16 bits converted to 8 and 1, and a tiny one's set-up cost.
//
// The picture: horizontal and vertical colour gradients, a diagonal grey ramp and
// per-pixel noise, so that every part of the colour cube a photograph visits is hit
// and the colour matching's cells are settled both ways (single answer and ambiguous).

#include "conversion/picture/bitmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace tessarine {
namespace {

constexpr std::int32_t kSide = 5000;

const std::vector<std::uint8_t>& picture24() {
    static const std::vector<std::uint8_t> bytes = [] {
        const std::size_t rowBytes = (kSide * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> out(rowBytes * kSide);
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> noise(-24, 24);
        auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        for (std::int32_t y = 0; y < kSide; ++y) {
            std::uint8_t* row = out.data() + rowBytes * y;
            for (std::int32_t x = 0; x < kSide; ++x) {
                const int red = x * 255 / kSide;
                const int green = y * 255 / kSide;
                const int grey = (x + y) * 255 / (2 * kSide);
                const int blue = (255 - red + grey) / 2;
                row[3 * x] = clamp(blue + noise(rng));
                row[3 * x + 1] = clamp(green + noise(rng));
                row[3 * x + 2] = clamp(red + noise(rng));
            }
        }
        return out;
    }();
    return bytes;
}

std::unique_ptr<TBitmap> freshPicture() {
    auto bitmap = TBitmap::CreateIndependent(kSide, kSide, DibLayout{});
    std::memcpy(bitmap->ScanLine(0), picture24().data(), picture24().size());
    return bitmap;
}

// Converts a fresh copy of the picture through `before` (untimed), then times `timed`.
void runSteps(benchmark::State& state, std::vector<TPixelFormat> before, std::vector<TPixelFormat> timed) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bitmap = freshPicture();
        for (const TPixelFormat format : before) bitmap->SetPixelFormat(format);
        state.ResumeTiming();
        for (const TPixelFormat format : timed) bitmap->SetPixelFormat(format);
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
        state.PauseTiming();
        bitmap.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(picture24().size()));
}

void BM_Reduce_4bit(benchmark::State& state) { runSteps(state, {}, {pf4bit}); }
void BM_Reduce_1bitFrom4bit(benchmark::State& state) { runSteps(state, {pf4bit}, {pf1bit}); }
void BM_Reduce_DeviceFrom1bit(benchmark::State& state) { runSteps(state, {pf4bit, pf1bit}, {pfDevice}); }
void BM_Reduce_AllThree(benchmark::State& state) { runSteps(state, {}, {pf4bit, pf1bit, pfDevice}); }
void BM_Convert_8bit(benchmark::State& state) { runSteps(state, {}, {pf8bit}); }
void BM_Convert_1bitFrom24bit(benchmark::State& state) { runSteps(state, {}, {pf1bit}); }
// From 16 bits (the picture's colours at 5-6-5 bits), where every pixel value is matched once.
void BM_Convert_8bitFrom16bit(benchmark::State& state) { runSteps(state, {pf16bit}, {pf8bit}); }
void BM_Convert_1bitFrom16bit(benchmark::State& state) { runSteps(state, {pf16bit}, {pf1bit}); }

// The set-up a conversion pays whatever the picture's size: a 7 x 5 corner
// of the picture at 16 bits, into 8 bits (the halftone matcher) and into 24.
void BM_Tiny16bit(benchmark::State& state) {
    const auto target = static_cast<TPixelFormat>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto bitmap = TBitmap::CreateIndependent(7, 5, DibLayout{});
        const std::size_t rowBytes = (kSide * 3 + 3) / 4 * 4;
        for (std::int32_t y = 0; y < 5; ++y)
            std::memcpy(bitmap->ScanLine(y), picture24().data() + rowBytes * y, 7 * 3);
        bitmap->SetPixelFormat(pf16bit);
        state.ResumeTiming();
        bitmap->SetPixelFormat(target);
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
}
// The rest of the depth menu from the same 24-bit picture.
void BM_Convert_15bit(benchmark::State& state) { runSteps(state, {}, {pf15bit}); }
void BM_Convert_16bit(benchmark::State& state) { runSteps(state, {}, {pf16bit}); }
void BM_Convert_32bit(benchmark::State& state) { runSteps(state, {}, {pf32bit}); }
void BM_Convert_Device(benchmark::State& state) { runSteps(state, {}, {pfDevice}); }

void BM_Floor_Memcpy(benchmark::State& state) {
    const std::vector<std::uint8_t>& source = picture24();
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

// The pixel bytes as the conversions find them: in a bitmap's own storage,
// whose memory (huge pages where offered) a plain vector does not share.
void BM_Floor_ReadPass(benchmark::State& state) {
    const auto bitmap = freshPicture();
    const std::uint8_t* pixels = bitmap->ScanLine(0);
    const std::size_t size = picture24().size();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, pixels + i, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// The same shape of work as the 4-bit step without the colour matching: every
// pixel read, a fixed luma threshold, two pixels packed per byte into fresh
// calloc'd storage (page faults included, as in the real conversion).
void BM_Floor_ThresholdPass(benchmark::State& state) {
    const std::vector<std::uint8_t>& source = picture24();
    const std::size_t inRow = (kSide * 3 + 3) / 4 * 4;
    const std::size_t outRow = (kSide * 4 + 31) / 32 * 4;
    for (auto _ : state) {
        auto* out = static_cast<std::uint8_t*>(std::calloc(outRow * kSide, 1));
        for (std::int32_t y = 0; y < kSide; ++y) {
            const std::uint8_t* in = source.data() + inRow * y;
            std::uint8_t* o = out + outRow * y;
            for (std::int32_t x = 0; x + 1 < kSide; x += 2) {
                const std::uint8_t* p = in + 3 * x;
                const unsigned a = 299u * p[2] + 587u * p[1] + 114u * p[0] < 128000u ? 0 : 15;
                const unsigned b = 299u * p[5] + 587u * p[4] + 114u * p[3] < 128000u ? 0 : 15;
                o[x >> 1] = static_cast<std::uint8_t>((a << 4) | b);
            }
        }
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

// Every pixel of the picture in a layout whose decoding differs (indexed,
// 16-bit fields, 24-bit, 32-bit) read one at a time through the canvas, and
// row by row as the generator reads them.
std::unique_ptr<TBitmap> pictureIn(TPixelFormat format) {
    auto bitmap = freshPicture();
    bitmap->SetPixelFormat(format);
    return bitmap;
}

void BM_Read_Pixels(benchmark::State& state) {
    const auto bitmap = pictureIn(static_cast<TPixelFormat>(state.range(0)));
    const TCanvas& canvas = bitmap->Canvas();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::int32_t y = 0; y < kSide; ++y)
            for (std::int32_t x = 0; x < kSide; ++x) sum += static_cast<std::uint32_t>(canvas.Pixels(x, y));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide);
}

void BM_Read_Rows(benchmark::State& state) {
    const auto bitmap = pictureIn(static_cast<TPixelFormat>(state.range(0)));
    std::vector<TColor> row(kSide);
    for (auto _ : state) {
        for (std::int32_t y = 0; y < kSide; ++y) {
            bitmap->ReadRow(y, row.data());
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide);
}

BENCHMARK(BM_Floor_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ThresholdPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce_4bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce_1bitFrom4bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce_DeviceFrom1bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce_AllThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_8bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_1bitFrom24bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_8bitFrom16bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_1bitFrom16bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tiny16bit)->Arg(pf8bit)->Arg(pf24bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert_15bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_16bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_32bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_Device)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Pixels)->Arg(pf8bit)->Arg(pf16bit)->Arg(pf24bit)->Arg(pf32bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Rows)->Arg(pf8bit)->Arg(pf16bit)->Arg(pf24bit)->Arg(pf32bit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarine
