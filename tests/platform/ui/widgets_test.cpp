/*
 * Drives UI widgets with simulated mouse, touch and scripted input, then checks their values,
 * callbacks, layout and drawn vertices. Some tests load kScene, whose bindings reach ClickProbe
 * through the method names that probeType registers; others build widgets in code with the
 * fixture's element(). The pattern is to queue input, run frame(), then read the result, because
 * the engine handles input and layout while a frame runs. Screen positions count from the bottom
 * left, so on the 1280 by 720 screen an element at anchored (0, 100) has its centre at (640, 460).
 */
#include <string>

#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/input/input_module.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/gui.h"
#include "platform/ui/on_screen_controls.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_module.h"
#include "ui_fixture.h"

namespace platform::test {
namespace {

/// What bound methods received.
class ClickProbe : public Component {
public:
    // The start values of picked and slid lie outside what the scene sends, so a test can tell a
    // call that passed 0 from no call.
    int picked = -1;
    int plain = 0;
    GameObject* shown = nullptr;
    float slid = -1;
    void Pick(int i) { picked = i; }
    void Plain() { ++plain; }
    void Show(GameObject* go) { shown = go; }
    void Slid(float v) { slid = v; }
};
// The strings are what a scene's "method" entry is matched against. Renaming one here breaks the
// bindings in kScene, even though the C++ method still exists.
const Register<ClickProbe> probeType("ClickProbe", [](TypeBuilder<ClickProbe>& t) {
    t.message("Pick", &ClickProbe::Pick);
    t.message("Plain", &ClickProbe::Plain);
    t.message("Show", &ClickProbe::Show);
    t.message("Slid", &ClickProbe::Slid);
});

// The three onClick entries of Play cover an int argument, no argument and an object reference.
// Logic sits outside the Menu, so its probe is no part of the canvas. Volume's onValueChanged
// entry gives no argument of its own: Slid receives the slider's value.
constexpr const char* kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "ClickProbe"}]},
  {"name": "Menu", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [200, 60]},
      {"type": "Image", "color": "#336699"},
      {"type": "Button", "onClick": [{"target": {"ref": "Logic"}, "component": "ClickProbe", "method": "Pick", "int": 3},
                                     {"target": {"ref": "Logic"}, "component": "ClickProbe", "method": "Plain"},
                                     {"target": {"ref": "Logic"}, "component": "ClickProbe", "method": "Show",
                                      "object": {"ref": "Menu/Play"}}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Play", "alignment": "MiddleCenter", "fontSize": 24}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5,
       "onValueChanged": [{"target": {"ref": "Logic"}, "component": "ClickProbe", "method": "Slid"}]}]}
  ]}]})";

struct Widgets : UiFixture {
    ClickProbe* probe = nullptr;
    // Returns void because ASSERT_TRUE can only be used in a void function, so the probe is handed
    // over through the field. The closing frame() lets the scene run once before a test sends
    // input.
    void load() {
        std::vector<LoadError> errors;
        ASSERT_TRUE(LoadSceneText(kScene, "menu.json", engine.scene(), &errors)) << errors[0].text();
        probe = engine.scene().Find("Logic")->GetComponent<ClickProbe>();
        frame();
    }
    // Event times in the script are compared with unscaled time, so callers add their offsets to
    // Time::unscaledTime() instead of starting from 0.
    void script(const std::string& text) {
        std::string error;
        auto s = ParseInputScript(text, "ui.json", error);
        ASSERT_TRUE(s) << error;
        engine.module<InputModule>()->Play(std::move(*s));
    }
};

TEST_F(Widgets, a_scripted_click_calls_the_bound_methods_with_their_arguments) {
    load();
    const float t = Time::unscaledTime();
    script(R"({"events": [{"t": )" + std::to_string(t + 0.05) + R"(, "click": "Menu/Play"}]})");
    // Ten frames carry the clock well past the event at 0.05 s. The count of 1 in plain then also
    // shows that the event was played once and not again in the later frames.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(probe->picked, 3);
    EXPECT_EQ(probe->plain, 1);
    EXPECT_EQ(probe->shown, engine.scene().Find("Menu/Play"));
}

TEST_F(Widgets, no_call_when_not_interactable_covered_or_released_elsewhere) {
    load();
    auto* button = engine.scene().Find("Menu/Play")->GetComponent<Button>();
    // Play is anchored 100 above the screen centre: (640, 360 + 100).
    const Vector2 centre{640, 460};
    button->interactable = false;
    click(centre);
    EXPECT_EQ(probe->plain, 0);
    EXPECT_EQ(button->targetGraphic->tint, button->colors.disabledColor) << "the dimmed look";
    button->interactable = true;
    // The cover is 300 by 100 at the same position as the 200 by 60 button, so it hides it
    // completely. The click lands on the cover, which still counts as UI, and therefore
    // IsPointerOverUI() is true while the button hears nothing.
    GameObject* cover = element("Cover", {0, 100}, {300, 100}, engine.scene().Find("Menu"));  // a later sibling draws on top
    click(centre);
    EXPECT_EQ(probe->plain, 0);
    EXPECT_TRUE(Input::IsPointerOverUI());
    cover->SetActive(false);
    // A click needs both the press and the release on the button. Here the press is on it and the
    // release at (10, 10), so plain must stay 0; the full click afterwards brings it to exactly 1,
    // which also rules out a late call from any step before.
    press(centre);
    frame();
    pointer({10, 10});
    release();
    frame();
    EXPECT_EQ(probe->plain, 0) << "released off the button";
    click(centre);
    EXPECT_EQ(probe->plain, 1);
    pointer({10, 10});
    frame();
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(Widgets, a_slider_follows_a_scripted_drag_and_reports_each_change) {
    load();
    auto* slider = engine.scene().Find("Menu/Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 5);
    const float t = Time::unscaledTime();
    // Turns an offset in seconds into the absolute time text that the script expects.
    auto at = [&](double dt) { return std::to_string(t + dt); };
    // The track spans x 440..840 at y 260.
    script(R"({"events": [{"t": )" + at(0.02) + R"(, "pointer": [540, 260]}, {"t": )" + at(0.02) + R"(, "mouse_down": 0},
                          {"t": )" + at(0.1) + R"(, "pointer": [740, 262]}, {"t": )" + at(0.2) + R"(, "pointer": [2000, 262]},
                          {"t": )" + at(0.3) + R"(, "mouse_up": 0}]})");
    // Two frames must reach the events at 0.02 s but not the one at 0.1 s. Pointer x 540 is 100
    // along the track of 400, a quarter, and a quarter of the range 0 to 10 is 2.5.
    frame();
    frame();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
    EXPECT_NEAR(probe->slid, 2.5f, 1e-4);
    // Six more frames pass 0.1 s but stay short of 0.2 s. Now x is 740: (740 - 440) / 400 = 0.75,
    // giving 7.5. The y of 262 instead of 260 has no effect on the value. Changing the fixture's
    // frame length would shift these counts.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(slider->value(), 10.0f) << "dragging past the end clamps";
    slider->wholeNumbers = true;
    // With wholeNumbers on, 3.4 is rounded to 3 when it is set.
    slider->setValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
}

TEST_F(Widgets, a_binding_to_an_unknown_method_is_a_load_error_naming_file_and_path) {
    std::string bad = kScene;
    // The 6 is the length of "Pick" with its two quotes. Only the first match is replaced, which
    // is the first onClick entry, hence index 0 in the path expected below.
    bad.replace(bad.find("\"Pick\""), 6, "\"Pock\"");
    std::vector<LoadError> errors;
    LogCapture log;
    EXPECT_FALSE(LoadSceneText(bad, "menu.json", engine.scene(), &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "menu.json");
    EXPECT_NE(errors[0].path.find("onClick/0/method"), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].text().find("a method that ClickProbe registers"), std::string::npos) << errors[0].text();
}

TEST_F(Widgets, toggles_in_a_group_keep_exactly_one_on) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        // The toggles get x offsets of -200, 0 and 200, so their centres are at 440, 640 and 840
        // on the screen. At 100 wide they do not overlap, and a click at (640, 360) reaches only
        // t[1].
        GameObject* go = element("T" + std::to_string(i), {-200.0f + 200 * i, 0}, {100, 100});
        t[i] = go->AddComponent<Toggle>();
        t[i]->group = Ref<ToggleGroup>(group);
        // Sets the starting state of one on and two off without raising change events. The click
        // below then has to switch t[0] off through the group.
        t[i]->SetIsOnWithoutNotify(i == 0);
    }
    frame();
    click({640, 360});
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    click({640, 360});
    EXPECT_TRUE(t[1]->isOn()) << "the last one on stays on";
    // The same click that was ignored a moment ago now turns the last toggle off, so the group may
    // end up with none on.
    group->allowSwitchOff = true;
    click({640, 360});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, a_dropdown_opens_over_everything_and_a_row_click_picks_it) {
    GameObject* go = element("Choice", {0, 0}, {200, 40});
    auto* dd = go->AddComponent<Dropdown>();
    GameObject* caption = element("Caption", {0, 0}, {200, 40}, go);
    // The caption is as large as the dropdown and lies on it. Its own Image is switched off,
    // leaving the object to its Text.
    caption->GetComponent<Image>()->setEnabled(false);
    dd->captionText = Ref<Text>(caption->AddComponent<Text>());
    dd->AddOptions({"Easy", "Normal", "Hard"});
    // No option has the index -1, so the 2 expected later can only come from the listener.
    int changed = -1;
    dd->onValueChanged.AddListener([&](int v) { changed = v; });
    // At y offset -60 and 40 high this element covers screen y 280 to 320, right where the first
    // two rows of the open list appear.
    element("Later", {0, -60}, {300, 40});  // drawn after the dropdown, but the open list is on top
    frame();
    EXPECT_EQ(caption->GetComponent<Text>()->text, "Easy");
    click({640, 360});
    ASSERT_TRUE(dd->expanded());
    // Child i of the list object is row i. The colour is read afresh on each call, so the same
    // lambda serves before, during and after the hover.
    auto rowColor = [&](int i) {
        return dd->listObject()->transform().children()[static_cast<size_t>(i)]->gameObject().GetComponent<Image>()->color;
    };
    const Color resting = rowColor(1);
    // The dropdown is 40 high around y 360, so its bottom edge is 340. Row 0 takes 300 to 340 and
    // row 1 takes 260 to 300, with its centre at 280.
    pointer({640, 340 - 40 - 20});  // over the second row
    frame();
    EXPECT_GT(rowColor(1).r, resting.r) << "the row under the pointer lightens";
    pointer({640, 340 - 40 * 2 - 20});
    frame();
    EXPECT_EQ(rowColor(1), resting) << "and darkens again when the pointer leaves";
    click({640, 340 - 40 * 2 - 20});  // the third row: rows of 40 hang below the dropdown's bottom edge at 340
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(caption->GetComponent<Text>()->text, "Hard");
    click({640, 360});
    ASSERT_TRUE(dd->expanded());
    // Closing the list this way is not a choice: the value stays at 2, the row picked before.
    click({50, 50});
    EXPECT_FALSE(dd->expanded()) << "a click elsewhere closes it";
    EXPECT_EQ(dd->value(), 2);
}

TEST_F(Widgets, a_size_tag_changes_the_measured_glyph_height) {
    auto* text = element("T", {0, 0}, {600, 300})->AddComponent<Text>();
    text->fontSize = 14;
    // The bounds are open limits for the height of the first glyph. A capital A is lower than its
    // font size, so the upper limit is the size itself (14, 150, 40) and the lower one a little
    // over half of it.
    struct Case { const char* markup; float minHeight, maxHeight; };
    const Case cases[] = {{"A", 8, 14}, {"<size=150>A</size>", 90, 150}, {"<size=40>A</size>a", 25, 40}};
    float small = 0;
    for (const Case& c : cases) {
        text->text = c.markup;
        frame();
        const TextLayout& l = text->layout();
        ASSERT_FALSE(l.quads.empty()) << c.markup;
        EXPECT_GT(l.quads[0].rect.height, c.minHeight) << c.markup;
        EXPECT_LT(l.quads[0].rect.height, c.maxHeight) << c.markup;
        // The first case, plain text at 14, sets the reference line height; 0 marks it as not yet
        // set. In the third case the trailing "a" is back at 14, yet the line must still be taller
        // because of the glyph at 40.
        if (small == 0) small = l.size.y;
        else EXPECT_GT(l.size.y, small) << "the line grows with its largest size";
    }
    text->text = "<color=#ff0000>red</color> <b>bold</b> <size=x>kept</size>";
    frame();
    const TextLayout& l = text->layout();
    EXPECT_EQ(l.quads[0].color, Color::red());
    EXPECT_TRUE(l.quads[0].tagged);
    // One quad per visible character: 3 for "red", 4 for "bold", 8 for the literal "<size=x>" and
    // 4 for "kept", 19 in all. Spaces add none, and neither do the valid tags.
    EXPECT_EQ(l.quads.size(), 3u + 4u + 8u + 4u) << "\"<size=x>\" stays as text; the unmatched closing tag is dropped";
}

TEST_F(Widgets, text_wraps_at_the_rect_width_and_aligns) {
    auto* text = element("T", {0, 0}, {120, 300})->AddComponent<Text>();
    text->text = "one two three four five six";
    frame();
    EXPECT_GT(text->layout().lines.size(), 1u);
    // The extra 0.5 leaves room for rounding in the measured width.
    for (const TextLine& line : text->layout().lines) EXPECT_LE(line.width, 120.5f);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    frame();
    EXPECT_EQ(text->layout().lines.size(), 1u);
}

TEST_F(Widgets, the_stick_rests_at_exactly_zero_and_reaches_one_by_mouse_and_by_touch) {
    // The centre follows from the screen centre: 640 - 440 = 200 and 360 - 160 = 200.
    GameObject* pad = element("Stick", {-440, -160}, {200, 200});  // centre at (200, 200), radius 100
    pad->AddComponent<VirtualStick>();
    frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    struct Case { Vector2 at; float h, v; };
    // The offsets from the centre are divided by the radius of 100. The points at y 350 and 50 are
    // 150 away and must be held at 1 and -1. The point (205, 203) is only about 5.8 away, and so
    // small an offset must read exactly 0, not 0.05.
    const Case cases[] = {{{300, 200}, 1, 0}, {{100, 200}, -1, 0}, {{200, 350}, 0, 1}, {{200, 50}, 0, -1}, {{205, 203}, 0, 0}};
    for (const Case& c : cases) {
        press({200, 200});
        frame();
        pointer(c.at);
        frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.h) << "mouse " << c.at.x << "," << c.at.y;
        EXPECT_EQ(Input::GetAxis("Vertical"), c.v) << "mouse " << c.at.x << "," << c.at.y;
        release();
        frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);

        // The same gesture again with a finger, so both kinds of input must give equal axes. The
        // mouse part has ended with a release and a frame, so no mouse press is left over when the
        // finger lands.
        touch(4, TouchPhase::Began, {200, 200});
        frame();
        touch(4, TouchPhase::Moved, c.at);
        frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.h) << "touch " << c.at.x << "," << c.at.y;
        EXPECT_EQ(Input::GetAxis("Vertical"), c.v) << "touch " << c.at.x << "," << c.at.y;
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "a touch on a stick does not turn the camera";
        touch(4, TouchPhase::Ended, c.at);
        frame();
        frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    }
}

TEST_F(Widgets, a_virtual_button_pressed_and_released_in_one_frame_reports_both) {
    GameObject* go = element("Fire", {0, 0}, {100, 100});
    go->AddComponent<VirtualButton>()->buttonName = "Fire1";
    GameObject* key = element("Space", {300, 0}, {100, 100});
    key->AddComponent<VirtualButton>()->key = KeyCode::Space;
    frame();
    press({640, 360});
    // No frame runs between press and release, so both arrive in the same one. Down and up must
    // both be reported, while the held state is already false when it is read.
    release();
    frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    touch(1, TouchPhase::Began, {940, 360});
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "the key drives its bindings";
    touch(1, TouchPhase::Ended, {940, 360});
    frame();
    frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(Widgets, a_mouse_press_on_an_on_screen_control_is_the_controls_alone) {
    GameObject* fire = element("Fire", {0, 0}, {100, 100});
    // The name is deliberately not Fire1. The end of the test shows that a plain left press drives
    // Fire1, so a press that leaked past the control would show up there.
    fire->AddComponent<VirtualButton>()->buttonName = "Bumper R";
    frame();
    // On the control: the control's name is pressed, the left button and "Fire1" are not.
    press({640, 360});
    frame();
    EXPECT_TRUE(Input::GetButtonDown("Bumper R"));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    pointer({100, 100});  // dragged off the control, still held: still the control's press
    frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    release();
    frame();
    // The release belongs to the control as well, although the pointer is no longer on it: who
    // owns the press is decided where it starts.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
    // Off every control the same press is the device's.
    press({100, 100});
    frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    release();
    frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(Widgets, the_swipe_hook_runs_once_per_movement_before_the_axes_change) {
    element("Swipe", {0, 0}, {1280, 720}, nullptr, {0, 0}, {1, 1})->AddComponent<SwipePad>();
    std::vector<float> seen;
    // The hook records Mouse X at the moment it is called, so the list gives both the number of
    // calls and the axis value each one saw.
    Input::SetSwipeHook([&] { seen.push_back(Input::GetAxis("Mouse X")); });
    touch(0, TouchPhase::Began, {100, 100});
    frame();
    touch(0, TouchPhase::Moved, {110, 100});
    frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0.0f) << "the hook sees the axes before this movement";
    // Ten pixels give 1.0 and the twenty further below give 2.0, so this axis counts a tenth per
    // pixel.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    frame();
    EXPECT_EQ(seen.size(), 1u) << "no movement, no call";
    touch(0, TouchPhase::Moved, {130, 100});
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[1], 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    // The lambda refers to the local vector seen, so the hook must be removed before the test
    // returns.
    Input::SetSwipeHook(nullptr);
}

TEST_F(Widgets, a_swipe_pad_turns_drags_of_a_finger_or_the_mouse_into_swipe_axes_and_two_fingers_into_a_pinch) {
    // At twice the reference size one canvas unit is two pixels. The mouse drag of (40, -20)
    // pixels is thus (20, -10) units, and the factor 0.04 gives 0.8 and -0.4.
    RenderScreen::SetSize(2560, 1440);  // twice the reference: drags count in canvas units
    // The anchors run from 0.5 to 1 across, so the pad fills the right half, from x 1280. The
    // later press at x 200 is therefore off it.
    element("Swipe", {0, 0}, {0, 0}, nullptr, {0.5f, 0}, {1, 1})->AddComponent<SwipePad>();
    frame();
    // The mouse dragging on the pad: "Swipe X/Y" follow, per canvas unit.
    press({2000, 700});
    frame();
    pointer({2040, 680});
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Swipe X"), 20.0f * 0.04f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Swipe Y"), -10.0f * 0.04f);
    frame();
    EXPECT_EQ(Input::GetAxis("Swipe X"), 0.0f) << "a pad at rest reads exactly 0";
    release();
    frame();
    // Moving the mouse over the pad without a press is no swipe; off the pad a drag is none either.
    pointer({2100, 700});
    frame();
    EXPECT_EQ(Input::GetAxis("Swipe X"), 0.0f);
    press({200, 700});
    frame();
    pointer({260, 700});
    frame();
    EXPECT_EQ(Input::GetAxis("Swipe X"), 0.0f);
    release();
    frame();

    // One finger swipes; a second one on the pad turns the gesture into a pinch that does not swipe.
    touch(0, TouchPhase::Began, {1800, 700});
    frame();
    touch(0, TouchPhase::Moved, {1900, 700});
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Swipe X"), 50.0f * 0.04f);
    touch(1, TouchPhase::Began, {2200, 700});
    frame();
    touch(0, TouchPhase::Moved, {1800, 700});  // 300 px apart, now 400: spread by a third
    frame();
    // Pinch is the new finger distance over the previous one, minus 1: 400 / 300 - 1 = 1/3, and
    // then 200 / 400 - 1 = -0.5. Being a ratio, it does not depend on the screen scale.
    EXPECT_NEAR(Input::GetAxis("Pinch"), 1.0f / 3.0f, 1e-5);
    EXPECT_EQ(Input::GetAxis("Swipe X"), 0.0f);
    touch(1, TouchPhase::Moved, {2000, 700});  // 200 apart: closed by half
    frame();
    EXPECT_NEAR(Input::GetAxis("Pinch"), -0.5f, 1e-5);
    frame();
    EXPECT_EQ(Input::GetAxis("Pinch"), 0.0f);
    // Lifting one finger: the other swipes again.
    touch(1, TouchPhase::Ended, {2000, 700});
    frame();
    frame();
    // Finger 0 was last at 1800, so this is -100 pixels or -50 units. The swipe must count from
    // there, not from where the pinch began.
    touch(0, TouchPhase::Moved, {1700, 700});
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Swipe X"), -50.0f * 0.04f);
}

TEST_F(Widgets, an_animation_loops_while_enabled_and_holds_its_pose_when_disabled) {
    GameObject* go = element("Pulse", {0, 0}, {50, 50});
    auto* anim = go->AddComponent<UiAnimation>();
    // The scale runs from 1 to 2 over one second. Thirty frames are about half a second, so the
    // pose should be near 1.5.
    anim->curve = Curve{{0, 1}, {1, 2}};
    Time::setTimeScale(0);  // menus pause by time scale; UI animation runs on
    for (int i = 0; i < 30; ++i) frame();
    float mid = go->transform().localScale().x;
    EXPECT_NEAR(mid, 1.5f, 0.05f);
    anim->setEnabled(false);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(go->transform().localScale().x, mid);
    // The time scale is global, so it is put back to 1 before the engine runs on.
    Time::setTimeScale(1);
    auto* spin = go->AddComponent<RotationTween>();
    spin->speed = 90;
    // 90 degrees a second for 0.5 s is 45. The second run of the same length, with the component
    // disabled, must not add to it.
    engine.RunFor(0.5f, 0.05f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 45, 0.5f);
    spin->setEnabled(false);
    engine.RunFor(0.5f, 0.05f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 45, 0.5f);
}

/// Draws one label from the GUI pass.
struct LabelMaker : Component {
    // The rect's y counts down from the top edge: the label covers 20 to 60 below it.
    void OnGUI() override { GUI::Label({10, 20, 200, 40}, "FPS 60", GUIStyle{20}); }
};

TEST_F(Widgets, gui_labels_use_a_top_left_origin_and_draw_for_one_frame) {
    auto* maker = engine.scene().CreateGameObject("Gui")->AddComponent<LabelMaker>();
    frame();
    const UiDrawList& list = engine.module<UiModule>()->guiList();
    ASSERT_FALSE(list.vertices.empty());
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.position.x, 10);
        // Vertices are in bottom-up coordinates, so the rect lies between 720 - 60 = 660 and 720 -
        // 20 = 700, with half a unit of tolerance.
        EXPECT_LE(v.position.y, 720 - 20 + 0.5f) << "below the top edge by the rect's y";
        EXPECT_GE(v.position.y, 720 - 60 - 0.5f);
    }
    maker->setEnabled(false);
    frame();
    // The list is rebuilt for each frame, so once the component no longer draws, nothing of the
    // last label may remain.
    EXPECT_TRUE(engine.module<UiModule>()->guiList().vertices.empty());
}

}  // namespace
}  // namespace platform::test
