/*
 * Converts text between QString and narrow bytes in the current codeset. The codeset comes from
 * the override set by setCodesetOverride, or otherwise from the C library's locale. UTF-8 passes
 * straight through. Other codesets go through Converter, an iconv wrapper that puts a replacement
 * in place of each unconvertible character and carries on. When iconv cannot open the codeset,
 * toNarrow keeps ASCII and fromNarrow reads the bytes as Latin-1. isMultiByte judges the codeset
 * only by its name.
 */
#include "code_page.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

namespace ui::codepage {
namespace {

QByteArray& overrideName() {
    // One override shared by every call; empty means none is set.
    static QByteArray name;
    return name;
}

bool isUtf8(const QByteArray& name) {
    const QByteArray n = name.toUpper();
    return n == "UTF-8" || n == "UTF8";
}

// One iconv conversion; `replacement` goes out in place of every input
// character the target cannot take (`inputStep` bytes of input skipped).
class Converter {
public:
    Converter(const QByteArray& to, const QByteArray& from)
        : cd_(iconv_open(to.constData(), from.constData())) {}
    ~Converter() { if (valid()) iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::string run(std::string_view input, std::string_view replacement, bool inputIsUtf8) {
        std::string out;
        // Sixteen bytes of slack is only a starting guess; the string still grows as needed.
        out.reserve(input.size() + 16);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            // iconv advances in, inLeft and o past whatever it converted, so the output before a
            // failure is appended before the error is examined.
            const size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buffer, static_cast<size_t>(o - buffer));
            if (r != static_cast<size_t>(-1)) continue;
            // A full buffer is no error: its bytes are already appended, and the loop continues
            // with an empty buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: one input character (or byte) cannot be converted.
            out.append(replacement);
            size_t skip = 1;
            if (inputIsUtf8) {
                const auto lead = static_cast<unsigned char>(*in);
                // The whole UTF-8 sequence is skipped according to its lead byte, so one character
                // becomes one replacement. A lead of 0xE4 skips 3 bytes, and a stray continuation
                // byte skips 1.
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                // A sequence cut short at the end of the input skips only the bytes that remain.
                if (skip > inLeft) skip = inLeft;
            }
            in += skip;
            inLeft -= skip;
            // Resets the shift state after a skip, so the next character starts from the initial
            // state.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        // The flush call writes any closing shift sequence a stateful target needs.
        iconv(cd_, nullptr, nullptr, &o, &oLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

QByteArray codeset() {
    if (!overrideName().isEmpty()) return overrideName();
    const char* name = nl_langinfo(CODESET);
    // A locale that names no codeset falls back to this fixed name.
    return name && *name ? QByteArray(name) : QByteArray("ANSI_X3.4-1968");
}

void setCodesetOverride(const QByteArray& name) { overrideName() = name; }

bool isMultiByte() {
    const QByteArray n = codeset().toUpper();
    // Names are compared in upper case, so "gbk" and "GBK" match alike.
    return isUtf8(n) || n.startsWith("GB") || n.startsWith("BIG5") || n.startsWith("EUC") ||
           n.contains("JIS") || n == "CP936" || n == "CP949" || n == "CP950" || n == "CP932" ||
           n == "UHC" || n == "JOHAB";
}

std::string toNarrow(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const QByteArray target = codeset();
    if (isUtf8(target)) return utf8.toStdString();
    Converter converter(target, "UTF-8");
    if (!converter.valid()) {
        // An unknown codeset: keep ASCII, every other character becomes "?".
        std::string out;
        // Goes by UTF-16 units, so a character outside the basic plane becomes two "?".
        for (QChar c : text) out.push_back(c.unicode() < 0x80 ? char(c.unicode()) : '?');
        return out;
    }
    // The input is UTF-8, so each failure skips a whole character and emits one "?".
    return converter.run(std::string_view(utf8.constData(), size_t(utf8.size())), "?", true);
}

QString fromNarrow(std::string_view bytes) {
    const QByteArray source = codeset();
    if (isUtf8(source)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    Converter converter("UTF-8", source);
    if (!converter.valid()) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // The input is in the codeset, so each failure skips a single byte and emits these replacement
    // bytes.
    const std::string utf8 = converter.run(bytes, "\xEF\xBF\xBD", false);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace ui::codepage
