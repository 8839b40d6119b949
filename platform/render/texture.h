#pragma once
// RGBA8 texture asset; rows are stored from the top, as images are.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/gpu_slot.h"

namespace platform {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    Texture() = default;
    /// `rgba` must hold width × height × 4 bytes; otherwise the texture is a 1×1 magenta with a warning.
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);

    std::string name;                                  ///< shown in warnings
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;  ///< repeat lets offsets scroll without end
    FilterMode filterMode = FilterMode::Bilinear;

    int width() const { return width_; }    ///< px
    int height() const { return height_; }  ///< px
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    /// Replaces every pixel (same rule as the constructor).
    void SetPixels(int width, int height, std::span<const uint8_t> rgba);
    /// Pixel (x right, y down from the top row), clamped to the edges.
    Color GetPixel(int x, int y) const;
    uint32_t version() const { return version_; }

    /// A shared 1×1 white texture.
    static const std::shared_ptr<Texture>& White();

    mutable GpuSlot gpu;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    uint32_t version_ = 1;
};

}  // namespace platform
