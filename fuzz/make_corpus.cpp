// Writes the fuzz seed corpus: small valid picture files of every kind the readers
// know, and a few broken ones, into the folder given as the only argument.

#include "support/bmp_writer.h"
#include "support/metafile_writer.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tessarine::test_support;

namespace {

// Set once in main from the command line before any emit runs; emit joins it to each name with a
// slash.
std::string folder;
void emit(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteFileBytes(folder + "/" + name, bytes); }

// Every picture is 7 x 5; compression 0, a 40-byte header and bottom-up rows are the defaults, and
// each caller changes only what its file needs.
BmpSpec picture(int bitCount, std::uint32_t compression = 0, std::uint32_t headerSize = 40, bool topDown = false) {
    BmpSpec s;
    s.width = 7;
    s.height = 5;
    s.bitCount = static_cast<std::uint16_t>(bitCount);
    s.compression = compression;
    s.headerSize = headerSize;
    s.topDown = topDown;
    // Depths of 8 bits or less get a grey table of DefaultTableSize entries; 16, 24 and 32 bits
    // get no table here.
    if (bitCount <= 8) s.table = GreyTable(DefaultTableSize(bitCount));
    // The pixel value starts from v = 3x + 5y and is cut to the depth: at (2, 1) v is 11, giving 1
    // at 1 bit, 11 at 4 bits and 121 at 8 bits.
    const auto value = [bitCount](int x, int y) -> std::uint32_t {
        const std::uint32_t v = static_cast<std::uint32_t>(x * 3 + y * 5);
        switch (bitCount) {
        case 1: return v & 1;
        case 4: return v & 15;
        case 8: return (v * 11) & 255;
        case 16: return v * 0x0421;
        default: return v * 0x0A0B0C;
        }
    };
    // Compressions 1 and 2 go through EncodeRle with the value masked again to 4 or 8 bits; any
    // other compression packs plain rows, and only this branch passes topDown on.
    if (compression == 1 || compression == 2)
        s.pixels = EncodeRle(s.width, s.height, bitCount, [&](int x, int y) { return value(x, y) & (bitCount == 4 ? 15 : 255); });
    else
        s.pixels = PackRows(s.width, s.height, bitCount, topDown, value);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n");
        return 2;
    }
    folder = argv[1];
    // Each of the six depths gives two files, bottom-up and top-down, twelve files in all.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        emit("plain" + std::to_string(bits) + ".bmp", BuildBmp(picture(bits)));
        emit("topdown" + std::to_string(bits) + ".bmp", BuildBmp(picture(bits, 0, 40, true)));
    }
    emit("core8.bmp", BuildBmp(picture(8, 0, 12)));
    emit("core24.bmp", BuildBmp(picture(24, 0, 12)));
    // Compression 3 with explicit masks, at 16 and 32 bits for each of the three header sizes: six
    // files.
    for (std::uint32_t header : {40u, 108u, 124u}) {
        BmpSpec s16 = picture(16, 3, header);
        s16.masks = {0xF800, 0x07E0, 0x001F, 0};
        emit("fields16_" + std::to_string(header) + ".bmp", BuildBmp(s16));
        BmpSpec s32 = picture(32, 3, header);
        s32.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        emit("fields32_" + std::to_string(header) + ".bmp", BuildBmp(s32));
    }
    emit("rle8.bmp", BuildBmp(picture(8, 1)));
    emit("rle4.bmp", BuildBmp(picture(4, 2)));
    {
        BmpSpec s = picture(8, 1);
        // The generated pixels are replaced by a hand-written stream with a delta, an absolute run
        // and an end of line; unlike the 4-bit stream below, it has no EndOfBitmap at its end.
        s.pixels = RleWriter().Run(3, 200).Delta(2, 1).Absolute8({1, 2, 3, 4, 5}).EndOfLine().Run(9, 7).bytes();
        emit("rle8_delta_early_end.bmp", BuildBmp(s));
        BmpSpec t = picture(4, 2);
        t.pixels = RleWriter().Run(5, 0x12).Absolute4({1, 2, 3}).Delta(1, 2).EndOfLine().Run(4, 0xF0).EndOfBitmap().bytes();
        emit("rle4_delta.bmp", BuildBmp(t));
    }
    {
        BmpSpec s = picture(24);
        // Keeps 84 bytes: the 14-byte file header, the 40-byte header this spec uses, and 30 bytes
        // of what follows.
        s.truncateTo = 14 + 40 + 30;
        emit("short24.bmp", BuildBmp(s));
        BmpSpec p = picture(8);
        // The table is cut to three entries while the pixel values go far past index 2; at (2, 1)
        // the value is 121.
        p.colorCount = 3;
        p.table.resize(3);
        emit("table3_8.bmp", BuildBmp(p));
        BmpSpec t = picture(24);
        t.table = GreyTable(4);
        emit("table24.bmp", BuildBmp(t));
        BmpSpec m = picture(24);
        // The two signature letters are swapped, so the file starts "MB".
        m.magic[0] = 'M';
        m.magic[1] = 'B';
        emit("magic.bmp", BuildBmp(m));
        BmpSpec z = picture(8);
        // Zero width with no pixel bytes at all.
        z.width = 0;
        z.pixels.clear();
        emit("width0.bmp", BuildBmp(z));
    }
    // A zero-byte file, then a four-byte one holding only the signature letters and two zeros.
    emit("empty.bmp", {});
    emit("tiny.bmp", {'B', 'M', 0, 0});
    // The icon and cursor files differ only in the number passed to BuildIcon.
    emit("icon.ico", BuildIcon(1));
    emit("cursor.ico", BuildIcon(2));
    emit("enhanced.emf", BuildEmf({{0x4B, {0, 0, 0, 0, 0, 0, 0, 0}}}));
    emit("enhanced_noeof.emf", BuildEmf({}, 0, true));
    emit("placeable.wmf", BuildPlaceableWmf());
    emit("placeable_badsum.wmf", BuildPlaceableWmf(true));
    emit("plain.wmf", BuildPlaceableWmf(false, false, false));
    return 0;
}
