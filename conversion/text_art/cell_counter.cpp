#include "cell_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tessarine::detail {
namespace {

constexpr std::uint64_t kEvenBits = 0x5555555555555555u;
constexpr std::uint64_t kEvenPairs = 0x3333333333333333u;
constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Fu;

// Byte lanes hold at most 255; a nibble contributes at most 4 per row.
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

CellCounter::CellCounter(const TBitmap& bitmap, std::int32_t stepX, std::int32_t stepY, std::int32_t columnCount,
                         Path path)
    : bitmap_(bitmap), stepX_(stepX), stepY_(stepY), columnCount_(columnCount), kind_(Kind::Colors) {
    // Monochrome storage: a 0 bit is black, the only dark colour it can hold,
    // so a cell's dark count is the number of 0 bits in its part of each row.
    if (path == Path::Auto && bitmap.StorageKind() == TBitmap::Storage::DeviceMonochrome) {
        kind_ = (stepX == 4 && stepY <= kMaxNibbleRows) ? Kind::MonochromeNibbles : Kind::MonochromeBits;
    }
    const std::int64_t cellBits = std::int64_t{columnCount} * stepX;
    const std::size_t rowBytes = static_cast<std::size_t>((cellBits + 7) / 8);
    const std::size_t rowWords = (rowBytes + 7) / 8;
    switch (kind_) {
    case Kind::Colors:
        colors_.resize(static_cast<std::size_t>(bitmap.Width()));
        break;
    case Kind::MonochromeNibbles:
        words_.resize(rowWords);
        lanes_.resize(rowWords);
        break;
    case Kind::MonochromeBits:
        words_.resize(rowWords + 1);  // one zero word past the end for the two-word window
        break;
    }
}

void CellCounter::Count(std::int64_t gridRow, std::uint64_t* counts) {
    const std::int64_t firstRow = gridRow * stepY_;
    switch (kind_) {
    case Kind::Colors: CountColors(firstRow, counts); break;
    case Kind::MonochromeNibbles: CountNibbles(firstRow, counts); break;
    case Kind::MonochromeBits: CountBits(firstRow, counts); break;
    }
}

void CellCounter::CountColors(std::int64_t firstRow, std::uint64_t* counts) {
    std::fill_n(counts, columnCount_, 0);
    for (std::int64_t y = firstRow; y < firstRow + stepY_; ++y) {
        bitmap_.ReadRow(static_cast<std::int32_t>(y), colors_.data());
        const TColor* pixel = colors_.data();
        for (std::int32_t c = 0; c < columnCount_; ++c) {
            std::uint64_t dark = 0;
            for (std::int32_t i = 0; i < stepX_; ++i) dark += IsDarkPixel(pixel[i]) ? 1 : 0;
            counts[c] = dark + counts[c];
            pixel += stepX_;
        }
    }
}

// Cells four pixels wide are the two nibbles of a byte. Each row's inverted
// nibbles are counted in parallel and summed into byte lanes, high nibbles
// (even cells) in words_, low nibbles (odd cells) in lanes_.
void CellCounter::CountNibbles(std::int64_t firstRow, std::uint64_t* counts) {
    const std::size_t bytes = (static_cast<std::size_t>(columnCount_) + 1) / 2;
    const std::size_t words = words_.size();
    std::fill(words_.begin(), words_.end(), 0);
    std::fill(lanes_.begin(), lanes_.end(), 0);
    for (std::int64_t y = firstRow; y < firstRow + stepY_; ++y) {
        const std::uint8_t* row = bitmap_.ScanLine(static_cast<std::int32_t>(y));
        for (std::size_t i = 0; i < words; ++i) {
            const std::size_t at = 8 * i;
            std::uint64_t x = ~(at + 8 <= bytes ? loadWord(row + at) : loadTail(row + at, bytes - at));
            x -= (x >> 1) & kEvenBits;
            x = (x & kEvenPairs) + ((x >> 2) & kEvenPairs);
            words_[i] += (x >> 4) & kLowNibbles;
            lanes_[i] += x & kLowNibbles;
        }
    }
    // The lanes sit in memory order, so their bytes line up with the row's bytes.
    const auto* high = reinterpret_cast<const std::uint8_t*>(words_.data());
    const auto* low = reinterpret_cast<const std::uint8_t*>(lanes_.data());
    for (std::int32_t c = 0; c < columnCount_; ++c) {
        const std::size_t byte = static_cast<std::size_t>(c) / 2;
        counts[c] = (c % 2 == 0) ? high[byte] : low[byte];
    }
}

// Any cell width: each row becomes words of dark bits (first pixel in the top
// bit), and each cell counts the set bits of its window.
void CellCounter::CountBits(std::int64_t firstRow, std::uint64_t* counts) {
    const std::int64_t cellBits = std::int64_t{columnCount_} * stepX_;
    const std::size_t bytes = static_cast<std::size_t>((cellBits + 7) / 8);
    const std::size_t words = words_.size() - 1;
    std::fill_n(counts, columnCount_, 0);
    for (std::int64_t y = firstRow; y < firstRow + stepY_; ++y) {
        const std::uint8_t* row = bitmap_.ScanLine(static_cast<std::int32_t>(y));
        for (std::size_t i = 0; i < words; ++i) {
            const std::size_t at = 8 * i;
            words_[i] = ~pixelOrder(at + 8 <= bytes ? loadWord(row + at) : loadTail(row + at, bytes - at));
        }
        // Bits past the last cell are never inside a window, whatever they hold.
        std::uint64_t position = 0;
        for (std::int32_t c = 0; c < columnCount_; ++c) {
            std::uint64_t dark = 0;
            for (std::uint64_t remaining = static_cast<std::uint64_t>(stepX_); remaining != 0;) {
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
            counts[c] += dark;
        }
    }
}

}  // namespace tessarine::detail
