// The canvas switch and the tutorial filter by input scheme.
#include <gtest/gtest.h>

#include <string>

#include "kit/hud/Tutorial_Message_Controller_CS.h"
#include "kit/hud/UI_Canvas_Control_CS.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "platform/data/loader.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;

// Flips a canvas by key and by button, then builds small scenes from JSON to see which tutorial
// hints survive under each input scheme. Each hint case fills the manager's placeholder, loads the
// scene into a world of its own, runs two frames and joins the names of the remaining hints into
// one string for comparison. The fresh world matters because the controller deletes objects, which
// would otherwise be missing for the next case.
TEST(CanvasControl, delete_and_the_button_flip_the_canvas) {
    ControlWorld world;
    platform::GameObject* go = world.Make("HUD");
    auto* canvas = go->AddComponent<platform::Canvas>();
    auto* control = go->AddComponent<UI_Canvas_Control_CS>();
    world.Frame();
    // One press held for a frame and then released must flip the canvas once; a second flip on
    // release would switch it back on and fail the check.
    ostrak_test::input().KeyDown(platform::KeyCode::Delete);
    world.Frame();
    ostrak_test::input().KeyUp(platform::KeyCode::Delete);
    world.Frame();
    EXPECT_FALSE(canvas->enabled());
    // The button acts at once: no frame runs between the call and the check.
    control->Button_Push();
    EXPECT_TRUE(canvas->enabled());
}

namespace {
// Hints for schemes 0, 1 and 2; the controller sits apart from them, as it removes its own object.
const char* kHints = R"({"objects": [
  @MANAGER@
  {"name": "Hints", "children": [{"name": "Keys_0"}, {"name": "Mouse_0"}, {"name": "Stick_1"}, {"name": "Pad_2"}]},
  {"name": "Tutorial", "components": [{"type": "Tutorial_Message_Controller_CS", "tutorialMessagesGroups": [
    {"targetObjects": [{"ref": "Hints/Keys_0"}, {"ref": "Hints/Mouse_0"}]},
    {"targetObjects": [{"ref": "Hints/Stick_1"}]},
    {"targetObjects": [{"ref": "Hints/Pad_2"}]}]}]}
]})";
}  // namespace

TEST(TutorialHints, only_the_schemes_own_hints_stay) {
    struct Case {
        int scheme;  // -1: no input-type manager in the scene
        const char* kept;
    };
    // Scheme 4 lies beyond the three groups, indexes 0 to 2, so no hint belongs to it and all four
    // go. Without a manager nothing is filtered.
    const Case cases[] = {{0, "Keys_0 Mouse_0"}, {1, "Stick_1"}, {2, "Pad_2"}, {4, ""}, {-1, "Keys_0 Mouse_0 Stick_1 Pad_2"}};
    for (const Case& c : cases) {
        ControlWorld world;
        // The manager's text ends in a comma because it stands before another object in the array;
        // for -1 the placeholder becomes empty and the array stays valid.
        const std::string manager = c.scheme < 0 ? "" :
            R"({"name": "Input", "components": [{"type": "Input_Type_Manager_CS", "Input_Type": )" + std::to_string(c.scheme) + "}]},";
        ASSERT_TRUE(platform::LoadSceneText(ostrak_test::Filled(kHints, {{"@MANAGER@", manager}}), "hints.json", world.scene()));
        world.Frames(2);
        std::string kept;
        for (const char* name : {"Keys_0", "Mouse_0", "Stick_1", "Pad_2"})
            if (ostrak_test::FindPath(world.scene(), std::string("Hints/") + name)) kept += (kept.empty() ? "" : " ") + std::string(name);
        EXPECT_EQ(kept, c.kept) << "scheme " << c.scheme;
        // The controller's own object goes once it has filtered, and stays when there was no
        // manager to ask.
        EXPECT_EQ(world.scene().Find("Tutorial") != nullptr, c.scheme < 0) << "scheme " << c.scheme;
    }
}
