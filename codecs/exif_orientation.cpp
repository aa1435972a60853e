#include "exif_orientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>

namespace tessarine::codecs {

namespace {

constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

struct ExifDataUnref {
    void operator()(ExifData* data) const noexcept { exif_data_unref(data); }
};

}  // namespace

Orientation ExifOrientation(std::span<const std::uint8_t> app1) {
    // Other APP1 blocks (XMP) share the marker; only an EXIF one is handed to libexif.
    if (app1.size() <= sizeof kExifHeader || std::memcmp(app1.data(), kExifHeader, sizeof kExifHeader) != 0) return Orientation::AsStored;
    const std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
    if (!data) return Orientation::AsStored;
    // Read only: libexif is not to add the tags the standard asks for, or to
    // keep tags it does not know.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_load_data(data.get(), app1.data(), static_cast<unsigned>(app1.size()));
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return Orientation::AsStored;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::AsStored;
}

}  // namespace tessarine::codecs
