#include "metafile_reader.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>
#include <cstdlib>

namespace tessarine {

namespace {

[[noreturn]] void invalid() { throw Error(messages::kMetafileNotValid); }

// ---- Enhanced metafiles: a sequence of records, each a 32-bit type and a 32-bit
// size in bytes; the first is the header (type 1), the last the end of file (14).

constexpr std::size_t kEmfMinimumFile = 101;          // "longer than 100 bytes"
constexpr std::size_t kEmfSignatureOffset = 40;
constexpr std::uint32_t kEmfSignature = 0x464D4520;   // " EMF"
constexpr std::size_t kEmfSizeOffset = 48;
constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrLast = 122;               // highest record type there is
constexpr std::uint32_t kEmfHeaderRecordMin = 88;     // the header record without its extensions
constexpr std::uint32_t kEmfEofRecordMin = 20;
constexpr std::size_t kEmfFrameOffset = 24;           // left, top, right, bottom in 0.01 mm

// Sizes are given in screen pixels at this many to the inch.
constexpr std::int64_t kScreenPixelsPerInch = 96;
constexpr std::int64_t kHundredthsOfMmPerInch = 2540;
// A frame this many pixels across is far past any screen; a larger one is cut to it.
constexpr std::int64_t kLargestFramePixels = std::int64_t{1} << 20;

bool looksEnhanced(std::span<const std::uint8_t> start) {
    return start.size() >= kEmfMinimumFile && LoadU32(start.data()) == kEmrHeader &&
           LoadU32(start.data() + kEmfSignatureOffset) == kEmfSignature;
}

// The frame's width and height in pixels; a frame whose right or bottom edge
// comes before its left or top one has no size on that side.
std::unique_ptr<TMetafile> enhancedMetafile(std::span<const std::uint8_t> header) {
    const auto pixels = [](std::int32_t from, std::int32_t to) {
        const std::int64_t extent = std::int64_t{to} - from;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(extent * kScreenPixelsPerInch / kHundredthsOfMmPerInch, 0, kLargestFramePixels));
    };
    const std::uint8_t* frame = header.data() + kEmfFrameOffset;
    return std::make_unique<TMetafile>(pixels(LoadI32(frame), LoadI32(frame + 8)),
                                       pixels(LoadI32(frame + 4), LoadI32(frame + 12)));
}

bool saneRecord(std::uint64_t at, std::uint32_t type, std::uint32_t size, std::uint64_t total) {
    if (size < 8 || size % 4 != 0 || at + size > total) return false;
    if (at == 0) return type == kEmrHeader && size >= kEmfHeaderRecordMin;
    if (type == kEmrEof) return size >= kEmfEofRecordMin && at + size == total;  // nothing after it
    return type >= 1 && type <= kEmrLast && type != kEmrHeader;
}

void readEnhanced(ByteReader& reader, std::uint32_t total) {
    // A short file is reported as such even when a bad record comes first, so the
    // walk goes on to the declared end before it refuses anything.
    std::uint64_t at = 0;
    bool valid = true;
    bool ended = false;
    while (at < total && valid) {
        std::uint8_t head[8];
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(8, total - at));
        const std::size_t got = reader.ReadUpTo(head, wanted);
        at += got;
        if (got < wanted) throw Error(messages::kStreamReadError);
        if (got < 8) {                 // a record head cut by the declared size
            valid = false;
            break;
        }
        const std::uint32_t type = LoadU32(head);
        const std::uint32_t size = LoadU32(head + 4);
        if (!saneRecord(at - 8, type, size, total)) {
            valid = false;
            break;
        }
        reader.Skip(size - 8);
        at += size - 8;
        ended = type == kEmrEof;
    }
    if (reader.SkipUpTo(total - at) != total - at) throw Error(messages::kStreamReadError);
    if (!valid || !ended) invalid();
}

// ---- Placeable Windows metafiles: a 22-byte placeable header, then the
// 18-byte Windows metafile header and records of 16-bit words.

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kChecksumWords = 10;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint16_t kWmfVersion1 = 0x0100;
constexpr std::uint16_t kWmfVersion3 = 0x0300;
constexpr std::uint32_t kWmfEndRecordWords = 3;
constexpr std::uint16_t kWmfEndFunction = 0x0000;
constexpr std::size_t kPlaceableBoxOffset = 6;       // left, top, right, bottom, 16 bits each
constexpr std::size_t kPlaceableInchOffset = 14;     // how many of the box's units make an inch

// The bounding box's width and height in pixels, whichever way round its corners
// are given; a header that names no units per inch gives no size.
std::unique_ptr<TMetafile> placeableMetafile(const std::uint8_t* placeable) {
    const int unitsPerInch = LoadU16(placeable + kPlaceableInchOffset);
    if (unitsPerInch == 0) return std::make_unique<TMetafile>();
    const auto pixels = [unitsPerInch](const std::uint8_t* from, const std::uint8_t* to) {
        const auto coordinate = [](const std::uint8_t* at) { return static_cast<std::int16_t>(LoadU16(at)); };
        const int extent = std::abs(coordinate(to) - coordinate(from));
        return static_cast<std::int32_t>(extent * kScreenPixelsPerInch / unitsPerInch);
    };
    const std::uint8_t* box = placeable + kPlaceableBoxOffset;
    return std::make_unique<TMetafile>(pixels(box, box + 4), pixels(box + 2, box + 6));
}

std::unique_ptr<TMetafile> readPlaceable(ByteReader& reader) {
    std::uint8_t placeable[kPlaceableHeaderSize];
    if (reader.ReadUpTo(placeable, sizeof placeable) != sizeof placeable) invalid();
    if (LoadU32(placeable) != kPlaceableKey) invalid();
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < kChecksumWords; ++i) checksum ^= LoadU16(placeable + 2 * i);
    if (checksum != LoadU16(placeable + 2 * kChecksumWords)) invalid();

    std::uint8_t header[kWmfHeaderSize];
    if (reader.ReadUpTo(header, sizeof header) != sizeof header) invalid();
    const std::uint16_t type = LoadU16(header);          // 1 in memory, 2 on disk
    const std::uint16_t headerWords = LoadU16(header + 2);
    const std::uint16_t version = LoadU16(header + 4);
    if ((type != 1 && type != 2) || headerWords != kWmfHeaderWords ||
        (version != kWmfVersion1 && version != kWmfVersion3))
        invalid();

    // Records: size in 16-bit words (itself included), then the function number.
    // Each one consumes at least 6 bytes, so the walk ends with the file.
    for (;;) {
        std::uint8_t record[6];
        if (reader.ReadUpTo(record, sizeof record) != sizeof record) invalid();
        const std::uint32_t words = LoadU32(record);
        const std::uint16_t function = LoadU16(record + 4);
        if (function == kWmfEndFunction) {
            if (words != kWmfEndRecordWords) invalid();
            return placeableMetafile(placeable);
        }
        if (words < kWmfEndRecordWords) invalid();
        const std::uint64_t rest = std::uint64_t{words} * 2 - sizeof record;
        if (reader.SkipUpTo(rest) != rest) invalid();
    }
}

}  // namespace

std::unique_ptr<TMetafile> ReadMetafile(ByteReader& reader) {
    const std::span<const std::uint8_t> start = reader.Peek(kEmfMinimumFile);
    if (!looksEnhanced(start)) return readPlaceable(reader);
    // The header is read before the walk moves the reader past it.
    std::unique_ptr<TMetafile> metafile = enhancedMetafile(start);
    readEnhanced(reader, LoadU32(start.data() + kEmfSizeOffset));
    return metafile;
}

}  // namespace tessarine
