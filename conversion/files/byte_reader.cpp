/*
 * Implements the byte sources and the forward-only buffered reader that every picture reader pulls
 * from. FileSource and MemorySource hand out raw bytes through ReadSome. ByteReader keeps a 64 KiB
 * buffer between begin_ and end_, refilled by Fill; small reads, skips and peeks are served from
 * it, while large reads bypass it. Every consuming path adds to position_, and a short ReadUpTo or
 * SkipUpTo sets readPastEnd_. Once a source returns fewer bytes than asked, sourceDone_ keeps it
 * from being asked again.
 */
#include "byte_reader.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {

namespace {

[[noreturn]] void throwStreamReadError() { throw Error(messages::kStreamReadError); }

}  // namespace

FileSource::FileSource(const std::string& fileName) {
    // Non-blocking only for the open itself, so that a FIFO given a picture's name
    // cannot hang the load; it is refused below as not a regular file.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Closes a descriptor that is already open before throwing, since the destructor does not run
    // when a constructor throws.
    const auto fail = [&] {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        throw Error::NamingFile(messages::kCannotOpenFile, fileName);
    };
    if (fd_ < 0) fail();
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) fail();
    // Share with readers, refuse writers: an exclusive lock held elsewhere means a
    // writer is at work. File systems without locks (ENOLCK, EINVAL) are read anyway.
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) fail();
    const int flags = ::fcntl(fd_, F_GETFL);
    // Back to blocking reads; if the flags cannot be fetched, the descriptor is left as it is.
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);  // also drops the lock
}

std::size_t FileSource::ReadSome(std::uint8_t* out, std::size_t size) { return ReadFromDescriptor(fd_, out, size); }

std::size_t ReadFromDescriptor(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Loops until `size` bytes are in or read returns 0 at the end; a partial read just goes
        // on from where it stopped.
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            throwStreamReadError();
        }
    }
    return done;
}

std::size_t MemorySource::ReadSome(std::uint8_t* out, std::size_t size) {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    if (n) std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

ByteReader::ByteReader(ByteSource& source)
    : source_(source), buffer_(std::make_unique<std::uint8_t[]>(kBufferSize)) {}

void ByteReader::Fill(std::size_t wanted) {
    // A request larger than the buffer is held to the buffer's size, so the check below can be
    // met.
    wanted = std::min(wanted, kBufferSize);
    if (Buffered() >= wanted || sourceDone_) return;
    // Moves the unread bytes to the front so the whole free room after them can be filled with one
    // ReadSome.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, Buffered());
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t room = kBufferSize - end_;
    const std::size_t got = source_.ReadSome(buffer_.get() + end_, room);
    end_ += got;
    // A short count from a source means its end, so the source is not asked again.
    if (got < room) sourceDone_ = true;
}

std::size_t ByteReader::ReadUpTo(std::uint8_t* out, std::size_t size) {
    const std::size_t done = ReadAhead(out, size);
    if (done < size) readPastEnd_ = true;
    return done;
}

std::size_t ByteReader::ReadAhead(std::uint8_t* out, std::size_t size) {
    std::size_t done = std::min(size, Buffered());
    if (done) std::memcpy(out, buffer_.get() + begin_, done);
    begin_ += done;
    while (done < size && !sourceDone_) {
        const std::size_t left = size - done;
        // With the 64 KiB buffer the bypass starts at 4096 bytes left: a 3000-byte row goes
        // through Fill, and a 5000-byte one goes straight to the source.
        if (left >= kBufferSize / 16) {
            // Pixel rows: straight into the caller's storage. From 4 KiB on a
            // read call costs less than copying the bytes through the buffer.
            const std::size_t got = source_.ReadSome(out + done, left);
            done += got;
            if (got < left) sourceDone_ = true;
        } else {
            Fill(left);
            const std::size_t n = std::min(left, Buffered());
            std::memcpy(out + done, buffer_.get() + begin_, n);
            begin_ += n;
            done += n;
            if (n == 0) break;
        }
    }
    position_ += done;
    return done;
}

void ByteReader::Read(std::uint8_t* out, std::size_t size) {
    if (ReadUpTo(out, size) != size) throwStreamReadError();
}

std::uint16_t ByteReader::ReadU16() {
    std::uint8_t b[2];
    Read(b, 2);
    return LoadU16(b);
}

std::uint32_t ByteReader::ReadU32() {
    std::uint8_t b[4];
    Read(b, 4);
    return LoadU32(b);
}

// Skipping goes through the buffer, so skipped bytes are read from the source rather than passed
// over by seeking; n is 0 only once the source has ended.
std::uint64_t ByteReader::SkipUpTo(std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        Fill(static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kBufferSize)));
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, Buffered()));
        if (n == 0) break;
        begin_ += n;
        done += n;
    }
    position_ += done;
    if (done < size) readPastEnd_ = true;
    return done;
}

void ByteReader::Skip(std::uint64_t size) {
    if (SkipUpTo(size) != size) throwStreamReadError();
}

std::span<const std::uint8_t> ByteReader::Peek(std::size_t size) {
    size = std::min(size, kBufferSize);
    Fill(size);
    // The span points into the buffer and holds only until the next call that fills or consumes
    // it.
    return {buffer_.get() + begin_, std::min(size, Buffered())};
}

}  // namespace tessarine
