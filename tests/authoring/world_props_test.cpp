// Scenery from rules: pieces on the ground at their spacing, merged into few meshes, each with its collider.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "authoring/geometry/world_shapes.h"
#include "authoring/world/world_props.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/terrain.h"

using platform::Vector3;

namespace {

// A gentle hill field under a small village: four houses round a square, a fence row, trees around.
const char* kVillage = R"({"objects": [
  {"name": "Ground", "components": [{"type": "Terrain", "heightField": {"generate": "terrain", "width": 101, "depth": 101,
    "cellSize": 2, "hillHeight": 6, "hillScale": 60, "seed": 3}}]},
  {"name": "Village", "position": [5, 0, -5], "components": [{"type": "WorldProps", "seed": 2,
    "material": {"shader": "Standard", "texture": {"generate": "palette"}},
    "kinds": [{"name": "house", "mesh": {"shape": "house"}},
              {"name": "fence", "mesh": {"shape": "fence", "length": 3}},
              {"name": "tree", "mesh": {"shape": "tree"}, "collider": "trunk", "trunkRadius": 0.3, "trunkHeight": 4},
              {"name": "ghost", "mesh": {"shape": "crate"}, "collider": "none"}],
    "rules": [{"kind": "house", "pattern": "ring", "count": 4, "radius": 14, "spacing": 8, "yawJitter": 0},
              {"kind": "fence", "pattern": "row", "count": 5, "center": [-20, -20], "heading": 90, "spacing": 3},
              {"kind": "tree", "pattern": "scatter", "count": 20, "radius": 45, "innerRadius": 24, "spacing": 5},
              {"kind": "nobody", "count": 3},
              {"kind": "ghost", "pattern": "scatter", "count": 2, "radius": 5, "spacing": 2}]}]}]})";

// Returns direct children only, in the order the parent holds them, which the fence check relies
// on when it compares the first two. rfind with a start of 0 can match only at the very beginning,
// so it tests for a prefix without searching the rest of the name.
std::vector<platform::GameObject*> named(platform::GameObject& parent, const std::string& prefix) {
    std::vector<platform::GameObject*> out;
    for (platform::Transform* c : parent.transform().children())
        if (c->gameObject().name().rfind(prefix, 0) == 0) out.push_back(&c->gameObject());
    return out;
}

TEST(WorldProps, pieces_stand_on_the_ground_at_their_spacing_with_colliders_and_draw_as_one_mesh) {
    platform::Engine engine;
    // The text includes a rule for nobody, a kind that is not defined. Loading has to succeed all
    // the same.
    ASSERT_TRUE(platform::LoadSceneText(kVillage, "village", engine.scene()));
    engine.Frame(1.0f / 60.0f);
    platform::GameObject* village = engine.scene().Find("Village");
    ASSERT_NE(village, nullptr);
    auto* props = village->GetComponent<authoring::WorldProps>();
    auto* ground = engine.scene().Find("Ground")->GetComponent<platform::Terrain>();
    auto houses = named(*village, "house_"), fences = named(*village, "fence_"), trees = named(*village, "tree_");
    EXPECT_EQ(houses.size(), 4u);
    // Panels 3 m long at a spacing of 3 m meet end to end.
    EXPECT_EQ(fences.size(), 5u);
    // The rule asks for 20 trees, but they must keep 5 m apart and stay out of the inner 24 m, so
    // the test accepts fewer, down to ten.
    EXPECT_GE(trees.size(), 10u);
    EXPECT_EQ(named(*village, "ghost_").size(), 0u);  // drawn, but nothing to collide with
    // The 2 are the ghosts, which count as pieces although they have no child object. The exact
    // total also shows that the undefined kind adds nothing: with 20 trees it is 4 + 5 + 20 + 2 =
    // 31.
    EXPECT_EQ(props->pieceCount(), static_cast<int>(houses.size() + fences.size() + trees.size()) + 2);
    // Everything within one batch square draws as a single mesh.
    EXPECT_EQ(props->batchCount(), 1);
    for (auto* h : houses) {
        const Vector3 p = h->transform().position();
        EXPECT_NEAR(p.y, ground->SampleHeight(p), 1e-3f) << h->name();
        // The village stands at (5, 0, -5). Giving its centre the house's own y leaves a purely
        // horizontal distance, which must equal the ring's radius.
        EXPECT_NEAR(Vector3::Distance(p, Vector3{5, p.y, -5}), 14.0f, 1e-3f);
        // A shell from above stops on the roof, not on the ground below it.
        platform::RaycastHit hit;
        // The ray starts 50 m above the base of the house. This is an ASSERT because the hit is of
        // no use after a miss.
        ASSERT_TRUE(platform::Physics::Raycast(p + Vector3{0, 50, 0}, Vector3::down(), hit));
        EXPECT_GT(hit.point.y, p.y + 3.0f);
        EXPECT_NE(h->GetComponent<platform::BoxCollider>(), nullptr);
    }
    for (size_t i = 0; i < trees.size(); ++i) {
        EXPECT_NE(trees[i]->GetComponent<platform::CapsuleCollider>(), nullptr);
        const Vector3 a = trees[i]->transform().position();
        // The limit is the rule's innerRadius, again measured horizontally, with a millimetre left
        // for rounding.
        EXPECT_GT(Vector3::Distance(a, Vector3{5, a.y, -5}), 24.0f - 1e-3f);
        // Starting at i + 1 visits each pair once. Both heights are set to 0 below, so two trees
        // on a slope cannot reach the 5 m through their difference in height.
        for (size_t j = i + 1; j < trees.size(); ++j) {
            const Vector3 b = trees[j]->transform().position();
            EXPECT_GE(Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}), 5.0f - 1e-3f);
        }
    }
    // The fence row runs along +x at its pitch.
    EXPECT_NEAR(fences[1]->transform().position().x - fences[0]->transform().position().x, 3.0f, 1e-3f);
}

TEST(WorldProps, every_scenery_shape_is_well_formed_and_coloured_from_the_palette) {
    using namespace authoring;
    const std::vector<MeshData> shapes = {house(7, 6, 3, 2), wall(6, 1.6f, 0.5f), fence(3, 1.1f), rock(1.2f, 3),
                                          tree(8, 2.5f, 2), pine(10, 2.2f), bridge(20, 5, 3), ruin(7, 6, 2.6f, 4),
                                          crate(1.2f)};
    std::vector<platform::Vector2> centres;
    // The loop stops before Count, so a paint added ahead of it in the enum joins the list of
    // centres by itself.
    for (int p = 0; p < static_cast<int>(Paint::Count); ++p) centres.push_back(paint_uv(static_cast<Paint>(p)));
    for (const MeshData& m : shapes) {
        ASSERT_EQ(check_mesh(m), "");
        EXPECT_GE(m.bounds().min().y, -0.6f);  // on y = 0, rocks and piers bedded in a little
        // Each vertex has to sit on the centre of a palette cell, because a coordinate near a
        // border could pick up the neighbouring colour when the texture is filtered. The 1e-5
        // leaves room for float rounding only.
        for (const platform::Vector2& uv : m.uvs) {
            bool onCell = false;
            for (const platform::Vector2& c : centres) onCell = onCell || (uv - c).magnitude() < 1e-5f;
            ASSERT_TRUE(onCell);
        }
    }
    // A zero size and a negative one must both throw rather than give a flat or inside-out mesh.
    EXPECT_THROW(house(0, 6, 3, 2), std::invalid_argument);
    EXPECT_THROW(tree(8, -1), std::invalid_argument);
}

}  // namespace
