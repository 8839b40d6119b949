/*
 * Loads the scene into a real Engine and drives it only through JSON input scripts, then checks
 * what the widgets and the box ended up with. A test builds its events with times counted from the
 * present, hands them to play(), and steps the engine with run() until after the last event.
 * Queuing the script does not advance the frames, so play() has to come before run() and the
 * expectations after both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/render/screen.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/sandbox_box.h"
#include "platform/ui/toggle.h"

namespace platform {
namespace {

/// The Sandbox scene as shipped, driven by input scripts at 1280×720.
struct SandboxScene : ::testing::Test {
    Engine engine;
    SandboxBox* box = nullptr;
    void SetUp() override {
        // The pixel offsets used by the tests, such as 111 px to the slider's end, hold only at
        // this size.
        RenderScreen::SetSize(1280, 720);
        std::vector<LoadError> errors;
        // The message is built only on failure, and then needs at least one entry in errors. A
        // fatal failure here also keeps the test body from running.
        ASSERT_TRUE(LoadSceneFile(AssetFile("scenes/Sandbox"), engine.scene(), &errors)) << errors[0].text();
        box = engine.scene().Find("Moving_Box")->GetComponent<SandboxBox>();
        // One frame passes before any test reads a position or a time.
        engine.Frame(1.0f / 60.0f);
    }
    // Takes comma-separated event objects without the surrounding brackets, which are added here.
    void play(const std::string& events) {
        std::string error;
        auto s = ParseInputScript(R"({"events": [)" + events + "]}", "sandbox.json", error);
        ASSERT_TRUE(s) << error;
        engine.module<InputModule>()->Play(std::move(*s));
    }
    void run(float seconds) { engine.RunFor(seconds, 1.0f / 60.0f); }
    // Event times are absolute, so the offset is added to the clock as it stands now; that lets a
    // second script follow an earlier run.
    std::string at(float dt) const { return std::to_string(Time::unscaledTime() + dt); }
    Vector2 centre(const char* path) { return engine.scene().Find(path)->GetComponent<RectTransform>()->screenCenter(); }
};

TEST_F(SandboxScene, the_button_counts_a_click_and_sounds_it) {
    auto* sound = engine.scene().Find("UI_Audio")->GetComponent<AudioSource>();
    ASSERT_TRUE(sound->clip);
    EXPECT_FALSE(sound->isPlaying());
    play(R"({"t": )" + at(0.05f) + R"(, "click": "UI/Panel/Button"})");
    run(0.12f);
    EXPECT_EQ(box->clicks(), 1);
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SandboxScene, slider_toggle_and_dropdown_drive_the_box) {
    auto* slider = engine.scene().Find("UI/Panel/Speed")->GetComponent<Slider>();
    const Vector2 handle = centre("UI/Panel/Speed/Handle_Area/Handle");
    const Vector2 track = centre("UI/Panel/Speed");
    const float right = track.x + 111;  // the slider's right end, px at this size
    // The pointer comes before the press that shares its time, so that the drag starts on the
    // handle. It then goes 40 px past the right end to test that the value stops at 8.
    play(R"({"t": )" + at(0.02f) + R"(, "pointer": [)" + std::to_string(handle.x) + ", " + std::to_string(handle.y) + R"(]},
            {"t": )" + at(0.02f) + R"(, "mouse_down": 0},
            {"t": )" + at(0.1f) + R"(, "pointer": [)" + std::to_string(right + 40) + ", " + std::to_string(handle.y) + R"(]},
            {"t": )" + at(0.2f) + R"(, "mouse_up": 0},
            {"t": )" + at(0.3f) + R"(, "click": "UI/Panel/Spin"},
            {"t": )" + at(0.5f) + R"(, "click": "UI/Panel/Colour"})");
    run(0.6f);
    EXPECT_EQ(slider->value(), 8) << "dragged past its end";
    EXPECT_EQ(box->speed, 8);
    EXPECT_TRUE(engine.scene().Find("UI/Panel/Spin")->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(box->spin);
    auto* dropdown = engine.scene().Find("UI/Panel/Colour")->GetComponent<Dropdown>();
    ASSERT_TRUE(dropdown->expanded());
    // The list has to be open for this item to be clicked, hence the fatal check above. Item 2
    // must give colour index 2.
    play(R"({"t": )" + at(0.05f) + R"(, "click": "UI/Dropdown List/Item 2: Violet"})");
    run(0.15f);
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(box->colorIndex(), 2);
}

TEST_F(SandboxScene, the_stick_moves_the_box_away_from_the_camera) {
    const Vector3 start = box->transform().position();
    const Vector2 c = centre("UI/Stick");
    // The finger lands on the stick's centre, moves 150 px and stays there from 0.05 s to 0.6 s,
    // which is about 33 frames of movement.
    play(R"({"t": )" + at(0.02f) + R"(, "touch": {"id": 0, "phase": "began", "pos": [)" + std::to_string(c.x) + ", " + std::to_string(c.y) + R"(]}},
            {"t": )" + at(0.05f) + R"(, "touch": {"id": 0, "phase": "moved", "pos": [)" + std::to_string(c.x) + ", " + std::to_string(c.y + 150) + R"(]}},
            {"t": )" + at(0.6f) + R"(, "touch": {"id": 0, "phase": "ended", "pos": [)" + std::to_string(c.x) + ", " + std::to_string(c.y + 150) + R"(]}})");
    run(0.7f);
    const Vector3 moved = box->transform().position() - start;
    Vector3 forward = engine.scene().Find("Main Camera")->transform().forward();
    // Dropping the camera's tilt and normalising leaves a unit direction along the ground, so the
    // dot product is the distance travelled away from the camera.
    forward.y = 0;
    EXPECT_GT(Vector3::Dot(moved, forward.normalized()), 1.0f);
    EXPECT_EQ(moved.y, 0.0f) << "it stays on the ground";
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << "the lifted finger leaves the stick at rest";
}

}  // namespace
}  // namespace platform
