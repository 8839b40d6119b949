/*
 * Checks generated ground from its settings through to a scene. TerrainSettings go into
 * generate_terrain, which yields a HeightGrid, and the mesh, the ground colours and the scene's
 * collider are then checked against such a grid. Expected values are worked out from the settings
 * or read from the grid rather than stored from an earlier run, so a different noise pattern still
 * passes while slopes, levels and limits hold. The helpers return their data by value, so the
 * tests share no state and need no order. Heights lie row by row with x fastest, at index z *
 * width + x.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "authoring/geometry/terrain.h"
#include "authoring/textures/textures.h"
#include "platform/core/engine.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "rejections.h"

namespace {

using authoring::HeightGrid;
using authoring::TerrainRamp;
using authoring::TerrainSettings;
using platform::Vector2;
using platform::Vector3;

// Five samples by four at 2 m spacing cover 8 m by 6 m, since there is one cell fewer than samples
// along a side. The sine plus a slow climb gives neighbouring samples different heights, so a
// mix-up of x and z or of width and depth shows in the results. The loop must push exactly width *
// depth = 20 heights.
HeightGrid small_grid() {
    HeightGrid g{5, 4, 2.0f, {}, nullptr};
    for (int i = 0; i < 20; ++i) g.heights.push_back(std::sin(i * 1.7f) * 3.0f + i * 0.1f);
    return g;
}

TEST(Terrain, sampling_hits_the_grid_points_and_interpolates_between_them) {
    const HeightGrid g = small_grid();
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            EXPECT_FLOAT_EQ(g.sample(x * g.cellSize, z * g.cellSize), g.heights[z * g.width + x]);
        }
    }
    // Cells split along the (x, z+1)-(x+1, z) diagonal as the heightfield collider does: the middle of a
    // cell is the mean of that diagonal's ends; a third of the way along an edge is a third of the rise.
    EXPECT_NEAR(g.sample(3.0f, 1.0f), (g.at(2, 0) + g.at(1, 1)) / 2.0f, 1e-5f);
    // 2.5 m and 0.5 m lie a quarter of a cell past sample (1, 0) on both axes. The quarters add up
    // to 0.5, below 1, so the point is on the (1, 0) side of the diagonal: its height is that
    // corner plus a quarter of the rise along each edge, and (2, 1) plays no part.
    EXPECT_NEAR(g.sample(2.5f, 0.5f), g.at(1, 0) + (g.at(2, 0) - g.at(1, 0)) * 0.25f + (g.at(1, 1) - g.at(1, 0)) * 0.25f, 1e-5f);
    EXPECT_NEAR(g.sample(2.0f + 2.0f / 3.0f, 4.0f), g.at(1, 2) + (g.at(2, 2) - g.at(1, 2)) / 3.0f, 1e-5f);
}

TEST(Terrain, sampling_outside_or_with_bad_input_stays_finite) {
    const HeightGrid g = small_grid();
    // Positions beyond the border take the nearest border sample: 1e9 on both axes ends at the
    // last one, (4, 3), and the index pair (-3, 99) at (0, 3).
    EXPECT_FLOAT_EQ(g.sample(-50.0f, 0.0f), g.at(0, 0));
    EXPECT_FLOAT_EQ(g.sample(1e9f, 1e9f), g.at(4, 3));
    EXPECT_FLOAT_EQ(g.at(-3, 99), g.at(0, 3));
    // For NaN only a finite result is required, not a particular height.
    EXPECT_TRUE(std::isfinite(g.sample(NAN, INFINITY)));
    // A default grid has no sample to fall back on, so it must answer 0 rather than read from an
    // empty vector.
    EXPECT_EQ(HeightGrid{}.sample(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(HeightGrid{}.at(0, 0), 0.0f);
}

// Flat ground with two ramps, roughness and scattered bumps: the noise must keep off the slopes.
TerrainSettings test_ground(float angleA, float headingA, float angleB, float headingB) {
    // 161 samples at 0.5 m make 160 cells, or 80 m a side. The ramps are 10 m wide, which the ramp
    // test depends on: it steps 3 m sideways from the middle and has to stay within the 5 m half
    // width. The fixed seed keeps bumps and roughness the same from run to run.
    TerrainSettings s;
    s.width = 161;
    s.depth = 161;
    s.cellSize = 0.5f;
    s.groundHeight = 1.0f;
    s.ramps = {{.foot = {20, 10}, .heading = headingA, .angle = angleA, .height = 3, .width = 10},
               {.foot = {60, 40}, .heading = headingB, .angle = angleB, .height = 3, .width = 10}};
    s.flatZones = {{.center = {20, 65}, .radius = 8}};
    s.scatteredBumps = 40;
    s.roughness = 0.3f;
    s.seed = 7;
    return s;
}

TEST(Terrain, ramps_rise_at_the_requested_angle) {
    // Headings are degrees from +z towards +x, so 0 climbs along +z and 90 along +x. A negative
    // heading and one past half a turn are included.
    const struct {
        float angleA, headingA, angleB, headingB;
    } cases[] = {{15, 0, 30, 0}, {15, 90, 30, 37}, {22.5f, -120, 8, 200}};
    for (const auto& c : cases) {
        const TerrainSettings s = test_ground(c.angleA, c.headingA, c.angleB, c.headingB);
        const HeightGrid g = authoring::generate_terrain(s);
        for (const TerrainRamp& r : s.ramps) {
            SCOPED_TRACE("angle " + std::to_string(r.angle) + " heading " + std::to_string(r.heading));
            const Vector2 up{std::sin(r.heading * platform::kDeg2Rad), std::cos(r.heading * platform::kDeg2Rad)};
            // Length of the face along the ground: a 3 m ramp runs 3 / tan(15) = 11.2 m at 15
            // degrees and 5.2 m at 30.
            const float run = r.height / std::tan(r.angle * platform::kDeg2Rad);
            // Along the middle of the face and off to one side of it, clear of the crest and the foot.
            for (const Vector2 across : {Vector2{0, 0}, Vector2{up.y, -up.x} * 3.0f}) {
                // The two points are half a run apart, so the rise between them should be half the
                // height. At 15 degrees that is 1.5 m over 5.6 m, and atan2 gives the 15 back.
                // Taking a difference also cancels groundHeight.
                const Vector2 a = r.foot + across + up * (0.25f * run), b = r.foot + across + up * (0.75f * run);
                const float rise = g.sample(b.x, b.y) - g.sample(a.x, a.y);
                const float slope = std::atan2(rise, 0.5f * run) * platform::kRad2Deg;
                EXPECT_NEAR(slope, r.angle, 0.5f);
            }
            // Half of topLength past the run is the middle of the level top, which should stand at
            // groundHeight + height = 1 + 3 = 4.
            const Vector2 top = r.foot + up * (run + 0.5f * r.topLength);
            EXPECT_NEAR(g.sample(top.x, top.y), s.groundHeight + r.height, 0.01f);
        }
        // And the ground mesh tilts by the same angle on the face.
        const authoring::MeshData mesh = authoring::terrain_mesh(g);
        const TerrainRamp& r = s.ramps[1];
        const Vector2 up{std::sin(r.heading * platform::kDeg2Rad), std::cos(r.heading * platform::kDeg2Rad)};
        const Vector2 mid = r.foot + up * (0.5f * r.height / std::tan(r.angle * platform::kDeg2Rad));
        // Mesh vertices keep the grid's order, so the midpoint of the face is rounded to the
        // nearest sample and used as an index into the normals. Halfway up, the neighbouring
        // vertices are on the face too, so neither foot nor crest tilts this normal.
        const int ix = static_cast<int>(std::lround(mid.x / s.cellSize)), iz = static_cast<int>(std::lround(mid.y / s.cellSize));
        EXPECT_NEAR(Vector3::Angle(mesh.normals[iz * g.width + ix], Vector3::up()), r.angle, 0.5f);
    }
}

TEST(Terrain, flat_zones_stay_level_while_the_rest_is_rough) {
    const TerrainSettings s = test_ground(15, 0, 30, 0);
    const HeightGrid g = authoring::generate_terrain(s);
    float roughest = 0.0f;
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            const Vector2 p{x * g.cellSize, z * g.cellSize};
            const float d = std::fabs(g.at(x, z) - s.groundHeight);
            if (Vector2::Distance(p, s.flatZones[0].center) <= s.flatZones[0].radius) {
                ASSERT_NEAR(g.at(x, z), s.groundHeight, 1e-5f) << "at " << p.x << ", " << p.y;
            } else if (p.y > 66 && p.x > 40) {  // beyond the ramps and the zone
                roughest = std::max(roughest, d);
            }
        }
    }
    // Without this check, ground that had no roughness at all would pass the level test above.
    EXPECT_GT(roughest, 0.05f);
}

// The probes are chosen by distance from the first centre, (10, 10): 0 gives the full 0.8, (14,
// 10) is 4 m out and so right on the radius, and (12, 10) is halfway and must fall strictly
// between. (20, 20) is about 14.1 m from either centre, outside both bumps. The second bump has a
// negative height, which makes it a hollow.
TEST(Terrain, bumps_peak_at_their_centre_and_vanish_at_their_radius) {
    TerrainSettings s;
    s.width = 41;
    s.depth = 41;
    s.bumps = {{.center = {10, 10}, .radius = 4, .height = 0.8f}, {.center = {30, 30}, .radius = 3, .height = -0.5f}};
    const HeightGrid g = authoring::generate_terrain(s);
    EXPECT_NEAR(g.sample(10, 10), 0.8f, 1e-5f);
    EXPECT_NEAR(g.sample(30, 30), -0.5f, 1e-5f);
    EXPECT_NEAR(g.sample(14, 10), 0.0f, 1e-5f);
    EXPECT_NEAR(g.sample(20, 20), 0.0f, 1e-5f);
    EXPECT_GT(g.sample(12, 10), 0.0f);
    EXPECT_LT(g.sample(12, 10), 0.8f);
}

TEST(Terrain, the_seed_decides_the_terrain) {
    const TerrainSettings s = test_ground(15, 0, 30, 0);
    TerrainSettings other = s;
    other.seed = 8;
    // Vector equality has no tolerance, so any state carried from one call to the next that
    // touched the heights would fail here.
    EXPECT_EQ(authoring::generate_terrain(s).heights, authoring::generate_terrain(s).heights);
    EXPECT_NE(authoring::generate_terrain(s).heights, authoring::generate_terrain(other).heights);
}

TEST(Terrain, mesh_lies_on_the_grid_and_faces_up) {
    const HeightGrid g = small_grid();
    const authoring::MeshData m = authoring::terrain_mesh(g);
    // An empty string means check_mesh found nothing wrong. This and the vertex count are ASSERTs
    // because the loops below index the vertices without a bounds check.
    ASSERT_EQ(authoring::check_mesh(m), "");
    ASSERT_EQ(m.vertices.size(), g.heights.size());
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            const Vector3 v = m.vertices[z * g.width + x];
            EXPECT_EQ(v, Vector3(x * g.cellSize, g.at(x, z), z * g.cellSize));
        }
    }
    // The cross product of two edges follows the winding order, so a positive y means the corners
    // are ordered to face up. A flipped triangle fails here even when its vertices are all in the
    // right place.
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const Vector3 a = m.vertices[m.indices[3 * t]];
        const Vector3 face = Vector3::Cross(m.vertices[m.indices[3 * t + 1]] - a, m.vertices[m.indices[3 * t + 2]] - a);
        EXPECT_GT(face.y, 0.0f);
    }
    // The first and last vertices are opposite corners of the grid, so the texture coordinates run
    // from 0 to 1 across the whole ground.
    EXPECT_EQ(m.uvs.front(), platform::Vector2(0, 0));
    EXPECT_EQ(m.uvs.back(), platform::Vector2(1, 1));
}

TEST(Terrain, bad_settings_are_rejected_naming_the_field) {
    // Builds a call that takes default settings on a 17 by 17 grid and applies one change, so that
    // a rejection points at that change. The returned lambda copies change, because it runs after
    // this function has returned and the reference may no longer be valid.
    const auto with = [](const std::function<void(TerrainSettings&)>& change) {
        return [change] {
            TerrainSettings s;
            s.width = s.depth = 17;
            change(s);
            authoring::generate_terrain(s);
        };
    };
    authoring_test::expect_rejections({
        {"width", with([](TerrainSettings& s) { s.width = 1; })},
        {"cellSize", with([](TerrainSettings& s) { s.cellSize = 0; })},
        {"ramp angle", with([](TerrainSettings& s) { s.ramps = {{.foot = {}, .angle = 90}}; })},
        {"ramp height", with([](TerrainSettings& s) { s.ramps = {{.foot = {}, .height = -1}}; })},
        {"ramp foot.x", with([](TerrainSettings& s) { s.ramps = {{.foot = {NAN, 0}}}; })},
        {"bump radius", with([](TerrainSettings& s) { s.bumps = {{.center = {}, .radius = 0}}; })},
        {"flat zone radius", with([](TerrainSettings& s) { s.flatZones = {{.center = {}, .radius = INFINITY}}; })},
        {"scatterMaxRadius", with([](TerrainSettings& s) {
             s.scatteredBumps = 3;
             s.scatterMaxRadius = 0.5f;
         })},
        {"roughness", with([](TerrainSettings& s) { s.roughness = -1; })},
        {"duneSpacing", with([](TerrainSettings& s) {
             // The zero spacing is paired with a nonzero height so that dunes are really being
             // asked for when it is checked.
             s.duneHeight = 5;
             s.duneSpacing = 0;
         })},
        {"duneHeight", with([](TerrainSettings& s) { s.duneHeight = NAN; })},
        {"channel points", with([](TerrainSettings& s) { s.channels = {{.points = {{1, 1}}}}; })},
        {"channel point x", with([](TerrainSettings& s) { s.channels = {{.points = {{NAN, 1}, {2, 2}}}}; })},
        {"channel bankWidth", with([](TerrainSettings& s) { s.channels = {{.points = {{0, 0}, {9, 9}}, .bankWidth = 0}}; })},
    });
    // A 4 by 4 grid needs 16 heights and this one starts with 15. Adding the NaN makes the count
    // right, so the second throw has to come from the value and not from the size.
    HeightGrid wrong{4, 4, 1.0f, std::vector<float>(15, 0.0f), nullptr};
    EXPECT_THROW(authoring::terrain_mesh(wrong), std::invalid_argument);
    wrong.heights.push_back(NAN);
    EXPECT_THROW(authoring::terrain_mesh(wrong), std::invalid_argument);
}

TEST(Terrain, hills_rise_around_flat_areas_that_stay_exactly_level) {
    TerrainSettings s;
    s.width = 201;
    s.depth = 151;
    s.cellSize = 2.0f;
    s.hillHeight = 20.0f;
    s.hillScale = 80.0f;
    s.edgeRise = 15.0f;
    s.edgeWidth = 60.0f;
    s.roughness = 0.5f;
    s.flatBlend = 30.0f;
    s.flatAreas = {{.center = {200, 150}, .size = {60, 120}, .heading = 30}};
    const HeightGrid g = authoring::generate_terrain(s);
    // Inside the turned rectangle (its corners pulled in a little) the ground is at groundHeight.
    for (float a : {-25.0f, 0.0f, 25.0f})
        for (float b : {-55.0f, 0.0f, 55.0f}) {
            // a and b are steps along the rectangle's own axes, (cos h, -sin h) and (sin h, cos
            // h). For a = 25 and b = 0 the point is about (221.7, 137.5). The half sizes are 30
            // and 60, so 25 and 55 stay 5 m inside the edges, where no trace of hill or roughness
            // may remain.
            const float h = 30.0f * platform::kDeg2Rad;
            const float x = 200 + a * std::cos(h) + b * std::sin(h), z = 150 - a * std::sin(h) + b * std::cos(h);
            EXPECT_FLOAT_EQ(g.sample(x, z), 0.0f) << a << " " << b;
        }
    // The border rises by the rim on top of the hills.
    EXPECT_GT(g.sample(1, 1), 10.0f);
    // The ground measures 400 m by 300 m, so this is 1 m in from the corner opposite (1, 1).
    EXPECT_GT(g.sample(399, 299), 10.0f);
}

TEST(Terrain, a_channel_cuts_its_bottom_to_depth_through_flat_ground_and_banks_up_to_it) {
    TerrainSettings s;
    s.width = 101;
    s.depth = 101;
    s.cellSize = 2.0f;
    s.hillHeight = 10.0f;
    // A 200 m square centred on ground of 200 m a side covers all of it. The hills are flattened
    // everywhere, so a height other than 0 comes from the channel.
    s.flatAreas = {{.center = {100, 100}, .size = {200, 200}}};
    s.channels = {{.points = {{0, 60}, {100, 100}, {200, 100}}, .width = 6, .depth = 2.5f, .bankWidth = 5}};
    const HeightGrid g = authoring::generate_terrain(s);
    // The second leg runs along z = 100, so the distance from it is z - 100. The bottom reaches
    // half the width, 3 m, and the bank 5 m more, to 8 m: z = 102 is on the bottom, 110 is past
    // the bank and 105.5 is the middle of the bank.
    EXPECT_FLOAT_EQ(g.sample(150, 100), -2.5f) << "on the line";
    EXPECT_FLOAT_EQ(g.sample(150, 102), -2.5f) << "still on the flat bottom";
    EXPECT_FLOAT_EQ(g.sample(150, 110), 0.0f) << "past the bank the flat ground is untouched";
    const float midBank = g.sample(150, 105.5f);
    EXPECT_GT(midBank, -2.5f);
    EXPECT_LT(midBank, 0.0f);
    // (50, 80) is the midpoint between (0, 60) and (100, 100).
    EXPECT_NEAR(g.sample(50, 80), -2.5f, 1e-3f) << "the first leg, at a slant";
}

TEST(Terrain, dunes_have_a_long_windward_rise_and_a_steep_lee_and_leave_flat_areas_alone) {
    TerrainSettings s;
    s.width = 301;
    s.depth = 21;
    s.cellSize = 1.0f;
    s.duneHeight = 6.0f;
    s.duneSpacing = 60.0f;
    s.duneHeading = 90.0f;  // wind along +x
    s.flatAreas = {{.center = {280, 10}, .size = {40, 40}}};
    const HeightGrid g = authoring::generate_terrain(s);
    float highest = 0, steepUp = 0, steepDown = 0;
    // With 1 m steps the height difference is the slope itself. The loop covers four full spacings
    // of 60 m and ends at 250, short of the flat area that begins at 280 - 20 = 260.
    for (float x = 0; x < 250; x += 1) {
        const float slope = g.sample(x + 1, 10) - g.sample(x, 10);
        highest = std::max(highest, g.sample(x, 10));
        steepUp = std::max(steepUp, slope);
        steepDown = std::max(steepDown, -slope);
    }
    EXPECT_GT(highest, 2.0f);
    // Crests may pass duneHeight by up to a quarter, to 6 * 1.25 = 7.5, with 0.01 left for
    // rounding.
    EXPECT_LT(highest, 6.0f * 1.25f + 0.01f);
    EXPECT_GT(steepDown, 1.5f * steepUp) << "downwind faces are the steep ones";
    EXPECT_FLOAT_EQ(g.sample(285, 10), 0.0f);
    EXPECT_EQ(authoring::generate_terrain(s).heights, g.heights) << "same settings, same dunes";
}

TEST(Terrain, ground_colours_follow_slope_and_height) {
    // The height 2 * x - 40 leaves 0 at sample 20, which is 40 m along, and reaches 40 at sample
    // 40, which is 80 m along: 2 m up for each 2 m cell.
    HeightGrid g{61, 41, 2.0f, {}, nullptr};
    // Level for x < 40 m, a 45 degree face from there up to 40 m, then a high flat top.
    for (int z = 0; z < g.depth; ++z)
        for (int x = 0; x < g.width; ++x) g.heights.push_back(std::clamp(2.0f * x - 40.0f, 0.0f, 40.0f));
    authoring::textures::GroundPaint p;
    p.snowLine = 30.0f;
    const authoring::Image img = authoring::textures::ground_colors(g, p);
    // 60 cells give 121 pixels, two per cell plus the last edge, so one pixel stands for 1 m.
    // Column 20 is on the level part, 60 is halfway up the face at 20 m, below the snow line of
    // 30, and 110 is on the top at 40 m. Another image size would move the probes off these
    // places, hence the ASSERT.
    ASSERT_EQ(img.width, 121);
    const platform::Color low = img.pixel(20, 40), face = img.pixel(60, 40), top = img.pixel(110, 40);
    EXPECT_GT(low.g, low.b + 0.1f);                             // grass or meadow
    EXPECT_GE(low.g, low.r);
    EXPECT_NEAR(face.r, face.b, 0.1f);                          // grey rock
    EXPECT_GT(top.b, 0.8f);                                     // snow
    EXPECT_THROW(authoring::textures::ground_colors(HeightGrid{}, p), std::invalid_argument);
}

TEST(Terrain, a_scene_terrain_comes_from_its_generator_or_the_file_fails_with_the_place) {
    platform::Engine engine;
    const std::string good = R"({"objects": [{"name": "Ground", "components": [{"type": "Terrain",
        "heightField": {"generate": "terrain", "width": 33, "depth": 33, "cellSize": 2, "hillHeight": 5}}]}]})";
    ASSERT_TRUE(platform::LoadSceneText(good, "good", engine.scene()));
    auto* ground = engine.scene().Find("Ground");
    ASSERT_NE(ground, nullptr);
    // The scene text lists no collider, so the Terrain entry has to bring one along, holding the
    // generated grid.
    auto* collider = ground->GetComponent<platform::TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->width, 33);
    for (const char* bad : {R"("heightField": {"generate": "moon"})", R"("heightField": {"generate": "terrain", "width": 1})",
                            R"("heightField": {"generate": "terrain", "flatAreas": [{"size": [0, 3]}]})"}) {
        // Each text gets a fresh engine, so the lookup at the end cannot find an object left by an
        // earlier one.
        platform::Engine other;
        // Each fragment closes its own heightField. The tail closes the component, its list, the
        // object, the object list and the root, so the text is well-formed JSON and the load fails
        // over the values.
        const std::string text = std::string(R"({"objects": [{"name": "G", "components": [{"type": "Terrain", )") + bad + "}]}]}";
        EXPECT_FALSE(platform::LoadSceneText(text, "bad", other.scene())) << bad;
        EXPECT_EQ(other.scene().Find("G"), nullptr);
    }
}

}  // namespace
