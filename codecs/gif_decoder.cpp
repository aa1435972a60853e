#include "gif_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "conversion/errors.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace tessarine::codecs {

namespace {

[[noreturn]] void invalid() { throw Error(codec_messages::kGifNotValid); }

void check(const GifFileType* gif, int result) {
    if (result != GIF_ERROR) return;
    ThrowGifError(gif->Error);
}

int readBytes(GifFileType* gif, GifByteType* out, int size) {
    if (size <= 0) return 0;
    try {
        return static_cast<int>(static_cast<ByteReader*>(gif->UserData)->ReadUpTo(out, static_cast<std::size_t>(size)));
    } catch (...) {
        return 0;   // a failing device ends the file; giflib then reports a read failure
    }
}

struct GifCloser {
    void operator()(GifFileType* gif) const noexcept {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Passes over extension blocks up to the first image descriptor, keeping the
// transparent colour index of a graphic control block (-1 when none).
int skipToFirstImage(GifFileType* gif) {
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        check(gif, DGifGetRecordType(gif, &type));
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            check(gif, DGifGetImageDesc(gif));
            return transparent;
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            check(gif, DGifGetExtension(gif, &code, &block));
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block != nullptr) check(gif, DGifGetExtensionNext(gif, &block));
            break;
        }
        default:   // the trailer, or anything else, before any picture
            invalid();
        }
    }
}

// The frame's colours as bitmap bytes; indexes beyond the map read black (as an
// index beyond a bitmap's colour table does), the transparent one white.
using ColorTable = std::array<std::array<std::uint8_t, 3>, 256>;

ColorTable colorTable(const ColorMapObject& map, int transparent) {
    ColorTable table{};
    const int count = std::clamp(map.ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) table[i] = {map.Colors[i].Blue, map.Colors[i].Green, map.Colors[i].Red};
    if (transparent >= 0 && transparent < 256) table[transparent] = {255, 255, 255};
    return table;
}

// A frame that is not interlaced gives its rows top to bottom: each row of the
// screen goes to the target as it is decoded, white where the frame does not
// cover it, so the text art never needs the whole picture.
void putRows(GifFileType* gif, const ColorTable& table, std::int32_t width, std::int32_t height, RowTarget& target) {
    const GifImageDesc& frame = gif->Image;
    target.BeginRows(width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> own;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = target.RowStorage(y);
        if (row == nullptr) {
            own.resize(rowBytes);
            row = own.data();
        }
        std::memset(row, 0xFF, rowBytes);
        if (y >= frame.Top && y - frame.Top < frame.Height) {
            check(gif, DGifGetLine(gif, line.data(), frame.Width));
            std::uint8_t* out = row + 3 * static_cast<std::size_t>(frame.Left);
            for (const GifPixelType index : line) {
                std::memcpy(out, table[index].data(), 3);
                out += 3;
            }
        }
        target.PutRow(y, row);
    }
    target.EndRows();
}

}  // namespace

void ThrowGifError(int giflibError) {
    if (giflibError == D_GIF_ERR_NOT_ENOUGH_MEM) throw std::bad_alloc();
    invalid();
}

void DecodeGif(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    int error = 0;
    const GifFile gif(DGifOpen(&reader, readBytes, &error));
    if (!gif) ThrowGifError(error);
    const int transparent = skipToFirstImage(gif.get());
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) invalid();

    // The logical screen, grown to hold the first frame where a writer made it too small.
    const auto width = std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
    const auto height = std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
    const auto table = colorTable(*map, transparent);
    if (!frame.Interlace) {
        CheckPictureSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
        putRows(gif.get(), table, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), target);
        return;
    }

    // An interlaced frame's rows come in four passes: the picture is built whole.
    auto bitmap = CreateBgrBitmap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
    // What the first frame leaves uncovered shows the page behind it: white.
    for (std::int32_t y = 0; y < bitmap->Height(); ++y) std::memset(bitmap->ScanLine(y), 0xFF, static_cast<std::size_t>(width) * 3);

    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    const auto putLine = [&](int row) {
        check(gif.get(), DGifGetLine(gif.get(), line.data(), frame.Width));
        std::uint8_t* out = bitmap->ScanLine(frame.Top + row) + 3 * static_cast<std::size_t>(frame.Left);
        for (const GifPixelType index : line) {
            std::memcpy(out, table[index].data(), 3);
            out += 3;
        }
    };
    // Rows 0, 8, 16...; then 4, 12...; then 2, 6...; then the odd ones.
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < frame.Height; row += kStep[pass]) putLine(row);
    target.TakeBitmap(std::move(bitmap));
}

}  // namespace tessarine::codecs
