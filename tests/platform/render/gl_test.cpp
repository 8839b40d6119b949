#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/draw2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_module.h"
#include "platform/render/render_settings.h"
#include "platform/render/screenshot.h"
#include "render_fixtures.h"

using platform::Color;
using platform::Vector3;
using render_test::Pixel;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// One offscreen context for the whole program; a test skips when none can be had.
platform::GlWindow* Context() {
    static std::string error;
    static std::unique_ptr<platform::GlWindow> window = render_test::GlContext::Open(kWidth, kHeight, error);
    return window.get();
}

class GlScene : public testing::Test {
protected:
    void SetUp() override {
        if (!Context()) GTEST_SKIP() << "no GL 3.3 context here";
        module = engine.module<platform::RenderModule>();
        std::string error;
        ASSERT_TRUE(module->UseGl(kWidth, kHeight, &error)) << error;
    }
    void TearDown() override {
        if (module) module->UseNull();
    }
    void Frame() {
        engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(module->ReadPixels(pixels, width, height));
    }
    Pixel At(const Vector3& world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return render_test::PixelAt(pixels, width, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Pixel AtPixel(int x, int y) const { return render_test::PixelAt(pixels, width, x, y); }

    // A red box on grey ground, the sun high on the left-hand side, a flat sky.
    void BuildProbe() {
        platform::Scene& s = engine.scene();
        platform::GameObject* look = s.CreateGameObject("Look");
        auto* rs = look->AddComponent<platform::RenderSettings>();
        rs->fog = false;
        rs->skyTopColor = rs->skyHorizonColor = rs->skyGroundColor = sky;
        rs->sunSize = 0;
        rs->ambientSkyColor = rs->ambientGroundColor = {0.25f, 0.25f, 0.25f, 1};
        platform::GameObject* sun = s.CreateGameObject("Sun");
        sun->transform().LookAt(Vector3{1, -2, 0.3f});
        auto* light = sun->AddComponent<platform::Light>();
        light->type = platform::LightType::Directional;
        light->shadows = platform::LightShadows::Soft;
        light->intensity = 1;
        platform::GameObject* ground = s.CreateGameObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->transform().setLocalScale({20, 1, 20});
        render_test::AddMesh(*ground, render_test::Cube(), std::make_shared<platform::Material>(platform::Shader::Lit(), Color{0.6f, 0.6f, 0.6f, 1}));
        platform::GameObject* box = s.CreateGameObject("Box");
        box->transform().setPosition({0, 0.5f, 0});
        render_test::AddMesh(*box, render_test::Cube(), std::make_shared<platform::Material>(platform::Shader::Lit(), Color::red()));
        camera = render_test::AddCamera(s, {0, 2.5f, -5}, {0, 0.3f, 0});
    }

    const Color sky{0.3f, 0.5f, 0.8f, 1};
    platform::Engine engine;
    platform::RenderModule* module = nullptr;
    platform::Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace

TEST_F(GlScene, the_probe_scene_shows_a_lit_red_box_sky_above_and_a_shadow_beside_it) {
    BuildProbe();
    Frame();
    ASSERT_EQ(width, kWidth);
    // The face toward the camera is red, lit by sun and ambient light.
    Pixel front = At({0, 0.5f, -0.5f});
    EXPECT_GT(front.r, 60);
    EXPECT_LT(front.g, 30);
    EXPECT_LT(front.b, 30);
    // The lit top is brighter than the front, which the sun only grazes.
    Pixel top = At({0, 1, 0});
    EXPECT_GT(top.r, front.r);
    // Sky, exactly its colour, above the box.
    Pixel up = AtPixel(kWidth / 2, kHeight - 3);
    EXPECT_NEAR(up.r, 0.3f * 255, 2);
    EXPECT_NEAR(up.g, 0.5f * 255, 2);
    EXPECT_NEAR(up.b, 0.8f * 255, 2);
    // The sun falls toward +x, so the box shades the ground on its right; the left is in the light.
    Pixel shadow = At({0.85f, 0, 0});
    Pixel lit = At({-1.5f, 0, 0});
    EXPECT_NEAR(lit.r, lit.g, 3);  // grey ground
    EXPECT_LT(shadow.luminance(), 0.6f * lit.luminance());
    EXPECT_GT(shadow.luminance(), 20);  // ambient still reaches it
}

TEST_F(GlScene, the_sun_map_is_drawn_again_only_when_a_caster_moves_and_the_shadow_follows_it) {
    BuildProbe();
    Frame();
    const int drawn = module->stats().drawCalls;
    const float lit = At({-1.5f, 0, 0}).luminance();
    // Nothing moved: the map is kept, and still shades the ground beside the box.
    Frame();
    EXPECT_LT(module->stats().drawCalls, drawn);
    EXPECT_LT(At({0.85f, 0, 0}).luminance(), 0.6f * lit);
    // A settling body's shimmer far below a texel keeps it too.
    platform::GameObject* box = engine.scene().Find("Box");
    box->transform().setPosition({0, 0.5f + 1e-5f, 0});
    Frame();
    EXPECT_LT(module->stats().drawCalls, drawn);
    // Moved 3 m to the left: the old spot is in the light, the new one shaded.
    box->transform().setPosition({-3, 0.5f, 0});
    Frame();
    EXPECT_EQ(module->stats().drawCalls, drawn);
    EXPECT_NEAR(At({0.85f, 0, 0}).luminance(), lit, 0.05f * lit);
    EXPECT_LT(At({-2.15f, 0, 0}).luminance(), 0.6f * lit);
}

TEST_F(GlScene, a_moving_caster_redraws_only_its_own_part_of_the_sun_map_and_still_shadows_stay) {
    BuildProbe();
    // A second box that never moves, its shadow on the ground to its right.
    platform::GameObject* post = engine.scene().CreateGameObject("Post");
    post->transform().setPosition({-2.5f, 0.5f, 2});
    render_test::AddMesh(*post, render_test::Cube(), std::make_shared<platform::Material>(platform::Shader::Lit(), Color::white()));
    for (int i = 0; i < 70; ++i) Frame();  // long enough for everything to count as still
    const float lit = At({-1.5f, 0, 0}).luminance();
    ASSERT_LT(At({0.85f, 0, 0}).luminance(), 0.6f * lit);
    // The box slides to the left, then jumps 2.4 m. After the first step (which takes it out of the
    // still layer) only its own squares are copied back and it alone is drawn.
    platform::GameObject* box = engine.scene().Find("Box");
    for (float x : {-0.3f, -0.6f, -3.0f}) {
        box->transform().setPosition({x, 0.5f, 0});
        Frame();
        if (x < -0.3f) {
            EXPECT_LE(module->stats().shadowDrawCalls, 3) << x;  // two squares copied back, one caster drawn
        }
    }
    EXPECT_NEAR(At({0.85f, 0, 0}).luminance(), lit, 0.05f * lit) << "the shadow it had while still is gone";
    EXPECT_NEAR(At({0.25f, 0, 0}).luminance(), lit, 0.05f * lit) << "the shadow it cast a frame ago is gone";
    EXPECT_LT(At({-2.15f, 0, 0}).luminance(), 0.6f * lit) << "the new one is there";
    EXPECT_LT(At({-1.65f, 0, 2}).luminance(), 0.6f * lit) << "the still post's shadow stays";
    // Nothing moves: the map is kept as it is.
    Frame();
    EXPECT_EQ(module->stats().shadowDrawCalls, 0);
}

TEST_F(GlScene, of_two_moving_casters_only_the_one_that_moved_is_drawn_again_and_a_removed_one_leaves_no_shadow) {
    BuildProbe();
    platform::GameObject* box = engine.scene().Find("Box");
    platform::GameObject* other = engine.scene().CreateGameObject("Other");
    render_test::AddMesh(*other, render_test::Cube(), std::make_shared<platform::Material>(platform::Shader::Lit(), Color::white()));
    // Both have moved since they were first seen, so both stay in the moving layer.
    for (int i = 0; i < 70; ++i) {
        box->transform().setPosition({0, 0.5f, 0.1f * static_cast<float>(i % 2)});
        other->transform().setPosition({-6, 0.5f, 4 + 0.1f * static_cast<float>(i % 2)});
        Frame();
    }
    const float lit = At({-1.5f, 0, 0}).luminance();
    // Only the box moves: its square goes back to the still layer and the box alone is drawn.
    box->transform().setPosition({0, 0.5f, 0.3f});
    Frame();
    EXPECT_LE(module->stats().shadowDrawCalls, 3);
    EXPECT_LT(At({0.85f, 0, 0.3f}).luminance(), 0.6f * lit);
    EXPECT_LT(At({-5.15f, 0, 4}).luminance(), 0.6f * lit) << "the other keeps its shadow";
    // Removed, the other's shadow goes with it.
    platform::DestroyImmediate(other);
    Frame();
    EXPECT_NEAR(At({-5.15f, 0, 4}).luminance(), lit, 0.05f * lit);
    EXPECT_LT(At({0.85f, 0, 0.3f}).luminance(), 0.6f * lit);
}

TEST_F(GlScene, a_tilt_that_moves_no_point_of_a_caster_by_a_tenth_of_a_texel_keeps_the_sun_map) {
    BuildProbe();
    // A track link's size and a beam's, both tilted by the same two thousandths of a radian.
    struct Case {
        float size;
        Vector3 scale;
        bool redraws;
    };
    for (Case c : {Case{0.3f, {1, 1, 1}, false}, Case{1, {12, 0.1f, 0.1f}, true}}) {
        platform::GameObject* part = engine.scene().CreateGameObject("Part");
        part->transform().setPosition({-2, 0.5f, 2});
        part->transform().setLocalScale(c.scale);
        render_test::AddMesh(*part, render_test::Cube(c.size), std::make_shared<platform::Material>(platform::Shader::Lit(), Color::white()));
        for (int i = 0; i < 3; ++i) Frame();
        part->transform().setRotation(platform::Quaternion::Euler(0, 0, 0.002f * platform::kRad2Deg));
        Frame();
        EXPECT_EQ(module->stats().shadowDrawCalls > 0, c.redraws) << c.size * c.scale.x << " m";
        platform::DestroyImmediate(part);
        Frame();
    }
}

TEST_F(GlScene, the_sun_map_stays_put_while_the_view_turns_a_little_and_follows_a_wide_turn) {
    BuildProbe();
    for (int i = 0; i < 70; ++i) Frame();
    camera->transform().LookAt(Vector3{0.3f, 0.3f, 0});
    Frame();
    EXPECT_EQ(module->stats().shadowDrawCalls, 0) << "a small turn keeps the map";
    const float lit = At({-1.5f, 0, 0}).luminance();
    EXPECT_LT(At({0.85f, 0, 0}).luminance(), 0.6f * lit);
    // Looking the other way: the map moves with the view, and the box still shades the ground.
    camera->transform().setPosition({0, 2.5f, 5});
    camera->transform().LookAt(Vector3{0, 0.3f, 0});
    Frame();
    EXPECT_GT(module->stats().shadowDrawCalls, 0);
    EXPECT_LT(At({0.85f, 0, 0}).luminance(), 0.6f * At({-1.5f, 0, 0}).luminance());
}

TEST_F(GlScene, a_shadow_ends_where_the_sun_map_ends_instead_of_streaking_on) {
    BuildProbe();
    engine.scene().FindObjectOfType<platform::RenderSettings>()->shadowDistance = 8;  // a small map
    platform::GameObject* ground = engine.scene().Find("Ground");
    ground->transform().setPosition({0, -0.5f, 100});
    ground->transform().setLocalScale({40, 1, 300});
    // A wall 4 m high from beside the camera to far beyond the map; its shadow lies on its right.
    platform::GameObject* wall = engine.scene().CreateGameObject("Wall");
    wall->transform().setPosition({-3, 2, 50});
    wall->transform().setLocalScale({0.5f, 4, 100});
    render_test::AddMesh(*wall, render_test::Cube(), std::make_shared<platform::Material>(platform::Shader::Lit(), Color::white()));
    Frame();
    const float open = At({2, 0, 2}).luminance();
    EXPECT_LT(At({-1.5f, 0, 2}).luminance(), 0.6f * open) << "on the map the wall shades the ground";
    for (float x : {-1.5f, 2.0f}) EXPECT_NEAR(At({x, 0, 60}).luminance(), open, 0.1f * open) << "beyond it the ground is lit, x " << x;
}

TEST_F(GlScene, parts_sharing_a_mesh_and_a_material_draw_in_one_call_each_where_they_stand) {
    BuildProbe();
    Frame();
    const int alone = module->stats().drawCalls;
    // Four more red boxes of the same mesh and material, one of them mirrored, in a row behind.
    platform::GameObject* box = engine.scene().Find("Box");
    auto* filter = box->GetComponent<platform::MeshFilter>();
    auto* renderer = box->GetComponent<platform::MeshRenderer>();
    const Vector3 at[] = {{-2.5f, 0.5f, 2}, {-1, 0.5f, 2}, {1, 0.5f, 2}, {2.5f, 0.5f, 2}};
    for (const Vector3& p : at) {
        platform::GameObject* copy = engine.scene().CreateGameObject("Copy");
        copy->transform().setPosition(p);
        if (p.x > 2) copy->transform().setLocalScale({-1, 1, 1});
        render_test::AddMesh(*copy, filter->sharedMesh, renderer->sharedMaterials[0]);
    }
    Frame();
    // One call for the boxes in each pass and one for the mirrored box, not one per box (eight more).
    EXPECT_LE(module->stats().drawCalls, alone + 2);
    for (const Vector3& p : at) {
        Pixel front = At({p.x, 0.5f, p.z - 0.5f});
        EXPECT_GT(front.r, 60) << p.x;
        EXPECT_LT(front.g, 30) << p.x;
    }
}

TEST_F(GlScene, a_camera_viewport_rect_draws_only_its_part_of_the_screen) {
    platform::Scene& s = engine.scene();
    platform::Camera* back = render_test::AddCamera(s, {0, 0, 0}, {0, 0, 1}, "Untagged");
    back->clearFlags = platform::CameraClearFlags::SolidColor;
    back->backgroundColor = {0, 0, 1, 1};
    platform::Camera* inset = render_test::AddCamera(s, {0, 0, 0}, {0, 0, 1});
    inset->clearFlags = platform::CameraClearFlags::SolidColor;
    inset->backgroundColor = {0, 1, 0, 1};
    inset->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    inset->depth = 1;  // on top
    camera = inset;
    Frame();
    struct Probe {
        int x, y;
        int g, b;
    };
    const Probe probes[] = {{10, 10, 0, 255}, {kWidth - 10, kHeight - 10, 255, 0}, {kWidth / 2 + 2, kHeight / 2 + 2, 255, 0},
                            {kWidth / 2 - 3, kHeight / 2 + 20, 0, 255}, {kWidth - 10, 10, 0, 255}};
    for (const Probe& p : probes) {
        Pixel px = AtPixel(p.x, p.y);
        EXPECT_EQ(px.g, p.g) << p.x << "," << p.y;
        EXPECT_EQ(px.b, p.b) << p.x << "," << p.y;
    }
    // Swapping the depth order puts the full-screen camera over the inset.
    back->depth = 2;
    Frame();
    EXPECT_EQ(AtPixel(kWidth - 10, kHeight - 10).b, 255);
}

TEST_F(GlScene, two_d_quads_land_on_top_in_call_order_and_clip_to_the_scissor) {
    platform::Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    cam->clearFlags = platform::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    camera = cam;
    std::vector<uint8_t> checker = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    platform::TextureId tex = platform::Draw2D::UploadTexture(2, 2, checker, false);
    ASSERT_NE(tex, platform::Draw2D::kWhite);
    // Drawn during the frame by a component, as the UI will.
    struct Painter : platform::Component {
        platform::TextureId tex;
        void OnGUI() override {
            platform::Draw2D::Quad({10, 10, 100, 100}, {0, 0, 1, 1}, Color::red());
            platform::Draw2D::Quad({60, 60, 100, 100}, {0, 0, 1, 1}, Color::green());  // over the red one
            platform::Draw2D::SetScissor({200, 0, 20, 240});
            platform::Draw2D::Quad({150, 0, 170, 240}, {0, 0, 1, 1}, Color::blue());
            platform::Draw2D::ClearScissor();
            platform::Draw2D::Quad({250, 100, 40, 40}, {0, 0, 1, 1}, Color::white(), tex);
            platform::Vertex2D tri[3] = {{{10, 200}, {0, 0}, Color{1, 1, 0, 1}}, {{50, 200}, {0, 0}, Color{1, 1, 0, 1}},
                                         {{30, 230}, {0, 0}, Color{1, 1, 0, 1}}};
            platform::Draw2D::Triangles(tri);
        }
    };
    engine.scene().CreateGameObject("UI")->AddComponent<Painter>()->tex = tex;
    Frame();
    EXPECT_EQ(AtPixel(20, 20).r, 255);
    EXPECT_EQ(AtPixel(80, 80).g, 255);
    EXPECT_EQ(AtPixel(80, 80).r, 0);
    EXPECT_EQ(AtPixel(170, 100).b, 0);    // outside the scissor
    EXPECT_EQ(AtPixel(210, 100).b, 255);  // inside it
    EXPECT_EQ(AtPixel(30, 210).g, AtPixel(30, 210).r);  // yellow
    EXPECT_GT(AtPixel(30, 210).r, 200);
    // The checker's top-left texel is white and lands at the top-left of the quad.
    EXPECT_EQ(AtPixel(255, 135).r, 255);
    EXPECT_EQ(AtPixel(285, 135).r, 0);
    EXPECT_EQ(AtPixel(255, 105).r, 0);
    platform::Draw2D::ReleaseTexture(tex);
}

TEST_F(GlScene, a_scrolled_texture_offset_moves_the_picture_and_wraps) {
    platform::Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, -1.2f}, {0, 0, 0});
    camera = cam;
    // Texture halves white and black across u, which runs up the box's near face.
    std::vector<uint8_t> px;
    for (int i = 0; i < 2; ++i) px.insert(px.end(), {255, 255, 255, 255, 0, 0, 0, 255});
    auto tex = std::make_shared<platform::Texture>("halves", 2, 2, px);
    tex->filterMode = platform::FilterMode::Point;
    auto mat = std::make_shared<platform::Material>(*platform::Shader::Find("Unlit"));
    mat->mainTexture = tex;
    platform::GameObject* q = engine.scene().CreateGameObject("Quad");
    auto* r = render_test::AddMesh(*q, render_test::Cube(), mat);
    Frame();
    EXPECT_EQ(At({0, -0.25f, -0.5f}).r, 255);
    EXPECT_EQ(At({0, 0.25f, -0.5f}).r, 0);
    r->material()->SetTextureOffset("_MainTex", {1000000.5f, 0});  // huge, and half a turn
    Frame();
    EXPECT_EQ(At({0, -0.25f, -0.5f}).r, 0);
    EXPECT_EQ(At({0, 0.25f, -0.5f}).r, 255);
    EXPECT_EQ(mat->mainTextureOffset(), (platform::Vector2{0, 0}));  // the shared one is untouched
}

TEST_F(GlScene, a_screenshot_is_a_png_of_the_frame) {
    BuildProbe();
    Frame();
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "ostrak-render-test" / "probe.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(module->SaveScreenshot(file.string()));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    if (const char* keep = std::getenv("OSTRAK_KEEP_SCREENSHOT")) std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(GlScene, point_and_spot_lights_add_light_within_their_reach) {
    platform::Scene& s = engine.scene();
    platform::GameObject* look = s.CreateGameObject("Look");
    auto* rs = look->AddComponent<platform::RenderSettings>();
    rs->fog = false;
    rs->ambientSkyColor = rs->ambientGroundColor = {0.1f, 0.1f, 0.1f, 1};
    platform::GameObject* ground = s.CreateGameObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->transform().setLocalScale({40, 1, 40});
    render_test::AddMesh(*ground, render_test::Cube(), std::make_shared<platform::Material>());
    camera = render_test::AddCamera(s, {0, 12, -0.01f}, {0, 0, 0});  // straight down
    Frame();
    Pixel darkNear = At({-3, 0, 0}), darkFar = At({8, 0, 0});
    platform::GameObject* bulb = s.CreateGameObject("Flash");
    bulb->transform().setPosition({-3, 1, 0});
    auto* point = bulb->AddComponent<platform::Light>();
    point->range = 4;
    point->intensity = 2;
    Frame();
    EXPECT_GT(At({-3, 0, 0}).luminance(), darkNear.luminance() + 60);
    EXPECT_NEAR(At({8, 0, 0}).luminance(), darkFar.luminance(), 2);  // beyond its range
    point->setEnabled(false);
    Frame();
    EXPECT_NEAR(At({-3, 0, 0}).luminance(), darkNear.luminance(), 2);
    platform::GameObject* lamp = s.CreateGameObject("Lamp");
    lamp->transform().setPosition({4, 3, 0});
    lamp->transform().LookAt(Vector3{4, 0, 0});
    auto* spot = lamp->AddComponent<platform::Light>();
    spot->type = platform::LightType::Spot;
    spot->range = 10;
    spot->spotAngle = 40;
    spot->intensity = 2;
    Frame();
    EXPECT_GT(At({4, 0, 0}).luminance(), darkFar.luminance() + 60);  // in the cone
    EXPECT_NEAR(At({8, 0, 0}).luminance(), darkFar.luminance(), 2);  // outside it
}

TEST_F(GlScene, particles_show_as_billboards_blended_as_asked) {
    camera = render_test::AddCamera(engine.scene(), {0, 0, -5}, {0, 0, 0});
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    platform::GameObject* go = engine.scene().CreateGameObject("Puff");
    auto* ps = go->AddComponent<platform::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->startLifetime = 10;
    ps->shape = platform::ParticleShape::Point;
    ps->startColor = {1, 0, 0, 0.5f};
    ps->endColor = {1, 1, 1, 1};
    struct Case {
        platform::ParticleBlend blend;
        int red;  // at the centre of the spot, whose texture there is about 0.95 opaque
    };
    // Additive: 0.2 + 0.5 × 0.95; alpha: mix(0.2, 1, 0.5 × 0.95).
    const Case cases[] = {{platform::ParticleBlend::Additive, 172}, {platform::ParticleBlend::Alpha, 148}};
    for (const Case& c : cases) {
        ps->Clear();
        ps->blend = c.blend;
        ps->Emit(1);
        Frame();
        Pixel centre = At({0, 0, 0});
        EXPECT_NEAR(centre.r, c.red, 5);
        EXPECT_NEAR(centre.g, c.blend == platform::ParticleBlend::Additive ? 51 : 27, 4);
        Pixel outside = At({1.5f, 0, 0});  // past the billboard's half size
        EXPECT_NEAR(outside.r, 51, 1);
    }
}

TEST_F(GlScene, sprite_materials_blend_over_what_is_behind_and_show_both_faces) {
    camera = render_test::AddCamera(engine.scene(), {0, 0, -5}, {0, 0, 0});
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 1, 1};
    auto glass = std::make_shared<platform::Material>(*platform::Shader::Find("Sprites/Default"), Color{1, 1, 1, 0.5f});
    platform::GameObject* pane = engine.scene().CreateGameObject("Pane");
    pane->transform().setLocalScale({2, 2, 0.01f});
    render_test::AddMesh(*pane, render_test::Cube(), glass);
    Frame();
    Pixel p = At({0, 0, 0});
    EXPECT_NEAR(p.r, 191, 4);  // two faces of half alpha: 1 - 0.5 * 0.5 of white over blue
    EXPECT_NEAR(p.b, 255, 1);
}

TEST_F(GlScene, the_overlay_shows_frame_figures_only_and_collider_outlines_have_their_own_switch) {
    camera = render_test::AddCamera(engine.scene(), {0, 2, -6}, {0, 0, 0});
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    platform::GameObject* crate = engine.scene().CreateGameObject("Crate");
    crate->AddComponent<platform::BoxCollider>()->setSize({2, 2, 2});
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += AtPixel(x, y).luminance() > 60;
        return n;
    };
    Vector3 corner = camera->WorldToScreenPoint({-1, -1, -1});
    Vector3 centre = camera->WorldToScreenPoint({0, 0, -1});
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    const int kx = static_cast<int>(corner.x), ky = static_cast<int>(corner.y);
    auto outlined = [&] { return lit(kx - 2, ky - 2, kx + 3, ky + 3) > 0; };

    module->setOverlay(true);
    Frame();
    Frame();
    EXPECT_GT(lit(0, 0, kWidth / 2, 50), 50);  // figures in the bottom-left corner
    EXPECT_EQ(lit(0, kHeight - 80, kWidth, kHeight), 0) << "the top, where hints go, stays clear";
    EXPECT_FALSE(outlined()) << "the overlay draws no colliders";
    module->setOverlay(false);
    Frame();
    EXPECT_EQ(lit(0, 0, kWidth / 2, 50), 0);

    module->setColliderLines(true);
    Frame();
    Frame();
    EXPECT_TRUE(outlined());
    EXPECT_EQ(lit(cx - 3, cy - 3, cx + 3, cy + 3), 0) << "an outline, nothing inside it";
    EXPECT_EQ(lit(0, 0, kWidth / 2, 50), 0) << "no figures without the overlay";
    module->setColliderLines(false);
    Frame();
    EXPECT_FALSE(outlined());
}

TEST_F(GlScene, vertices_written_between_frames_show_in_the_next_one) {
    camera = render_test::AddCamera(engine.scene(), {0, 0, -5}, {0, 0, 0});
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    platform::GameObject* go = engine.scene().CreateGameObject("Belt");
    render_test::AddMesh(*go, render_test::Cube(), std::make_shared<platform::Material>(*platform::Shader::Find("Unlit"), Color::white()));
    platform::Mesh* mesh = go->GetComponent<platform::MeshFilter>()->mesh();
    std::vector<Vector3> authored = mesh->vertices();
    for (float shift : {0.0f, 1.5f, -1.5f}) {
        std::vector<Vector3> v = authored;
        for (Vector3& p : v) p.x += shift;
        mesh->setVertices(v);
        Frame();
        EXPECT_EQ(At({shift, 0, -0.5f}).r, 255) << shift;
        EXPECT_EQ(At({shift + 1.2f, 0, -0.5f}).r, 0) << shift;
    }
}

namespace {

// An unlit box turned 30 degrees on black: every row of the picture crosses a slanted edge.
class GlEdges : public GlScene {
protected:
    void Build() {
        platform::Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, -3}, {0, 0, 0});
        cam->clearFlags = platform::CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        camera = cam;
        platform::GameObject* box = engine.scene().CreateGameObject("Box");
        box->transform().setEulerAngles({0, 0, 30});
        material = std::make_shared<platform::Material>(*platform::Shader::Find("Unlit"));
        render_test::AddMesh(*box, render_test::Cube(), material);
    }
    std::shared_ptr<platform::Material> material;
    // Pixels that are neither the box's colour nor the background's black, by their red.
    std::vector<Pixel> between() const {
        std::vector<Pixel> found;
        for (int y = 20; y < kHeight - 20; ++y)
            for (int x = 20; x < kWidth - 20; ++x) {
                Pixel p = AtPixel(x, y);
                if (p.r > 8 && p.r < 247) found.push_back(p);
            }
        return found;
    }
};

}  // namespace

TEST_F(GlEdges, anti_aliasing_blends_stair_steps_keeping_their_colour_and_turns_off_on_request) {
    // White, and an orange whose blends with black keep red at twice the green.
    Build();
    for (Color color : {Color::white(), Color{1, 0.5f, 0, 1}}) {
        material->color = color;
        Frame();
        const std::vector<Pixel> smoothed = between();
        EXPECT_GT(smoothed.size(), 100u);
        for (const Pixel& p : smoothed) {
            ASSERT_NEAR(p.g, color.g * p.r, 3) << "red " << int(p.r);
            ASSERT_NEAR(p.b, color.b * p.r, 3) << "red " << int(p.r);
        }
        module->setAntialiasing(false);
        Frame();
        // Without the post pass a flat unlit box on black has no in-between pixels at all.
        EXPECT_TRUE(between().empty());
        // Flat areas stay exactly as drawn either way.
        EXPECT_EQ(At({0, 0, -0.5f}).r, 255);
        EXPECT_EQ(AtPixel(5, 5).r, 0);
        module->setAntialiasing(true);
    }
}

TEST_F(GlScene, a_lit_surface_shows_its_light_through_the_filmic_curve_and_the_srgb_encoding_within_a_step) {
    // No sun: a face lit by an even ambient alone shows encode(curve(linear(colour) x linear(ambient) x exposure)).
    platform::Scene& s = engine.scene();
    auto* rs = s.CreateGameObject("Look")->AddComponent<platform::RenderSettings>();
    rs->fog = false;
    rs->ambientSkyColor = rs->ambientGroundColor = {0.8f, 0.8f, 0.8f, 1};
    platform::GameObject* wall = s.CreateGameObject("Wall");
    wall->transform().setLocalScale({20, 20, 1});
    auto material = std::make_shared<platform::Material>(platform::Shader::Lit(), Color::white());
    render_test::AddMesh(*wall, render_test::Cube(), material);
    camera = render_test::AddCamera(s, {0, 0, -5}, {0, 0, 0});
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto curve = [](float x) { return std::clamp(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); };
    // The encoding's power part, which meets its linear toe within a step and is what the shader follows.
    auto encode = [](float c) { return std::max(1.055f * std::pow(c, 1 / 2.4f) - 0.055f, 0.0f); };
    struct Case { float grey, exposure; };
    for (Case c : {Case{0.05f, 1}, Case{0.2f, 1}, Case{0.5f, 1}, Case{0.9f, 1}, Case{0.5f, 4}, Case{0.9f, 16}}) {
        material->color = {c.grey, c.grey, c.grey, 1};
        rs->exposure = c.exposure;
        Frame();
        const float expected = 255 * encode(curve(linear(c.grey) * linear(0.8f) * c.exposure));
        EXPECT_NEAR(At({0, 0, -0.5f}).g, expected, 1.01f) << c.grey << " at exposure " << c.exposure;
    }
}

TEST_F(GlScene, lighting_works_in_linear_light_and_the_exposure_brightens_it) {
    BuildProbe();
    auto* rs = engine.scene().FindObjectOfType<platform::RenderSettings>();
    Frame();
    const Pixel lit = At({-1.5f, 0, 0});
    // Grey 0.6 under a full sun at about 63 degrees and weak ambient: in linear light, then encoded,
    // the ground shows brighter than the 0.6 x 0.9 = 0.54 that lighting the encoded colour would give.
    EXPECT_GT(lit.r, 0.6f * 255);
    rs->exposure = 2;
    Frame();
    EXPECT_GT(At({-1.5f, 0, 0}).r, lit.r + 15);
    EXPECT_LE(At({-1.5f, 0, 0}).r, 255);
    // The sky and unlit colours stay exactly as authored.
    EXPECT_NEAR(AtPixel(kWidth / 2, kHeight - 3).b, 0.8f * 255, 2);
}
