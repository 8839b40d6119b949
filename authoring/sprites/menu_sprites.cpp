/*
 * Draws menu shapes as signed distances and passes them to rasterise, which yields white pixels
 * with the coverage in alpha. The panel and the focus frame then edit the image's bytes directly,
 * four per pixel in row order: the panel replaces only colour, the frame only raises alpha.
 * Arguments are checked before any drawing, because the later geometry and divisions rely on their
 * ranges.
 */
#include "authoring/sprites/menu_sprites.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/sprites/sdf.h"

namespace authoring::sprites {

using platform::Vector2;

namespace {

void requireSize(const char* what, const char* key, int n) {
    if (n < 8 || n > 4096) throw std::invalid_argument(std::string(what) + ": " + key + " must lie in [8, 4096] pixels");
}

void requireRange(const char* what, const char* key, float v, float lo, float hi) {
    // Negating the in-range test also rejects NaN, for which both comparisons are false.
    if (!(v >= lo && v <= hi))
        throw std::invalid_argument(std::string(what) + ": " + key + " must lie in [" + std::to_string(lo) + ", " +
                                    std::to_string(hi) + "]");
}

}  // namespace

Image menu_chevron(int size) {
    requireSize("menu_chevron", "size", size);
    const float s = static_cast<float>(size);
    const std::vector<Vector2> points{{0.36f * s, 0.2f * s}, {0.66f * s, 0.5f * s}, {0.36f * s, 0.8f * s}};
    return rasterise(size, size, [&](Vector2 p) { return sd_polyline(p, points, 0.085f * s); });
}

Image menu_panel(int width, int height, float cornerRadius, float bottomShade) {
    requireSize("menu_panel", "width", width);
    requireSize("menu_panel", "height", height);
    // The limit equals the smaller half size of the box below, so sd_box never has to reduce the
    // radius; a 100 × 40 panel allows 19.
    requireRange("menu_panel", "cornerRadius", cornerRadius, 0, std::min(width, height) * 0.5f - 1);
    requireRange("menu_panel", "bottomShade", bottomShade, 0, 1);
    const Vector2 c{width * 0.5f, height * 0.5f}, half{width * 0.5f - 1, height * 0.5f - 1};
    Image image = rasterise(width, height, [&](Vector2 p) { return sd_box(p, c, half, cornerRadius); });
    for (int y = 0; y < height; ++y) {
        // The divisor height - 1 makes the last row exactly bottomShade, and the minimum size
        // keeps it above zero. With height 101 and bottomShade 0.5, row 50 gets 0.75.
        const float shade = 1 - (1 - bottomShade) * (static_cast<float>(y) / static_cast<float>(height - 1));
        const uint8_t v = to_byte(shade);
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = px[1] = px[2] = v;
        }
    }
    return image;
}

Image menu_focus(int size, float cornerRadius, float border, float glow) {
    requireSize("menu_focus", "size", size);
    // Glow is checked first because the limit on cornerRadius subtracts it: size 64 with glow 8
    // allows a radius up to 23.
    requireRange("menu_focus", "glow", glow, 0, size * 0.25f);
    requireRange("menu_focus", "border", border, 0.5f, size * 0.25f);
    requireRange("menu_focus", "cornerRadius", cornerRadius, 0, size * 0.5f - glow - 1);
    const Vector2 c{size * 0.5f, size * 0.5f};
    const float h = size * 0.5f - glow - 1;
    Image ring = rasterise(size, size, [&](Vector2 p) {
        const float outer = sd_box(p, c, {h, h}, cornerRadius);
        // Keeps the band from the outline to `border` pixels inside it. With border 3, a point 5
        // pixels deep gives max(-5, 2) = 2, so it is clear.
        return std::max(outer, -(outer + border));
    });
    // Leaving here also keeps d / glow below from dividing by zero.
    if (glow <= 0) return ring;
    // The glow fades out with the distance outside the outline.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = sd_box({x + 0.5f, y + 0.5f}, c, {h, h}, cornerRadius);
            if (d <= 0) continue;
            const float a = 0.45f * std::pow(std::max(0.0f, 1 - d / glow), 2.0f);
            uint8_t& alpha = ring.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
            // Taking the larger alpha preserves the outline's smoothed edge where the glow
            // overlaps it. The glow starts near 0.45 and falls to about 0.11 halfway out.
            alpha = std::max(alpha, to_byte(a));
        }
    return ring;
}

}  // namespace authoring::sprites
