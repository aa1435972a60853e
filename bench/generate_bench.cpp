// Generate at the initial settings (steps 4 and 4, "*" and " ") on a
// 5000 x 5000 24-bit picture, against a plain pass over the same pixel bytes.

#include "conversion/picture/bitmap.h"
#include "conversion/text_art/cell_counter.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "conversion/text_art/two_color_reduction.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace tessarine {
namespace {

constexpr std::int32_t kSide = 5000;

// Gradients, rings and noise: every luma occurs, in large areas and in fine detail.
const std::vector<std::uint8_t>& SourcePixels() {
    static const std::vector<std::uint8_t> pixels = [] {
        const std::size_t rowBytes = (static_cast<std::size_t>(kSide) * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> bytes(rowBytes * kSide);
        std::mt19937 random(7);
        for (std::int32_t y = 0; y < kSide; ++y) {
            std::uint8_t* p = bytes.data() + rowBytes * y;
            for (std::int32_t x = 0; x < kSide; ++x) {
                const double dx = x - kSide / 2.0, dy = y - kSide / 3.0;
                const double ring = 0.5 + 0.5 * std::sin(std::sqrt(dx * dx + dy * dy) / 40.0);
                const int noise = static_cast<int>(random() % 64) - 32;
                auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
                p[3 * x] = clamp(static_cast<int>(255.0 * x / kSide) + noise);          // blue
                p[3 * x + 1] = clamp(static_cast<int>(255.0 * ring) + noise);           // green
                p[3 * x + 2] = clamp(static_cast<int>(255.0 * y / kSide) - noise);      // red
            }
        }
        return bytes;
    }();
    return pixels;
}

std::unique_ptr<TBitmap> FreshPicture() {
    auto bitmap = TBitmap::CreateIndependent(kSide, kSide, DibLayout{});
    const auto& source = SourcePixels();
    const std::size_t rowBytes = bitmap->RowBytes();
    for (std::int32_t y = 0; y < kSide; ++y) std::memcpy(bitmap->ScanLine(y), source.data() + rowBytes * y, rowBytes);
    return bitmap;
}

void SetPixelCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SourcePixels().size()));
}

// The floor: one pass that touches every byte of the 24-bit pixels.
void BM_PlainPass(benchmark::State& state) {
    const auto bitmap = FreshPicture();
    const std::size_t rowBytes = bitmap->RowBytes();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::int32_t y = 0; y < kSide; ++y) {
            const std::uint8_t* p = bitmap->ScanLine(y);
            std::uint32_t rowSum = 0;  // 15000 bytes of at most 255 fit, and the loop vectorises
            for (std::size_t i = 0; i < rowBytes; ++i) rowSum += p[i];
            sum += rowSum;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPixelCounters(state);
}

// The whole command: reduction, then the lines into a fresh output text.
void BM_ReductionAndGenerate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TPicture picture;
        picture.Assign(FreshPicture());
        OutputText text;
        state.ResumeTiming();
        Generate(picture, GenerateSettings{}, text);
        benchmark::DoNotOptimize(text.Bytes().data());
        state.PauseTiming();
        picture.Assign(nullptr);
        state.ResumeTiming();
    }
    SetPixelCounters(state);
}

// A second run on the same picture: it starts from the reduced, monochrome picture.
void BM_GenerateSecondRun(benchmark::State& state) {
    TPicture picture;
    picture.Assign(FreshPicture());
    OutputText first;
    Generate(picture, GenerateSettings{}, first);
    for (auto _ : state) {
        OutputText text;
        Generate(picture, GenerateSettings{}, text);
        benchmark::DoNotOptimize(text.Bytes().data());
    }
    SetPixelCounters(state);
}

// The same on a fitted grid of uneven cells, 4 or 5 pixels (--columns 1249 and
// --rows 1249 on 5000 pixels): the general bit path with its boundaries walked.
void BM_GenerateFittedSecondRun(benchmark::State& state) {
    TPicture picture;
    picture.Assign(FreshPicture());
    OutputText first;
    Generate(picture, GenerateSettings{}, first);
    GenerateSettings fitted;
    fitted.fittedColumns = 1249;
    fitted.fittedRows = 1249;
    for (auto _ : state) {
        OutputText text;
        Generate(picture, fitted, text);
        benchmark::DoNotOptimize(text.Bytes().data());
    }
    SetPixelCounters(state);
}

// The three conversions alone, one after the other.
void BM_Reduction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bitmap = FreshPicture();
        state.ResumeTiming();
        bitmap->SetPixelFormat(pf4bit);
        bitmap->SetPixelFormat(pf1bit);
        bitmap->SetPixelFormat(pfDevice);
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
        state.PauseTiming();
        bitmap.reset();
        state.ResumeTiming();
    }
    SetPixelCounters(state);
}

// The reduction as Generate does it: the direct pass into monochrome rows,
// with the threads the picture's size chooses (Auto) or with one.
void DirectReduction(benchmark::State& state, int threads) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bitmap = FreshPicture();
        state.ResumeTiming();
        if (threads == 0) {
            ReduceToTwoColors(*bitmap);
        } else {
            detail::ReduceDirectly(*bitmap, threads);
        }
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
        state.PauseTiming();
        bitmap.reset();
        state.ResumeTiming();
    }
    SetPixelCounters(state);
}
void BM_DirectReduction_Auto(benchmark::State& state) { DirectReduction(state, 0); }
void BM_DirectReduction_OneThread(benchmark::State& state) { DirectReduction(state, 1); }

// Everything Generate does after the reduction: cell counts and lines, by the
// monochrome bit path (Auto) or by the colours of each row (Colours).
void CountAndLines(benchmark::State& state, detail::CellCounter::Path path, std::int32_t step) {
    auto bitmap = FreshPicture();
    bitmap->SetPixelFormat(pf4bit);
    bitmap->SetPixelFormat(pf1bit);
    bitmap->SetPixelFormat(pfDevice);
    const std::int32_t columns = kSide / step;
    const std::int32_t rows = kSide / step;
    const std::uint64_t threshold = std::uint64_t(step) * step / 2;
    for (auto _ : state) {
        OutputText text;
        detail::CellCounter counter(*bitmap, step, step, columns, path);
        std::vector<std::uint64_t> counts(columns);
        std::string line;
        line.reserve(columns);
        for (std::int32_t r = 0; r < rows; ++r) {
            counter.Count(r, counts.data());
            line.clear();
            for (const std::uint64_t dark : counts) line.append(dark > threshold ? "*" : " ");
            text.AppendLine(line);
        }
        benchmark::DoNotOptimize(text.Bytes().data());
    }
    SetPixelCounters(state);
}
// Steps 4 and 4 take the nibble path, steps 3 and 7 the general bit path.
void BM_CountAndLines_Bits(benchmark::State& state) { CountAndLines(state, detail::CellCounter::Path::Auto, 4); }
void BM_CountAndLines_Colors(benchmark::State& state) { CountAndLines(state, detail::CellCounter::Path::Colors, 4); }
void BM_CountAndLines_Bits3(benchmark::State& state) { CountAndLines(state, detail::CellCounter::Path::Auto, 3); }
void BM_CountAndLines_Bits7(benchmark::State& state) { CountAndLines(state, detail::CellCounter::Path::Auto, 7); }

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReductionAndGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reduction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectReduction_Auto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectReduction_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateSecondRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateFittedSecondRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndLines_Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndLines_Colors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndLines_Bits3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndLines_Bits7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarine
