/*
 * Builds flat byte-per-channel images and reads or writes single pixels by coordinate. The fields
 * are public, so each accessor tests valid() before indexing. Float colours pass through to_byte
 * on the way in and are divided by 255 on the way out, so a stored component is a multiple of
 * 1/255.
 */
#include "authoring/textures/image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace authoring {

Image Image::filled(int width, int height, const platform::Color& fill) {
    // Checked before the resize below, so a negative side never becomes a huge size_t.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        throw std::invalid_argument("image: size must be 1..8192 pixels a side, got " + std::to_string(width) +
                                    " x " + std::to_string(height));
    }
    Image image{width, height, {}};
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) std::copy(px, px + 4, image.rgba.begin() + static_cast<long>(i));
    return image;
}

bool Image::valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

platform::Color Image::pixel(int x, int y) const {
    if (!valid()) return platform::Color::clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Clamping first makes (-3, 0) read the left edge pixel and keeps the offset inside the array.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

uint8_t Image::alpha(int x, int y) const {
    if (!valid()) return 0;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
}

void Image::set(int x, int y, const platform::Color& color) {
    // Out-of-range writes are dropped, whereas reads clamp, so a shape overlapping the border does
    // not smear along it.
    if (!valid() || x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = to_byte(color.r);
    p[1] = to_byte(color.g);
    p[2] = to_byte(color.b);
    p[3] = to_byte(color.a);
}

uint8_t to_byte(float component) {
    // The negated test also catches NaN, which must not reach lround.
    if (!(component > 0.0f)) return 0;
    if (component >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}

}  // namespace authoring
