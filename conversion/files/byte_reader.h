#pragma once
// Sequential, checked reading of a picture file's bytes. A reader can only move
// forward and only ever hands out bytes the file really holds: a short file shows
// up as a short count (ReadUpTo, SkipUpTo) or as "Stream read error" (Read, Skip),
// never as bytes from beyond its end. Fields of a header read into memory are
// taken out with the loads of little_endian.h.

#include "conversion/picture/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessarine {

// Where the bytes come from. ReadSome returns fewer than `size` bytes only at the
// end of the data; a failing device throws Error "Stream read error".
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t ReadSome(std::uint8_t* out, std::size_t size) = 0;
};

// A file opened read-only for the length of one load and closed by the destructor.
// While open it holds a shared advisory lock, so a cooperating writer that holds an
// exclusive one keeps us out (and we keep it out).
class FileSource final : public ByteSource {
public:
    // Throws Error "Cannot open file <fileName>" when the file cannot be opened for
    // reading (missing, no access, a folder, locked for writing).
    explicit FileSource(const std::string& fileName);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::size_t ReadSome(std::uint8_t* out, std::size_t size) override;

private:
    int fd_ = -1;
};

// Up to `size` bytes from the open file descriptor `fd`, fewer only at its end;
// an interrupted read is taken up again. Throws Error "Stream read error".
std::size_t ReadFromDescriptor(int fd, std::uint8_t* out, std::size_t size);

// Bytes already in memory (the fuzz target, tests). Does not own them.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t ReadSome(std::uint8_t* out, std::size_t size) override;

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class ByteReader {
public:
    explicit ByteReader(ByteSource& source);

    // Copies up to `size` bytes and returns how many there were; fewer only at the end.
    // Large reads go straight from the source into `out` (pixel rows), without the buffer.
    std::size_t ReadUpTo(std::uint8_t* out, std::size_t size);
    // As ReadUpTo, for a reader that fetches bytes before it knows it needs
    // them: a short count here does not count as the data ending early. The
    // reader says so with NoteEndedEarly() once it finds it needed them.
    std::size_t ReadAhead(std::uint8_t* out, std::size_t size);
    // Exactly `size` bytes, or "Stream read error".
    void Read(std::uint8_t* out, std::size_t size);
    std::uint16_t ReadU16();  // little-endian; "Stream read error" at the end
    std::uint32_t ReadU32();

    // Passes over up to `size` bytes; returns how many there were.
    std::uint64_t SkipUpTo(std::uint64_t size);
    // Passes over exactly `size` bytes, or "Stream read error".
    void Skip(std::uint64_t size);

    // The next bytes without consuming them: up to `size` (at most kBufferSize), fewer
    // only at the end of the data.
    std::span<const std::uint8_t> Peek(std::size_t size);

    // Bytes consumed so far.
    std::uint64_t Position() const noexcept { return position_; }

    // Whether a ReadUpTo came back short, or a reader noted that bytes it read
    // ahead for were missing: the data ended before what the reader needed (a
    // cut bitmap, whose missing rows are left as they were).
    bool ReadPastEnd() const noexcept { return readPastEnd_; }
    void NoteEndedEarly() noexcept { readPastEnd_ = true; }

    static constexpr std::size_t kBufferSize = 64 * 1024;

private:
    std::size_t Buffered() const noexcept { return end_ - begin_; }
    void Fill(std::size_t wanted);

    ByteSource& source_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool sourceDone_ = false;
    bool readPastEnd_ = false;
    std::uint64_t position_ = 0;
};

}  // namespace tessarine
