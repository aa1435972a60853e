#include "jpeg_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "exif_orientation.h"
#include "oriented_rows.h"
#include "conversion/errors.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace tessarine::codecs {

namespace {

// libjpeg reports a failure through error_exit, which must not return: here it
// longjmps back to the stage that called libjpeg. So the stage functions below
// hold only plain C data, and every C++ object lives outside them.

constexpr std::size_t kInputChunk = 64 * 1024;
// A progressive file may have any number of scans, each a pass over the whole
// coefficient buffer; real encoders write about ten. This bounds the work a tiny
// hostile file can cause (libjpeg-turbo's own tools use the same bound).
constexpr int kMaxScans = 500;
// Yet the work of the scans is their number times the picture's area: 496 scans
// of 16384 x 16384 pixels, a 716 KB file, cost a minute and a half. So the scans
// are bounded by the area too (ReadLimits::maxScanPixels): 2^32 pixel scans
// leave a 100-megapixel photo 42 scans and a 25-megapixel one 170.
constexpr unsigned kExifMarker = JPEG_APP0 + 1;
constexpr int kRowsPerRead = 16;   // the tallest MCU row that libjpeg-turbo emits at once

[[noreturn]] void invalid() { throw Error(codec_messages::kJpegNotValid); }

struct Decoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jmp_buf failed;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    ByteReader* reader;
    JOCTET* chunk;
    bool created;
    std::uint64_t maxScanPixels;
    bool tooManyScans;   // the progress monitor stopped the decoding
};

Decoder& decoderOf(j_common_ptr cinfo) { return *reinterpret_cast<Decoder*>(cinfo); }

// A stage that failed: memory libjpeg could not get is not the file's fault.
[[noreturn]] void failed(const Decoder& d) {
    if (d.errors.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
    if (d.tooManyScans) throw Error(codec_messages::kJpegTooManyScans);
    invalid();
}

[[noreturn]] void onErrorExit(j_common_ptr cinfo) { std::longjmp(decoderOf(cinfo).failed, 1); }

// Corrupt data is reported as a warning and then decoded around (grey blocks, a
// fake end of file): that would show half a picture, so those warnings end the
// decoding. A few warnings say nothing about the pixels and are let pass.
void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;   // trace messages
    switch (cinfo->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_JFIF_MAJOR:
    case JWRN_EXTRANEOUS_DATA:   // stray bytes between segments, common in camera files
        return;
    default:
        onErrorExit(cinfo);
    }
}

void onOutputMessage(j_common_ptr) {}   // decoder messages never reach the terminal

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const std::uint64_t area = std::uint64_t{d->image_width} * d->image_height;
    const auto scans = static_cast<std::uint64_t>(std::max(d->input_scan_number, 0));
    if (scans > kMaxScans || scans * area > decoderOf(cinfo).maxScanPixels) {
        decoderOf(cinfo).tooManyScans = true;
        onErrorExit(cinfo);
    }
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

std::size_t readSome(Decoder& d, JOCTET* out, std::size_t size) noexcept {
    try {
        return d.reader->ReadUpTo(out, size);
    } catch (...) {
        return 0;   // a failing device ends the file; the caller refuses it
    }
}

// The end of the data is a failure, not the fake end-of-image marker libjpeg's
// own sources insert: a cut file is refused.
boolean fillInput(j_decompress_ptr cinfo) {
    Decoder& d = decoderOf(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t got = readSome(d, d.chunk, kInputChunk);
    if (got == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    d.source.next_input_byte = d.chunk;
    d.source.bytes_in_buffer = got;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    Decoder& d = decoderOf(reinterpret_cast<j_common_ptr>(cinfo));
    auto wanted = static_cast<std::size_t>(count);
    if (wanted <= d.source.bytes_in_buffer) {
        d.source.next_input_byte += wanted;
        d.source.bytes_in_buffer -= wanted;
        return;
    }
    wanted -= d.source.bytes_in_buffer;
    d.source.bytes_in_buffer = 0;
    std::uint64_t skipped = 0;
    try {
        skipped = d.reader->SkipUpTo(wanted);
    } catch (...) {
        skipped = 0;
    }
    if (skipped != wanted) ERREXIT(cinfo, JERR_INPUT_EOF);
}

// Stage 1: the headers, with the APP1 blocks kept for the EXIF orientation.
bool readHeader(Decoder& d) {
    if (setjmp(d.failed)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.src = &d.source;
    d.cinfo.progress = &d.progress;
    jpeg_save_markers(&d.cinfo, kExifMarker, 0xFFFF);
    return jpeg_read_header(&d.cinfo, TRUE) == JPEG_HEADER_OK;
}

// Stage 2: the decoder set up (a progressive file is read whole here).
bool start(Decoder& d) {
    if (setjmp(d.failed)) return false;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

// Adobe's CMYK files store the inks inverted (255 = no ink), as almost every CMYK
// JPEG in use does; others store them plainly.
void cmykToBgr(const JOCTET* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Stage 3: every row. Rows whose destination offers their storage are decoded
// straight into it; the others, and CMYK rows, through `buffer` (kRowsPerRead rows).
bool readRows(Decoder& d, const OrientedRows& rows, JOCTET* buffer, std::size_t bufferRowBytes, bool cmyk) {
    if (setjmp(d.failed)) return false;
    jpeg_decompress_struct& c = d.cinfo;
    JSAMPROW targets[kRowsPerRead];
    while (c.output_scanline < c.output_height) {
        const auto first = static_cast<std::int32_t>(c.output_scanline);
        const int wanted = static_cast<int>(std::min<JDIMENSION>(kRowsPerRead, c.output_height - c.output_scanline));
        const bool direct = !cmyk && rows.DirectRow(first) != nullptr;
        for (int i = 0; i < wanted; ++i)
            targets[i] = direct ? rows.DirectRow(first + i) : buffer + static_cast<std::size_t>(i) * bufferRowBytes;
        const JDIMENSION got = jpeg_read_scanlines(&c, targets, static_cast<JDIMENSION>(wanted));
        if (got == 0) return false;   // only a suspending source gives none, and ours never suspends
        for (JDIMENSION i = 0; i < got; ++i) {
            if (cmyk) cmykToBgr(targets[i], targets[i], c.output_width, c.saw_Adobe_marker);
            rows.Put(first + static_cast<std::int32_t>(i), targets[i]);
        }
    }
    return true;
}

Orientation orientationOf(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next)
        if (m->marker == kExifMarker) {
            const Orientation orientation = ExifOrientation({m->data, m->data_length});
            if (orientation != Orientation::AsStored) return orientation;
        }
    return Orientation::AsStored;
}

class DecoderGuard {
public:
    explicit DecoderGuard(Decoder& d) : d_(d) {}
    ~DecoderGuard() {
        if (d_.created) jpeg_destroy_decompress(&d_.cinfo);
    }
    DecoderGuard(const DecoderGuard&) = delete;
    DecoderGuard& operator=(const DecoderGuard&) = delete;

private:
    Decoder& d_;
};

void decode(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    auto decoder = std::make_unique<Decoder>();
    Decoder& d = *decoder;
    std::vector<JOCTET> chunk(kInputChunk);
    d.reader = &reader;
    d.chunk = chunk.data();
    d.maxScanPixels = limits.maxScanPixels;
    d.cinfo.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = onErrorExit;
    d.errors.emit_message = onMessage;
    d.errors.output_message = onOutputMessage;
    d.source.init_source = initSource;
    d.source.fill_input_buffer = fillInput;
    d.source.skip_input_data = skipInput;
    d.source.resync_to_restart = jpeg_resync_to_restart;
    d.source.term_source = termSource;
    d.progress.progress_monitor = onProgress;
    const DecoderGuard guard(d);

    if (!readHeader(d)) failed(d);
    jpeg_decompress_struct& c = d.cinfo;
    CheckPictureSize(c.image_width, c.image_height, limits);
    const Orientation orientation = orientationOf(c);
    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (!start(d)) failed(d);
    if (c.output_components != (cmyk ? 4 : 3)) invalid();

    const auto width = static_cast<std::int32_t>(c.output_width);
    const auto height = static_cast<std::int32_t>(c.output_height);
    // Rows that stay whole go to the target as they come (an upside-down picture's
    // from the bottom up, if the target takes that); a turned or mirrored picture
    // is built whole first.
    const bool streamed = OrientedRows::KeepsRowsWhole(orientation) && (orientation == Orientation::AsStored || !target.TopDownOnly());
    std::unique_ptr<TBitmap> bitmap;
    if (streamed) target.BeginRows(width, height);
    else if (SwapsSides(orientation)) bitmap = CreateBgrBitmap(height, width, limits);
    else bitmap = CreateBgrBitmap(width, height, limits);
    const OrientedRows rows = streamed ? OrientedRows::IntoTarget(target, orientation, width, height)
                                       : OrientedRows::IntoBitmap(*bitmap, orientation, width, height);
    const std::size_t bufferRowBytes = static_cast<std::size_t>(width) * (cmyk ? 4 : 3);
    std::vector<JOCTET> buffer;
    if (cmyk || rows.DirectRow(0) == nullptr) buffer.resize(bufferRowBytes * kRowsPerRead);
    if (!readRows(d, rows, buffer.data(), bufferRowBytes, cmyk)) failed(d);
    if (streamed) target.EndRows();
    else target.TakeBitmap(std::move(bitmap));
}

}  // namespace

void DecodeJpeg(ByteReader& reader, RowTarget& target, const ReadLimits& limits) { decode(reader, target, limits); }

}  // namespace tessarine::codecs
