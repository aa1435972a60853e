#include "rle_decoder.h"

#include "rle_stores.h"
#include "conversion/picture/storage_size.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace tessarine {

std::size_t CodedBytes::ensure(std::size_t wanted) {
    if (end_ - begin_ < wanted && left_ > 0) {
        std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        while (end_ < ByteReader::kBufferSize && left_ > 0) {
            const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(ByteReader::kBufferSize - end_, left_));
            // A block is fetched before the codes in it are known: a file
            // shorter than the header says is cut only if the codes need more.
            const std::size_t got = reader_.ReadAhead(block_.data() + end_, room);
            end_ += got;
            fileEnded_ = got < room;
            left_ = fileEnded_ ? 0 : left_ - got;
        }
    }
    return end_ - begin_;
}

namespace {

using rle::copyBytes;
using rle::fillBytes;
#if defined(__x86_64__) || defined(__i386__)
using rle::fourRunsAtATime;
using rle::hasSsse3;
#endif

// Decodes RLE8 and RLE4 into screen-format storage held as colour-table indices
// (TBitmap::CreateDeviceScreenIndexed: the screen format's pixels at a quarter
// of its memory, an eighth for RLE4, whose indices stay two a byte as the file
// codes them). Runs that go past the right edge are cut there; anything that
// moves below the last row ends the picture. Pixels the data never reaches
// (skipped by a delta or an early end of line, or after the data ends early)
// keep index 0, colour-table entry 0, the colour of a 0 byte in a plain file.
// Every step consumes coded bytes, so the loop ends with the data.
class RleDecoder {
public:
    RleDecoder(IndexRows& rows, std::int32_t width, std::int32_t height, bool fourBit)
        : rows_(rows), width_(width), height_(height), fourBit_(fourBit) {}

    // True when the codes end the picture, false when the data ends first.
    bool decode(CodedBytes& in) {
        for (;;) {
            const std::size_t readable = in.ensure(kLongestCode);
            const std::uint8_t* const begin = in.data();
            const std::uint8_t* const end = begin + readable;
            // Fewer than a longest code readable: these are the data's last bytes.
            const bool last = readable < kLongestCode;
            const std::uint8_t* p = begin;
            bool more = true;
            while (more && y_ < height_ && (last || static_cast<std::size_t>(end - p) >= kLongestCode)) {
                const std::uint8_t* const before = p;
                const std::uint8_t* const lastShort = last ? end : end - kLongestCode;
                p = fourBit_ ? shortCodes4(p, lastShort, end) : shortCodes8(p, lastShort, end);
                if (p != before) continue;
                more = step(p, end);
            }
            in.consume(static_cast<std::size_t>(p - begin));
            if (!more || last || y_ >= height_) return ended_ || y_ >= height_;
        }
    }

private:
    // An absolute run of 255 8-bit pixels: two code bytes and 256 data bytes.
    static constexpr std::size_t kLongestCode = 2 + 256;

    // Decodes the code at `p` and moves past it. False when the picture ends
    // there: an end-of-bitmap code, or the data ends inside the code.
    bool step(const std::uint8_t*& p, const std::uint8_t* end) {
        if (end - p < 2) return false;
        const std::uint8_t first = p[0];
        const std::uint8_t second = p[1];
        p += 2;
        if (first > 0) {                           // encoded run
            if (fourBit_) run4(first, second >> 4, second & 0x0F);
            else run8(first, second);
            return true;
        }
        switch (second) {
        case 0:                                    // end of line
            x_ = 0;
            ++y_;
            return true;
        case 1:                                    // end of bitmap
            ended_ = true;
            return false;
        case 2:                                    // delta: right, then down (away from the first row)
            if (end - p < 2) return false;
            x_ += p[0];
            y_ += p[1];
            p += 2;
            return true;
        default: {                                 // absolute run, padded to a 16-bit word
            const unsigned count = second;
            std::size_t bytes = fourBit_ ? (count + 1) / 2 : count;
            bytes += bytes % 2;
            const std::size_t got = std::min(bytes, static_cast<std::size_t>(end - p));
            const unsigned available = static_cast<unsigned>(fourBit_ ? got * 2 : got);
            const unsigned n = std::min(count, available);
            if (fourBit_) absolute4(p, n);
            else absolute8(p, n);
            p += got;
            return got == bytes;
        }
        }
    }

    // How many of `count` pixels from x_ lie inside the row.
    std::int32_t inside(unsigned count) const {
        return x_ < width_ ? static_cast<std::int32_t>(std::min<std::int64_t>(count, width_ - x_)) : 0;
    }
    // The storage row of y_, looked up once per row rather than once per code.
    std::uint8_t* line() {
        if (lineY_ != y_) {
            lineY_ = y_;
            line_ = rows_.row(y_);
        }
        return line_;
    }

    void run8(unsigned count, std::uint8_t index) {
        if (const std::int32_t n = inside(count); n > 0) fillBytes(line() + x_, index, static_cast<std::size_t>(n));
        x_ += count;
    }
    void absolute8(const std::uint8_t* indices, unsigned count) {
        if (const std::int32_t n = inside(count); n > 0) copyBytes(line() + x_, indices, static_cast<std::size_t>(n));
        x_ += count;
    }

    // Most codes of an 8-bit photograph are short runs. This takes such codes
    // one after another along the row, from `p` up to `last` (the code's data
    // all before `end`), as shortCodes4 does for 4-bit rows, with stores wider
    // than the run: pieces of 32 bytes of an encoded run's index or of an
    // absolute run's data, up to 255 bytes in 8 pieces, without leaving the
    // loop for a long run. The bytes a store puts past its run are
    // written again by the next code's store, which starts where the run ends;
    // those past the last run are set back to 0 when the loop ends, since
    // everything right of x on a row is still 0 (x only grows along a row).
    // Where eight codes in a row are encoded runs of 1 to 8 pixels (a noisy
    // picture coded without absolute runs, as ImageMagick writes it), their
    // places in the data are known before their counts, so they are taken
    // together: a store each, with nothing waiting on the code before but x.
    const std::uint8_t* shortCodes8(const std::uint8_t* p, const std::uint8_t* last, const std::uint8_t* end) {
        constexpr std::int64_t kStore = 32;
        std::int64_t x = x_;
        if (x >= width_ || x + kStore > rowBytes8_) return p;
        std::uint8_t* const row = line();
        const std::uint8_t* const start = p;
        while (p <= last && end - p >= 2 + kStore) {
#if defined(__x86_64__) || defined(__i386__)
            if (ssse3_ && p[0] - 1u < 4u && p[2] - 1u < 4u) {
                const std::uint8_t* const before = p;
                p = fourRunsAtATime(p, last, row, x, std::min<std::int64_t>(width_, rowBytes8_));
                if (p != before) continue;
            }
#endif
            const std::uint64_t codes0 = load8(p);
            const std::uint64_t codes1 = load8(p + 8);
            const std::uint64_t counts0 = codes0 & kLowBytes;
            const std::uint64_t counts1 = codes1 & kLowBytes;
            if (runsOf1To8(counts0) && runsOf1To8(counts1)) {
                const std::int64_t total = sumOfLanes(counts0) + sumOfLanes(counts1);
                // The last of the eight 8-byte stores starts before x + total.
                if (x + total <= width_ && x + total + 7 <= rowBytes8_) {
                    x = fourRuns(row, x, codes0);
                    x = fourRuns(row, x, codes1);
                    p += 16;
                    continue;
                }
            }
            const std::uint8_t first = p[0];
            const std::uint8_t second = p[1];
            // All ones for an encoded run, 0 for an absolute one: masks, not branches.
            const std::uint64_t encoded = 0ull - std::uint64_t{first > 0};
            const unsigned count = static_cast<unsigned>((first & encoded) | (second & ~encoded));
            const bool escape = first == 0 && second <= 2;   // end of line or bitmap, delta
            // The run's stores: as many of 32 bytes as it takes, the data they
            // read within the block (as a code's longest data always is before
            // `last`), the bytes they write within the row.
            const std::int64_t span = (count + kStore - 1) / kStore * kStore;
            if (escape | (x + count > width_) | (x + span > rowBytes8_) | (end - p < 2 + span)) break;
            const std::uint64_t fill = kEveryByte * second & encoded;
            for (std::int64_t at = 0; at < span; at += kStore) {
#pragma GCC unroll 4
                for (int i = 0; i < kStore / 8; ++i) {
                    const std::uint64_t bytes = fill | (load8(p + 2 + at + 8 * i) & ~encoded);
                    std::memcpy(row + x + at + 8 * i, &bytes, 8);
                }
            }
            x += count;
            const unsigned dataBytes = (count + 1) & ~1u;   // an absolute run's, padded to a word
            p = first > 0 ? p + 2 : p + 2 + dataBytes;   // a select, as in shortCodes4
        }
        if (p != start) std::memset(row + x, 0, static_cast<std::size_t>(std::min(kStore, rowBytes8_ - x)));
        x_ = x;
        return p;
    }
    static constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
    static constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;   // the first byte of each 16-bit lane
    // Whether each of four 16-bit lanes holds 1 to 8: adding 0x7FFF sets a lane's
    // top bit from 1 up, adding 0x7FF7 from 9 up; a lane of at most 255 carries no further.
    static bool runsOf1To8(std::uint64_t lanes) {
        constexpr std::uint64_t kTop = 0x8000800080008000ull;
        return ((lanes + 0x7FFF7FFF7FFF7FFFull) & ~(lanes + 0x7FF77FF77FF77FF7ull) & kTop) == kTop;
    }
    static std::int64_t sumOfLanes(std::uint64_t lanes) {
        return static_cast<std::int64_t>((lanes * 0x0001000100010001ull) >> 48);
    }
    // Four encoded runs of 1 to 8 pixels from x, coded in `codes`; returns where they end.
    static std::int64_t fourRuns(std::uint8_t* row, std::int64_t x, std::uint64_t codes) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t fill = kEveryByte * ((codes >> (16 * i + 8)) & 0xFF);
            std::memcpy(row + x, &fill, 8);
            x += static_cast<std::int64_t>((codes >> (16 * i)) & 0xFF);
        }
        return x;
    }

    // Pixel x of a 4-bit row: the high half of byte x / 2 for an even x, the low half for an odd one.
    static void putNibble(std::uint8_t* out, std::int64_t x, unsigned index) {
        std::uint8_t& byte = out[x >> 1];
        byte = static_cast<std::uint8_t>((x & 1) ? (byte & 0xF0) | index : (byte & 0x0F) | (index << 4));
    }
    // Most 4-bit runs are short: up to 15 pixels whose 8 bytes from x_'s byte
    // lie within the row are written by one read-modify-write of those bytes,
    // whatever half of a byte they start in, without a branch on it.
    bool shortRun4(std::int32_t n) const {
        return std::endian::native == std::endian::little && n <= 15 && (x_ >> 1) + 8 <= rowBytes4_;
    }
    // Swaps the halves of every byte: pixel q of 8 bytes of a 4-bit row (pixel
    // 2k in the high half of byte k) then sits at bits 4q to 4q + 3 of the word.
    static std::uint64_t swapHalves(std::uint64_t w) {
        return ((w & 0x0F0F0F0F0F0F0F0Full) << 4) | ((w >> 4) & 0x0F0F0F0F0F0F0F0Full);
    }
    // Pixels x_ to x_ + n - 1 from `pixels`, pixel j of the run at bits 4j.
    void blend4(std::uint64_t pixels, std::int32_t n) {
        std::uint8_t* at = line() + (x_ >> 1);
        const unsigned first = static_cast<unsigned>(x_ & 1);
        const std::uint64_t mask = ((std::uint64_t{1} << (4 * n)) - 1) << (4 * first);
        const std::uint64_t row = swapHalves((swapHalves(load8(at)) & ~mask) | ((pixels << (4 * first)) & mask));
        std::memcpy(at, &row, 8);
    }

    // Most codes of a 4-bit photograph are runs of a few pixels, encoded or
    // absolute about equally often and at random. This takes such codes one
    // after another along the row: up to 15 pixels each, within the row, from
    // `p` up to `last` (the code's data all before `end`). One path for both
    // kinds, chosen by selecting values rather than by a branch that would
    // often be mispredicted; the state in locals, since a store into the row
    // may alias any member and would make the compiler reload it. Each code
    // is one 8-byte store from x's byte, made of the code alone and the pixel
    // before x where x is odd (the last of the code before, kept in a
    // register): nothing is read back from the row, and no code waits for the
    // one before but for x and where its bytes start, which a code's first
    // two bytes give. Pixels are handled as the bytes read in big-endian
    // order, pixel j at bits 60 - 4j, the order they lie in along the row.
    // x only grows along a row and the row starts zero, so the pixels a store
    // puts past its run are the 0 already there, or the next store's to
    // write. Returns where it stopped, for step() to take the code there.
    const std::uint8_t* shortCodes4(const std::uint8_t* p, const std::uint8_t* last, const std::uint8_t* end) {
        std::int64_t x = x_;
        // The last x whose byte an 8-byte store may start at.
        const std::int64_t lastX = 2 * (rowBytes4_ - 8) + 1;
        if (x >= width_ || x > lastX) return p;
        const std::int64_t width = width_;
        std::uint8_t* const row = line();
        // The pixel before x at bits 60 to 63 when it shares x's byte, else 0.
        std::uint64_t before = (x & 1) ? std::uint64_t{row[x >> 1]} >> 4 << 60 : 0;
        // The last code start with the code's 10 bytes (2 and 8 of data) readable.
        const std::uint8_t* const stop = std::min(last, end - 10);
        while (p <= stop) {
            const unsigned first = p[0];
            const unsigned second = p[1];
            // All ones for an encoded run, 0 for an absolute one: masks, not branches.
            const std::uint64_t encoded = 0ull - std::uint64_t{first > 0};
            const unsigned count = first | (second & ~static_cast<unsigned>(encoded));
            // Runs of 1 to 15 pixels; an end of line or bitmap and a delta
            // (codes 0 0 to 0 2) and longer runs go to step().
            if (count - 1u > 14u || ((first << 8) | second) < 3u || x + count > width || x > lastX) break;
            // An encoded run repeats the code byte's two pixels, as a row holds them.
            const std::uint64_t run = ((kEveryByte * second) & encoded) | (loadBigEndian8(p + 2) & ~encoded);
            const unsigned odd = static_cast<unsigned>(x & 1);
            const std::uint64_t pixels = before | ((run & kFirstPixels[count]) >> (4 * odd));
            storeBigEndian8(row + (x >> 1), pixels);
            x += count;
            before = (run << (4 * (count - 1))) & (0ull - static_cast<std::uint64_t>(x & 1)) & (0xFull << 60);
            // An absolute run's data: (second + 1) / 2 bytes, padded to a word.
            const unsigned dataBytes = ((second + 3u) >> 2) << 1;
            // Chosen, not masked: where the next code starts is what each code
            // waits for, and a select of two ready addresses adds least to that wait.
            p = first > 0 ? p + 2 : p + 2 + dataBytes;
        }
        x_ = x;
        return p;
    }
    // The top n nibbles of a word: the first n pixels in big-endian order.
    static constexpr auto kFirstPixels = [] {
        std::array<std::uint64_t, 16> masks{};
        for (unsigned n = 1; n < 16; ++n) masks[n] = ~(~0ull >> (4 * n));
        return masks;
    }();
    static std::uint64_t loadBigEndian8(const std::uint8_t* bytes) {
        const std::uint64_t word = load8(bytes);
        return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
    }
    static void storeBigEndian8(std::uint8_t* bytes, std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        std::memcpy(bytes, &word, 8);
    }
    static std::uint64_t load8(const std::uint8_t* bytes) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }

    // `count` pixels alternating between two entries. From an even pixel the
    // pairs are whole bytes as the code gives them; from an odd one the first
    // pixel ends a byte and the pairs after it swap their halves.
    void run4(unsigned count, unsigned even, unsigned odd) {
        if (const std::int32_t n = inside(count); n > 0 && shortRun4(n)) {
            blend4(0x0101010101010101ull * (even | (odd << 4)), n);
        } else if (n > 0) {
            std::uint8_t* out = line();
            std::int64_t x = x_;
            const std::int64_t end = x_ + n;
            if (x & 1) {
                putNibble(out, x++, even);
                std::swap(even, odd);
            }
            const std::int64_t pairs = (end - x) / 2;
            fillBytes(out + (x >> 1), static_cast<std::uint8_t>((even << 4) | odd), static_cast<std::size_t>(pairs));
            x += 2 * pairs;
            if (x < end) putNibble(out, x, even);
        }
        x_ += count;
    }
    // `count` pixels of an absolute run, packed two a byte as in the row.
    void absolute4(const std::uint8_t* indices, unsigned count) {
        if (const std::int32_t n = inside(count); n > 0 && shortRun4(n)) {
            std::uint64_t coded;
            std::memcpy(&coded, indices, 8);   // the block has bytes to spare past a code's data
            blend4(swapHalves(coded), n);
        } else if (n > 0) {
            std::uint8_t* out = line() + (x_ >> 1);
            if ((x_ & 1) == 0) {
                copyBytes(out, indices, static_cast<std::size_t>(n / 2));
                if (n & 1) putNibble(out, 2 * (n / 2), indices[n / 2] >> 4);
            } else {
                // Every pixel moves by half a byte: k-th input half to the (k+1)-th output half.
                putNibble(out, 1, indices[0] >> 4);
                const std::int32_t rest = n - 1;
                for (std::int32_t j = 0; j < rest / 2; ++j)
                    out[1 + j] = static_cast<std::uint8_t>((indices[j] << 4) | (indices[j + 1] >> 4));
                if (rest & 1) putNibble(out, 2 + 2 * (rest / 2), indices[rest / 2] & 0x0F);
            }
        }
        x_ += count;
    }

    IndexRows& rows_;
    const std::int32_t width_;
    const std::int32_t height_;
    const bool fourBit_;
#if defined(__x86_64__) || defined(__i386__)
    const bool ssse3_ = hasSsse3();
#endif
    const std::int64_t rowBytes4_ = StoredRowBytes(width_, 4);   // of a 4-bit index row
    const std::int64_t rowBytes8_ = StoredRowBytes(width_, 8);   // of an 8-bit one
    std::int64_t x_ = 0;   // 64-bit: runs and deltas may carry it far past the edge
    std::int64_t y_ = 0;   // rows in file order
    bool ended_ = false;   // by an end-of-bitmap code
    std::int64_t lineY_ = -1;
    std::uint8_t* line_ = nullptr;
};

}  // namespace

bool DecodeRle(CodedBytes& in, IndexRows& rows, std::int32_t width, std::int32_t height, bool fourBit) {
    return RleDecoder(rows, width, height, fourBit).decode(in);
}

}  // namespace tessarine
