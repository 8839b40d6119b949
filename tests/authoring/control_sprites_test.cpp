// Pictures of the control schemes: the device in grey, the controls a scheme uses in white, each
// layout its own picture; bad parameters refused naming the sprite.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "authoring/sprites/control_sprites.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "rejections.h"

namespace {

namespace sp = authoring::sprites;

// Pixel counts by class; pixels that fit none of the three are left out.
struct Tones { int device = 0, active = 0, clear = 0; };

// Partly transparent edge pixels count nowhere, so antialiasing does not blur the classes. Reading
// red alone is enough to separate grey from white.
Tones tones(const authoring::Image& im) {
    Tones t;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            if (im.alpha(x, y) < 250) { t.clear += im.alpha(x, y) == 0; continue; }
            const float g = im.pixel(x, y).r;
            if (g > 0.95f) ++t.active;
            else if (g > 0.3f && g < 0.6f) ++t.device;
        }
    return t;
}

TEST(ControlSprites, each_layout_shows_a_grey_device_with_its_controls_lit_and_differs_from_the_others) {
    std::set<std::string> pictures;
    for (const char* layout : {"keyboard_mouse", "mouse_pointer", "touch_one_stick", "touch_two_sticks", "gamepad", "gamepad_triggers"}) {
        const authoring::Image im = sp::control_layout(256, 128, layout);
        const Tones t = tones(im);
        // For 256 × 128 the area is 32768, so the picture needs more than 655 grey pixels, 163
        // white ones and 8192 fully clear ones.
        const int area = im.width * im.height;
        EXPECT_GT(t.device, area / 50) << layout << ": the device";
        EXPECT_GT(t.active, area / 200) << layout << ": the controls it uses";
        EXPECT_GT(t.clear, area / 4) << layout << ": the background stays clear";
        // The raw bytes serve as the set's key, so two layouts that drew the same picture would
        // leave fewer than six entries.
        pictures.insert(std::string(im.rgba.begin(), im.rgba.end()));
    }
    EXPECT_EQ(pictures.size(), 6u);
}

TEST(ControlSprites, the_named_generator_makes_them_and_bad_parameters_are_refused_naming_the_sprite) {
    EXPECT_NE(platform::NamedSprite("sprites/control_layout", {{"width", 128}, {"height", 64}, {"layout", "gamepad"}}), nullptr);
    authoring_test::expect_rejections({
        {"control_layout: layout", [] { sp::control_layout(128, 64, "joystick"); }},
        {"control_layout: width", [] { sp::control_layout(8, 64, "gamepad"); }},
        {"control_layout: height", [] { sp::control_layout(64, 9000, "gamepad"); }},
    });
    // The same bad layout that is rejected in the direct call gives a null sprite through the
    // named route, so callers there must check the pointer.
    EXPECT_EQ(platform::NamedSprite("sprites/control_layout", {{"layout", "joystick"}}), nullptr);
}

}  // namespace
