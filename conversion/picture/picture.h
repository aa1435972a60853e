#pragma once
// The picture holder: at most one graphic, owned, and one change listener.

#include "bitmap.h"
#include "graphic.h"

#include <functional>
#include <memory>
#include <string>

namespace tessarine {

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic as a bitmap: a bitmap is returned as it is; anything else
    // (nothing, an icon, a metafile) is replaced by a new empty bitmap, with
    // one change notice.
    TBitmap& Bitmap();
    const TGraphic* Graphic() const noexcept { return graphic_.get(); }

    // Loads by the file name's extension; on failure throws Error and keeps
    // the previous graphic without a notice. On success: one notice.
    // Defined beside the file readers (files/picture_files.cpp), which know the
    // formats; nothing in picture/ depends on them.
    void LoadFromFile(const std::string& fileName);

    // Puts `graphic` in place of the current one and sends one change notice.
    void Assign(std::unique_ptr<TGraphic> graphic);

    void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    void notify() const { if (changed_) changed_(); }

    std::unique_ptr<TGraphic> graphic_;
    std::function<void()> changed_;
};

}  // namespace tessarine
