/*
 * Checks that materials and meshes shared between renderers stay unchanged when one object edits
 * its own copy, and that bad input leaves usable data behind. The sharing tests give two scene
 * objects the same resource, ask one component for a private instance, write to it, then read both
 * sides. The remaining tests drive a material or mesh directly, with no engine. Where a warning is
 * expected, a log capture must be alive before the faulty call, since the text is looked up in it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "render_fixtures.h"

using platform::Material;
using platform::Vector2;
using platform::Vector3;

TEST(Material, an_instance_texture_offset_does_not_leak_into_the_shared_material) {
    platform::Engine engine;
    auto belt = std::make_shared<Material>();
    belt->name = "belt";
    platform::GameObject* left = engine.scene().CreateGameObject("Left");
    platform::GameObject* right = engine.scene().CreateGameObject("Right");
    auto* l = render_test::AddMesh(*left, render_test::Cube(), belt);
    auto* r = render_test::AddMesh(*right, render_test::Cube(), belt);

    // The first call to material() swaps the renderer's shared material for an instance, so
    // sharedMaterial() on the left returns that instance from here on, while the right still holds
    // belt.
    Material* own = l->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, belt.get());
    EXPECT_EQ(l->material(), own);  // made once
    EXPECT_EQ(l->sharedMaterial().get(), own);
    own->SetTextureOffset("_MainTex", {12.25f, 0});
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), (Vector2{12.25f, 0}));
    EXPECT_EQ(belt->GetTextureOffset("_MainTex"), (Vector2{0, 0}));
    EXPECT_EQ(r->sharedMaterial().get(), belt.get());
    EXPECT_EQ(r->sharedMaterial()->mainTextureOffset(), (Vector2{0, 0}));

    // A copy of the object shares the instance until it asks for its own.
    platform::GameObject* copy = platform::Instantiate(*left);
    auto* c = copy->GetComponent<platform::MeshRenderer>();
    Material* copyOwn = c->material();
    EXPECT_NE(copyOwn, own);
    // Writing 3 here must leave 12.25 on the left, which shows that the copy did not write through
    // to the instance it started with.
    copyOwn->SetTextureOffset("_MainTex", {3, 0});
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), (Vector2{12.25f, 0}));
}

TEST(Material, properties_by_name_and_shaders_by_name) {
    Material m;
    EXPECT_EQ(m.shader().name, "Standard");
    EXPECT_TRUE(m.SetShader("Sprites/Default"));
    EXPECT_EQ(m.shader().kind, platform::ShaderKind::Sprite);
    {
        platform::LogCapture log;
        EXPECT_FALSE(m.SetShader("Nonexistent/Shader"));
        // A failed lookup returns false and keeps the shader set before it, not the default one.
        EXPECT_EQ(m.shader().name, "Sprites/Default");
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "Nonexistent/Shader"));
    }
    m.SetTextureOffset("_BumpMap", {0.5f, 0.25f});
    EXPECT_EQ(m.GetTextureOffset("_BumpMap"), (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vector2{0, 0}));
    m.SetColor("_Color", platform::Color::red());
    EXPECT_EQ(m.color, platform::Color::red());
    m.SetTextureOffset("_MainTex", {NAN, 0});  // refused, kept
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vector2{0, 0}));
}

TEST(Mesh, vertex_writes_reuse_the_count_and_refresh_the_local_bounds) {
    auto mesh = render_test::Cube(2);
    EXPECT_EQ(mesh->bounds().extents, (Vector3{1, 1, 1}));
    std::vector<Vector3> v = mesh->vertices();
    // The versions are read before the write, because the checks below compare against them to
    // tell which data changed.
    uint32_t attributes = mesh->attributeVersion(), indices = mesh->indexVersion(), positions = mesh->positionVersion();
    // The cube spans -1 to 1, so only its top moves, to 1.5. That gives a centre of (1.5 - 1) / 2
    // = 0.25 and a half height of 2.5 / 2 = 1.25.
    for (Vector3& p : v) p.y += p.y > 0 ? 0.5f : 0;
    mesh->setVertices(v);
    EXPECT_NE(mesh->positionVersion(), positions);
    EXPECT_EQ(mesh->attributeVersion(), attributes);  // same count: only positions go up again
    EXPECT_EQ(mesh->indexVersion(), indices);
    EXPECT_NEAR(mesh->bounds().center.y, 0.25f, 1e-6f);
    EXPECT_NEAR(mesh->bounds().extents.y, 1.25f, 1e-6f);
    EXPECT_NEAR(mesh->bounds().extents.x, 1, 1e-6f);
}

TEST(Mesh, faulty_data_is_repaired_with_a_warning_naming_the_mesh) {
    platform::LogCapture log;
    // Seven indices make two triples and a leftover. The second triple names vertex 7 of a
    // three-vertex mesh and the last 2 has no partners, so only 0, 1, 2 survives.
    platform::Mesh m("wheel", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "Mesh 'wheel'"));
    m.setVertices(std::vector<Vector3>{{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(m.vertices()[1].isFinite());
    m.setVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});  // fewer vertices than the triangle needs
    EXPECT_TRUE(m.triangles().empty());
    // With no triangles left there is no face to take a normal from, yet the array must still
    // match the two vertices.
    m.RecalculateNormals();
    EXPECT_EQ(m.normals().size(), 2u);
}

TEST(Mesh, a_filter_writes_its_own_copy_and_leaves_the_shared_mesh_alone) {
    platform::Engine engine;
    auto shared = render_test::Cube();
    platform::GameObject* a = engine.scene().CreateGameObject("A");
    platform::GameObject* b = engine.scene().CreateGameObject("B");
    render_test::AddMesh(*a, shared, nullptr);
    render_test::AddMesh(*b, shared, nullptr);
    platform::Mesh* own = a->GetComponent<platform::MeshFilter>()->mesh();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->name, "cube Instance");
    EXPECT_EQ(a->GetComponent<platform::MeshFilter>()->mesh(), own);
    // Collapsing every vertex onto one point puts the centre of the bounds exactly there, so the
    // renderer's bounds show whether it follows the filter's own mesh.
    std::vector<Vector3> v(own->vertices().size(), Vector3{5, 5, 5});
    own->setVertices(v);
    EXPECT_EQ(b->GetComponent<platform::MeshFilter>()->sharedMesh->bounds().extents, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(a->GetComponent<platform::MeshRenderer>()->bounds().center, (Vector3{5, 5, 5}));
}
