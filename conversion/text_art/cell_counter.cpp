#include "cell_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tessarine::detail {
namespace {

constexpr std::uint64_t kEvenBits = 0x5555555555555555u;
constexpr std::uint64_t kEvenPairs = 0x3333333333333333u;
constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Fu;

// Byte lanes hold at most 255; a nibble contributes at most 4 per row, so the
// lanes are emptied into the counts after this many rows.
constexpr std::int32_t kMaxNibbleRows = 255 / 4;

// Eight bytes in memory order.
std::uint64_t loadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// The last, short word of a row: `available` (< 8) bytes, the rest zero, so
// that nothing past the row's bytes is ever read.
std::uint64_t loadTail(const std::uint8_t* bytes, std::size_t available) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, available);
    return word;
}

// The first pixel of a monochrome row is the top bit of its first byte; this
// puts eight bytes into one word in that order, first pixel in the top bit.
std::uint64_t pixelOrder(std::uint64_t memoryWord) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(memoryWord);
    return memoryWord;
}

}  // namespace

BitRowCounter::BitRowCounter(const GridAxis& columns)
    : columns_(columns),
      nibbles_(columns.Uniform() && columns.Step() == 4),
      rowBytes_(static_cast<std::size_t>((columns.End() + 7) / 8)) {
    const std::size_t rowWords = (rowBytes_ + 7) / 8;
    if (nibbles_) {
        words_.resize(rowWords);
        lanes_.resize(rowWords);
    } else {
        words_.resize(rowWords + 1);  // one zero word past the end for the two-word window
    }
}

void BitRowCounter::Begin(std::uint64_t* counts) {
    counts_ = counts;
    std::fill_n(counts, columns_.Count(), 0);
}

void BitRowCounter::Add(const std::uint8_t* row) {
    if (nibbles_) addNibbles(row);
    else addBits(row);
}

void BitRowCounter::End() {
    if (nibbles_ && laneRows_ != 0) flushNibbles();
    counts_ = nullptr;
}

// Cells four pixels wide are the two nibbles of a byte. Each row's inverted
// nibbles are counted in parallel and summed into byte lanes, high nibbles
// (even cells) in words_, low nibbles (odd cells) in lanes_.
void BitRowCounter::addNibbles(const std::uint8_t* row) {
    const std::size_t words = words_.size();
    for (std::size_t i = 0; i < words; ++i) {
        const std::size_t at = 8 * i;
        std::uint64_t x = ~(at + 8 <= rowBytes_ ? loadWord(row + at) : loadTail(row + at, rowBytes_ - at));
        x -= (x >> 1) & kEvenBits;
        x = (x & kEvenPairs) + ((x >> 2) & kEvenPairs);
        words_[i] += (x >> 4) & kLowNibbles;
        lanes_[i] += x & kLowNibbles;
    }
    if (++laneRows_ == kMaxNibbleRows) flushNibbles();
}

void BitRowCounter::flushNibbles() {
    // The lanes sit in memory order, so their bytes line up with the row's bytes.
    const auto* high = reinterpret_cast<const std::uint8_t*>(words_.data());
    const auto* low = reinterpret_cast<const std::uint8_t*>(lanes_.data());
    const std::int64_t columnCount = columns_.Count();
    for (std::int64_t c = 0; c < columnCount; ++c) {
        const std::size_t byte = static_cast<std::size_t>(c) / 2;
        counts_[c] += (c % 2 == 0) ? high[byte] : low[byte];
    }
    std::fill(words_.begin(), words_.end(), 0);
    std::fill(lanes_.begin(), lanes_.end(), 0);
    laneRows_ = 0;
}

// Any cells, even or not: the row becomes words of dark bits (first pixel in
// the top bit), and each cell counts the set bits of its window.
void BitRowCounter::addBits(const std::uint8_t* row) {
    const std::size_t words = words_.size() - 1;
    for (std::size_t i = 0; i < words; ++i) {
        const std::size_t at = 8 * i;
        words_[i] = ~pixelOrder(at + 8 <= rowBytes_ ? loadWord(row + at) : loadTail(row + at, rowBytes_ - at));
    }
    // Bits past the last cell are never inside a window, whatever they hold.
    AxisWalk walk(columns_);
    const std::int64_t columnCount = columns_.Count();
    std::uint64_t position = 0;
    for (std::int64_t c = 0; c < columnCount; ++c) {
        std::uint64_t dark = 0;
        for (auto remaining = static_cast<std::uint64_t>(walk.Next()); remaining != 0;) {
            const std::uint64_t word = position / 64;
            const unsigned offset = static_cast<unsigned>(position % 64);
            std::uint64_t window = words_[word] << offset;
            if (offset != 0) window |= words_[word + 1] >> (64 - offset);
            const std::uint64_t take = std::min<std::uint64_t>(remaining, 64);
            if (take < 64) window >>= 64 - take;
            dark += static_cast<std::uint64_t>(std::popcount(window));
            position += take;
            remaining -= take;
        }
        counts_[c] += dark;
    }
}

CellCounter::CellCounter(const TBitmap& bitmap, const CellGrid& grid, Path path)
    : bitmap_(bitmap),
      grid_(grid),
      // Monochrome storage: a 0 bit is black, the only dark colour it can hold,
      // so a cell's dark count is the number of 0 bits in its part of each row.
      monochrome_(path == Path::Auto && bitmap.StorageKind() == TBitmap::Storage::DeviceMonochrome) {
    if (monochrome_) bits_.emplace(grid.columns);
    else colors_.resize(static_cast<std::size_t>(bitmap.Width()));
}

CellCounter::CellCounter(const TBitmap& bitmap, std::int32_t stepX, std::int32_t stepY, std::int32_t columnCount,
                         Path path)
    : CellCounter(bitmap, CellGrid{GridAxis::Even(stepX, columnCount), GridAxis::Even(stepY, bitmap.Height() / stepY)},
                  path) {}

void CellCounter::Count(std::int64_t gridRow, std::uint64_t* counts) {
    const std::int64_t firstRow = grid_.rows.Start(gridRow);
    const std::int64_t rowCount = grid_.rows.Start(gridRow + 1) - firstRow;
    if (!monochrome_) {
        countColors(firstRow, rowCount, counts);
        return;
    }
    bits_->Begin(counts);
    for (std::int64_t y = firstRow; y < firstRow + rowCount; ++y) bits_->Add(bitmap_.ScanLine(static_cast<std::int32_t>(y)));
    bits_->End();
}

void CellCounter::countColors(std::int64_t firstRow, std::int64_t rowCount, std::uint64_t* counts) {
    const std::int64_t columnCount = grid_.columns.Count();
    std::fill_n(counts, columnCount, 0);
    for (std::int64_t y = firstRow; y < firstRow + rowCount; ++y) {
        bitmap_.ReadRow(static_cast<std::int32_t>(y), colors_.data());
        const TColor* pixel = colors_.data();
        AxisWalk walk(grid_.columns);
        for (std::int64_t c = 0; c < columnCount; ++c) {
            const std::int64_t width = walk.Next();
            std::uint64_t dark = 0;
            for (std::int64_t i = 0; i < width; ++i) dark += IsDarkPixel(pixel[i]) ? 1 : 0;
            counts[c] = dark + counts[c];
            pixel += width;
        }
    }
}

}  // namespace tessarine::detail
