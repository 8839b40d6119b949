/*
 * Checks images made in code and their way out to PNG. The generators return an Image of 8-bit
 * RGBA, and the tests judge it by measuring: steps between columns for tiling, counts of nearest
 * colours for shares, single pixels for the grid. Bad parameters must be refused by name, while
 * the PNG functions report failure through an empty or false result. No stored picture is
 * compared, so new patterns pass as long as these properties hold.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "authoring/textures/noise.h"
#include "authoring/textures/png.h"
#include "authoring/textures/textures.h"
#include "platform/core/log.h"
#include "rejections.h"

namespace {

using authoring::Image;
using platform::Color;
namespace tex = authoring::textures;

struct Generator {
    std::string name;
    std::function<Image(uint64_t seed)> make;
};

// A generator added here goes through the seed, opacity and seam tests with no further code. The
// camouflage patch of 24 does not divide the width of 128, so tiling is also tested where the
// patches do not fit evenly.
std::vector<Generator> seeded_generators() {
    return {
        {"noise", [](uint64_t seed) { return tex::noise(128, 128, {.cellSize = 16, .seed = seed}); }},
        {"camouflage", [](uint64_t seed) { return tex::camouflage(128, 128, tex::woodland_colors(), 24, seed); }},
        {"terrain", [](uint64_t seed) { return tex::terrain(128, 128, {.patchSize = 32, .seed = seed}); }},
    };
}

// The weights add up to 1, so black gives 0 and white gives 1.
float luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Mean step between neighbouring columns, and the step across the wrap from the last column to the first.
std::pair<float, float> column_steps(const Image& image) {
    // The image needs at least two columns, as the first mean divides by width - 1. At 128 by 128
    // a row adds 127 steps to inside and one to wrap, so each sum is divided by its own count to
    // make the two comparable.
    float inside = 0.0f, wrap = 0.0f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x + 1 < image.width; ++x) {
            inside += std::fabs(luminance(image.pixel(x + 1, y)) - luminance(image.pixel(x, y)));
        }
        wrap += std::fabs(luminance(image.pixel(0, y)) - luminance(image.pixel(image.width - 1, y)));
    }
    return {inside / ((image.width - 1) * image.height), wrap / image.height};
}

TEST(Textures, same_seed_gives_the_same_image_and_another_seed_another) {
    for (const Generator& g : seeded_generators()) {
        SCOPED_TRACE(g.name);
        const Image a = g.make(3);
        ASSERT_TRUE(a.valid());
        EXPECT_EQ(a.rgba, g.make(3).rgba);
        EXPECT_NE(a.rgba, g.make(4).rgba);
        for (int y = 0; y < a.height; y += 7) {
            for (int x = 0; x < a.width; x += 7) ASSERT_EQ(a.alpha(x, y), 255);
        }
    }
}

TEST(Textures, textures_repeat_without_a_seam) {
    for (const Generator& g : seeded_generators()) {
        SCOPED_TRACE(g.name);
        const Image image = g.make(11);
        // Across the seam the picture changes no more than between any two neighbouring columns,
        // in both directions (the transposed check reads rows through pixel()).
        const auto [inside, wrap] = column_steps(image);
        // The factor 3 allows for chance, because the wrap mean rests on a single step per row.
        // The added 1e-3 keeps a nearly plain image from failing on rounding.
        EXPECT_LE(wrap, 3.0f * inside + 1e-3f);
        // Width and height trade places, since pixel (x, y) moves to (y, x).
        Image turned = Image::filled(image.height, image.width);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) turned.set(y, x, image.pixel(x, y));
        const auto [insideRows, wrapRows] = column_steps(turned);
        EXPECT_LE(wrapRows, 3.0f * insideRows + 1e-3f);
    }
}

TEST(Textures, value_noise_stays_in_range_and_repeats_with_its_period) {
    for (int i = 0; i < 200; ++i) {
        // x runs from -20 to about 53.6 and y from -30 to about 111.3, so negative coordinates are
        // covered, and the uneven steps land at many different fractions between whole numbers.
        const float x = i * 0.37f - 20.0f, y = i * 0.71f - 30.0f;
        const float v = authoring::value_noise(x, y, 5);
        const float f = authoring::fractal_noise(x, y, 5, 5, 0.6f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        // With a period of 8, the shifts of 8 and -16 are one and two whole periods, so the same
        // value must come back apart from float rounding.
        EXPECT_NEAR(authoring::value_noise(x + 8.0f, y - 16.0f, 5, 8), authoring::value_noise(x, y, 5, 8), 1e-4f);
        EXPECT_NEAR(authoring::fractal_noise(x + 6.0f, y, 5, 3, 0.5f, 6), authoring::fractal_noise(x, y, 5, 3, 0.5f, 6),
                    1e-4f);
    }
    EXPECT_TRUE(std::isfinite(authoring::value_noise(NAN, 1.0f, 1)));
}

// Share of pixels nearest to each colour.
std::vector<float> shares(const Image& image, const std::vector<Color>& colors) {
    // Distance is the sum of the red, green and blue differences, and the strict comparison gives
    // a tie to the earlier colour. Each pixel is counted once, so the shares add up to 1. The
    // colour list must not be empty.
    std::vector<float> count(colors.size(), 0.0f);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Color p = image.pixel(x, y);
            size_t best = 0;
            float bestD = 1e9f;
            for (size_t k = 0; k < colors.size(); ++k) {
                const float d = std::fabs(p.r - colors[k].r) + std::fabs(p.g - colors[k].g) + std::fabs(p.b - colors[k].b);
                if (d < bestD) bestD = d, best = k;
            }
            count[best] += 1.0f;
        }
    }
    for (float& c : count) c /= static_cast<float>(image.width * image.height);
    return count;
}

TEST(Textures, camouflage_uses_every_colour_in_fair_shares) {
    for (size_t n : {2u, 3u, 4u}) {
        std::vector<Color> colors = tex::woodland_colors();
        colors.resize(n);
        const std::vector<float> s = shares(tex::camouflage(192, 192, colors, 24, 9), colors);
        // With 2 colours a share may lie between 0.4 and 0.6, with 4 between 0.15 and 0.35.
        for (float share : s) EXPECT_NEAR(share, 1.0f / n, 0.1f) << n << " colours";
    }
}

TEST(Textures, terrain_texture_has_about_the_dirt_share_asked_for) {
    for (float dirt : {0.1f, 0.35f, 0.7f}) {
        tex::TerrainTextureSettings s;
        s.dirtShare = dirt;
        // Detail is turned off so that pixels stay near the two base colours, which the
        // nearest-colour count relies on. Index 1 of the result is the dirt, second in the list
        // passed in.
        s.detail = 0.0f;
        s.patchSize = 32;
        EXPECT_NEAR(shares(tex::terrain(160, 160, s), {s.grass, s.dirt})[1], dirt, 0.05f);
    }
}

TEST(Textures, grid_draws_lines_on_cell_edges_only) {
    const Color bg{0.5f, 0.5f, 0.5f, 1}, line{0, 0, 1, 1};
    const Image g = tex::grid(64, 32, 16, 2, bg, line);
    EXPECT_EQ(g.pixel(0, 5), line);
    EXPECT_EQ(g.pixel(17, 5), line);
    EXPECT_EQ(g.pixel(5, 16), line);
    EXPECT_NEAR(g.pixel(8, 8).r, 0.5f, 0.01f);
    EXPECT_NEAR(g.pixel(40, 24).b, 0.5f, 0.01f);
}

TEST(Textures, bad_parameters_are_rejected_naming_the_parameter) {
    const std::vector<authoring_test::Rejection> cases = {
        {"image: size", [] { tex::noise(0, 16); }},
        {"image: size", [] { tex::grid(16, 9000); }},
        {"grid: cellPixels", [] { tex::grid(16, 16, 0); }},
        {"grid: lineWidth", [] { tex::grid(16, 16, 4, 5); }},
        {"noise: octaves", [] { tex::noise(16, 16, {.octaves = 0}); }},
        {"noise: cellSize", [] { tex::noise(16, 16, {.cellSize = NAN}); }},
        {"camouflage: needs 2 to 8", [] { tex::camouflage(16, 16, {Color::red()}); }},
        {"camouflage: colours", [] { tex::camouflage(16, 16, {Color::red(), {NAN, 0, 0, 1}}); }},
        {"terrain: dirtShare", [] { tex::terrain(16, 16, {.dirtShare = 2}); }},
    };
    authoring_test::expect_rejections(cases);
}

TEST(Png, encoded_image_decodes_to_the_same_pixels) {
    const Image image = tex::camouflage(40, 24, tex::woodland_colors(), 8, 2);
    const std::vector<uint8_t> png = authoring::encode_png(image);
    // A PNG opens with an eight-byte signature whose second byte is the letter P, so anything
    // useful has to be longer than that.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb return RGBA whatever the file holds, so the buffer has 40 *
    // 24 * 4 = 3840 bytes laid out like image.rgba. PNG is lossless, so they must match exactly.
    unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + w * h * 4), image.rgba);
    // stb hands the buffer to the caller to free. The EXPECTs above do not return early, so this
    // is reached after a mismatch too.
    stbi_image_free(pixels);
}

TEST(Png, failures_are_logged_and_reported) {
    // The capture has to exist before the failing calls, or their messages would be missed.
    platform::LogCapture log;
    EXPECT_TRUE(authoring::encode_png(Image{}).empty());
    EXPECT_FALSE(authoring::write_png(Image{}, testing::TempDir() + "/invalid.png"));
    EXPECT_FALSE(authoring::write_png(Image::filled(4, 4), "/nonexistent-folder/x.png"));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "/nonexistent-folder/x.png"));
    const std::filesystem::path ok = testing::TempDir() + "/authoring_ok.png";
    EXPECT_TRUE(authoring::write_png(Image::filled(4, 4, Color::white()), ok));
    EXPECT_GT(std::filesystem::file_size(ok), 8u);
}

}  // namespace
