#pragma once
// The run-length layouts of a Windows bitmap (RLE8, RLE4) decoded into rows of
// colour-table indices, for the BMP reader.

#include "byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarine {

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
    std::size_t ensure(std::size_t wanted);
    const std::uint8_t* data() const { return block_.data() + begin_; }
    void consume(std::size_t n) { begin_ += n; }
    // Whether the file ended before the data size the header gave.
    bool fileEnded() const { return fileEnded_; }

private:
    ByteReader& reader_;
    std::uint64_t left_;
    // Filled up to kBufferSize; the bytes past it let a code's data be read 8 bytes at a time.
    std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(ByteReader::kBufferSize + kReadPast);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool fileEnded_ = false;
};

// Where the run-length decoder puts its rows of indices: the row of each file
// row (0 the first in the file), asked for in file order, each row 0 when first given.
class IndexRows {
public:
    virtual ~IndexRows() = default;
    virtual std::uint8_t* row(std::int64_t fileRow) = 0;
};

// Decodes the codes of a `width` x `height` RLE8 picture (RLE4 when `fourBit`)
// into `rows`: 8-bit indices, or 4-bit ones two a byte as the file packs them.
// Runs that go past the right edge are cut there; anything that moves below
// the last row ends the picture; pixels the codes never reach stay 0. True
// when the codes end the picture (an end-of-bitmap code, or a move below its
// last row); false when they stop short of that because the data ends.
bool DecodeRle(CodedBytes& in, IndexRows& rows, std::int32_t width, std::int32_t height, bool fourBit);

}  // namespace tessarine
