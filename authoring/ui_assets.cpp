// The UI sprites as named texture generators, so data files write {"generate": "sprites/circle", "size": 128}
// and on-screen controls find their default look by name. Each parameter set is generated once and shared.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "authoring/sprite_assets.h"
#include "authoring/sprites/sdf.h"
#include "authoring/sprites/sprites.h"
#include "platform/render/asset_generators.h"

namespace platform {

namespace {

using authoring::Image;
namespace sp = authoring::sprites;

// A faint disc inside a ring: the pad an on-screen stick moves over.
Image stickBase(int size, float ringThickness, float fillAlpha) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(fillAlpha >= 0 && fillAlpha <= 1)) throw std::invalid_argument("stick_base: fill must lie in [0, 1]");
    Image ring = sp::ring(size, ringThickness);
    const Image disc = sp::circle(size);
    // Pixels are four bytes with alpha last, hence the start at 3 and the step of 4. Taking the
    // larger alpha keeps the ring at full strength where it overlaps the disc; colours stay those
    // of the ring image.
    for (size_t i = 3; i < ring.rgba.size(); i += 4)
        ring.rgba[i] = std::max(ring.rgba[i], authoring::to_byte(disc.rgba[i] / 255.0f * fillAlpha));
    return ring;
}

// A tick mark for toggles.
Image checkMark(int size) {
    if (size < 8 || size > 4096) throw std::invalid_argument("check: size must lie in [8, 4096] pixels");
    const float s = static_cast<float>(size);
    // Points are fractions of the size, so the mark keeps its shape at any resolution: at 64
    // pixels the stroke starts at (12.8, 33.28) and turns at (26.88, 46.72).
    const std::vector<Vector2> points{{0.2f * s, 0.52f * s}, {0.42f * s, 0.73f * s}, {0.8f * s, 0.28f * s}};
    return sp::rasterise(size, size, [&](Vector2 p) { return sp::sd_polyline(p, points, 0.075f * s); });
}

// Initialising this constant registers the sprites. Default thicknesses are derived from the pixel
// size n, so a larger sprite looks the same, only sharper.
const bool registered = [] {
    sp::AddSprite("circle", 128, [](const nlohmann::json&, int n) { return sp::circle(n); });
    sp::AddSprite("ring", 128, [](const nlohmann::json& j, int n) { return sp::ring(n, ParamFloat(j, "ring", "thickness", n * 0.08f)); });
    sp::AddSprite("rounded_box", 64, [](const nlohmann::json& j, int n) {
        // Both sides default to n, giving a square. The default corner radius is a quarter of the
        // shorter side, so 64 × 32 gets 8 pixels.
        const int w = sp::SpritePixels(j, "rounded_box", "width", n), h = sp::SpritePixels(j, "rounded_box", "height", n);
        return sp::rounded_box(w, h, ParamFloat(j, "rounded_box", "radius", std::min(w, h) * 0.25f),
                               ParamFloat(j, "rounded_box", "border", 0));
    });
    sp::AddSprite("arrow", 128, [](const nlohmann::json&, int n) { return sp::arrow(n); });
    sp::AddSprite("crosshair", 128, [](const nlohmann::json& j, int n) {
        // The line never gets thinner by default than one pixel: n = 32 would give 0.67 and is
        // raised to 1, while n = 128 gives about 2.67.
        return sp::crosshair(n, ParamFloat(j, "crosshair", "thickness", std::max(1.0f, n / 48.0f)));
    });
    sp::AddSprite("padlock", 128, [](const nlohmann::json&, int n) { return sp::padlock(n); });
    sp::AddSprite("coin", 128, [](const nlohmann::json&, int n) { return sp::coin(n); });
    sp::AddSprite("tank_top", 128, [](const nlohmann::json&, int n) { return sp::tank_top(n); });
    sp::AddSprite("tank_side", 128, [](const nlohmann::json&, int n) { return sp::tank_side(n); });
    sp::AddSprite("gear_step", 128, [](const nlohmann::json& j, int n) { return sp::gear_step(ParamInt(j, "gear_step", "step", 0), n); });
    sp::AddSprite("fire_button", 256, [](const nlohmann::json&, int n) { return sp::fire_button(n); });
    sp::AddSprite("stick_base", 256, [](const nlohmann::json& j, int n) {
        // At n = 256 the default ring is 8.96 pixels thick, around a disc at 0.3 of its full
        // alpha.
        return stickBase(n, ParamFloat(j, "stick_base", "thickness", n * 0.035f), ParamFloat(j, "stick_base", "fill", 0.3f));
    });
    // Draws the same disc as "circle", under a name of its own that controls can ask for.
    sp::AddSprite("stick_knob", 128, [](const nlohmann::json&, int n) { return sp::circle(n); });
    sp::AddSprite("check", 64, [](const nlohmann::json&, int n) { return checkMark(n); });
    return true;
}();

}  // namespace
}  // namespace platform
