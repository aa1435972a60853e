#include "bmp_reader.h"

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/storage_size.h"
#include "rle_decoder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <vector>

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
    // Width and height are below 2^31; a row of 2^31 pixels is up to 2^34 bytes.
    // A bitmap 0 wide still has its rows (Generate makes a line of each), so
    // 0 x 2^31 is refused as 1 x 2^31 is.
    const std::int64_t row = h.rle() ? h.width * 4 : StoredRowBytes(h.width, h.bitCount);
    if (!StorageFits(h.width, h.height(), row, limits.maxPixels, limits.maxStorageBytes)) invalid();
}

// The pixel bytes the header promises: its image size, or rows x height when that is 0.
std::uint64_t pixelDataSize(const Header& h) {
    if (h.imageSize != 0) return h.imageSize;
    return static_cast<std::uint64_t>(StoredRowBytes(h.width, h.bitCount) * h.height());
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
    const std::size_t stride = static_cast<std::size_t>(StoredRowBytes(h.width, h.bitCount));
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

// The rows of a whole bitmap.
class BitmapIndexRows final : public IndexRows {
public:
    BitmapIndexRows(TBitmap& bitmap, bool topDown) : bitmap_(bitmap), topDown_(topDown) {}
    std::uint8_t* row(std::int64_t fileRow) override {
        const auto y = static_cast<std::int32_t>(fileRow);
        return bitmap_.StoredRow(topDown_ ? y : bitmap_.Height() - 1 - y);
    }

private:
    TBitmap& bitmap_;
    const bool topDown_;
};

// Rows in bands for a row target: a band is a bitmap of the file's layout
// holding rows in file order, reused from band to band; what the whole bitmap
// would hold of those rows, byte for byte.
//
// Every band is filled and reduced on this thread, so that the target reads
// its rows while they are still in this core's cache. Plain rows are read by
// the kernel's copy, and handing a band of 24- or 32-bit rows to a second core
// cost more processor time than the overlap saved. Run-length rows the same:
// reducing a band takes a small part of what decoding its codes takes, so a
// second thread saved little time, while its hand-overs and the band crossing
// to the other core's cache cost about a tenth of the processor time (RLE8)
// and a twentieth (RLE4), and the whole time did not shorten on a busy machine.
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
    const std::size_t stride = static_cast<std::size_t>(StoredRowBytes(h.width, h.bitCount));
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
// over and starts the next one in it, cleared; rows the data never reaches go
// over as zeros, as the whole bitmap keeps them.
class BandIndexRows final : public IndexRows {
public:
    BandIndexRows(TBitmap& band, const Header& h, RowTarget& target)
        : band_(band), header_(h), target_(target), height_(h.height()) {}

    std::uint8_t* row(std::int64_t fileRow) override {
        while (fileRow >= first_ + band_.Height()) handOver();
        return band_.StoredRow(static_cast<std::int32_t>(fileRow - first_));
    }
    // Every row not yet handed over.
    void finish() {
        while (first_ < height_) handOver();
    }

private:
    void handOver() {
        const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(band_.Height(), height_ - first_));
        putBand(target_, band_, count, first_, header_);
        std::memset(band_.StoredRow(0), 0, band_.StoredRowStride() * static_cast<std::size_t>(band_.Height()));
        first_ += band_.Height();
    }

    TBitmap& band_;   // its index rows lie one after another
    const Header& header_;
    RowTarget& target_;
    const std::int64_t height_;
    std::int64_t first_ = 0;   // the file row of the band's row 0
};

// A file shorter than its header says is cut only where the codes stop before
// the picture's end; one whose codes end it properly has lost nothing.
void decodeRle(ByteReader& reader, CodedBytes& coded, IndexRows& rows, const Header& h) {
    const bool ended = DecodeRle(coded, rows, static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height()),
                                 h.compression == kRle4);
    if (!ended && coded.fileEnded()) reader.NoteEndedEarly();
}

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
    decodeRle(reader, coded, rows, h);
    bitmap->SetPalette(std::move(table));
    return bitmap;
}

void streamRle(ByteReader& reader, const Header& h, std::vector<RGBQuad> table, RowTarget& target,
               std::size_t bandBytes) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height());
    const int bits = h.compression == kRle4 ? 4 : 8;
    const auto rowBytes = static_cast<std::size_t>(StoredRowBytes(width, bits));
    auto band = TBitmap::CreateDeviceScreenIndexed(width, bandRows(bandBytes, rowBytes, height), table, bits);
    band->SetPalette(std::move(table));
    target.BeginBands(width, height, *band);
    CodedBytes coded(reader, pixelDataSize(h));
    BandIndexRows indexRows(*band, h, target);
    decodeRle(reader, coded, indexRows, h);
    indexRows.finish();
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
