// The battle HUD's sprites: white shapes inside a dark rim so a tint colours them and the rim keeps
// them readable over sky and ground; clear corners; bad parameters refused naming the sprite.
#include <gtest/gtest.h>

#include <string>

#include "authoring/sprites/hud_sprites.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "rejections.h"

namespace {

using platform::Color;

/// The brightest and the darkest fairly opaque pixels of a sprite.
struct Tones {
    float brightest = 0, darkest = 1;
};
Tones tones(const platform::Texture& t) {
    Tones out;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const Color c = t.GetPixel(x, y);
            if (c.a < 0.6f) continue;
            out.brightest = std::max(out.brightest, c.r);
            out.darkest = std::min(out.darkest, c.r);
        }
    return out;
}

TEST(HudSprites, each_is_white_inside_a_dark_rim_with_clear_corners) {
    const nlohmann::json cases[] = {
        {{"generate", "sprites/hud_marker"}, {"shape", "chevron"}}, {{"generate", "sprites/hud_marker"}, {"shape", "diamond"}},
        {{"generate", "sprites/hud_marker"}, {"shape", "square"}},  {{"generate", "sprites/hud_aim"}},
        {{"generate", "sprites/hud_lock"}},                         {{"generate", "sprites/hud_range_wheel"}},
        {{"generate", "sprites/hud_ring"}},                         {{"generate", "sprites/hud_bar"}, {"width", 128}, {"height", 24}},
    };
    for (const nlohmann::json& params : cases) {
        SCOPED_TRACE(params.dump());
        auto t = platform::NamedSprite(params["generate"].get<std::string>(), params);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(t->GetPixel(t->width() - 1, t->height() - 1).a, 0.0f);
        const Tones tone = tones(*t);
        EXPECT_GT(tone.brightest, 0.95f);
        EXPECT_LT(tone.darkest, 0.15f);
    }
}

TEST(HudSprites, friend_and_foe_markers_differ_in_shape) {
    const authoring::Image foe = authoring::sprites::hud_marker("chevron", 64);
    const authoring::Image friendly = authoring::sprites::hud_marker("diamond", 64);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) differing += (foe.alpha(x, y) > 128) != (friendly.alpha(x, y) > 128);
    EXPECT_GT(differing, 64 * 64 / 10) << "a tenth of the square or more covered by only one of them";
    // The chevron points down: its bottom centre is covered, its top centre (the notch) is not.
    EXPECT_GT(foe.alpha(32, 56), 200);
    EXPECT_LT(foe.alpha(32, 12), 50);
}

TEST(HudSprites, the_reticle_draws_dark_lines_on_a_light_halo) {
    const authoring::Image r = authoring::sprites::hud_reticle(256, 256);
    const Color tip = r.pixel(128, 128);
    EXPECT_GT(tip.a, 0.9f);
    EXPECT_LT(tip.r, 0.2f);
    EXPECT_EQ(r.alpha(20, 20), 0);  // the view shows through
}

TEST(HudSprites, bad_parameters_are_refused_naming_the_sprite) {
    namespace sp = authoring::sprites;
    authoring_test::expect_rejections({
        {"hud_marker: shape", [] { sp::hud_marker("star", 64); }},
        {"hud_marker: size", [] { sp::hud_marker("chevron", 2); }},
        {"hud_ring: thickness", [] { sp::hud_ring(64, 40); }},
        {"hud_range_wheel: ticks", [] { sp::hud_range_wheel(128, 0, 1); }},
        {"hud_range_wheel: major", [] { sp::hud_range_wheel(128, 10, 20); }},
        {"hud_reticle: height", [] { sp::hud_reticle(256, 9000); }},
    });
    EXPECT_EQ(platform::NamedSprite("sprites/hud_reticle", {{"width", 5000}}), nullptr);
}

}  // namespace
