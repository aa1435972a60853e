#include "bmp_reader.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tessarine {

namespace {

// Stages: file header, info header, masks, colour table, pixel data. Each stage
// reads exactly its own bytes; the file header's size and offset fields are not
// used, the pixels are taken to follow the table (or the masks) directly.

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;       // OS/2 1.x: 16-bit unsigned size, 3-byte table entries
constexpr std::uint32_t kShortestInfoHeader = 16;   // OS/2 2.x may cut the header after the bit count
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kHeaderWithMasksSize = 52;  // V2 and later carry red, green, blue masks at 40
constexpr std::uint32_t kLargestInfoHeader = 64 * 1024;  // 124 is the largest standard one
constexpr std::size_t kMaxTableEntries = 256;

enum Compression : std::uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void invalid() { throw Error(messages::kBitmapImageNotValid); }

struct Header {
    bool core = false;
    std::int64_t width = 0;
    std::int64_t rawHeight = 0;   // signed; negative means rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kPlain;
    std::uint32_t imageSize = 0;
    std::uint32_t colorCount = 0;
    std::uint32_t headerSize = 0;
    std::array<std::uint32_t, 3> masks{};

    bool topDown() const { return rawHeight < 0; }
    std::int64_t height() const { return rawHeight < 0 ? -rawHeight : rawHeight; }
    bool rle() const { return compression == kRle8 || compression == kRle4; }
};

void readFileHeader(ByteReader& reader) {
    std::uint8_t bytes[kFileHeaderSize];
    reader.Read(bytes, sizeof bytes);
    if (bytes[0] != 'B' || bytes[1] != 'M') invalid();
}

Header readInfoHeader(ByteReader& reader) {
    Header h;
    h.headerSize = reader.ReadU32();
    if (h.headerSize == kCoreHeaderSize) {
        std::uint8_t b[kCoreHeaderSize - 4];
        reader.Read(b, sizeof b);
        h.core = true;
        h.width = LoadU16(b);
        h.rawHeight = LoadU16(b + 2);
        h.planes = LoadU16(b + 4);
        h.bitCount = LoadU16(b + 6);
        return h;
    }
    if (h.headerSize < kShortestInfoHeader || h.headerSize > kLargestInfoHeader) invalid();

    // The whole header is read; fields a short header leaves out count as 0, and
    // the fields beyond the masks (colour space, intent, profile) are passed over.
    std::array<std::uint8_t, kHeaderWithMasksSize> b{};
    const std::uint32_t kept = std::min(h.headerSize, kHeaderWithMasksSize);
    reader.Read(b.data() + 4, kept - 4);
    reader.Skip(h.headerSize - kept);
    h.width = LoadI32(&b[4]);
    h.rawHeight = LoadI32(&b[8]);
    h.planes = LoadU16(&b[12]);
    h.bitCount = LoadU16(&b[14]);
    h.compression = LoadU32(&b[16]);
    h.imageSize = LoadU32(&b[20]);
    h.colorCount = LoadU32(&b[32]);
    for (int i = 0; i < 3; ++i) h.masks[i] = LoadU32(&b[40 + 4 * i]);
    return h;
}

// A 40-byte header with bit fields is followed by the three masks; larger
// headers carry them inside.
void readMasks(ByteReader& reader, Header& h) {
    if (h.headerSize == kInfoHeaderSize && h.compression == kBitFields && (h.bitCount == 16 || h.bitCount == 32))
        for (auto& mask : h.masks) mask = reader.ReadU32();
}

std::vector<RGBQuad> readColorTable(ByteReader& reader, const Header& h) {
    std::size_t entries = h.colorCount;
    if (entries == 0) entries = h.bitCount == 1 ? 2 : h.bitCount == 4 ? 16 : h.bitCount == 8 ? 256 : 0;
    if (entries > kMaxTableEntries) invalid();
    const std::size_t entrySize = h.core ? 3 : 4;
    std::array<std::uint8_t, kMaxTableEntries * 4> raw;
    reader.Read(raw.data(), entries * entrySize);
    std::vector<RGBQuad> table(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = raw.data() + i * entrySize;
        table[i] = RGBQuad{e[0], e[1], e[2], 0};  // the fourth byte is always 0 in a table
    }
    return table;
}

// Bytes of one stored row: bit count x width, rounded up to whole 32-bit words.
std::int64_t rowLength(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

// Whether a bitmap can be made of these header values at all, and within limits.
void checkLayout(const Header& h, const ReadLimits& limits) {
    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: invalid();
    }
    switch (h.compression) {
    case kPlain: break;
    case kRle8: if (h.bitCount != 8) invalid(); break;
    case kRle4: if (h.bitCount != 4) invalid(); break;
    case kBitFields: if (h.bitCount != 16 && h.bitCount != 32) invalid(); break;
    default: invalid();
    }
    // INT32_MIN has no positive height; widths are never negative.
    if (h.width < 0 || h.rawHeight == std::int64_t{INT32_MIN}) invalid();
    // Width and height are below 2^31, so the pixel count fits; a row of 2^31 pixels
    // is up to 2^34 bytes, so the storage product is checked. A bitmap 0 wide
    // still has its rows (Generate makes a line of each), so a size of 0 counts
    // as 1 here: 0 x 2^31 is refused as 1 x 2^31 is.
    const std::int64_t pixels = std::max<std::int64_t>(h.width, 1) * std::max<std::int64_t>(h.height(), 1);
    const std::int64_t row = h.rle() ? h.width * 4 : rowLength(h.width, h.bitCount);
    std::int64_t storage = 0;
    if (pixels > limits.maxPixels || __builtin_mul_overflow(row, h.height(), &storage) ||
        storage > limits.maxStorageBytes)
        invalid();
}

// The pixel bytes the header promises: its image size, or rows x height when that is 0.
std::uint64_t pixelDataSize(const Header& h) {
    if (h.imageSize != 0) return h.imageSize;
    return static_cast<std::uint64_t>(rowLength(h.width, h.bitCount) * h.height());
}

// The bitmap a plain or bit-field file makes, `height` rows of it.
std::unique_ptr<TBitmap> plainBitmap(const Header& h, std::vector<RGBQuad> table, std::int32_t height) {
    DibLayout layout;
    layout.bitCount = h.bitCount;
    layout.bitFields = h.compression == kBitFields;
    if (layout.bitFields) layout.masks = h.masks;
    const bool tableIsPalette = h.bitCount > 8;
    if (!tableIsPalette) {
        // Entries beyond what the bit count can index stay in the file.
        table.resize(std::min<std::size_t>(table.size(), std::size_t{1} << h.bitCount));
        layout.colorTable = table;
    }
    auto bitmap = TBitmap::CreateIndependent(static_cast<std::int32_t>(h.width), height, std::move(layout));
    if (tableIsPalette && !table.empty()) bitmap->SetPalette(std::move(table));
    return bitmap;
}

std::unique_ptr<TBitmap> readPlain(ByteReader& reader, const Header& h, std::vector<RGBQuad> table) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height());
    auto bitmap = plainBitmap(h, std::move(table), height);

    // Rows go straight from the file into the bitmap's storage (kept top-down).
    // Whatever the file or the image size leaves out stays 0.
    const std::size_t stride = static_cast<std::size_t>(rowLength(h.width, h.bitCount));
    std::uint64_t left = width > 0 ? pixelDataSize(h) : 0;   // rows of 0 bytes read nothing
    for (std::int32_t i = 0; i < height && left > 0; ++i) {
        std::uint8_t* row = bitmap->ScanLine(h.topDown() ? i : height - 1 - i);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(stride, left));
        const std::size_t got = reader.ReadUpTo(row, wanted);
        if (got < wanted) break;
        left -= got;
    }
    return bitmap;
}

// The coded bytes of a run-length file, no more than its data size says and no
// more than the file holds. They are fetched a block at a time (nothing reads
// the file after the pixel data), and the decoder reads codes straight from the
// block: a code costs a few pointer steps rather than a call per byte.
class CodedBytes {
public:
    // Bytes past the readable ones that data() may be read at (their values are stale).
    static constexpr std::size_t kReadPast = 8;

    CodedBytes(ByteReader& reader, std::uint64_t size) : reader_(reader), left_(size) {}

    // Makes at least `wanted` bytes (at most a block) readable at data(), fewer
    // only where the coded data ends; returns how many are readable.
    std::size_t ensure(std::size_t wanted) {
        if (end_ - begin_ < wanted && left_ > 0) {
            std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
            while (end_ < ByteReader::kBufferSize && left_ > 0) {
                const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(ByteReader::kBufferSize - end_, left_));
                const std::size_t got = reader_.ReadUpTo(block_.data() + end_, room);
                end_ += got;
                left_ = got < room ? 0 : left_ - got;
            }
        }
        return end_ - begin_;
    }
    const std::uint8_t* data() const { return block_.data() + begin_; }
    void consume(std::size_t n) { begin_ += n; }

private:
    ByteReader& reader_;
    std::uint64_t left_;
    // Filled up to kBufferSize; the bytes past it let a code's data be read 8 bytes at a time.
    std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(ByteReader::kBufferSize + kReadPast);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Short fills and copies, as most runs of a photograph are: two stores that may
// overlap, without a call into the library. Longer ones go to memset and memcpy.
inline void fillBytes(std::uint8_t* out, std::uint8_t value, std::size_t n) {
    if (n >= 16) {
        std::memset(out, value, n);
    } else if (n >= 8) {
        const std::uint64_t v = 0x0101010101010101ull * value;
        std::memcpy(out, &v, 8);
        std::memcpy(out + n - 8, &v, 8);
    } else if (n >= 4) {
        const std::uint32_t v = 0x01010101u * value;
        std::memcpy(out, &v, 4);
        std::memcpy(out + n - 4, &v, 4);
    } else if (n > 0) {
        out[0] = value;
        out[n / 2] = value;
        out[n - 1] = value;
    }
}
// n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may overlap.
template <typename Word>
inline void copyEnds(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    Word first, last;
    std::memcpy(&first, in, sizeof(Word));
    std::memcpy(&last, in + n - sizeof(Word), sizeof(Word));
    std::memcpy(out, &first, sizeof(Word));
    std::memcpy(out + n - sizeof(Word), &last, sizeof(Word));
}
inline void copyBytes(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    if (n >= 16) {
        // 16 bytes at a time, the last 16 again where n is no multiple: a run is
        // at most 255 bytes, too short for what the compiler makes of a memcpy
        // of unknown size (a string move with its start-up cost).
        for (std::size_t i = 0; i + 16 < n; i += 16) copyEnds<std::uint64_t>(out + i, in + i, 16);
        copyEnds<std::uint64_t>(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        copyEnds<std::uint64_t>(out, in, n);
    } else if (n >= 4) {
        copyEnds<std::uint32_t>(out, in, n);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
}

// Where the run-length decoder puts its rows of indices: the row of each file
// row (0 the first in the file), asked for in file order, each row 0 when first given.
class IndexRows {
public:
    virtual ~IndexRows() = default;
    virtual std::uint8_t* row(std::int64_t fileRow) = 0;
};

// The rows of a whole bitmap.
class BitmapIndexRows final : public IndexRows {
public:
    BitmapIndexRows(TBitmap& bitmap, bool topDown) : bitmap_(bitmap), topDown_(topDown) {}
    std::uint8_t* row(std::int64_t fileRow) override {
        const auto y = static_cast<std::int32_t>(fileRow);
        return bitmap_.ScreenIndexRow(topDown_ ? y : bitmap_.Height() - 1 - y);
    }

private:
    TBitmap& bitmap_;
    const bool topDown_;
};

#if defined(__x86_64__) || defined(__i386__)
// Encoded RLE8 runs of 1 to 4 pixels, four codes (8 bytes) at a time: the four
// counts less one, two bits each, pick a byte shuffle that spreads the four
// indices over the pixels they cover, stored as 16 bytes. A noisy picture
// coded without absolute runs (as ImageMagick writes one) is mostly such codes.
struct FourRunShuffles {
    std::uint8_t pick[256][16] = {};
    std::uint8_t pixels[256] = {};
    constexpr FourRunShuffles() {
        for (unsigned key = 0; key < 256; ++key) {
            unsigned at = 0;
            for (unsigned code = 0; code < 4; ++code)
                for (unsigned k = 0; k <= ((key >> (2 * code)) & 3); ++k) pick[key][at++] = static_cast<std::uint8_t>(2 * code + 1);
            pixels[key] = static_cast<std::uint8_t>(at);
            for (; at < 16; ++at) pick[key][at] = 0x80;   // 0 past the runs
        }
    }
};
inline constexpr FourRunShuffles kFourRunShuffles;

// Takes such codes from `p` while four in a row qualify and their 16-byte store
// ends by `storeEnd` (x never passes it either); returns where it stopped. The
// bytes a store puts past the runs are the next store's to overwrite, or the caller's.
[[gnu::target("ssse3")]] const std::uint8_t* fourRunsAtATime(const std::uint8_t* p, const std::uint8_t* last,
                                                              std::uint8_t* row, std::int64_t& x,
                                                              std::int64_t storeEnd) {
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    std::int64_t at = x;
    while (p + 8 <= last && at + 16 <= storeEnd) {
        std::uint64_t codes;
        std::memcpy(&codes, p, 8);
        // Counts less one; a count of 0 borrows and fails the test like one of 5 or more.
        const std::uint64_t less = codes - kOnes;
        if ((less & 0x00FC00FC00FC00FCull) != 0) break;
        // Lane i's two bits to bits 2i of the key: lane i times 2^(14 (3 - i)) lands at bit 42 + 2i.
        const unsigned key = static_cast<unsigned>((((less & 0x0003000300030003ull) * 0x0000040010004001ull) >> 42) & 0xFF);
        __m128i pick;
        std::memcpy(&pick, kFourRunShuffles.pick[key], 16);
        const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(codes)), pick);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + at), spread);
        at += kFourRunShuffles.pixels[key];
        p += 8;
    }
    x = at;
    return p;
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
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
    RleDecoder(IndexRows& rows, const Header& h)
        : rows_(rows), width_(static_cast<std::int32_t>(h.width)), height_(static_cast<std::int32_t>(h.height())),
          fourBit_(h.compression == kRle4) {}

    void decode(CodedBytes& in) {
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
                wordY_ = -1;   // step() may have written where shortCodes4's pixels lie
            }
            in.consume(static_cast<std::size_t>(p - begin));
            if (!more || last || y_ >= height_) return;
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
    // than the run: 32 bytes of an encoded run's index or of an absolute run's
    // data, whatever the run's length. The bytes a store puts past its run are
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
            if (escape | (count > kStore) | (x + count > width_) | (x + kStore > rowBytes8_)) break;
            const std::uint64_t fill = kEveryByte * second & encoded;
#pragma GCC unroll 4
            for (int i = 0; i < kStore / 8; ++i) {
                const std::uint64_t bytes = fill | (load8(p + 2 + 8 * i) & ~encoded);
                std::memcpy(row + x + 8 * i, &bytes, 8);
            }
            x += count;
            const unsigned dataBytes = (count + 1) & ~1u;   // an absolute run's, padded to a word
            p += 2 + (dataBytes & ~static_cast<unsigned>(encoded));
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
    // may alias any member and would make the compiler reload it. The row's
    // last 16 pixels stay in a register: reading back what the last write
    // stored a few bytes earlier would stall the processor (the read overlaps
    // the write without matching it), and each code would wait for the one
    // before. x only grows along a row and the row starts zero, so every pixel
    // past those is still 0. Returns where it stopped, for step() to take the
    // code there.
    const std::uint8_t* shortCodes4(const std::uint8_t* p, const std::uint8_t* last, const std::uint8_t* end) {
        std::int64_t x = x_;
        const std::int64_t lastByte = rowBytes4_ - 8;   // the last an 8-byte write may start at
        if (x >= width_ || (x >> 1) > lastByte) return p;
        std::uint8_t* const row = line();
        std::uint64_t pixels = wordY_ == y_ ? pixels_ : swapHalves(load8(row + (x >> 1)));
        std::int64_t byte = wordY_ == y_ ? wordByte_ : x >> 1;
        while (p <= last && end - p >= 10) {
            const std::uint8_t first = p[0];
            const std::uint8_t second = p[1];
            // All ones for an encoded run, 0 for an absolute one: masks, not branches.
            const std::uint64_t encoded = 0ull - std::uint64_t{first > 0};
            const unsigned count = static_cast<unsigned>((first & encoded) | (second & ~encoded));
            const bool escape = first == 0 && second <= 2;   // end of line or bitmap, delta
            if (escape | (count > 15) | (x + count > width_) | ((x >> 1) > lastByte)) break;
            // An encoded run alternates the code byte's two pixels; pixel j at bits 4j.
            const std::uint64_t alternating = 0x0101010101010101ull * ((second >> 4) | ((second & 0x0F) << 4));
            const std::uint64_t run = (alternating & encoded) | (swapHalves(load8(p + 2)) & ~encoded);
            const std::int64_t at = x >> 1;
            const std::int64_t moved = std::min<std::int64_t>(at - byte, 8);
            pixels = (pixels >> (4 * moved)) >> (4 * moved);   // a shift by 64 would be undefined
            const unsigned odd = static_cast<unsigned>(x & 1);
            const std::uint64_t mask = ((std::uint64_t{1} << (4 * count)) - 1) << (4 * odd);
            pixels = (pixels & ~mask) | ((run << (4 * odd)) & mask);
            const std::uint64_t word = swapHalves(pixels);
            std::memcpy(row + at, &word, 8);
            byte = at;
            x += count;
            const unsigned dataBytes = ((count + 1) / 2 + 1) & ~1u;   // an absolute run's, padded to a word
            p += 2 + (dataBytes & ~static_cast<unsigned>(encoded));
        }
        x_ = x;
        pixels_ = pixels;
        wordByte_ = byte;
        wordY_ = y_;
        return p;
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
    const std::int64_t rowBytes4_ = (std::int64_t{width_} * 4 + 31) / 32 * 4;   // of a 4-bit index row
    const std::int64_t rowBytes8_ = (std::int64_t{width_} * 8 + 31) / 32 * 4;   // of an 8-bit one
    std::int64_t x_ = 0;   // 64-bit: runs and deltas may carry it far past the edge
    std::int64_t y_ = 0;   // rows in file order
    std::int64_t lineY_ = -1;
    std::uint8_t* line_ = nullptr;
    // The 16 pixels shortCodes4 last stored, from byte wordByte_ of row wordY_
    // (-1 once step() has written, whose bytes are read back instead).
    std::uint64_t pixels_ = 0;
    std::int64_t wordByte_ = 0;
    std::int64_t wordY_ = -1;
};

// Rows in bands for a row target: a band is a bitmap of the file's layout
// holding rows in file order, reused from band to band; what the whole bitmap
// would hold of those rows, byte for byte.
std::int32_t bandRows(std::size_t bandBytes, std::size_t rowBytes, std::int32_t height) {
    return static_cast<std::int32_t>(std::clamp<std::size_t>(bandBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                                             static_cast<std::size_t>(height)));
}

// Band row 0 holds file row `fileRow`: the picture row it is, and the way on.
void putBand(RowTarget& target, const TBitmap& band, std::int32_t count, std::int64_t fileRow, const Header& h) {
    const auto row = static_cast<std::int32_t>(fileRow);
    if (h.topDown()) target.PutBand(band, count, row, 1);
    else target.PutBand(band, count, static_cast<std::int32_t>(h.height()) - 1 - row, -1);
}

// readPlain's reading, a band at a time: the same bytes from the file, the same zeros past them.
void streamPlain(ByteReader& reader, const Header& h, std::vector<RGBQuad> table, RowTarget& target,
                 std::size_t bandBytes) {
    const auto height = static_cast<std::int32_t>(h.height());
    const std::size_t stride = static_cast<std::size_t>(rowLength(h.width, h.bitCount));
    const std::int32_t rows = bandRows(bandBytes, stride, height);
    auto band = plainBitmap(h, std::move(table), rows);
    target.BeginBands(band->Width(), height, *band);
    std::uint8_t* const bytes = band->ScanLine(0);   // the band's rows lie one after another
    assert(band->RowBytes() == stride);
    std::uint64_t left = pixelDataSize(h);
    for (std::int32_t first = 0; first < height; first += rows) {
        const std::int32_t count = std::min(rows, height - first);
        const std::size_t size = stride * static_cast<std::size_t>(count);
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
        const std::size_t got = wanted > 0 ? reader.ReadUpTo(bytes, wanted) : 0;
        left = got < wanted ? 0 : left - got;
        std::memset(bytes + got, 0, size - got);
        putBand(target, *band, count, first, h);
    }
    target.EndRows();
}

// The run-length decoder's rows in a band: a row past the band hands the band
// over and starts the next one, cleared; rows the data never reaches go over
// as zeros, as the whole bitmap keeps them.
class BandIndexRows final : public IndexRows {
public:
    BandIndexRows(TBitmap& band, std::size_t rowBytes, const Header& h, RowTarget& target)
        : band_(band), rowBytes_(rowBytes), header_(h), target_(target), height_(h.height()) {}

    std::uint8_t* row(std::int64_t fileRow) override {
        while (fileRow >= first_ + band_.Height()) handOver();
        return band_.ScreenIndexRow(static_cast<std::int32_t>(fileRow - first_));
    }
    // Every row not yet handed over.
    void finish() {
        while (first_ < height_) handOver();
    }

private:
    void handOver() {
        const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(band_.Height(), height_ - first_));
        putBand(target_, band_, count, first_, header_);
        std::memset(band_.ScreenIndexRow(0), 0, rowBytes_ * static_cast<std::size_t>(count));
        first_ += band_.Height();
    }

    TBitmap& band_;
    const std::size_t rowBytes_;   // of an index row; the band's rows lie one after another
    const Header& header_;
    RowTarget& target_;
    const std::int64_t height_;
    std::int64_t first_ = 0;   // the file row of the band's row 0
};

// Design note: run-length files whose header height is negative (rows stored
// top-down) are accepted and decoded from the top row down, although the
// format's own description allows top-down rows only for plain and bit-field
// files; refusing them would refuse pictures that other readers show.
std::unique_ptr<TBitmap> readRle(ByteReader& reader, const Header& h, std::vector<RGBQuad> table) {
    auto bitmap = TBitmap::CreateDeviceScreenIndexed(static_cast<std::int32_t>(h.width),
                                                     static_cast<std::int32_t>(h.height()), table,
                                                     h.compression == kRle4 ? 4 : 8);
    CodedBytes coded(reader, pixelDataSize(h));
    BitmapIndexRows rows(*bitmap, h.topDown());
    RleDecoder(rows, h).decode(coded);
    bitmap->SetPalette(std::move(table));
    return bitmap;
}

void streamRle(ByteReader& reader, const Header& h, std::vector<RGBQuad> table, RowTarget& target,
               std::size_t bandBytes) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height());
    const int bits = h.compression == kRle4 ? 4 : 8;
    const auto rowBytes = static_cast<std::size_t>(rowLength(width, bits));
    auto band = TBitmap::CreateDeviceScreenIndexed(width, bandRows(bandBytes, rowBytes, height), table, bits);
    band->SetPalette(std::move(table));
    target.BeginBands(width, height, *band);
    CodedBytes coded(reader, pixelDataSize(h));
    BandIndexRows rows(*band, rowBytes, h, target);
    RleDecoder(rows, h).decode(coded);
    rows.finish();
    target.EndRows();
}

// The stages up to the pixels; false for a file of 0 bytes.
bool readHeaders(ByteReader& reader, const ReadLimits& limits, Header& h, std::vector<RGBQuad>& table) {
    if (reader.Peek(1).empty()) return false;
    readFileHeader(reader);
    h = readInfoHeader(reader);
    if (h.planes != 1) invalid();
    readMasks(reader, h);
    table = readColorTable(reader, h);
    checkLayout(h, limits);
    return true;
}

}  // namespace

std::unique_ptr<TBitmap> ReadBmp(ByteReader& reader, const ReadLimits& limits) {
    Header h;
    std::vector<RGBQuad> table;
    if (!readHeaders(reader, limits, h, table)) return std::make_unique<TBitmap>();
    // A header of 0 x 5 (or 5 x 0) still makes its bitmap, without pixels: it
    // reads the format of its bit count, and its 5 rows give Generate 5 lines.
    return h.rle() ? readRle(reader, h, std::move(table)) : readPlain(reader, h, std::move(table));
}

void ReadBmp(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    Header h;
    std::vector<RGBQuad> table;
    if (!readHeaders(reader, limits, h, table)) {
        target.TakeBitmap(std::make_unique<TBitmap>());
    } else if (!target.TakesBands() || h.width == 0 || h.height() == 0) {
        target.TakeBitmap(h.rle() ? readRle(reader, h, std::move(table)) : readPlain(reader, h, std::move(table)));
    } else if (h.rle()) {
        streamRle(reader, h, std::move(table), target, limits.bandBytes);
    } else {
        streamPlain(reader, h, std::move(table), target, limits.bandBytes);
    }
}

}  // namespace tessarine
