#pragma once
// 8-bit RGBA images as plain data, shared by the textures and the sprites.
#include <cstdint>
#include <vector>

#include "platform/math/vector.h"

namespace authoring {

/// Row 0 is the top row (as in PNG); colours are stored as given, with straight (not premultiplied) alpha.
struct Image {
    int width = 0;              ///< pixels
    int height = 0;             ///< pixels
    std::vector<uint8_t> rgba;  ///< 4 bytes per pixel, row by row from the top

    /// A width × height image filled with `fill`; throws std::invalid_argument outside 1..8192 pixels.
    static Image filled(int width, int height, const platform::Color& fill = platform::Color::clear());
    /// True when the sizes are positive and the pixel array matches them.
    bool valid() const;
    /// Colour of pixel (x, y), coordinates clamped into the image; clear for an invalid image.
    platform::Color pixel(int x, int y) const;
    /// Alpha of pixel (x, y) in 0..255, coordinates clamped; 0 for an invalid image.
    uint8_t alpha(int x, int y) const;
    /// Writes pixel (x, y), components clamped to 0..1; ignored outside the image.
    void set(int x, int y, const platform::Color& color);
};

/// A 0..1 component as a byte, rounded; NaN gives 0.
uint8_t to_byte(float component);

}  // namespace authoring
