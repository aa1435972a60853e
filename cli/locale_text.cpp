/*
 * Converts UTF-8 text into the locale's codeset and cuts text into the locale's characters. TextIn
 * and GlyphTextsIn both go through textsIn, which passes UTF-8 and ASCII codesets through
 * unchanged and otherwise runs every text through one iconv Conversion, failing as a whole when
 * any text fails. SplitCharacters reads by UTF-8 lead bytes under ASCII, and by mbrtowc, so by the
 * current LC_CTYPE locale, under any other codeset.
 */
#include "locale_text.h"

#include "conversion/text_art/unit_art.h"

#include <cwchar>

#include <iconv.h>
#include <langinfo.h>

namespace tessarine::cli {

namespace {

// The names glibc gives the C locale's codeset, and UTF-8's.
bool isAscii(const std::string& codeset) { return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII"; }
bool isUtf8(const std::string& codeset) { return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8"; }

// Owns one iconv descriptor from UTF-8 to a target codeset; it is closed only when opening worked,
// and copying is deleted so that it is never closed twice.
class Conversion {
public:
    explicit Conversion(const std::string& to) : cd_(iconv_open(to.c_str(), "UTF-8")) {}
    ~Conversion() {
        if (valid()) iconv_close(cd_);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of `utf8` or nothing.
    std::optional<std::string> convert(const std::string& utf8) {
        // Resets the descriptor's shift state, so whatever an earlier call left in it does not
        // change how this text starts.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Room for four output bytes per input byte plus 16 spare; when iconv runs out of room it
        // returns -1, and the call gives nullopt.
        std::string out(16 + 4 * utf8.size(), '\0');
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* o = out.data();
        std::size_t oLeft = out.size();
        if (iconv(cd_, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
        // A stateful codeset's return to its initial shift state.
        if (iconv(cd_, nullptr, nullptr, &o, &oLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        out.resize(out.size() - oLeft);
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string LocaleCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "";
}

namespace {

// Every one of `texts` from UTF-8 into `codeset`, or nullopt.
std::optional<std::vector<std::string>> textsIn(std::vector<std::string> texts, const std::string& codeset) {
    if (isUtf8(codeset) || isAscii(codeset)) return texts;
    // One descriptor serves every text; convert resets its state before each one.
    Conversion conversion(codeset);
    if (!conversion.valid()) return std::nullopt;
    for (std::string& text : texts) {
        std::optional<std::string> converted = conversion.convert(text);
        if (!converted) return std::nullopt;
        text = std::move(*converted);
    }
    return texts;
}

}  // namespace

std::optional<std::vector<std::string>> GlyphTextsIn(GlyphSet set, const std::string& codeset) {
    return textsIn(Utf8Glyphs(set), codeset);
}

std::optional<std::string> TextIn(const std::string& utf8, const std::string& codeset) {
    std::optional<std::vector<std::string>> texts = textsIn({utf8}, codeset);
    if (!texts) return std::nullopt;
    return std::move(texts->front());
}

std::optional<std::vector<std::string>> SplitCharacters(std::string_view text, const std::string& codeset) {
    std::vector<std::string> characters;
    if (isAscii(codeset)) {
        // Text there is taken as UTF-8, as the glyphs are written: by lead bytes.
        for (std::size_t at = 0; at < text.size();) {
            const auto lead = static_cast<unsigned char>(text[at]);
            // The sequence length comes from the lead byte: 0x41 gives 1, 0xC3 gives 2; a
            // continuation byte (0x80 to 0xBF) as lead gives 0, and the text is refused.
            const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
            if (n == 0 || at + n > text.size()) return std::nullopt;
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return std::nullopt;
            characters.emplace_back(text.substr(at, n));
            at += n;
        }
        return characters;
    }
    std::mbstate_t state{};
    for (std::size_t at = 0; at < text.size();) {
        wchar_t c = 0;
        // -1 is an invalid sequence and -2 a sequence cut off by the end of the text; `state`
        // carries any shift state from one character to the next.
        std::size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return std::nullopt;
        // mbrtowc returns 0 for NUL, and without this the loop would not advance.
        if (n == 0) n = 1;   // an embedded NUL byte
        characters.emplace_back(text.substr(at, n));
        at += n;
    }
    return characters;
}

}  // namespace tessarine::cli
