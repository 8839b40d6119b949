// The menu's sprites as named texture generators: {"generate": "sprites/menu_panel", "width": 64, "height": 96}.
#include <nlohmann/json.hpp>

#include "authoring/sprite_assets.h"
#include "authoring/sprites/control_sprites.h"
#include "authoring/sprites/menu_sprites.h"
#include "platform/render/asset_generators.h"

namespace {

namespace sp = authoring::sprites;
using platform::ParamFloat;

// The initialiser registers the sprites as a side effect; the value itself carries no information.
// Each callback receives the sprite's size as n.
const bool registered = [] {
    sp::AddSprite("menu_chevron", 96, [](const nlohmann::json&, int n) { return sp::menu_chevron(n); });
    sp::AddSprite("menu_panel", 64, [](const nlohmann::json& j, int n) {
        // One size gives a square panel; width and height can each replace it.
        const int w = sp::SpritePixels(j, "menu_panel", "width", n), h = sp::SpritePixels(j, "menu_panel", "height", n);
        return sp::menu_panel(w, h, ParamFloat(j, "menu_panel", "radius", 16), ParamFloat(j, "menu_panel", "shade", 0.75f));
    });
    sp::AddSprite("menu_focus", 96, [](const nlohmann::json& j, int n) {
        // Radius and glow grow with the size, while the border stays at 3: at 96 the defaults are
        // 19.2 and 9.6.
        return sp::menu_focus(n, ParamFloat(j, "menu_focus", "radius", n * 0.2f), ParamFloat(j, "menu_focus", "border", 3),
                              ParamFloat(j, "menu_focus", "glow", n * 0.1f));
    });
    sp::AddSprite("control_layout", 256, [](const nlohmann::json& j, int n) {
        // The default is twice as wide as high, 256 by 128, with the halving done in whole pixels.
        const int w = sp::SpritePixels(j, "control_layout", "width", n), h = sp::SpritePixels(j, "control_layout", "height", n / 2);
        return sp::control_layout(w, h, platform::ParamString(j, "control_layout", "layout", "keyboard_mouse"));
    });
    return true;
}();

}  // namespace
