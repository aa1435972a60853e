#pragma once
// The kinds of graphic a picture can hold.

#include <cstdint>

namespace tessarine {

class TGraphic {
public:
    virtual ~TGraphic() = default;
};

// Icons and metafiles load (their files are checked) but are never drawn or
// converted: taking the picture as a bitmap replaces them by an empty bitmap.
class TIcon final : public TGraphic {};

// A metafile knows the size its header gives it, in screen pixels (96 to the
// inch); the reader fills it in.
class TMetafile final : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(std::int32_t width, std::int32_t height) noexcept : width_(width), height_(height) {}
    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace tessarine
