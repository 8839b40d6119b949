/*
 * Checks the sprite generators by sampling their pixels, and the distance functions beneath them
 * by known distances. Each shape is paired with points that must be solid or clear, given as
 * fractions of its size, which pins down the outline without stored images. Further tests cover
 * edge smoothing, the set of gear icons, rejected parameters and the files written by the asset
 * dump. The last one holds the faster rasteriser to exactly the same bytes as the plain one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "authoring/sprites/asset_dump.h"
#include "authoring/sprites/sdf.h"
#include "authoring/sprites/sprites.h"
#include "platform/core/log.h"
#include "rejections.h"

namespace {

using authoring::Image;
using platform::Vector2;
namespace sp = authoring::sprites;

// A drawn sprite with the points to test on it.
struct Probe {
    std::string name;
    Image image;
    std::vector<Vector2> opaque;       ///< fractions of the width and height
    std::vector<Vector2> transparent;  ///< besides the four corners
};

// The product is truncated to a pixel, so fractions must stay below 1: 0.999 of 64 is column 63,
// while 1.0 would be column 64, outside the image.
uint8_t alpha_at(const Image& image, Vector2 f) {
    return image.alpha(static_cast<int>(f.x * image.width), static_cast<int>(f.y * image.height));
}

// Points are chosen well clear of edges. For the ring, 0.06 of 64 is column 3, within the 8 px
// band, and 0.35 is column 22, inside the hole.
std::vector<Probe> probes() {
    const int n = 64;
    return {
        {"circle", sp::circle(n), {{0.5f, 0.5f}, {0.5f, 0.05f}}, {}},
        {"ring", sp::ring(n, 8), {{0.5f, 0.06f}, {0.94f, 0.5f}}, {{0.5f, 0.5f}, {0.35f, 0.5f}}},
        {"rounded box", sp::rounded_box(96, 48, 12), {{0.5f, 0.5f}, {0.03f, 0.5f}}, {}},
        {"rounded frame", sp::rounded_box(96, 48, 12, 4), {{0.5f, 0.07f}, {0.02f, 0.5f}}, {{0.5f, 0.5f}}},
        {"arrow", sp::arrow(n), {{0.5f, 0.2f}, {0.5f, 0.85f}, {0.8f, 0.47f}}, {{0.15f, 0.85f}, {0.85f, 0.85f}}},
        {"crosshair", sp::crosshair(n, 2), {{0.5f, 0.5f}, {0.5f, 0.1f}, {0.9f, 0.5f}}, {{0.5f, 0.4f}, {0.6f, 0.5f}}},
        {"padlock", sp::padlock(n), {{0.5f, 0.88f}, {0.3f, 0.6f}, {0.5f, 0.1f}}, {{0.5f, 0.63f}, {0.5f, 0.3f}}},
        {"coin", sp::coin(n), {{0.5f, 0.05f}, {0.5f, 0.66f}, {0.07f, 0.5f}}, {{0.5f, 0.5f}, {0.5f, 0.4f}}},
        {"tank top", sp::tank_top(n), {{0.5f, 0.1f}, {0.5f, 0.58f}, {0.24f, 0.8f}}, {{0.08f, 0.5f}, {0.92f, 0.5f}}},
        {"tank side", sp::tank_side(n), {{0.5f, 0.4f}, {0.95f, 0.41f}, {0.5f, 0.65f}}, {{0.1f, 0.2f}, {0.5f, 0.15f}}},
        {"fire button", sp::fire_button(n), {{0.5f, 0.6f}, {0.5f, 0.03f}}, {{0.3f, 0.3f}, {0.7f, 0.7f}}},
        {"gear N", sp::gear_step(0, n), {{0.5f, 0.03f}, {0.03f, 0.5f}}, {{0.5f, 0.15f}}},
    };
}

TEST(Sprites, shapes_are_white_with_clear_corners_and_solid_where_expected) {
    for (const Probe& p : probes()) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(p.image.valid());
        for (const Vector2 c : {Vector2{0, 0}, Vector2{0.999f, 0}, Vector2{0, 0.999f}, Vector2{0.999f, 0.999f}}) {
            EXPECT_EQ(alpha_at(p.image, c), 0) << "corner " << c.x << ", " << c.y;
        }
        // The limits of 250 and 5 allow a little rounding but no half-covered edge pixel.
        for (const Vector2 f : p.opaque) EXPECT_GE(alpha_at(p.image, f), 250) << "at " << f.x << ", " << f.y;
        for (const Vector2 f : p.transparent) EXPECT_LE(alpha_at(p.image, f), 5) << "at " << f.x << ", " << f.y;
        for (size_t i = 0; i < p.image.rgba.size(); i += 4) {
            // The AND is 255 only when red, green and blue all are. It applies to transparent
            // pixels too, so blending at an edge cannot pull in a dark colour.
            ASSERT_EQ(p.image.rgba[i] & p.image.rgba[i + 1] & p.image.rgba[i + 2], 255) << "pixel " << i / 4;
        }
    }
}

TEST(Sprites, edges_are_anti_aliased_and_cover_the_true_area) {
    for (int size : {16, 64, 200}) {
        const Image c = sp::circle(size);
        float covered = 0.0f;
        bool partial = false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // A partly covered pixel adds its fraction, so the sum estimates the area in
                // pixels.
                covered += c.alpha(x, y) / 255.0f;
                partial = partial || (c.alpha(x, y) > 0 && c.alpha(x, y) < 255);
            }
        }
        // The circle leaves a margin of 1 px on each side: size 16 has radius 7 and an area of
        // about 153.9, with 1.5 allowed either way.
        const float r = size * 0.5f - 1.0f;
        EXPECT_NEAR(covered, platform::kPi * r * r, 0.01f * platform::kPi * r * r) << size;
        EXPECT_TRUE(partial) << size;
    }
}

TEST(Sprites, gear_steps_run_from_minus_two_to_six_each_different) {
    const std::vector<Image> icons = sp::gear_steps(48);
    ASSERT_EQ(icons.size(), 9u);
    for (size_t i = 0; i < icons.size(); ++i) {
        // Index 0 is step -2 and index 8 is step 6.
        EXPECT_EQ(icons[i].rgba, sp::gear_step(static_cast<int>(i) - 2, 48).rgba);
        // Something is drawn inside the frame.
        int inked = 0;
        // Looks only at the central 20 by 20 pixels, so that the frame cannot stand in for a
        // missing symbol.
        for (int y = 14; y < 34; ++y)
            for (int x = 14; x < 34; ++x) inked += icons[i].alpha(x, y) > 128;
        EXPECT_GT(inked, 15) << "step " << static_cast<int>(i) - 2;
        // Comparing with the earlier icons only is enough to cover each pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(icons[i].rgba, icons[j].rgba) << i << " vs " << j;
    }
}

TEST(Sprites, polygon_distance_is_signed_and_exact) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same square wound the other way; the sign must not depend on the order of the corners.
    const std::vector<Vector2> reversed(square.rbegin(), square.rend());
    const std::vector<Vector2> notch{{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}};
    for (const auto* poly : {&square, &reversed}) {
        // The centre is 5 from each side and negative for being inside. The next point is 3 beyond
        // the right side, and the last is 3 and 4 past a corner, so 5 away.
        EXPECT_NEAR(sp::sd_polygon({5, 5}, *poly), -5.0f, 1e-5f);
        EXPECT_NEAR(sp::sd_polygon({13, 5}, *poly), 3.0f, 1e-5f);
        EXPECT_NEAR(sp::sd_polygon({13, 14}, *poly), 5.0f, 1e-5f);
    }
    // The notch's tip is at y = 4 when x = 5, so y = 8 falls in the gap and y = 2 in the body.
    EXPECT_GT(sp::sd_polygon({5, 8}, notch), 0.0f);  // inside the notch is outside the shape
    EXPECT_LT(sp::sd_polygon({5, 2}, notch), 0.0f);
    // The box reaches x = 1 even with rounded corners, leaving 2. The segment is 3 away, less its
    // radius of 1.
    EXPECT_NEAR(sp::sd_box({3, 0}, {0, 0}, {1, 1}, 0.5f), 2.0f, 1e-5f);
    EXPECT_NEAR(sp::sd_segment({5, 3}, {0, 0}, {10, 0}, 1.0f), 2.0f, 1e-5f);
}

TEST(Sprites, bad_sizes_are_rejected_naming_the_parameter) {
    // Several cases sit just past a limit: radius 9 exceeds half the 16 px height, and steps -3
    // and 7 flank the valid -2 to 6. The fragment names the function as well as the parameter, so
    // an error raised for another reason does not pass.
    const std::vector<authoring_test::Rejection> cases = {
        {"circle: size", [] { sp::circle(0); }},
        {"circle: size", [] { sp::circle(100000); }},
        {"ring: thickness", [] { sp::ring(32, 40); }},
        {"ring: thickness", [] { sp::ring(32, NAN); }},
        {"rounded_box: cornerRadius", [] { sp::rounded_box(32, 16, 9); }},
        {"rounded_box: border", [] { sp::rounded_box(32, 16, 2, -1); }},
        {"crosshair: thickness", [] { sp::crosshair(32, 20); }},
        {"gear_step: step", [] { sp::gear_step(7, 32); }},
        {"gear_step: step", [] { sp::gear_step(-3, 32); }},
        {"tank_side: size", [] { sp::tank_side(-5); }},
    };
    authoring_test::expect_rejections(cases);
}

TEST(AssetDump, writes_images_and_sounds_that_read_back) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "authoring_dump";
    // Files left by an earlier run would otherwise satisfy the reads below.
    std::filesystem::remove_all(dir);
    EXPECT_GT(authoring::dump_assets(dir, 32), 0);
    for (const char* name : {"sprite_tank_top.png", "sprite_gear_r2.png", "texture_camouflage.png",
                             "terrain_heights.png", "engine_loop.wav", "explosion.wav"}) {
        std::ifstream in(dir / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // Starts zeroed, so a file shorter than four bytes matches neither signature.
        char head[4] = {};
        in.read(head, 4);
        const std::string tag(head, 4);
        // A PNG begins with a non-text byte, so its letters are compared from the second position.
        EXPECT_TRUE(tag == "RIFF" || tag.substr(1) == "PNG") << name;
    }
    platform::LogCapture log;
    // Folders cannot be created under /proc, so nothing is written: the count must be 0 and the
    // path must be logged.
    EXPECT_EQ(authoring::dump_assets("/proc/no-such-place", 32), 0);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "/proc/no-such-place"));
}

}  // namespace

// Skipping blocks relies on the shape returning a real distance, since one value then tells how
// far away the nearest edge can be.
TEST(Sdf, a_distance_shape_rasterises_to_the_same_pixels_with_far_blocks_skipped) {
    // Edges through block corners, a thin stroke, a large filled area, an outline, a concave polygon,
    // an odd size whose last blocks are partial, and shapes that cover nothing or everything.
    const std::vector<std::pair<const char*, sp::Shape>> shapes = {
        {"box", [](Vector2 p) { return sp::sd_box(p, {40, 24}, {24, 16}, 5); }},
        {"circle on a block corner", [](Vector2 p) { return sp::sd_circle(p, {32, 32}, 17); }},
        {"thin stroke", [](Vector2 p) { return sp::sd_segment(p, {3, 60}, {97, 5}, 0.6f); }},
        {"outline", [](Vector2 p) {
             // Keeps a band 3 px wide inside the circle: at the centre d is -30 and the result 27,
             // outside, while at d = -2 it is -1, inside.
             const float d = sp::sd_circle(p, {50, 35}, 30);
             return std::max(d, -(d + 3.0f));
         }},
        {"concave polygon", [](Vector2 p) { return sp::sd_polygon(p, {{5, 5}, {90, 10}, {40, 30}, {80, 60}, {10, 62}}); }},
        {"nothing", [](Vector2) { return 1e9f; }},
        {"everything", [](Vector2) { return -INFINITY; }},
    };
    for (const auto& [name, shape] : shapes) {
        const Image all = sp::rasterise(101, 67, shape), fast = sp::rasterise_distance(101, 67, shape);
        // Compares every byte, so partly covered edge pixels have to agree exactly as well.
        EXPECT_EQ(fast.rgba, all.rgba) << name;
    }
}
