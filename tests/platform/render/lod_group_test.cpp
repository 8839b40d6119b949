#include "platform/render/lod_group.h"

#include <gtest/gtest.h>

#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "render_fixtures.h"

using platform::Engine;
using platform::GameObject;
using platform::LodGroup;
using platform::Vector3;

namespace {

// A 2 m group with one part that draws a coarse mesh at level 1 and nothing from level 2, and one
// that keeps its own mesh at every level; levels change at a half and a tenth of the view's height.
struct Group {
    Engine engine;
    GameObject* root = nullptr;
    LodGroup* lod = nullptr;
    platform::MeshRenderer *part = nullptr, *kept = nullptr;
    std::shared_ptr<platform::Mesh> fine = render_test::Cube(1), coarse = render_test::Cube(0.5f);
    platform::Camera* cam = nullptr;
    Group() {
        root = engine.scene().CreateGameObject("Root");
        GameObject* a = engine.scene().CreateGameObject("Part", &root->transform());
        GameObject* b = engine.scene().CreateGameObject("Kept", &root->transform());
        part = render_test::AddMesh(*a, fine, nullptr);
        kept = render_test::AddMesh(*b, fine, nullptr);
        lod = root->AddComponent<LodGroup>();
        lod->size = 2;
        lod->screenHeights = {0.5f, 0.1f};
        lod->parts = {{part, {coarse}, 2}, {kept, {}, 1000}};
        cam = render_test::AddCamera(engine.scene(), {0, 0, -1}, {0, 0, 0});
        cam->fieldOfView = 60;
    }
    // Puts the camera where the group fills `share` of the view's height and runs a frame.
    void viewAt(float share) {
        const float viewHeight = lod->size / share;
        cam->transform().setPosition({0, 0, -viewHeight / (2 * std::tan(30 * platform::kDeg2Rad))});
        engine.Frame(1.0f / 60.0f);
    }
};

TEST(LodGroup, parts_draw_coarser_then_nothing_as_the_group_shrinks_and_the_filter_keeps_its_mesh) {
    Group g;
    struct Case { float share; int level; const platform::Mesh* drawn; };
    const Case cases[] = {{0.8f, 0, g.fine.get()}, {0.3f, 1, g.coarse.get()}, {0.05f, 2, nullptr}, {0.8f, 0, g.fine.get()}};
    for (const Case& c : cases) {
        g.viewAt(c.share);
        EXPECT_EQ(g.lod->level(), c.level) << c.share;
        EXPECT_EQ(g.part->drawnMesh(), c.drawn) << c.share;
        EXPECT_EQ(g.kept->drawnMesh(), g.fine.get()) << c.share;
        EXPECT_EQ(g.part->gameObject().GetComponent<platform::MeshFilter>()->sharedMesh, g.fine) << c.share;
    }
}

TEST(LodGroup, a_zoomed_view_draws_finer_and_a_group_at_an_edge_holds_its_level) {
    Group g;
    g.viewAt(0.3f);
    ASSERT_EQ(g.lod->level(), 1);
    // Zooming in fivefold at the same place makes the group fill 1.5 of the view's height.
    g.cam->fieldOfView = 2 * std::atan(std::tan(30 * platform::kDeg2Rad) / 5) / platform::kDeg2Rad;
    g.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(g.lod->level(), 0);
    g.cam->fieldOfView = 60;
    g.viewAt(0.45f);
    ASSERT_EQ(g.lod->level(), 1);
    // Just above the threshold a coarser group stays coarse; a tenth above it turns fine.
    g.viewAt(0.52f);
    EXPECT_EQ(g.lod->level(), 1);
    g.viewAt(0.56f);
    EXPECT_EQ(g.lod->level(), 0);
    g.viewAt(0.49f);
    EXPECT_EQ(g.lod->level(), 1);
}

TEST(LodGroup, disabling_or_copying_a_group_leaves_every_part_on_its_own_mesh) {
    Group g;
    g.viewAt(0.05f);
    ASSERT_EQ(g.part->drawnMesh(), nullptr);
    GameObject* copy = platform::Instantiate(*g.root);
    auto* copyLod = copy->GetComponent<LodGroup>();
    ASSERT_NE(copyLod, nullptr);
    ASSERT_EQ(copyLod->parts.size(), 2u);
    EXPECT_TRUE(copyLod->parts[0].renderer->transform().IsChildOf(copy->transform())) << "the copy's parts are its own";
    EXPECT_EQ(copyLod->parts[0].renderer->drawnMesh(), g.fine.get());
    g.lod->setEnabled(false);
    EXPECT_EQ(g.part->drawnMesh(), g.fine.get());
    EXPECT_EQ(g.lod->level(), 0);
}

}  // namespace
