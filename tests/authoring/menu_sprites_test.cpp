// The menu's sprites: a chevron that points right, a panel that darkens toward its bottom, a focus
// frame whose glow fades outside the outline; bad parameters refused naming the sprite.
#include <gtest/gtest.h>

#include "authoring/sprites/menu_sprites.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "rejections.h"

namespace {

namespace sp = authoring::sprites;

// Row 48 is the middle of the 96-pixel square and rows count downward. Along it the shape is open
// at x = 34, solid at 62 and clear again at 90, which only a point on the right gives.
TEST(MenuSprites, the_chevron_points_right) {
    const authoring::Image c = sp::menu_chevron(96);
    EXPECT_GT(c.alpha(62, 48), 200) << "the tip";
    EXPECT_LT(c.alpha(34, 48), 40) << "open on the left";
    EXPECT_EQ(c.alpha(90, 48), 0);
    EXPECT_GT(c.alpha(36, 20), 200) << "the upper arm";
}

TEST(MenuSprites, a_panel_shades_from_white_at_the_top_to_grey_at_the_bottom_with_clear_corners) {
    const authoring::Image p = sp::menu_panel(64, 128, 16, 0.6f);
    EXPECT_EQ(p.alpha(0, 0), 0);
    EXPECT_EQ(p.alpha(63, 127), 0);
    // Samples are taken at x = 32, midway between the rounded corners, and a little inside the top
    // and bottom edges, where the coverage is full.
    EXPECT_GT(p.pixel(32, 2).r, 0.97f);
    EXPECT_NEAR(p.pixel(32, 125).r, 0.6f, 0.02f);
    EXPECT_GT(p.alpha(32, 64), 250);
}

TEST(MenuSprites, the_focus_frame_is_an_outline_with_a_glow_fading_outward) {
    // A glow of 10 and then a border of 4 put the outline at about rows 10 to 13, so row 12 lies
    // on it while rows 9 and 3 lie in the glow, near and far.
    const authoring::Image f = sp::menu_focus(96, 18, 4, 10);
    EXPECT_EQ(f.alpha(48, 48), 0) << "the button shows through";
    EXPECT_GT(f.alpha(48, 12), 200) << "the outline";
    const int nearGlow = f.alpha(48, 9), farGlow = f.alpha(48, 3);
    EXPECT_GT(nearGlow, farGlow);
    EXPECT_GT(nearGlow, 0);
    EXPECT_LT(nearGlow, 200);
}

TEST(MenuSprites, named_generators_make_them_and_bad_parameters_are_refused_naming_the_sprite) {
    for (const char* name : {"sprites/menu_chevron", "sprites/menu_panel", "sprites/menu_focus"}) {
        EXPECT_NE(platform::NamedSprite(name, {{"size", 64}}), nullptr) << name;
    }
    // Values just have to fall outside what the size allows: a corner radius of 40, for instance,
    // is more than half of a 64-pixel side.
    authoring_test::expect_rejections({
        {"menu_chevron: size", [] { sp::menu_chevron(4); }},
        {"menu_panel: bottomShade", [] { sp::menu_panel(64, 64, 8, 1.5f); }},
        {"menu_panel: cornerRadius", [] { sp::menu_panel(64, 64, 40, 0.5f); }},
        {"menu_focus: glow", [] { sp::menu_focus(64, 8, 3, 40); }},
        {"menu_focus: border", [] { sp::menu_focus(64, 8, 0, 4); }},
    });
    EXPECT_EQ(platform::NamedSprite("sprites/menu_panel", {{"width", 5000}}), nullptr);
}

}  // namespace
