#pragma once
// Metafiles (.emf and .wmf alike; the contents decide the form). Metafiles are
// never drawn, so their records are walked, not played: the walk accepts what
// a metafile player would start on and refuses what would make it read astray.

#include "byte_reader.h"
#include "conversion/picture/graphic.h"

#include <memory>

namespace tessarine {

// An enhanced metafile (more than 100 bytes, first record type 1, " EMF" at 40):
// "Stream read error" when the file holds fewer bytes than the size at offset 48,
// "Metafile is not valid" when its records do not walk cleanly to the end-of-file
// record. Anything else must be a placeable Windows metafile (key 0x9AC6CDD7 and
// checksum) with a sane header and records ending in the end record, else
// "Metafile is not valid". The metafile returned knows its size in screen pixels:
// the enhanced header's frame, or the placeable header's bounding box.
std::unique_ptr<TMetafile> ReadMetafile(ByteReader& reader);

}  // namespace tessarine
