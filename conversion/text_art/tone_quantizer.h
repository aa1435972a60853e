#pragma once
// Deciding units (a dot of a glyph, or a whole cell) from their mean lumas: each
// gets one of `levels` tones, 0 the lightest (paper) to levels - 1 the darkest
// (full ink). With two levels that is light or dark, at the threshold.
//
// The threshold moves the whole tone scale: a luma L is taken as the lightness
// L - threshold + 127.5, so a unit whose mean luma equals the threshold lies on
// the boundary between light and dark (with two levels: dark exactly when the
// mean is below the threshold) or in the middle of the scale, and `--threshold`
// and Otsu's choice brighten or darken every mode. Tone v of n stands for the
// lightness 255 (n - 1 - v) / (n - 1); a lightness takes the nearest tone, the
// lighter one on a tie.
//
// Error diffusion carries what the chosen tone missed to the units not yet
// decided, row by row in serpentine order (left to right, then right to left):
//   Floyd-Steinberg:  7/16 ahead; 3/16 behind, 5/16 below, 1/16 ahead on the next row
//   Atkinson:         1/8 to each of: one and two ahead; behind, below and ahead on
//                     the next row; below on the row after (the other 2/8 are dropped)
// Error diffusion works in a fixed point of its own (ToneQuantizer::Fixed).
// Ordered dithering adds the 4 x 4 Bayer matrix's offset at the unit's place,
// spread over the distance between two tones.
//
// The strength (a percentage) scales what dithering adds: the share of the
// error carried on, or of the Bayer offsets' spread. Below 100 the units keep
// more of their own tone, so edges and texture stay crisp seen close up, at
// the cost of some of the tone scale seen from afar; at 0 every unit takes its
// own nearest tone.
//
// The strength can instead follow the picture (DitherStrength::FollowingContrast): each
// unit gets its own, from the spread of the mean lumas around it (the largest
// less the smallest of the unit, its neighbours left and right, and the three
// units above them, those there are): 30 % where they do not spread, rising in
// proportion to 100 % where they spread by 48 or more. Smooth areas then keep
// their units' own tones, without dither texture seen close up, while edges
// and thin lines, whose units stand out from their neighbours, carry their
// error in full and stay drawn.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessarine {

enum class Dither { None, FloydSteinberg, Atkinson, Ordered };

// "none", "floyd-steinberg", "atkinson", "ordered".
std::optional<Dither> ParseDither(std::string_view name);

inline constexpr int kFullDitherStrength = 100;

// How much of what dithering adds is applied (see above): a fixed percentage,
// or a share that follows the picture's contrast unit by unit.
class DitherStrength {
public:
    // `percent` 0 to kFullDitherStrength.
    static constexpr DitherStrength Percent(int percent) noexcept { return DitherStrength(percent); }
    static constexpr DitherStrength Full() noexcept { return Percent(kFullDitherStrength); }
    static constexpr DitherStrength FollowingContrast() noexcept { return DitherStrength(std::nullopt); }

    // The fixed percentage; none when the strength follows the contrast.
    constexpr std::optional<int> FixedPercent() const noexcept { return percent_; }
    constexpr bool FollowsContrast() const noexcept { return !percent_; }
    friend constexpr bool operator==(DitherStrength, DitherStrength) = default;

private:
    constexpr explicit DitherStrength(std::optional<int> percent) noexcept : percent_(percent) {}
    std::optional<int> percent_;
};
// Its strength where the units around do not spread, and the spread from which it is full.
inline constexpr double kSmoothDitherShare = 0.3;
inline constexpr double kFullDitherSpread = 48.0;

class ToneQuantizer {
public:
    // Error diffusion's arithmetic: lumas, lightnesses and errors in steps of
    // 2^-kFixedBits of a luma level (a mean luma rounded to the nearest step),
    // shares of the error in 1/kFullShare. A part of the error goes on rounded
    // down to a step: error x share x 7/16 for Floyd-Steinberg's unit ahead,
    // error x share / 8 for each of Atkinson's. Everything else is exact, so
    // the tones follow from the lumas by integer arithmetic alone. The largest
    // product, error x share x 7, stays within 64 bits for errors up to some
    // 19000 levels, far beyond what lumas 0 to 255 build.
    using Fixed = std::int64_t;
    static constexpr int kFixedBits = 30;
    static constexpr Fixed kFixedOne = Fixed{1} << kFixedBits;
    static constexpr Fixed kFixedWhite = 255 * kFixedOne;
    static constexpr Fixed kFixedHalfway = kFixedWhite / 2;
    static constexpr int kShareBits = 16;
    static constexpr std::int64_t kFullShare = std::int64_t{1} << kShareBits;

    // `columns` units a row (>= 1), `levels` tones (2 to 256), `threshold` the
    // luma level 0 to 256 (DarkBoundary's level).
    ToneQuantizer(std::int64_t columns, int levels, Dither method, int threshold,
                  DitherStrength strength = DitherStrength::Full());

    // The next row of units, top to bottom: `lumas` their mean lumas (0 to 255),
    // `tones` receives their tones. Never throws.
    void Quantize(const double* lumas, std::uint8_t* tones) noexcept;

private:
    int fromDarkOf(double lightness) const noexcept;
    template <bool TwoTones>
    int toneOf(double lightness, double& error) const noexcept;
    int fixedToneOf(Fixed lightness, Fixed& error) const noexcept;
    // Of the error carried on: all, strength_, or each unit's own from the contrast around it.
    enum class Share { Full, Uniform, PerUnit };
    template <Dither Method, int Direction, bool TwoTones, Share Shares>
    void diffuseRow(const double* lumas, std::uint8_t* tones) noexcept;
    template <Dither Method, int Direction, bool TwoTones>
    void diffuseRow(const double* lumas, std::uint8_t* tones) noexcept;
    template <Dither Method, int Direction>
    void diffuseRow(const double* lumas, std::uint8_t* tones) noexcept;
    void followContrast(const double* lumas) noexcept;

    std::int64_t columns_;
    int levels_;
    Dither method_;
    double offset_;                  // added to every luma: 127.5 - threshold
    double strength_;                // the share of the error or offset applied, 0 to 1
    bool followsContrast_;           // each unit has its own share, from the contrast around it
    // Following the contrast: the row before's mean lumas, the least and
    // largest of each column with one place of margin at either end, and
    // each unit's share.
    std::vector<double> above_;
    std::vector<double> columnLow_, columnHigh_;
    std::vector<double> unitShares_;
    std::int64_t row_ = 0;
    // Errors carried into this row and the next two, with two units of margin on
    // each side so that no kernel needs a bounds test.
    std::vector<Fixed> carried_[3];
    std::vector<double> lightness_;   // of each tone: 255 (levels - 1 - tone) / (levels - 1)
    // Of more than two tones: the least lightness of each tone counted from the
    // darkest (bounds_[k], k = 1 .. levels - 1; bounds_[0] is -infinity and
    // bounds_[levels] +infinity), and (levels - 1) / 255, which estimates the
    // count to within one.
    std::vector<double> bounds_;
    double scale_ = 0;
    // The same in the diffusion's fixed point: the offset, the uniform share,
    // and of more than two tones a step for each whole luma level from 0
    // (and every lightness below) to 256 (and every one above): the tone at the
    // level's start counted from the darkest, and the halfway point inside the
    // level from which the next tone is taken (none: the largest value), with
    // the two tones' lightnesses.
    struct ToneStep {
        Fixed halfway;
        Fixed lowerLightness;
        Fixed upperLightness;
        int fromDark;
    };
    Fixed fixedOffset_ = 0;
    std::int64_t fixedShare_ = kFullShare;
    std::vector<ToneStep> fixedSteps_;
};

}  // namespace tessarine
