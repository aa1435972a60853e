// The BMP reader on its own: a 5000 x 5000 24-bit file from a temporary file in
// the page cache (the whole load as Open does it) and from memory, and a
// run-length 8-bit file of the same size, against a plain read of the same bytes.

#include "conversion/files/bmp_reader.h"
#include "conversion/picture/picture.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;

constexpr int kSide = 5000;

const std::vector<std::uint8_t>& plain24() {
    static const std::vector<std::uint8_t> bytes = [] {
        BmpSpec s;
        s.width = kSide;
        s.height = kSide;
        s.pixels = PackRows(kSide, kSide, 24, false, [](int x, int y) {
            return static_cast<std::uint32_t>((x * 255 / kSide) << 16 | (y * 255 / kSide) << 8 | ((x ^ y) & 255));
        });
        return BuildBmp(s);
    }();
    return bytes;
}

const std::vector<std::uint8_t>& rle8() {
    static const std::vector<std::uint8_t> bytes = [] {
        BmpSpec s;
        s.width = kSide;
        s.height = kSide;
        s.bitCount = 8;
        s.compression = 1;
        s.table = GreyTable(256);
        // Runs of 7 with a short literal stretch every 50 pixels.
        s.pixels = EncodeRle(kSide, kSide, 8, [](int x, int y) { return x % 50 < 3 ? x + y : (x / 7 + y) & 255; });
        return BuildBmp(s);
    }();
    return bytes;
}

std::string cachedFile(const TempDir& dir, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir.file("picture.bmp");
    WriteFileBytes(path, bytes);
    return path;
}

void BM_LoadFromFile24(benchmark::State& state) {
    const TempDir dir;
    const std::string path = cachedFile(dir, plain24());
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(path);
        benchmark::DoNotOptimize(picture.Graphic());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * plain24().size());
}
BENCHMARK(BM_LoadFromFile24)->Unit(benchmark::kMillisecond);

void BM_ReadBmp24FromMemory(benchmark::State& state) {
    for (auto _ : state) {
        MemorySource source(plain24());
        ByteReader reader(source);
        benchmark::DoNotOptimize(ReadBmp(reader));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * plain24().size());
}
BENCHMARK(BM_ReadBmp24FromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadRle8FromMemory(benchmark::State& state) {
    for (auto _ : state) {
        MemorySource source(rle8());
        ByteReader reader(source);
        benchmark::DoNotOptimize(ReadBmp(reader));
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadRle8FromMemory)->Unit(benchmark::kMillisecond);

// The floor: the same bytes read from the cached file into one buffer.
void BM_PlainFileRead(benchmark::State& state) {
    const TempDir dir;
    const std::string path = cachedFile(dir, plain24());
    std::vector<std::uint8_t> buffer(plain24().size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * plain24().size());
}
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarine
