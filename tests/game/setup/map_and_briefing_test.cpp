// The battle setup's map camera (turn, zoom and pan limits), the slot dropdown pinned to its map
// symbol, and the briefing banner that scrolls round.
#include <gtest/gtest.h>

#include <cmath>

#include "game/setup/Menu_Briefing_CS.h"
#include "game/setup/Menu_Camera_CS.h"
#include "game/setup/Menu_Dropdown_CS.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/math/mathf.h"
#include "platform/services/app.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using platform::InputState;
using platform::Vector2;
using platform::Vector3;
using shell_test::ShellWorld;

namespace {

// Each test runs whole engine frames with scripted input and then reads what the camera, dropdown
// or banner did. Map lays out a ground and camera in the scene of a ShellWorld; the tests set axes
// and buttons on the global InputState, step frames, and compare world points with their place on
// a 1280 by 720 screen. ShellWorld resets input at both ends, so a button held by one test does
// not reach the next. kFrame must equal the default step of ShellWorld::Frame, or the speeds
// worked out from it no longer hold.
constexpr float kFrame = 1.0f / 60.0f;

// Brings an angle reported as 359 down to -1, so a tilt just past level shows as a small negative
// pitch and not as one far above 90.
float pitchOf(const platform::Transform& t) {
    float a = std::fmod(t.eulerAngles().x, 360.0f);
    return a > 180 ? a - 360 : a;
}

/// A canvas over the whole screen.
platform::GameObject* screenCanvas(ShellWorld& world) {
    platform::GameObject* canvas = world.scene().CreateGameObject("UI");
    canvas->AddComponent<platform::Canvas>();
    auto* full = canvas->AddComponent<platform::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the rectangle over the screen, so a
    // child's anchors are fractions of the screen.
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {0, 0};
    return canvas;
}

/// A 400 m ground under an orthographic map camera pitched 60 degrees, 400 m back from the origin.
struct Map {
    explicit Map(ShellWorld& world) : world(world) {
        // The screen size is process-wide; the tests rely on it for the view's centre at (640,
        // 360).
        platform::App::SetScreenSize(1280, 720);
        platform::GameObject* ground = world.scene().CreateGameObject("Ground");
        // The box is 1 m thick, so with its centre at -0.5 its top face lies at y = 0, the level
        // the click test aims at.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->SetActive(false);  // the collider takes its size as it is enabled
        ground->AddComponent<platform::BoxCollider>()->size = {400, 1, 400};
        ground->SetActive(true);
        platform::GameObject* go = world.scene().CreateGameObject("Map_Camera");
        go->setTag("MainCamera");
        // This is 346.4 m up and 200 m back: going 400 m along a view pitched down 60 degrees ends
        // exactly at the origin, so the map starts centred there.
        go->transform().setPosition({0, 400 * std::sin(60 * platform::Mathf::Deg2Rad), -400 * std::cos(60 * platform::Mathf::Deg2Rad)});
        go->transform().setEulerAngles({60, 0, 0});
        camera = go->AddComponent<platform::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 200;
        camera->farClipPlane = 2000;
        map = go->AddComponent<Menu_Camera_CS>();
        world.Frames(2);
    }
    InputState& input() { return InputState::Get(); }
    ShellWorld& world;
    // Both pointers are borrowed from the scene, so the ShellWorld has to be declared before the
    // Map and outlive it.
    platform::Camera* camera = nullptr;
    Menu_Camera_CS* map = nullptr;
};

}  // namespace

TEST(MapCamera, the_held_right_button_turns_within_pitch_1_to_90_and_nothing_else_does) {
    ShellWorld world;
    Map m(world);
    EXPECT_NEAR(m.map->currentPos.z, 0.0f, 0.5f) << "it starts centred on the ground point it looks at";
    // An axis keeps its value until it is set again, so this one drives both the frames without
    // the button and those with it.
    m.input().SetAxis("Mouse Y", 3);
    world.Frames(20);
    EXPECT_NEAR(pitchOf(m.camera->transform()), 60.0f, 1e-3f) << "no turn without the button";
    m.input().MouseDown(1);
    world.Frames(20);
    EXPECT_NEAR(pitchOf(m.camera->transform()), 1.0f, 1e-3f);
    m.input().SetAxis("Mouse Y", -3);
    m.input().SetAxis("Mouse X", 2);
    world.Frames(40);
    // The tolerance is wider here because Euler angles recovered from a rotation lose precision
    // close to straight down.
    EXPECT_NEAR(pitchOf(m.camera->transform()), 90.0f, 0.01f);
    m.input().SetAxis("Mouse Y", 0);
    m.input().SetAxis("Mouse X", 0);
    m.input().MouseUp(1);
    world.Frame();
    const Vector3 onScreen = m.camera->WorldToScreenPoint(m.map->currentPos);
    EXPECT_NEAR(onScreen.x, 640, 1) << "turned about the point it is centred on";
    EXPECT_NEAR(onScreen.y, 360, 1);
}

TEST(MapCamera, the_wheel_zooms_only_with_the_right_button_within_10_to_1280_at_640_a_second) {
    ShellWorld world;
    Map m(world);
    m.input().SetAxis("Mouse ScrollWheel", 0.2f);
    world.Frames(10);
    EXPECT_FLOAT_EQ(m.map->targetOrthographicSize, 200) << "no zoom without the button";
    m.input().MouseDown(1);
    world.Frames(10);
    // The wheel moves the target, which is at its limit already, while the camera's own size is
    // still on its way: 200 - 640 × 10 / 60 = 93.3.
    EXPECT_FLOAT_EQ(m.map->targetOrthographicSize, Menu_Camera_CS::Min_Size);
    EXPECT_NEAR(m.camera->orthographicSize, 200 - 640 * 10 * kFrame, 0.5f) << "the size follows at its speed";
    m.input().SetAxis("Mouse ScrollWheel", -1);
    world.Frames(20);
    EXPECT_FLOAT_EQ(m.map->targetOrthographicSize, Menu_Camera_CS::Max_Size);
    m.input().SetAxis("Mouse ScrollWheel", 0);
    m.input().MouseUp(1);
    // The button gates only the target: the size goes on growing after the release. Even the full
    // span from 10 to 1280 takes under two seconds at 640 a second, so 200 frames are enough.
    world.Frames(200);
    EXPECT_FLOAT_EQ(m.camera->orthographicSize, Menu_Camera_CS::Max_Size);
}

TEST(MapCamera, a_click_on_the_map_centres_it_there_at_a_bounded_speed_but_not_through_the_ui) {
    ShellWorld world;
    Map m(world);
    // A panel over the left quarter of the screen.
    platform::GameObject* canvas = screenCanvas(world);
    platform::GameObject* panel = world.scene().CreateGameObject("Panel", &canvas->transform());
    auto* rect = panel->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0, 0};
    // A quarter of 1280 is 320 pixels, so the click at x = 100 lands on the panel and the later
    // ones, from x = 640 up, miss it.
    rect->anchorMax = {0.25f, 1};
    rect->sizeDelta = {0, 0};
    panel->AddComponent<platform::Image>();
    world.Frames(2);

    // The pointer rests at the point for a frame before the press, and the button stays down for
    // one frame. The release is seen only in the next frame the caller runs.
    auto clickAt = [&](Vector2 p, int button) {
        m.input().SetPointer(p);
        world.Frame();
        m.input().MouseDown(button);
        world.Frame();
        m.input().MouseUp(button);
    };
    clickAt({100, 360}, 2);
    EXPECT_NEAR(m.map->targetPos.x, 0.0f, 1e-3f) << "a click on the panel leaves the map alone";

    // The ray is taken before the click, since the click moves the camera and the same pixel then
    // shows another point.
    const platform::Ray ray = m.camera->ScreenPointToRay({900, 500, 0});
    // Solves for height 0 along the ray: from 346.4 m up, falling 0.866 m per metre, it gets there
    // after 400 m.
    const Vector3 aimed = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    clickAt({900, 500}, 2);
    EXPECT_NEAR(m.map->targetPos.x, aimed.x, 0.5f);
    EXPECT_NEAR(m.map->targetPos.z, aimed.z, 0.5f);
    const Vector3 before = m.map->currentPos;
    world.Frame();
    // At size 200 that is 1000 m a second, or 16.7 m in one frame.
    EXPECT_LE((m.map->currentPos - before).magnitude(), 200 * 5 * kFrame + 1e-3f) << "size × 5 m a second at most";
    world.Frames(120);
    const Vector3 onScreen = m.camera->WorldToScreenPoint(aimed);
    EXPECT_NEAR(onScreen.x, 640, 1) << "the clicked point ends in the middle of the view";
    EXPECT_NEAR(onScreen.y, 360, 1);
    EXPECT_GT(m.camera->transform().position().y, 300) << "the camera stays up, back along its view";

    clickAt({640, 200}, 0);
    // The map is centred on the aimed point by now, so a click 160 pixels from the middle has to
    // shift the target.
    EXPECT_GT(std::fabs(m.map->targetPos.z - aimed.z), 10.0f) << "a left click or tap on the map centres it too";

    // Both are set together so the view widens at once; the target alone would take 1.25 s to be
    // reached.
    m.map->currentOrthographicSize = m.map->targetOrthographicSize = 1000;  // the field's edge well inside the view
    world.Frames(60);  // and the last move done
    const platform::Ray off = m.camera->ScreenPointToRay({1260, 700, 0});
    // The ray misses the ground here, so the point is found on the level of the current centre
    // instead.
    const Vector3 beyond = off.GetPoint((m.map->currentPos.y - off.origin.y) / off.direction.y);
    ASSERT_GT(std::fabs(beyond.x), 200.0f) << "the point lies past the ground";
    clickAt({1260, 700}, 2);
    EXPECT_NEAR(m.map->targetPos.x, beyond.x, 1.0f) << "past the field's edge the map moves over the ground's level";
    EXPECT_NEAR(m.map->targetPos.z, beyond.z, 1.0f);
}

TEST(MapCamera, escape_quits) {
    ShellWorld world;
    Map m(world);
    // Press and release each get a frame. ShellWorld clears the quit request when it is built, so
    // one left by an earlier test cannot satisfy the check.
    m.input().KeyDown(platform::KeyCode::Escape);
    world.Frame();
    m.input().KeyUp(platform::KeyCode::Escape);
    world.Frame();
    EXPECT_TRUE(world.engine.quitRequested());
}

TEST(MenuDropdown, a_slot_dropdown_follows_the_screen_point_ahead_of_its_symbol) {
    ShellWorld world;
    Map m(world);
    platform::GameObject* symbol = world.scene().CreateGameObject("Symbol");
    symbol->transform().setPosition({50, 0, 40});
    // Turned half round, the symbol faces -z, so 20 m ahead of (50, 0, 40) is (50, 0, 20).
    symbol->transform().setEulerAngles({0, 180, 0});
    platform::GameObject* canvas = screenCanvas(world);
    platform::GameObject* slot = world.scene().CreateGameObject("Enemy 1", &canvas->transform());
    slot->AddComponent<platform::RectTransform>();
    slot->AddComponent<platform::Dropdown>();
    auto* menu = slot->AddComponent<Menu_Dropdown_CS>();
    menu->Symbol_Transform = &symbol->transform();
    menu->Offset = 20;
    world.Frames(2);
    // Worked out anew on each call, so after the symbol moves the same lambda gives the new point.
    const auto expected = [&] { return m.camera->WorldToScreenPoint(symbol->transform().position() + Vector3{0, 0, -20}); };
    EXPECT_NEAR(slot->transform().position().x, expected().x, 0.5f);
    EXPECT_NEAR(slot->transform().position().y, expected().y, 0.5f);
    symbol->transform().setPosition({-80, 0, -10});
    world.Frame();
    EXPECT_NEAR(slot->transform().position().x, expected().x, 0.5f) << "it moves with the symbol";
    EXPECT_NEAR(slot->transform().position().y, expected().y, 0.5f);
    EXPECT_EQ(menu->Slot(), "Enemy 1") << "no key name: the object's name";
}

TEST(MenuBriefing, the_banner_enters_from_the_right_scrolls_at_its_scaled_speed_and_comes_round) {
    ShellWorld world;
    platform::App::SetScreenSize(1280, 720);
    platform::GameObject* canvas = screenCanvas(world);
    auto* scaler = canvas->AddComponent<platform::CanvasScaler>();
    // Width and height both give 1280 / 640 = 720 / 360 = 2, so the scale is 2 whichever of them
    // the scaler goes by.
    scaler->referenceResolution = {640, 360};  // twice the scale on this screen
    platform::GameObject* line = world.scene().CreateGameObject("Briefing", &canvas->transform());
    auto* rect = line->AddComponent<platform::RectTransform>();
    rect->sizeDelta = {400, 20};
    auto* banner = line->AddComponent<Menu_Briefing_CS>();
    banner->scrollSpeed = 100;
    banner->Canvas_Scaler = scaler;
    world.Frame();  // started and moved once
    const float half = 400 * 2 * 0.5f;
    EXPECT_FLOAT_EQ(banner->scaleOffset, 2.0f);
    // The centre starts half a banner past the right edge, at 400 + 1280 = 1680, and the first
    // frame already takes off 3.3 pixels.
    EXPECT_NEAR(line->transform().position().x, half + 1280 - 100 * kFrame * 2, 0.01f);
    world.Frames(59);
    EXPECT_NEAR(line->transform().position().x, half + 1280 - 200, 0.05f) << "100 px a second at the reference size";
    world.Frames(60 * 11);  // 2400 px in all: past the left edge by now, and back at the right
    const float x = line->transform().position().x;
    EXPECT_GT(x, -half);
    EXPECT_LE(x, half + 1280);
    // A round is 2 × 400 + 1280 = 2080 pixels, so after 2400 the banner is 320 into its second, at
    // 1360. The tolerance leaves room for about one frame's step lost at the turn.
    EXPECT_NEAR(x, half + 1280 - (2400 - (2 * half + 1280)), 4.0f);
}
