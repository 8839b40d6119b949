// The battle setup menus: the dictionary that carries the slot choices into the battle and back,
// the tank dropdowns, the multiplier sliders and the carried control options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/Game_Settings.h"
#include "game/setup/Menu_Dictionary_CS.h"
#include "game/setup/Menu_Dropdown_CS.h"
#include "game/setup/Menu_Slider_CS.h"
#include "game/setup/Option_Manager_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/Input_Type_Settings_CS.h"
#include "platform/core/log.h"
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

// Builds an absolute path from the source folder given at build time, so the tests run from any
// working directory. Once loaded, the scene goes by the bare name, which Switch relies on.
std::string fixture(const char* name) { return std::string(OSTRAK_SOURCE_DIR) + "/tests/data/scenes/setup/" + name + ".json"; }

/// A world whose scenes are the setup fixtures; it forgets carried options on both ends.
struct SetupWorld : ShellWorld {
    SetupWorld() { Input_Type_Manager_CS::carried.reset(); }
    ~SetupWorld() { Input_Type_Manager_CS::carried.reset(); }

    // Runs two frames after the load so that the menu's components have started and filled in
    // their values. Compare Switch, which stops before that.
    void OpenMenu() {
        ASSERT_TRUE(platform::SceneManager::LoadNow(fixture("setup_menu")));
        Frames(2);
    }
    /// Switches at the end of one frame: the new scene stands, none of its components has started.
    void Switch(const char* name) {
        // LoadScene only asks for the change; it takes place at the end of the Frame below. Tests
        // can therefore look at what was written into the new scene before its own components act
        // on it, and must run another Frame to see the results of their start.
        ASSERT_TRUE(platform::SceneManager::LoadScene(fixture(name)));
        Frame();
        ASSERT_EQ(platform::SceneManager::ActiveSceneName(), name);
    }
    // Gives null both when the path finds nothing and when the object lacks the component, so a
    // test that goes on to use the result should assert it first.
    template <class T>
    T* At(std::string_view path) {
        platform::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    Event_Controller_CS* Event(std::string_view name) { return At<Event_Controller_CS>(name); }
    // Counted because the dictionary crosses scene changes while the menu scene brings one of its
    // own, so two can meet there.
    int Dictionaries() { return static_cast<int>(scene().FindObjectsOfType<Menu_Dictionary_CS>().size()); }
    Menu_Dictionary_CS* Dictionary() { return scene().FindObjectOfType<Menu_Dictionary_CS>(); }
};

// A missing dropdown reads as an empty list, so the comparison fails with a message instead of
// crashing.
std::vector<std::string> optionsOf(platform::Dropdown* d) { return d ? d->options : std::vector<std::string>{}; }

}  // namespace

TEST(MenuSlider, values_round_to_one_decimal_with_halves_to_the_even_neighbour) {
    // Exact halves go to the even tenth: 1.25 is 12.5 tenths and becomes 12, while 0.75 is 7.5 and
    // becomes 8. The float 0.05 is stored slightly above 0.05, so it is no tie and goes up to 0.1.
    // Multiplying it by ten in float precision would land on exactly 0.5 and lose that difference,
    // giving 0.
    struct Case { float in, out; };
    const Case cases[] = {{1.25f, 1.2f}, {1.35f, 1.4f}, {0.25f, 0.2f}, {0.75f, 0.8f}, {0.05f, 0.1f}, {2.0f, 2.0f}, {-1.25f, -1.2f}, {2.96f, 3.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Menu_Slider_CS::Round_To_Tenth(c.in), c.out) << c.in;
}

TEST(MenuSlider, a_slider_keeps_its_bounds_shows_one_decimal_reports_once_and_refuses_a_nan) {
    SetupWorld world;
    world.OpenMenu();
    // Both components sit on the same object: the platform slider holds the value, and the menu
    // component rounds it and passes it on.
    auto* menu = world.At<Menu_Slider_CS>("UI/Enemy_Attack");
    auto* slider = world.At<platform::Slider>("UI/Enemy_Attack");
    ASSERT_TRUE(menu && slider);
    EXPECT_FLOAT_EQ(slider->value(), 1.2f) << "the initial 1.25 is taken the same way";
    EXPECT_EQ(world.TextAt("UI/Attack_Value"), "1.2");

    int reports = 0;
    // Added after the menu has started, so the rounding of the initial 1.25 is not counted. The
    // menu writes 1.4 back into the slider in answer to 1.35, and that write must stay silent or
    // the count would be 2.
    slider->onValueChanged.AddListener([&](float) { ++reports; });
    slider->setValue(1.35f);  // as a drag would
    EXPECT_EQ(reports, 1) << "setting the rounded value does not fire the change again";
    EXPECT_FLOAT_EQ(slider->value(), 1.4f);
    EXPECT_EQ(world.TextAt("UI/Attack_Value"), "1.4");
    EXPECT_FLOAT_EQ(world.Dictionary()->attackMultiplierDictionary->at("Enemy_1"), 1.4f);

    // Called directly, so the number has not been limited by the slider first. The dictionary must
    // receive the limited value: storing 7.8 while the slider shows 3.0 would send a different
    // multiplier into the battle.
    menu->On_Value_Changed(7.77f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f) << "held at the slider's maximum";
    EXPECT_FLOAT_EQ(world.Dictionary()->attackMultiplierDictionary->at("Enemy_1"), 3.0f) << "what is kept is what is shown";
    menu->On_Value_Changed(0.1f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "and at its minimum";
    LogCapture log;
    // A NaN compares false with both bounds, so a plain range check lets it through; it has to be
    // refused separately. Slider and dictionary both keep the 0.5 from the step before.
    menu->On_Value_Changed(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(world.Dictionary()->attackMultiplierDictionary->at("Enemy_1"), 0.5f);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "not a number"));
}

TEST(MenuDropdown, options_are_template_names_up_to_the_first_underscore_and_blanks_are_empty) {
    // The text is cut at the first underscore, so a name that begins with one leaves nothing to
    // show.
    EXPECT_EQ(Menu_Dropdown_CS::Option_Text("Light_Tank_A"), "Light");
    EXPECT_EQ(Menu_Dropdown_CS::Option_Text("MediumTank"), "MediumTank");
    EXPECT_EQ(Menu_Dropdown_CS::Option_Text("_hidden"), "");

    SetupWorld world;
    world.OpenMenu();
    // The blank entry is at index 1 in this list but at index 2 in the list of Ally_1, so an index
    // means something only together with its dropdown.
    EXPECT_EQ(optionsOf(world.At<platform::Dropdown>("UI/Enemy_Tank")), (std::vector<std::string>{"LightTank", "Empty", "MediumTank"}));
    EXPECT_EQ(world.TextAt("UI/Enemy_Title"), "Enemy_Tank") << "the title shows the object's own name";
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Ally_1")->value(), 0) << "a default outside the list leaves the first option";
    // No choice has been made yet: the dropdowns enter their starting values themselves. The size
    // check below shows that Enemy_Tank is entered under its key, Enemy_1, and not under its
    // object name as well.
    const auto& tanks = *world.Dictionary()->selectedTankDictionary;
    EXPECT_EQ(tanks.at("Enemy_1"), "templates/tanks/light_hostile") << "the key name is the slot";
    EXPECT_EQ(tanks.at("Ally_1"), "templates/tanks/light_hostile") << "no key name: the object's name is the slot";
    EXPECT_EQ(tanks.size(), 2u);
}

TEST(MenuDictionary, the_choices_reach_the_spawn_events_before_they_start_and_come_back_to_the_menu) {
    SetupWorld world;
    world.OpenMenu();
    world.At<platform::Dropdown>("UI/Enemy_Tank")->setValue(2);  // MediumTank
    world.At<platform::Dropdown>("UI/Ally_1")->setValue(2);      // Empty
    world.At<platform::Slider>("UI/Enemy_Attack")->setValue(1.5f);
    // 0.84 is 8.4 tenths and is kept as 0.8, the value expected in the battle and again on return
    // to the menu.
    world.At<platform::Slider>("UI/Enemy_Defence")->setValue(0.84f);
    world.Frame();

    world.Switch("setup_battle");
    Event_Controller_CS* enemy = world.Event("Enemy_Spawn");
    Event_Controller_CS* ally = world.Event("Ally_Spawn");
    Event_Controller_CS* unkeyed = world.Event("Unkeyed_Spawn");
    ASSERT_TRUE(enemy && ally && unkeyed);
    // Both fields still being null shows that the values checked next were written before the
    // events started. Written later, they would miss an event that had already set itself up.
    EXPECT_FALSE(enemy->Trigger_Script || enemy->eventScript) << "no event has started yet";
    ASSERT_TRUE(enemy->Prefab_Object);
    EXPECT_EQ(enemy->Prefab_Object->name(), "MediumTank");
    EXPECT_FLOAT_EQ(enemy->Attack_Multiplier, 1.5f);
    EXPECT_FLOAT_EQ(enemy->Defence_Multiplier, 0.8f);
    EXPECT_FALSE(ally->Prefab_Object) << "the slot chosen empty gets no tank";
    // The object can still be found because its removal is only under way; after the frames below
    // it is gone.
    EXPECT_TRUE(ally->gameObject().isDestroying()) << "and its event is on its way out";
    EXPECT_EQ(unkeyed->Prefab_Object->name(), "LightTank") << "an event without a key keeps its own values";
    EXPECT_FLOAT_EQ(unkeyed->Attack_Multiplier, 2.0f);
    EXPECT_FALSE(world.Event("Message")->Prefab_Object) << "only spawn events are written";
    EXPECT_EQ(world.Dictionaries(), 1) << "the dictionary came along";

    world.Frames(150);  // the timers fire and the spawn points are free
    // The tank carries the name of its event, so finding the name alone proves little. The
    // Special_Settings_CS in its children is what shows that a tank was spawned, and with which
    // multipliers.
    platform::GameObject* tank = world.Find("Enemy_Spawn");
    ASSERT_TRUE(tank);
    auto* special = tank->GetComponentInChildren<Special_Settings_CS>();
    ASSERT_TRUE(special) << "the chosen template was spawned";
    EXPECT_FLOAT_EQ(special->Attack_Multiplier, 1.5f);
    EXPECT_FLOAT_EQ(special->Defence_Multiplier, 0.8f);
    EXPECT_FALSE(world.Find("Ally_Spawn")) << "an empty slot's event is gone before it starts";

    world.Switch("setup_menu");
    // Switch leaves the new menu unstarted. This frame lets its controls take over the kept
    // choices and its own dictionary give way.
    world.Frame();
    EXPECT_EQ(world.Dictionaries(), 1) << "the menu's own copy gave way to the one holding the choices";
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Enemy_Tank")->value(), 2);
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Ally_1")->value(), 2);
    EXPECT_FLOAT_EQ(world.At<platform::Slider>("UI/Enemy_Attack")->value(), 1.5f);
    EXPECT_FLOAT_EQ(world.At<platform::Slider>("UI/Enemy_Defence")->value(), 0.8f);
    EXPECT_EQ(world.TextAt("UI/Attack_Value"), "1.5");

    // Checks that the reopened menu writes to the dictionary that survived. If its controls still
    // held on to the one that was removed, the battle would get MediumTank again.
    world.At<platform::Dropdown>("UI/Enemy_Tank")->setValue(0);
    world.Frame();
    world.Switch("setup_battle");
    EXPECT_EQ(world.Event("Enemy_Spawn")->Prefab_Object->name(), "LightTank") << "a change on the second visit counts";
}

TEST(MenuDictionary, a_third_scene_removes_the_choices) {
    SetupWorld world;
    world.OpenMenu();
    world.At<platform::Dropdown>("UI/Enemy_Tank")->setValue(2);
    // A scene that is neither the menu nor the battle. The choice made above was MediumTank and
    // the battle's own tank is LightTank, so the name at the end tells whether the choice got
    // through.
    world.Switch("setup_elsewhere");
    world.Frame();
    EXPECT_EQ(world.Dictionaries(), 0);
    world.Switch("setup_battle");
    EXPECT_EQ(world.Event("Enemy_Spawn")->Prefab_Object->name(), "LightTank") << "the battle keeps its own tank";
}

TEST(MenuDictionary, an_unknown_or_unfit_template_or_a_bad_multiplier_is_an_error_and_the_battle_keeps_its_own) {
    // Each row has one bad half, template or multiplier, and a good other half, so the checks
    // below can show that the two are judged separately.
    struct Case { const char* asset; float attack; const char* error; };
    const Case cases[] = {
        {"templates/tanks/no_such_tank", 1.5f, "no tank template 'templates/tanks/no_such_tank'"},
        {"templates/shells/ap", 1.5f, "is not a tank"},
        {"templates/tanks/medium_hostile", 0.0f, "attack multiplier 0 is not a positive number"},
        {"templates/tanks/medium_hostile", NAN, "is not a positive number"},
    };
    for (const Case& c : cases) {
        SetupWorld world;
        world.OpenMenu();
        // Written into the dictionary directly, since the slider would not let these multipliers
        // through: it holds 0 at its minimum of 0.5 and refuses a NaN.
        Menu_Dictionary_CS* dictionary = world.Dictionary();
        (*dictionary->selectedTankDictionary)["Enemy_1"] = c.asset;
        (*dictionary->attackMultiplierDictionary)["Enemy_1"] = c.attack;
        LogCapture log;
        world.Switch("setup_battle");
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.error)) << c.asset;
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "slot 'Enemy_1' (Enemy_Spawn)")) << "the error names the slot and the event";
        Event_Controller_CS* enemy = world.Event("Enemy_Spawn");
        const bool goodTank = std::string(c.asset) == "templates/tanks/medium_hostile";
        // A bad template keeps the event's LightTank but still takes the attack of 1.5. A bad
        // multiplier keeps the event's 1.0 but still takes MediumTank.
        EXPECT_EQ(enemy->Prefab_Object->name(), goodTank ? "MediumTank" : "LightTank") << c.asset;
        EXPECT_FLOAT_EQ(enemy->Attack_Multiplier, std::isfinite(c.attack) && c.attack > 0 ? c.attack : 1.0f) << c.asset;
        world.Frames(150);
        EXPECT_TRUE(world.Find("Enemy_Spawn")->GetComponentInChildren<Special_Settings_CS>()) << "a tank still spawns";
    }
}

TEST(OptionManager, the_scheme_and_lead_reach_tanks_that_wake_with_the_battle_and_outlive_the_menu) {
    SetupWorld world;
    world.OpenMenu();
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Scheme")->value(), 1) << "the dropdown shows the scheme";
    world.At<platform::Dropdown>("UI/Scheme")->setValue(3);
    world.At<platform::Toggle>("UI/Lead")->setIsOn(true);
    {
        LogCapture log;
        // Called directly with a number outside the range, after the dropdown has set 3, so the
        // unchanged 3 shows that the refusal leaves the earlier choice in place.
        world.scene().FindObjectOfType<Option_Manager_CS>()->On_Value_Changed_Input(9);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "not a player scheme"));
        EXPECT_EQ(world.scene().FindObjectOfType<Option_Manager_CS>()->Input_Type, 3) << "a scheme outside 0..5 is refused";
    }
    world.Switch("setup_battle");
    // Switch returns before components start, so values found here can only have been taken while
    // the object was waking up.
    auto* standIn = world.At<Input_Type_Settings_CS>("Player_Stand_In");
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->Input_Type, 3) << "read in the tank's own wake-up, before the scene-loaded call";
    EXPECT_TRUE(standIn->Use_Auto_Lead);
    auto* manager = world.scene().FindObjectOfType<Input_Type_Manager_CS>();
    EXPECT_EQ(manager->Input_Type, 3);
    EXPECT_TRUE(manager->Use_Auto_Lead);

    // The way back leads through a third scene on purpose. That removes the tank choices, but the
    // scheme and the lead must still be there when the menu opens again.
    world.Switch("setup_elsewhere");
    world.Switch("setup_menu");
    world.Frame();
    EXPECT_EQ(world.scene().FindObjectsOfType<Option_Manager_CS>().size(), 1u) << "the new one took over and removed the old";
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Scheme")->value(), 3);
    EXPECT_TRUE(world.At<platform::Toggle>("UI/Lead")->isOn());
}

TEST(OptionManager, a_first_visit_starts_from_the_scheme_chosen_in_the_settings) {
    SetupWorld world;
    // Stored before the menu is opened, as the option manager takes its first scheme when the
    // scene comes up. The value 4 is within 0..5 and differs from the scene's own 1, so the result
    // shows which of the two was used.
    shell_test::Store(Settings_Keys::Control_Scheme, 4);
    world.OpenMenu();
    EXPECT_EQ(world.scene().FindObjectOfType<Option_Manager_CS>()->Input_Type, 4) << "not the scene's 1";
    EXPECT_EQ(world.At<platform::Dropdown>("UI/Scheme")->value(), 4);
}
