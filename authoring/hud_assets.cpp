// The battle HUD's sprites as named texture generators: {"generate": "sprites/hud_marker", "shape": "chevron", "size": 64}.
#include <nlohmann/json.hpp>
#include <vector>

#include "authoring/sprite_assets.h"
#include "authoring/sprites/hud_sprites.h"
#include "platform/render/asset_generators.h"

namespace {

namespace sp = authoring::sprites;
using platform::ParamFloat;
using platform::ParamInt;
using platform::ParamString;

// Registration happens as a side effect of initialising this constant. Everything here has
// internal linkage, so no other code can refer to it, and a static library link has to be told to
// keep the object or the sprites are never registered.
const bool registered = [] {
    sp::AddSprite("hud_marker", 64, [](const nlohmann::json& j, int n) {
        return sp::hud_marker(ParamString(j, "hud_marker", "shape", "chevron"), n);
    });
    sp::AddSprite("hud_aim", 96, [](const nlohmann::json&, int n) { return sp::hud_aim(n); });
    sp::AddSprite("hud_lock", 128, [](const nlohmann::json&, int n) { return sp::hud_lock(n); });
    sp::AddSprite("hud_reticle", 512, [](const nlohmann::json& j, int n) {
        // An index that is not exactly two numbers is treated like a missing one: both coordinates
        // become -1.
        const std::vector<float> index = platform::ParamFloats(j, "hud_reticle", "index", {-1.0f, -1.0f});
        return sp::hud_reticle(sp::SpritePixels(j, "hud_reticle", "width", n), sp::SpritePixels(j, "hud_reticle", "height", n),
                               index.size() == 2 ? index[0] : -1.0f, index.size() == 2 ? index[1] : -1.0f);
    });
    sp::AddSprite("hud_range_wheel", 512, [](const nlohmann::json& j, int n) {
        return sp::hud_range_wheel(n, ParamInt(j, "hud_range_wheel", "ticks", 40), ParamInt(j, "hud_range_wheel", "major", 5));
    });
    sp::AddSprite("hud_ring", 128, [](const nlohmann::json& j, int n) {
        // The default thickness follows the size, 8.96 pixels at 128, so a ring keeps its
        // proportions when scaled.
        return sp::hud_ring(n, ParamFloat(j, "hud_ring", "thickness", n * 0.07f));
    });
    sp::AddSprite("hud_bar", 128, [](const nlohmann::json& j, int n) {
        // Four times as wide as high unless the data says otherwise: 128 by 32.
        return sp::hud_bar(sp::SpritePixels(j, "hud_bar", "width", n), sp::SpritePixels(j, "hud_bar", "height", n / 4));
    });
    return true;
}();

}  // namespace
