/*
 * Checks sprites made by name, first on their own and then through scene text. NamedSprite turns a
 * name and JSON parameters into a Texture; the fixture's load() puts such parameters inside
 * components under a Canvas, so the later tests follow the whole path from text to component.
 * Between them they cover the shapes, the sharing of equal requests, the errors for bad parameters
 * and the sprites that on-screen controls take when none is given. Each fixture test has an Engine
 * of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/data/loader.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/on_screen_controls.h"

namespace platform {
namespace {

std::shared_ptr<Texture> sprite(const std::string& name, nlohmann::json params = nlohmann::json::object()) {
    return NamedSprite(name, std::move(params));
}

// u and v run from 0 to 1, and scaling by the size minus 1 puts 1 on the last pixel instead of one
// past it. The cast drops the fraction: in a texture 64 wide, u = 0.5 gives 31.5 and so column 31.
float alphaAt(const Texture& t, float u, float v) {
    return t.GetPixel(static_cast<int>(u * (t.width() - 1)), static_cast<int>(v * (t.height() - 1))).a;
}

TEST(UiSprites, each_named_sprite_is_white_with_clear_corners_and_a_solid_place) {
    // A point (u right, v down from the top row) each shape covers fully.
    struct Case { const char* name; float u, v; };
    // The points have to miss openings and soft edges, because the check below wants exact white
    // with full alpha. That is why ring, stick_base and gear_step are probed close to the top
    // edge. A changed outline may need its point moved.
    const Case cases[] = {
        {"sprites/circle", 0.5f, 0.5f},       {"sprites/ring", 0.5f, 0.04f},      {"sprites/rounded_box", 0.5f, 0.5f},
        {"sprites/arrow", 0.5f, 0.45f},       {"sprites/crosshair", 0.5f, 0.5f},  {"sprites/padlock", 0.3f, 0.8f},
        {"sprites/coin", 0.5f, 0.25f},        {"sprites/tank_top", 0.5f, 0.6f},   {"sprites/tank_side", 0.5f, 0.75f},
        {"sprites/gear_step", 0.5f, 0.05f},   {"sprites/fire_button", 0.5f, 0.5f}, {"sprites/stick_base", 0.5f, 0.02f},
        {"sprites/stick_knob", 0.5f, 0.5f},   {"sprites/check", 0.42f, 0.72f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = sprite(c.name);
        ASSERT_TRUE(t);
        // The alpha must be exactly 0, so not even a faint edge may reach a corner. Only the first
        // pair spells out its type; the other braces take theirs from it.
        for (auto [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) EXPECT_EQ(alphaAt(*t, u, v), 0.0f);
        Color solid = t->GetPixel(static_cast<int>(c.u * (t->width() - 1)), static_cast<int>(c.v * (t->height() - 1)));
        EXPECT_EQ(solid, Color::white());
        EXPECT_EQ(t->wrapMode, TextureWrapMode::Clamp) << "a stretched sprite must not bleed its far edge";
    }
}

TEST(UiSprites, rows_keep_the_top_first_so_the_arrow_points_up) {
    auto t = sprite("sprites/arrow", {{"size", 64}});
    ASSERT_TRUE(t);
    // The head is wider than the shaft: a row through the head covers more than one through the shaft.
    auto coverage = [&](float v) {
        // Summing alpha counts a half-covered edge pixel as half. At size 64, v = 0.35 reads row
        // 22 and v = 0.8 reads row 50. With the rows stored bottom first, the narrow part would be
        // measured as the head and the comparison would fail.
        float sum = 0;
        for (int x = 0; x < t->width(); ++x) sum += t->GetPixel(x, static_cast<int>(v * (t->height() - 1))).a;
        return sum;
    };
    EXPECT_GT(coverage(0.35f), coverage(0.8f) * 1.5f);
    EXPECT_EQ(alphaAt(*t, 0.5f, 0.0f), 0.0f) << "a pixel of margin above the tip";
}

TEST(UiSprites, equal_parameters_share_one_texture_and_a_size_is_honoured) {
    auto a = sprite("sprites/circle", {{"size", 40}});
    auto b = sprite("sprites/circle", {{"size", 40}});
    auto c = sprite("sprites/circle", {{"size", 72}});
    ASSERT_TRUE(a && c);
    // Comparing shared pointers compares addresses, so this asks for the very same texture and not
    // just equal pixels.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(c->width(), 72);
    auto box = sprite("sprites/rounded_box", {{"width", 90}, {"height", 30}, {"radius", 8}});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->width(), 90);
    EXPECT_EQ(box->height(), 30);
}

struct SpriteScenes : ::testing::Test {
    Engine engine;
    // objects holds one or more JSON objects separated by commas. They become children of a Canvas
    // object named UI, which is why lookups use paths such as UI/Badge. The file name is only a
    // label for error messages, as the text comes from memory.
    bool load(const std::string& objects, std::vector<LoadError>& errors) {
        return LoadSceneText(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [)" + objects + "]}]}",
                             "ui_scene.json", engine.scene(), &errors);
    }
};

TEST_F(SpriteScenes, an_image_in_a_scene_file_names_its_sprite) {
    std::vector<LoadError> errors;
    // The streamed errors[0] is evaluated only when the assertion fails, so the empty list after a
    // good load is not read.
    ASSERT_TRUE(load(R"({"name": "Badge", "components": [{"type": "Image",
        "sprite": {"generate": "sprites/coin", "size": 48}, "imageType": "Sliced", "border": [4, 4, 4, 4]}]})", errors))
        << errors[0].text();
    auto* img = engine.scene().Find("UI/Badge")->GetComponent<Image>();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->width(), 48);
    EXPECT_EQ(img->type, ImageType::Sliced);
}

TEST_F(SpriteScenes, bad_sprite_parameters_are_load_errors_naming_file_and_place) {
    struct Case { const char* sprite; const char* fragment; };
    // Each fragment is text the error must contain: the parameter's name, its limit or, for an
    // unknown sprite, one of the names that do exist. The cases range over sizes too small and too
    // large, a wrong type and unknown options.
    const Case cases[] = {
        {R"({"generate": "sprites/circle", "size": 2})", "size"},
        {R"({"generate": "sprites/coin", "size": 4000})", "at most 1024"},
        {R"({"generate": "sprites/rounded_box", "width": 20000})", "width"},
        {R"({"generate": "sprites/ring", "thickness": "thick"})", "thickness"},
        {R"({"generate": "sprites/gear_step", "step": 9})", "step"},
        {R"({"generate": "sprites/circle", "filter": "blurry"})", "filter"},
        {R"({"generate": "sprites/nothing"})", "sprites/stick_base"},  // the known names are listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        std::vector<LoadError> errors;
        EXPECT_FALSE(load(std::string(R"({"name": "Bad", "components": [{"type": "Image", "sprite": )") + c.sprite + "}]}", errors));
        // This is an ASSERT because the lines below read errors[0].
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "ui_scene.json");
        EXPECT_NE(errors[0].path.find("/sprite"), std::string::npos) << errors[0].text();
        EXPECT_NE(errors[0].text().find(c.fragment), std::string::npos) << errors[0].text();
        // The cases share one engine, so this also shows that the next one starts from an empty
        // scene.
        EXPECT_FALSE(engine.scene().Find("UI")) << "a file with an error builds nothing";
    }
}

TEST_F(SpriteScenes, on_screen_controls_without_a_look_get_the_round_sprites) {
    RenderScreen::SetSize(1280, 720);
    std::vector<LoadError> errors;
    ASSERT_TRUE(load(R"(
      {"name": "Stick", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "VirtualStick"}]},
      {"name": "Round", "components": [{"type": "RectTransform", "sizeDelta": [90, 90]}, {"type": "Image"}, {"type": "VirtualButton", "key": "Space"}]},
      {"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [160, 60]}, {"type": "Image"}, {"type": "VirtualButton", "key": "R"}]},
      {"name": "Authored", "components": [{"type": "RectTransform", "sizeDelta": [90, 90]},
        {"type": "Image", "sprite": {"generate": "sprites/padlock"}}, {"type": "VirtualButton", "key": "Q"}]},
      {"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "SwipePad"}]})", errors))
        << errors[0].text();
    // The looks are read only after one frame, when the controls have had their chance to fill in
    // what the scene leaves out.
    engine.Frame(1.0f / 60.0f);
    Scene& s = engine.scene();
    auto* base = s.Find("UI/Stick")->GetComponent<Image>();
    ASSERT_TRUE(base && base->sprite);
    EXPECT_EQ(base->sprite->name, "sprites/stick_base");
    auto* stick = s.Find("UI/Stick")->GetComponent<VirtualStick>();
    ASSERT_TRUE(stick->handle) << "a knob was made";
    auto* knob = stick->handle->GetComponent<Image>();
    ASSERT_TRUE(knob && knob->sprite);
    EXPECT_EQ(knob->sprite->name, "sprites/stick_knob");
    EXPECT_FALSE(knob->raycastTarget) << "the knob must not take the stick's pointer";

    // Round and Wide both have an Image without a sprite and differ in shape: 90 by 90 gets the
    // circle, 160 by 60 the rounded box. Authored is 90 by 90 as well, so a control that replaced
    // its padlock would be noticed.
    auto* round = s.Find("UI/Round")->GetComponent<Image>();
    ASSERT_TRUE(round->sprite);
    EXPECT_EQ(round->sprite->name, "sprites/circle");
    auto* wide = s.Find("UI/Wide")->GetComponent<Image>();
    ASSERT_TRUE(wide->sprite);
    EXPECT_EQ(wide->sprite->name, "sprites/rounded_box");
    EXPECT_EQ(wide->type, ImageType::Sliced) << "corners keep their shape on a wide button";
    EXPECT_EQ(s.Find("UI/Authored")->GetComponent<Image>()->sprite->name, "sprites/padlock") << "an authored look is kept";
    auto* pad = s.Find("UI/Pad")->GetComponent<Image>();
    ASSERT_TRUE(pad) << "a swipe pad needs a graphic to take the pointer";
    // The scene gives Pad no Image, so the one found here was added for it, and zero alpha keeps
    // it from showing.
    EXPECT_EQ(pad->color.a, 0.0f);
}

}  // namespace
}  // namespace platform
