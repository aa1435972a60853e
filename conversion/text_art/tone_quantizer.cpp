#include "tone_quantizer.h"

#include <algorithm>
#include <cmath>

namespace tessarine {

namespace {

constexpr std::int64_t kMargin = 2;

// The classic 4 x 4 Bayer matrix: the order in which a tone's dots appear.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

std::optional<Dither> ParseDither(std::string_view name) {
    if (name == "none") return Dither::None;
    if (name == "floyd-steinberg") return Dither::FloydSteinberg;
    if (name == "atkinson") return Dither::Atkinson;
    if (name == "ordered") return Dither::Ordered;
    return std::nullopt;
}

ToneQuantizer::ToneQuantizer(std::int64_t columns, int levels, Dither method, int threshold, int strength)
    : columns_(columns), levels_(levels), method_(method), offset_(127.5 - threshold),
      strength_(strength / static_cast<double>(kFullDitherStrength)) {
    for (auto& row : carried_) row.assign(static_cast<std::size_t>(columns + 2 * kMargin), 0.0);
}

int ToneQuantizer::toneOf(double lightness) const noexcept {
    // Two tones compare directly, so a mean luma a hair below the threshold is dark.
    if (levels_ == 2) return lightness < 127.5 ? 1 : 0;
    const double nearest = std::floor(lightness * (levels_ - 1) / 255.0 + 0.5);
    const int fromDark = static_cast<int>(std::clamp(nearest, 0.0, static_cast<double>(levels_ - 1)));
    return levels_ - 1 - fromDark;
}

double ToneQuantizer::lightnessOf(int tone) const noexcept {
    return 255.0 * (levels_ - 1 - tone) / (levels_ - 1);
}

void ToneQuantizer::diffuse(std::int64_t x, int direction, double error) noexcept {
    const auto at = [&](int row, std::int64_t dx) -> double& {
        return carried_[row][static_cast<std::size_t>(x + kMargin + dx * direction)];
    };
    if (method_ == Dither::FloydSteinberg) {
        at(0, 1) += error * 7 / 16;
        at(1, -1) += error * 3 / 16;
        at(1, 0) += error * 5 / 16;
        at(1, 1) += error * 1 / 16;
    } else {
        const double eighth = error / 8;
        at(0, 1) += eighth;
        at(0, 2) += eighth;
        at(1, -1) += eighth;
        at(1, 0) += eighth;
        at(1, 1) += eighth;
        at(2, 0) += eighth;
    }
}

void ToneQuantizer::Quantize(const double* lumas, std::uint8_t* tones) noexcept {
    const bool diffusing = method_ == Dither::FloydSteinberg || method_ == Dither::Atkinson;
    const int direction = diffusing && row_ % 2 == 1 ? -1 : 1;
    for (std::int64_t i = 0; i < columns_; ++i) {
        const std::int64_t x = direction == 1 ? i : columns_ - 1 - i;
        const double lightness = lumas[x] + offset_;
        int tone = 0;
        if (method_ == Dither::Ordered) {
            // Between two tones, the share of the 16 places that take the lighter
            // one follows the lightness.
            const double shift = (kBayer[row_ % 4][x % 4] + 0.5) / 16.0 - 0.5;
            tone = toneOf(lightness + shift * 255.0 / (levels_ - 1) * strength_);
        } else if (diffusing) {
            const double wanted = lightness + carried_[0][static_cast<std::size_t>(x + kMargin)];
            tone = toneOf(wanted);
            diffuse(x, direction, (wanted - lightnessOf(tone)) * strength_);
        } else {
            tone = toneOf(lightness);
        }
        tones[x] = static_cast<std::uint8_t>(tone);
    }
    if (diffusing) {
        std::swap(carried_[0], carried_[1]);
        std::swap(carried_[1], carried_[2]);
        std::fill(carried_[2].begin(), carried_[2].end(), 0.0);
    }
    ++row_;
}

}  // namespace tessarine
