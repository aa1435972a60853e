#pragma once
// Short ways to write the bitmap layouts and colours the engine tests use.

#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::test_support {

constexpr RGBQuad rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return RGBQuad{blue, green, red, 0}; }

inline DibLayout layoutOf(std::uint16_t bitCount, std::vector<RGBQuad> table = {}) {
    DibLayout layout;
    layout.bitCount = bitCount;
    layout.colorTable = std::move(table);
    return layout;
}

inline DibLayout fieldsLayout(std::uint16_t bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    DibLayout layout;
    layout.bitCount = bitCount;
    layout.bitFields = true;
    layout.masks = {red, green, blue};
    return layout;
}

// The message `action` fails with, or "(no failure)".
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return "(no failure)";
}

}  // namespace tessarine::test_support
