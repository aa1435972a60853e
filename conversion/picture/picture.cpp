#include "picture.h"

#include <utility>

namespace tessarine {

// (LoadFromFile lives with the file readers.)

TBitmap& TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return *bitmap;
    // Nothing, an icon or a metafile: an empty bitmap takes its place.
    Assign(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*graphic_);
}

void TPicture::Assign(std::unique_ptr<TGraphic> graphic) {
    // The owned bitmap's own changes (its conversions) reach the picture pane
    // through the picture's listener.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic.get())) bitmap->SetChangeListener([this] { notify(); });
    graphic_ = std::move(graphic);   // frees the graphic it replaces
    notify();
}

}  // namespace tessarine
