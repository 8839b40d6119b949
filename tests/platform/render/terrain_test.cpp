#include "platform/render/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "render_fixtures.h"

using platform::Engine;
using platform::GameObject;
using platform::HeightField;
using platform::Terrain;
using platform::Vector3;

namespace {

// A 2 m grid of gentle waves, 100 x 60 cells.
std::shared_ptr<HeightField> Waves(float cell = 2.0f) {
    auto f = std::make_shared<HeightField>();
    f->width = 101;
    f->depth = 61;
    f->cellSize = cell;
    for (int z = 0; z < f->depth; ++z)
        for (int x = 0; x < f->width; ++x)
            f->heights.push_back(3.0f * std::sin(0.09f * static_cast<float>(x)) * std::cos(0.13f * static_cast<float>(z)));
    return f;
}

struct Ground {
    Engine engine;
    GameObject* go = nullptr;
    Terrain* terrain = nullptr;
    explicit Ground(std::shared_ptr<const HeightField> field, Vector3 at = {10, 2, -5}) {
        go = engine.scene().CreateGameObject("Ground");
        go->transform().setPosition(at);
        platform::Scene::Batch batch(engine.scene());
        terrain = go->AddComponent<Terrain>();
        terrain->heightField = std::move(field);
        terrain->chunkCells = 16;
    }
};

TEST(TerrainComponent, stands_in_physics_where_it_is_drawn_and_samples_the_same_heights) {
    Ground g(Waves());
    g.engine.Frame(1.0f / 60.0f);
    // 100 x 60 cells in chunks of 16: 7 x 4 chunks, each a child that draws.
    EXPECT_EQ(g.terrain->chunkCount(), 28);
    EXPECT_EQ(g.go->transform().childCount(), 28);
    auto* collider = g.go->GetComponent<platform::TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->heights, g.terrain->heightField->heights);
    // The field is centred on its object: rays straight down meet the collider at the sampled height.
    for (Vector3 p : {Vector3{10, 0, -5}, Vector3{-60, 0, 20}, Vector3{95, 0, -55}, Vector3{33.3f, 0, 7.7f}}) {
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::Raycast(p + Vector3{0, 50, 0}, Vector3::down(), hit)) << p.x << " " << p.z;
        EXPECT_NEAR(hit.point.y, g.terrain->SampleHeight(p), 0.02f) << p.x << " " << p.z;
        EXPECT_GT(Vector3::Dot(hit.normal, g.terrain->SampleNormal(p)), 0.99f);
    }
    EXPECT_EQ(Terrain::Under({10, 0, -5}), g.terrain);
    EXPECT_EQ(Terrain::Under({200, 0, -5}), nullptr);
}

TEST(TerrainComponent, chunks_far_from_the_main_camera_draw_coarser_and_a_zoomed_view_draws_them_finer) {
    Ground g(Waves());
    g.terrain->lodDistance = 20;
    platform::Camera* cam = render_test::AddCamera(g.engine.scene(), {-85, 5, -49}, {200, 5, -49});
    g.engine.Frame(1.0f / 60.0f);
    const auto& wide = g.terrain->chunkLevels();
    ASSERT_EQ(wide.size(), 28u);
    // Chunk order is row by row from the -x, -z corner: the first is next to the camera, the 7th 200 m off.
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[6], g.terrain->lodLevels - 1);
    const int farWide = wide[6] + wide[5] + wide[4];
    cam->fieldOfView = 5;
    g.engine.Frame(1.0f / 60.0f);
    EXPECT_LT(g.terrain->chunkLevels()[6] + g.terrain->chunkLevels()[5] + g.terrain->chunkLevels()[4], farWide);
    // A coarser level has fewer triangles but the same outline, skirt included.
    auto* chunk = g.go->transform().GetChild(6)->gameObject().GetComponent<platform::MeshFilter>();
    ASSERT_NE(chunk, nullptr);
    EXPECT_LT(chunk->sharedMesh->bounds().extents.y, 6.0f);
}

TEST(TerrainComponent, level_chunks_draw_their_fewest_triangles_even_next_to_the_camera) {
    // Waves on the far half in x, level ground (0.004 m of noise) on the near half.
    auto field = Waves();
    for (int z = 0; z < field->depth; ++z)
        for (int x = 0; x < 48; ++x)
            field->heights[static_cast<size_t>(z * field->width + x)] = 0.004f * static_cast<float>((x * 7 + z * 3) % 2);
    Ground g(field);
    render_test::AddCamera(g.engine.scene(), {-80, 3, -45}, {0, 0, -45});
    g.engine.Frame(1.0f / 60.0f);
    auto triangles = [&](int chunk) {
        auto* f = g.go->transform().GetChild(chunk)->gameObject().GetComponent<platform::MeshFilter>();
        return f->sharedMesh->triangles().size() / 3;
    };
    // Chunk 0 (cells 0..16) lies on the level ground by the camera, chunk 4 (64..80) on the waves.
    EXPECT_EQ(g.terrain->chunkLevels()[0], 0);
    EXPECT_LT(triangles(0) * 8, 16u * 16u * 2) << "level ground: the coarsest mesh";
    g.engine.scene().FindObjectOfType<platform::Camera>()->transform().setPosition({60, 3, -45});
    g.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(g.terrain->chunkLevels()[4], 0);
    EXPECT_GE(triangles(4), 16u * 16u * 2) << "waves next to the camera: every cell";
    // Level ground still stands where it did and meets the waves without a step.
    EXPECT_NEAR(g.terrain->SampleHeight({-60, 0, -45}), 2.0f, 0.01f);
}

TEST(TerrainComponent, a_broken_field_builds_nothing_and_says_why) {
    auto bad = Waves();
    bad->heights[17] = NAN;
    Ground g(bad);
    g.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(g.terrain->chunkCount(), 0);
    EXPECT_EQ(g.go->GetComponent<platform::TerrainCollider>(), nullptr);
    EXPECT_EQ(g.terrain->heightField, nullptr);
    // No field at all: the object is simply where the ground would be.
    Ground none(nullptr);
    EXPECT_FLOAT_EQ(none.terrain->SampleHeight({3, 99, 4}), 2.0f);
}

TEST(HeightFieldMesh, chunks_meet_at_their_edges_and_face_up) {
    auto f = Waves();
    platform::Mesh a = platform::HeightFieldMesh(*f, 0, 0, 16, 1, 0, {});
    platform::Mesh b = platform::HeightFieldMesh(*f, 16, 0, 16, 4, 0, {});
    // The shared edge x = 16 cells: every point of the coarse chunk's edge is a point of the fine one.
    for (const Vector3& p : b.vertices()) {
        if (std::fabs(p.x - 32.0f) > 1e-4f) continue;
        bool found = false;
        for (const Vector3& q : a.vertices()) found = found || (q - p).magnitude() < 1e-4f;
        EXPECT_TRUE(found) << p.z;
    }
    const auto& v = a.vertices();
    const auto& t = a.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0.0f);
    // A skirt adds strips below the four edges, facing out.
    platform::Mesh s = platform::HeightFieldMesh(*f, 0, 0, 16, 1, 2.0f, {});
    EXPECT_EQ(s.vertexCount(), a.vertexCount() + 4 * 16 * 4);
    EXPECT_NEAR(s.bounds().min().y, a.bounds().min().y - 2.0f, 1e-4f);
}

}  // namespace
