/*
 * Checks where canvas elements end up and which vertices they add to the draw list, without
 * reading pixels. Tests place elements under the fixture's 1280×720 canvas, change a component,
 * run a frame and then read the computed rect, a hit test or canvasList(). The frame between
 * change and check is needed, as layout and drawing are brought up to date there. Coordinates are
 * screen pixels with the origin at the bottom left and y upwards.
 */
#include <cmath>

#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "ui_fixture.h"

namespace platform::test {
namespace {

using CanvasLayout = UiFixture;

// Corners 0 and 2 are the bottom-left and top-right ones, so their difference is the size. This
// holds only for elements that are not rotated.
Rect screenRect(GameObject* go) {
    Vector3 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST_F(CanvasLayout, elements_follow_their_anchors_at_two_screen_sizes) {
    // Anchor and pivot are both the top-right corner: 1280 - 20 - 200 = 1060 and 720 - 20 - 100 =
    // 600. At 1920×1080 all lengths grow by 1.5, giving 1920 - 30 - 300 = 1590.
    GameObject* corner = element("Corner", {-20, -20}, {200, 100}, nullptr, {1, 1}, {1, 1}, {1, 1});
    // Anchored to both bottom corners, so the size's x is added to the parent's width: 1280 - 40 =
    // 1240, which leaves 20 on each side.
    GameObject* bar = element("Bar", {0, 10}, {-40, 30}, nullptr, {0, 0}, {1, 0}, {0.5f, 0});
    GameObject* centre = element("Centre", {0, 0}, {100, 100});
    struct Case { int w, h; Rect corner, bar, centre; };
    const Case cases[] = {
        {1280, 720, {1060, 600, 200, 100}, {20, 10, 1240, 30}, {590, 310, 100, 100}},
        {1920, 1080, {1590, 900, 300, 150}, {30, 15, 1860, 45}, {885, 465, 150, 150}},
    };
    for (const Case& c : cases) {
        RenderScreen::SetSize(c.w, c.h);
        frame();
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        for (auto [go, want] : {std::pair{corner, c.corner}, std::pair{bar, c.bar}, std::pair{centre, c.centre}}) {
            Rect got = screenRect(go);
            EXPECT_NEAR(got.x, want.x, 1e-3) << go->name();
            EXPECT_NEAR(got.y, want.y, 1e-3) << go->name();
            EXPECT_NEAR(got.width, want.width, 1e-3) << go->name();
            EXPECT_NEAR(got.height, want.height, 1e-3) << go->name();
        }
        EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), c.w / 1280.0f);
    }
}

TEST_F(CanvasLayout, a_position_written_through_the_transform_is_screen_pixels_and_sticks) {
    GameObject* marker = element("Marker", {0, 0}, {10, 10});
    frame();
    marker->transform().setPosition({300, 200, 100});
    // The second frame lays out again, and the written position must survive it.
    frame();
    Vector3 p = marker->transform().position();
    EXPECT_NEAR(p.x, 300, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
    EXPECT_EQ(p.z, 100) << "z is kept";
    Vector2 c = marker->GetComponent<RectTransform>()->screenCenter();
    EXPECT_NEAR(c.x, 300, 1e-3);
    EXPECT_NEAR(c.y, 200, 1e-3);
}

TEST_F(CanvasLayout, a_rotated_element_is_hit_inside_its_turned_rect_only) {
    GameObject* bar = element("Bar", {0, 0}, {200, 20});
    bar->transform().setLocalEulerAngles({0, 0, 90});
    frame();
    auto* rt = bar->GetComponent<RectTransform>();
    // Turned by 90 degrees, the 200×20 bar covers 10 pixels left and right of (640, 360) and 100
    // above and below. A point 90 up is inside; 90 to the right would hit only the unturned bar.
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 360 + 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({640 + 90, 360}));
}

TEST_F(CanvasLayout, without_a_scaler_one_unit_is_one_pixel) {
    // The fixture's default mode would scale by 1.5 at this width and make the box 150×75.
    canvas->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
    GameObject* box = element("Box", {0, 0}, {100, 50}, nullptr, {0, 0}, {0, 0}, {0, 0});
    RenderScreen::SetSize(1920, 1080);
    frame();
    Rect r = screenRect(box);
    EXPECT_NEAR(r.width, 100, 1e-3);
    EXPECT_NEAR(r.height, 50, 1e-3);
}

TEST_F(CanvasLayout, fill_amount_is_clamped_whatever_writes_it) {
    auto* img = element("Bar", {0, 0}, {100, 100})->GetComponent<Image>();
    struct Case { float in, out; };
    // Finite values are clamped to 0..1, but NaN and infinity both become 0, so infinity does not
    // count as full.
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-2, 0}, Case{NAN, 0}, Case{INFINITY, 0}}) {
        img->setFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }
    img->setFillAmount(0.8f);
    img->setFillAmount(img->fillAmount() + 0.5f);  // a loading bar's += reaches exactly 1
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(CanvasLayout, fills_draw_only_their_share_of_the_rect) {
    auto* img = element("Bar", {0, 0}, {100, 100}, nullptr, {0, 0}, {0, 0}, {0, 0})->GetComponent<Image>();
    img->type = ImageType::Filled;
    struct Case { FillMethod method; int origin; float fill; Rect inside; };
    // The origin picks the side a fill grows from: horizontal with origin 1 starts at the right,
    // so 0.3 of 100 covers x from 70 to 100.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {0, 0, 30, 100}},
        {FillMethod::Horizontal, 1, 0.3f, {70, 0, 30, 100}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0, 100, 50}},
        {FillMethod::Radial360, 2, 0.25f, {50, 50, 50, 50}},  // from the top, clockwise: the upper-right quarter
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->setFillAmount(c.fill);
        frame();
        const UiDrawList& list = engine.module<UiModule>()->canvasList();
        // Without this an empty list would pass the loop below unchecked.
        ASSERT_FALSE(list.vertices.empty());
        for (const UiVertex& v : list.vertices) {
            EXPECT_GE(v.position.x, c.inside.x - 1e-3);
            EXPECT_LE(v.position.x, c.inside.x + c.inside.width + 1e-3);
            EXPECT_GE(v.position.y, c.inside.y - 1e-3);
            EXPECT_LE(v.position.y, c.inside.y + c.inside.height + 1e-3);
        }
    }
    img->setFillAmount(0);
    frame();
    EXPECT_TRUE(engine.module<UiModule>()->canvasList().vertices.empty()) << "an empty fill draws nothing";
}

TEST_F(CanvasLayout, inactive_panels_and_disabled_canvases_draw_nothing) {
    GameObject* panel = element("Panel", {0, 0}, {100, 100});
    panel->SetActive(false);
    frame();
    EXPECT_TRUE(engine.module<UiModule>()->canvasList().vertices.empty());
    panel->SetActive(true);
    frame();
    EXPECT_FALSE(engine.module<UiModule>()->canvasList().vertices.empty());
    canvas->GetComponent<Canvas>()->setEnabled(false);
    frame();
    EXPECT_TRUE(engine.module<UiModule>()->canvasList().vertices.empty());
}

TEST_F(CanvasLayout, a_nested_canvas_switched_off_hides_and_unhits_only_its_subtree) {
    GameObject* group = element("Group", {0, 0}, {200, 200});
    group->AddComponent<Canvas>();
    element("Inside", {0, 0}, {100, 100}, group);
    element("Beside", {400, 0}, {100, 100});
    frame();
    // Group, Inside and Beside each carry an image of equal vertex count. Switching off Group's
    // canvas removes Group's own image and Inside's, which leaves a third.
    const size_t all = engine.module<UiModule>()->canvasList().vertices.size();
    group->GetComponent<Canvas>()->setEnabled(false);
    frame();
    const size_t left = engine.module<UiModule>()->canvasList().vertices.size();
    EXPECT_GT(left, 0u);
    EXPECT_EQ(left * 3, all) << "only the beside element still draws";
    EXPECT_EQ(UiWorld::Of(engine.scene()).Raycast({640, 360}), nullptr);
    // Beside is centred 400 to the right of the screen centre: 640 + 400 = 1040.
    EXPECT_NE(UiWorld::Of(engine.scene()).Raycast({1040, 360}), nullptr);
}

TEST_F(CanvasLayout, a_text_shadow_draws_behind_the_glyphs_and_an_outline_on_every_side) {
    GameObject* go = element("Label", {0, 0}, {300, 60});
    // The image that element() adds is made clear so it adds no vertices; otherwise the exact
    // multiples below would not hold.
    go->GetComponent<Image>()->color = Color::clear();
    auto* text = go->AddComponent<Text>();
    text->text = "Hit";
    text->color = {1, 1, 1, 0.5f};
    frame();
    // A reference to the module's own list, so it shows the new content after each frame.
    const auto& list = engine.module<UiModule>()->canvasList().vertices;
    const size_t plain = list.size();
    ASSERT_GT(plain, 0u);
    text->shadowColor = {0, 0, 0, 0.8f};
    frame();
    ASSERT_EQ(list.size(), plain * 2);
    // Text alpha times shadow alpha: 0.5 × 0.8 = 0.4.
    EXPECT_NEAR(list.front().color.a, 0.4f, 1e-5f) << "the shadow fades with the text";
    EXPECT_EQ(list.front().color.r, 0.0f);
    EXPECT_EQ(list.back().color.r, 1.0f) << "glyphs drawn last, on top";
    text->shadowOutline = true;
    frame();
    // The glyphs once, plus eight offset copies for the outline.
    EXPECT_EQ(list.size(), plain * 9);
}

}  // namespace
}  // namespace platform::test
