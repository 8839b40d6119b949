// The game's own battle setup: reached from free mode, its slots match the custom battle's spawn
// events, and a choice made on the screen is the tank that spawns in the battle.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/DorMenuNavigation.h"
#include "game/setup/Menu_Dictionary_CS.h"
#include "game/setup/Menu_Dropdown_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using platform::LogCapture;
using platform::LogLevel;
using shell_test::ShellWorld;

namespace {

// `carried` belongs to the class and not to a scene, so it outlives a world. Clearing it at both
// ends keeps a scheme chosen in one test out of the next.
struct SetupScenes : ShellWorld {
    SetupScenes() { Input_Type_Manager_CS::carried.reset(); }
    ~SetupScenes() { Input_Type_Manager_CS::carried.reset(); }
    /// Presses a scene-opening button and runs until that scene stands (the battle HUD fades out first).
    void Open(std::string_view button, const std::string& scene) {
        // An ASSERT in a helper returns from the helper only; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(Press(button)) << button;
        // Stops as soon as the scene is active and gives up after 180 frames, so a button that
        // opens nothing fails the test instead of hanging it.
        for (int i = 0; i < 180 && platform::SceneManager::ActiveSceneName() != scene; ++i) Frame();
        ASSERT_EQ(platform::SceneManager::ActiveSceneName(), scene);
    }
    // Takes the object's name, which has a space ("Enemy 2"), unlike the event name "Enemy_2" in
    // the battle. Gives null when the object or its dropdown is missing.
    platform::Dropdown* Slot(std::string_view name) {
        platform::GameObject* go = Find(std::string("Setup_UI/") + std::string(name));
        return go ? go->GetComponent<platform::Dropdown>() : nullptr;
    }
    // Finds an option by its text, so the tests do not depend on the order of the list. A missing
    // slot and a missing text both give -1, which callers must rule out before setValue.
    int Option(std::string_view slot, std::string_view text) {
        const platform::Dropdown* d = Slot(slot);
        for (size_t i = 0; d && i < d->options.size(); ++i)
            if (d->options[i] == text) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace

// Collects the keys of the battle's spawn events and the slots of the menu separately, then
// compares the two sets. A slot without an event and an event without a slot both fail.
TEST(BattleSetupScene, every_slot_lists_real_tanks_and_has_a_spawn_event_of_its_key_in_the_battle) {
    SetupScenes world;
    ASSERT_TRUE(platform::SceneManager::LoadNow("CustomBattle"));  // first, so no setup writes into it
    std::set<std::string> keyed;
    for (Event_Controller_CS* e : world.scene().FindObjectsOfType<Event_Controller_CS>())
        if (e->Event_Type == Event_Controller_CS::Spawn_Tank && !e->Key_Name.empty()) {
            keyed.insert(e->Key_Name);
            EXPECT_TRUE(e->Prefab_Object) << e->Key_Name << " has a tank of its own without the setup";
        }

    // Starts before the scene is loaded, so errors logged during the load count too.
    LogCapture log;
    ASSERT_TRUE(platform::SceneManager::LoadNow("BattleSetup"));
    world.Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "every listed template loads and is a tank";
    std::set<std::string> slots;
    for (Menu_Dropdown_CS* d : world.scene().FindObjectsOfType<Menu_Dropdown_CS>()) {
        slots.insert(d->Slot());
        EXPECT_TRUE(d->Symbol_Transform) << d->Slot() << " sits by its symbol on the map";
    }
    // Slots are gathered in a set, so two dropdowns on one slot would count once and bring the
    // total below five.
    EXPECT_EQ(slots.size(), 5u);
    // A multiset keeps repeated names: a control listed twice gives a count of 2 and fails. The
    // sliders share one name, so they are checked by number, five slots with two each.
    std::multiset<std::string> reachable;  // by the pad and the arrow keys
    for (platform::Selectable* c : world.Find("Setup_UI")->GetComponent<DorMenuNavigation>()->Candidates())
        reachable.insert(c->gameObject().name());
    for (const char* name : {"Back", "Start", "Controls", "Lead", "Ally 1", "Ally 2", "Enemy 1", "Enemy 2", "Enemy 3"})
        EXPECT_EQ(reachable.count(name), 1u) << name;
    EXPECT_EQ(reachable.count("Slider"), 10u) << "attack and defence of every slot";
    EXPECT_EQ(keyed, slots) << "every slot of the menu is a spawn event of the battle";
}

TEST(BattleSetupScene, free_mode_opens_the_setup_whose_start_spawns_the_chosen_tanks_and_setup_brings_them_back) {
    SetupScenes world;
    shell_test::Store("unlocked", 1);
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorFreeMode"));
    world.Frames(2);
    world.Open("Battle_UI/Battle_Setup", "BattleSetup");
    world.Frames(2);

    // Both indices are kept, as the same numbers are compared with the dropdowns after the battle.
    const int bastion = world.Option("Enemy 2", "Bastion");
    const int empty = world.Option("Ally 2", "Empty");
    ASSERT_GE(bastion, 0);
    ASSERT_GE(empty, 0);
    world.Slot("Enemy 2")->setValue(bastion);
    world.Slot("Ally 2")->setValue(empty);
    // 2.25 lies halfway between two tenths and goes to the even one, 2.2. That rounded number is
    // what the spawned tank and the label in the menu are expected to show below.
    world.Find("Setup_UI/Panel/Enemy_2_Row/Defence/Slider")->GetComponent<platform::Slider>()->setValue(2.25f);

    world.Open("Setup_UI/Panel/Start", "CustomBattle");
    std::map<std::string, std::string> spawned;  // event -> template, as the trace has them
    platform::Trace::setEnabled(true);
    // Drops whatever was recorded earlier, so the map holds only spawns collected in the 90 frames
    // that follow.
    platform::Trace::DiscardEvents();
    for (int i = 0; i < 90; ++i) {
        world.Frame();
        nlohmann::json frame;
        platform::Trace::Collect(frame);
        // If a frame brings no "events" entry, the lookup yields a null value and the loop simply
        // runs zero times. Should an event name turn up twice, the later template replaces the
        // earlier one.
        for (const auto& e : frame["events"])
            if (e.value("kind", "") == "spawned") spawned[e.value("event", "")] = e.value("template", "");
    }
    platform::Trace::setEnabled(false);
    EXPECT_EQ(spawned["Enemy_2"], "Bastion_AI") << "the trace names the chosen template";
    EXPECT_EQ(spawned["Enemy_1"], "Scout_AI") << "a slot left as it was spawns the setup's default";
    // Uses count because indexing the map, as the lines above do, would insert the missing name.
    EXPECT_EQ(spawned.count("Ally_2"), 0u);
    // The spawned tank is looked up by the name of its event. The component in its children shows
    // that a tank is there and not just an object of that name.
    platform::GameObject* enemy = world.Find("Enemy_2");
    ASSERT_TRUE(enemy);
    auto* special = enemy->GetComponentInChildren<Special_Settings_CS>();
    ASSERT_TRUE(special);
    EXPECT_FLOAT_EQ(special->Defence_Multiplier, 2.2f);
    EXPECT_FALSE(world.Find("Ally_2")) << "the slot left empty";

    // The setup scene is loaded anew, so its dropdowns are new objects, and matching values can
    // only have been brought back from outside the scene.
    world.Open("Battle_UI/Setup", "BattleSetup");
    world.Frame();
    EXPECT_EQ(world.Slot("Enemy 2")->value(), bastion) << "back in the setup, the choices are as they were";
    EXPECT_EQ(world.Slot("Ally 2")->value(), empty);
    EXPECT_EQ(world.TextAt("Setup_UI/Panel/Enemy_2_Row/Defence/Value"), "2.2");

    world.Open("Setup_UI/Panel/Back", "DorFreeMode");
    world.Frame();
    EXPECT_FALSE(world.scene().FindObjectOfType<Menu_Dictionary_CS>()) << "leaving the setup for free mode drops the choices";
}

TEST(BattleSetupScene, the_arrow_keys_reach_and_change_the_sliders_the_scheme_and_the_lead_without_a_pointer) {
    SetupScenes world;
    ASSERT_TRUE(platform::SceneManager::LoadNow("BattleSetup"));
    world.Frames(2);
    auto& input = platform::InputState::Get();
    // Holds the key for two frames and leaves it up for two, so the next tap of the same key
    // counts as a new press.
    auto tap = [&](platform::KeyCode k) {
        input.KeyDown(k);
        world.Frames(2);
        input.KeyUp(k);
        world.Frames(2);
    };
    auto& nav = *world.Find("Setup_UI")->GetComponent<DorMenuNavigation>();
    auto focusedIs = [&](const platform::Selectable* c) { return nav.Focused() == c; };
    // Walks down from wherever the focus is until it holds `target`; false if it never does.
    auto reach = [&](const platform::Selectable* target) {
        // Up to 30 steps down, then up to 30 back up, so a target above the current focus is found
        // even if the walk stops at the bottom. The limits make an unreachable control return
        // false rather than loop.
        for (int i = 0; i < 30 && !focusedIs(target); ++i) tap(platform::KeyCode::DownArrow);
        for (int i = 0; i < 30 && !focusedIs(target); ++i) tap(platform::KeyCode::UpArrow);
        return focusedIs(target);
    };
    tap(platform::KeyCode::DownArrow);  // the first press shows the focus

    auto* slider = world.Find("Setup_UI/Panel/Enemy_1_Row/Attack/Slider")->GetComponent<platform::Slider>();
    ASSERT_TRUE(reach(slider));
    const float before = slider->value();
    tap(platform::KeyCode::RightArrow);
    tap(platform::KeyCode::RightArrow);
    // The margin of 0.15 asks for more than one tenth, so both taps must have counted, and it
    // leaves room for float error around 0.2.
    EXPECT_GT(slider->value(), before + 0.15f) << "right raises the multiplier in place";
    EXPECT_TRUE(focusedIs(slider)) << "sideways on a slider does not move the focus";
    for (int i = 0; i < 40; ++i) tap(platform::KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider->value(), slider->minValue) << "held down to its end, and no further";

    auto* scheme = world.Find("Setup_UI/Panel/Controls")->GetComponent<platform::Dropdown>();
    ASSERT_TRUE(reach(scheme));
    const int first = scheme->value();
    tap(platform::KeyCode::Return);
    // Worked out from the starting value, so it holds whichever scheme the scene begins with. The
    // remainder covers the last option, from which the list goes round to 0.
    EXPECT_EQ(scheme->value(), (first + 1) % static_cast<int>(scheme->options.size())) << "Submit steps the list on";
    EXPECT_FALSE(scheme->expanded());

    auto* lead = world.Find("Setup_UI/Panel/Lead")->GetComponent<platform::Toggle>();
    ASSERT_TRUE(reach(lead));
    // Compared with the earlier state and not with a fixed one, so the test does not care how the
    // toggle starts.
    const bool wasOn = lead->isOn();
    tap(platform::KeyCode::Return);
    EXPECT_NE(lead->isOn(), wasOn);
}
