/*
 * Builds small scenes in memory and checks how the mission hooks change hint objects and stored
 * keys. The fixture puts the hints in the state opposite to the one their hooks leave, so a hook
 * that does nothing is noticed. Its tests call the hooks directly or through the installed
 * Mission_Hooks object: in a mission, in free mode, with hint objects gone and with no handlers.
 * The last two tests make their own worlds, for the swipe pad and for loading the handler's lists
 * from scene text. The free mode flag is static, so tests that set it must put it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Dailogs_Handler.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "game/Mission_Hints.h"
#include "game/zoomSliderController.h"
#include "kit/battle/Mission_Hooks.h"
#include "kit/input/control_test_support.h"
#include "platform/data/loader.h"
#include "platform/ui/graphic.h"
#include "platform/ui/on_screen_controls.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_animation.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using ostrak_test::StoredInt;

namespace {

/// A mission scene's hint objects, all shown, with the handlers and the slider holder.
class MissionHints : public ::testing::Test {
protected:
    void SetUp() override {
        DorLevelSelectionManager::isfreemode = false;
        handler = world.Make("Objectives")->AddComponent<DorObjectiveHandler>();
        handler->arrows = world.Make("arrows");
        handler->arrows1 = world.Make("arrows1");
        handler->arrows2 = world.Make("arrows2");
        aimHint = handler->arrows2->AddComponent<platform::Image>();
        platform::GameObject* fire = world.Make("Fire_Control");
        pulse = fire->AddComponent<platform::UiAnimation>();
        // Hiding the object leaves the component's own enabled flag as it was, so pulse->enabled()
        // can be checked while the control is hidden.
        fire->SetActive(false);
        handler->ControlsArray = {fire};
        handler->slideimg = world.Make("slideimg");
        handler->automanual = {world.Make("auto"), world.Make("manual")};
        handler->automanual[1]->SetActive(false);
        // The mission's coin and free mode's coin are separate objects, so a test can tell which
        // handler Coin_Template() read.
        handler->Coin = world.Make("Mission_Coin");
        freeMode = world.Make("Free_Mode")->AddComponent<Dailogs_Handler>();
        freeMode->Coin = world.Make("Free_Coin");
        slider = world.Make("Zoom_Slider")->AddComponent<zoomSliderController>();
        slider->SlideObj = world.Make("Slider");
        slider->SlideObj->SetActive(false);
    }
    void TearDown() override { DorLevelSelectionManager::isfreemode = false; }

    // Zoom_Slider_Shown() and Coin_Template() are left out because free mode does not silence
    // them; the tests check them apart.
    void RunEveryMissionHook() {
        Mission_Hints::Driving();
        Mission_Hints::Firing();
        Mission_Hints::Auto_Lock();
        Mission_Hints::Free_Aiming();
        Mission_Hints::Zoom();
    }

    ControlWorld world;
    DorObjectiveHandler* handler = nullptr;
    Dailogs_Handler* freeMode = nullptr;
    zoomSliderController* slider = nullptr;
    platform::Image* aimHint = nullptr;
    platform::UiAnimation* pulse = nullptr;
};

}  // namespace

TEST_F(MissionHints, in_a_mission_each_hook_changes_its_hint_and_keys) {
    Mission_Hints::Driving();
    EXPECT_FALSE(handler->arrows->activeSelf());
    EXPECT_FALSE(handler->arrows1->activeSelf());
    EXPECT_EQ(StoredInt("tutorial"), 1);

    Mission_Hints::Firing();
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(StoredInt("firsttime"), 1);

    Mission_Hints::Auto_Lock();
    EXPECT_TRUE(handler->automanual[1]->activeSelf());
    Mission_Hints::Free_Aiming();
    EXPECT_FALSE(aimHint->enabled());

    // Zoom() moves "tutorial" on from the 1 that Driving() stored to 3, so the check for 1 has to
    // come before this call.
    Mission_Hints::Zoom();
    EXPECT_FALSE(handler->slideimg->activeSelf());
    EXPECT_TRUE(handler->ControlsArray[0]->activeSelf());
    EXPECT_EQ(StoredInt("Slide"), 1);
    EXPECT_EQ(StoredInt("tutorial"), 3);
    EXPECT_EQ(Mission_Hints::Coin_Template(), handler->Coin.get());
}

// The hints must still be as SetUp left them and the keys must read 0. Coin_Template() still
// answers, but with the free mode handler's coin.
TEST_F(MissionHints, in_free_mode_the_hooks_touch_no_hint_and_no_key_but_the_slider_still_shows) {
    DorLevelSelectionManager::isfreemode = true;
    RunEveryMissionHook();
    EXPECT_TRUE(handler->arrows->activeSelf());
    EXPECT_TRUE(pulse->enabled());
    EXPECT_FALSE(handler->automanual[1]->activeSelf());
    EXPECT_TRUE(aimHint->enabled());
    EXPECT_TRUE(handler->slideimg->activeSelf());
    EXPECT_FALSE(handler->ControlsArray[0]->activeSelf());
    for (const char* key : {"tutorial", "firsttime", "Slide"}) EXPECT_EQ(StoredInt(key), 0) << key;

    Mission_Hints::Zoom_Slider_Shown(true);
    EXPECT_TRUE(slider->SlideObj->activeSelf());
    Mission_Hints::Zoom_Slider_Shown(false);
    EXPECT_FALSE(slider->SlideObj->activeSelf());
    EXPECT_EQ(Mission_Hints::Coin_Template(), freeMode->Coin.get());
}

TEST_F(MissionHints, kit_components_reach_the_hints_and_the_slider_through_the_installed_hooks) {
    slider->mainslider = world.Make("Main_Slider")->AddComponent<platform::Slider>();
    Mission_Hooks& hooks = Mission_Hooks::Get();
    hooks.Driving();
    EXPECT_EQ(StoredInt("tutorial"), 1);
    hooks.Firing();
    EXPECT_EQ(StoredInt("firsttime"), 1);
    hooks.Zoom_Slider_Shown(true);
    EXPECT_TRUE(slider->SlideObj->activeSelf());
    EXPECT_EQ(hooks.Coin_Template(), handler->Coin.get());
    EXPECT_EQ(hooks.Zoom_Slider(), slider->mainslider.get());

    // Without the shell's hooks (a bare kit program) every hook is silent.
    Mission_Hooks::Install(nullptr);
    // Get() gives a usable object even when nothing is installed, so kit code needs no null check
    // on it; its two queries then answer null.
    Mission_Hooks& silent = Mission_Hooks::Get();
    silent.Zoom();
    silent.Zoom_Slider_Shown(false);
    EXPECT_EQ(silent.Coin_Template(), nullptr);
    EXPECT_EQ(silent.Zoom_Slider(), nullptr);
    // The installed object is global, so the one taken at the top goes back before the test ends.
    // The two checks after it prove that the silent calls had no effect: "Slide" is still 0, and
    // the slider shown earlier was not hidden.
    Mission_Hooks::Install(&hooks);
    EXPECT_EQ(StoredInt("Slide"), 0);
    EXPECT_TRUE(slider->SlideObj->activeSelf());
}

TEST_F(MissionHints, short_lists_and_missing_hint_objects_are_skipped) {
    handler->ControlsArray.clear();
    // Leaves index 0 alone in the list, so the entry that Auto_Lock() switches on in a mission,
    // automanual[1], is out of range.
    handler->automanual.resize(1);
    // The hooks run with no frame in between, so the objects have to be gone at once; a plain
    // Destroy would leave them there for the calls.
    platform::DestroyImmediate(handler->arrows2.get());
    platform::DestroyImmediate(handler->slideimg.get());
    RunEveryMissionHook();
    // A missing hint object skips its own show or hide step and not the stored progress: the keys
    // still reach 1 and 3.
    EXPECT_EQ(StoredInt("firsttime"), 1);
    EXPECT_EQ(StoredInt("tutorial"), 3);
}

TEST_F(MissionHints, a_scene_without_handlers_reads_them_as_absent_and_every_hook_is_skipped) {
    // Destroy waits for the frame, so the instances read as absent only after world.Frame(). From
    // then on the fixture's handler, freeMode and slider pointers are stale and must not be used.
    platform::Destroy(&handler->gameObject());
    platform::Destroy(&freeMode->gameObject());
    platform::Destroy(&slider->gameObject());
    world.Frame();
    EXPECT_FALSE(DorObjectiveHandler::instance);
    EXPECT_FALSE(Dailogs_Handler::instance);
    EXPECT_FALSE(zoomSliderController::instance);
    RunEveryMissionHook();
    Mission_Hints::Zoom_Slider_Shown(true);
    EXPECT_EQ(Mission_Hints::Coin_Template(), nullptr);
    // The flag decides which handler Coin_Template() asks, so the missing handler is checked on
    // both sides.
    DorLevelSelectionManager::isfreemode = true;
    EXPECT_EQ(Mission_Hints::Coin_Template(), nullptr);
    for (const char* key : {"tutorial", "firsttime", "Slide"}) EXPECT_EQ(StoredInt(key), 0) << key;
}

TEST(TouchPadHook, a_swipe_stores_tutorial_two_in_any_scene_until_tutor_is_set) {
    struct Case {
        bool freeMode;
        int tutor;
        int tutorialBefore;
        int tutorialAfter;
    };
    // With "tutor" at 0 a swipe stores 2 whatever was there, so even 3 goes back to 2. With
    // "tutor" at 1 the old value stays: 1 remains 1, and an absent key still reads 0. The mode
    // makes no difference.
    for (const Case c : {Case{true, 0, 0, 2}, Case{false, 0, 3, 2}, Case{false, 1, 1, 1}, Case{true, 1, 0, 0}}) {
        SCOPED_TRACE(std::string(c.freeMode ? "free mode" : "mission") + " tutor " + std::to_string(c.tutor));
        ControlWorld world;
        DorLevelSelectionManager::isfreemode = c.freeMode;
        platform::Store::global().SetInt("tutor", c.tutor);
        // A 0 is not stored, so those cases start with the key absent, as on a fresh store.
        if (c.tutorialBefore) platform::Store::global().SetInt("tutorial", c.tutorialBefore);
        auto* pad = world.Make("Camera_Pad")->AddComponent<platform::SwipePad>();
        platform::PointerEventData move;
        move.pointerId = 0;
        move.delta = {12, 3};
        pad->OnDrag(move);
        EXPECT_EQ(StoredInt("tutorial"), c.tutorialAfter);
        DorLevelSelectionManager::isfreemode = false;
    }
}

TEST(ObjectiveHandler, hint_lists_load_from_a_scene_file) {
    ControlWorld world;
    const char* text = R"({"name": "hints", "objects": [
        {"name": "Fire"}, {"name": "Auto"}, {"name": "Manual"},
        {"name": "Objectives", "components": [{"type": "DorObjectiveHandler",
            "ControlsArray": [{"ref": "Fire"}], "automanual": [{"ref": "Auto"}, {"ref": "Manual"}]}]}]})";
    std::vector<platform::LoadError> errors;
    // References are written as names and resolve to objects of the same text in list order, so
    // automanual[1] must be Manual. The instance is set by loading alone; no frame runs before it
    // is read.
    ASSERT_TRUE(platform::LoadSceneText(text, "hints", world.scene(), &errors));
    const DorObjectiveHandler* handler = DorObjectiveHandler::instance.get();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->ControlsArray.size(), 1u);
    ASSERT_EQ(handler->automanual.size(), 2u);
    EXPECT_EQ(handler->ControlsArray[0].get(), world.scene().Find("Fire"));
    EXPECT_EQ(handler->automanual[1].get(), world.scene().Find("Manual"));
}
