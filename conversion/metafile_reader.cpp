#include "metafile_reader.h"

#include "errors.h"
#include "messages.h"

#include <algorithm>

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

bool looksEnhanced(std::span<const std::uint8_t> start) {
    return start.size() >= kEmfMinimumFile && LoadU32(start.data()) == kEmrHeader &&
           LoadU32(start.data() + kEmfSignatureOffset) == kEmfSignature;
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

void readPlaceable(ByteReader& reader) {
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
            return;
        }
        if (words < kWmfEndRecordWords) invalid();
        const std::uint64_t rest = std::uint64_t{words} * 2 - sizeof record;
        if (reader.SkipUpTo(rest) != rest) invalid();
    }
}

}  // namespace

std::unique_ptr<TMetafile> ReadMetafile(ByteReader& reader) {
    const std::span<const std::uint8_t> start = reader.Peek(kEmfMinimumFile);
    if (looksEnhanced(start))
        readEnhanced(reader, LoadU32(start.data() + kEmfSizeOffset));
    else
        readPlaceable(reader);
    return std::make_unique<TMetafile>();
}

}  // namespace tessarine
