#pragma once
// The kinds of graphic a picture can hold.

namespace tessarine {

class TGraphic {
public:
    virtual ~TGraphic() = default;
};

// Icons and metafiles load (their files are checked) but are never drawn or
// converted: taking the picture as a bitmap replaces them by an empty bitmap.
class TIcon final : public TGraphic {};
class TMetafile final : public TGraphic {};

}  // namespace tessarine
