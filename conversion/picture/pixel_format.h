#pragma once

namespace tessarine {

// The storage format of a bitmap, in the platform's order.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

}  // namespace tessarine
