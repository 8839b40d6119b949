/*
 * Keeps an image's pixels together with a version that SetPixels raises on every call, so a holder
 * of an older copy can tell that it is out of date. Input that does not fit is replaced by one
 * magenta pixel, which keeps size and bytes in agreement.
 */
#include "platform/render/texture.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

Texture::Texture(std::string n, int width, int height, std::vector<uint8_t> rgba) : name(std::move(n)) {
    SetPixels(width, height, rgba);
}

void Texture::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
    // Counted before the check, since the magenta fallback changes the pixels too.
    ++version_;
    bool sane = width > 0 && height > 0 && width <= 16384 && height <= 16384;
    if (!sane || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Warning("Texture '" + name + "': " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                     std::to_string(rgba.size()) + " bytes does not fit; shown as magenta");
        width_ = height_ = 1;
        rgba_ = {255, 0, 255, 255};
        return;
    }
    width_ = width;
    height_ = height;
    rgba_.assign(rgba.begin(), rgba.end());
}

Color Texture::GetPixel(int x, int y) const {
    if (rgba_.empty()) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white =
        std::make_shared<Texture>("white", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    return white;
}

}  // namespace platform
