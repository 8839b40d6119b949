/*
 * Checks how tanks get their numbers and which of them is selected, using small tanks made of a
 * root with ID_Settings_CS and a child that records selection messages. When a tank starts, the
 * manager grants its requested number or another one and marks it in a list of held slots. The
 * number in currentID decides who is selected, and a broadcast or a key press passes that on to
 * the tanks. Numbers count from 1, so number 5 is the fifth slot, and Prepare_Removing gives a
 * number back. The last tests cover tanks without a manager and a drive control that starts before
 * or after the selection arrives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/battle/ID_Manager_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::KeyCode;
using platform::LogLevel;

namespace {

/// Hears "Selected" somewhere inside a tank.
class Selection_Probe : public platform::Component {
public:
    // Keeps the full history and not just the last value, so tests can count broadcasts; they
    // clear it to look at a single step.
    std::vector<bool> heard;
    void Selected(bool on) { heard.push_back(on); }
};
const platform::Register<Selection_Probe> probeType("Selection_Probe", [](auto& t) {
    // The parameter is declared auto, so its type depends on the call and the template keyword is
    // required before base.
    t.template base<platform::Component>();
    t.message("Selected", &Selection_Probe::Selected);
});

// Compared with the logged text for equality, so a change of wording in the manager breaks the
// count of warnings.
const char* kDuplicate = "'Tank ID' is duplicated. It will be changed to proper value by 'ID_Manager_CS' script.";

class IdManager : public ::testing::Test {
protected:
    // Holds plain pointers to components that belong to the world, valid only while their objects
    // live.
    struct Tank {
        ID_Settings_CS* id;
        Selection_Probe* probe;  // on the hull, a child of the root
    };
    Tank MakeTank(const std::string& name, int requested) {
        platform::GameObject* root = world.Make(name);
        auto* id = root->AddComponent<ID_Settings_CS>();
        // This is just a request until the next frame, when the tank starts and the field receives
        // the granted number.
        id->Tank_ID = requested;
        auto* probe = world.Make("MainBody", root)->AddComponent<Selection_Probe>();
        return {id, probe};
    }
    // The second frame, with the key up, lets the same key register as a new press on the next
    // call.
    void PressKey(KeyCode k) {
        ostrak_test::input().KeyDown(k);
        world.Frame();
        ostrak_test::input().KeyUp(k);
        world.Frame();
    }
    ControlWorld world;
    // The initialiser uses world, so world has to be declared above it. The manager is thereby
    // added before any tank that a test makes.
    ID_Manager_CS* manager = world.Make("Registry")->AddComponent<ID_Manager_CS>();
};

}  // namespace

TEST_F(IdManager, duplicate_tank_numbers_are_renumbered_in_start_order_with_a_warning_each) {
    platform::LogCapture log;
    // All three ask for 1: A gets it, B finds it held and takes 2, C takes 3. That makes two
    // warnings, as A's number was not changed.
    Tank a = MakeTank("A", 1), b = MakeTank("B", 1), c = MakeTank("C", 1);
    world.Frame();
    EXPECT_EQ(a.id->Tank_ID, 1);
    EXPECT_EQ(b.id->Tank_ID, 2);
    EXPECT_EQ(c.id->Tank_ID, 3);
    int warnings = 0;
    for (const auto& e : log.entries()) warnings += e.level == LogLevel::Warning && e.text == kDuplicate;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(a.id->Is_Selected);
    EXPECT_FALSE(b.id->Is_Selected);
    // Exactly one message per probe: the start of three tanks must not make the hull hear its
    // selection repeatedly.
    EXPECT_EQ(a.probe->heard, std::vector<bool>{true});
    EXPECT_EQ(c.probe->heard, std::vector<bool>{false});
}

TEST_F(IdManager, registration_fills_gaps_grows_the_list_and_leaves_zero_and_negative_numbers_unregistered) {
    platform::LogCapture log;
    // Calls the manager directly, with no tank or frame involved. Asking for 5 on an empty list
    // grows it to five slots with only the last one held.
    EXPECT_EQ(manager->Get_Proper_ID(5), 5);
    EXPECT_EQ(manager->selectableTanksList, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(manager->Get_Proper_ID(5), 1);  // taken: lowest free number
    EXPECT_EQ(manager->Get_Proper_ID(0), 0);
    EXPECT_EQ(manager->Get_Proper_ID(-1), 0);
    EXPECT_EQ(manager->selectableTanksList.size(), 5u);
    // Numbers 5 and 1 are held by now, so these three fill the remaining gaps and the next request
    // for 3 has to open slot 6.
    for (int n : {2, 3, 4}) EXPECT_EQ(manager->Get_Proper_ID(n), n);
    EXPECT_EQ(manager->Get_Proper_ID(3), 6);  // every slot held: a new one
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "negative"));
}

TEST_F(IdManager, unselectable_tanks_are_never_selected_nor_freed) {
    Tank player = MakeTank("Player", 1);
    Tank zero = MakeTank("Zero", 0);
    Tank negative = MakeTank("Negative", -1);
    world.Frame();
    EXPECT_EQ(zero.id->Tank_ID, 0);
    EXPECT_EQ(negative.id->Tank_ID, 0);
    // Both tanks carry number 0, which has no slot in a list counted from 1. Giving it back must
    // leave the player's slot held.
    zero.id->Prepare_Removing();
    negative.id->Prepare_Removing();
    EXPECT_EQ(manager->selectableTanksList, std::vector<bool>{true});
    PressKey(KeyCode::KeypadPlus);
    EXPECT_TRUE(player.id->Is_Selected);
    EXPECT_FALSE(zero.id->Is_Selected);
    EXPECT_FALSE(negative.id->Is_Selected);
}

TEST_F(IdManager, keypad_plus_jumps_over_free_numbers_and_wraps_to_the_same_tank) {
    // Leaves the slots 2, 3 and 4 free, so one step forward from 1 has to pass over them to reach
    // 5.
    Tank one = MakeTank("One", 1);
    Tank five = MakeTank("Five", 5);
    world.Frame();
    PressKey(KeyCode::KeypadPlus);
    EXPECT_EQ(manager->currentID, 5);
    EXPECT_TRUE(five.id->Is_Selected);
    EXPECT_FALSE(one.id->Is_Selected);
    PressKey(KeyCode::KeypadPlus);  // wraps past the end to 1
    EXPECT_TRUE(one.id->Is_Selected);
    PressKey(KeyCode::KeypadMinus);  // wraps below 1 to the last held number
    EXPECT_TRUE(five.id->Is_Selected);

    five.id->Prepare_Removing();  // the current tank leaves: 1 becomes current
    EXPECT_EQ(manager->currentID, 1);
    EXPECT_TRUE(one.id->Is_Selected);
    // Forgets the earlier messages, so the single true below can only come from the key press.
    one.probe->heard.clear();
    PressKey(KeyCode::KeypadPlus);  // only the current number is held: a full turn re-selects it
    EXPECT_EQ(manager->currentID, 1);
    EXPECT_EQ(one.probe->heard, std::vector<bool>{true});
}

TEST_F(IdManager, removing_the_current_tank_while_number_one_is_free_selects_nobody_until_a_key) {
    Tank two = MakeTank("Two", 2);
    Tank three = MakeTank("Three", 3);
    world.Frame();
    manager->currentID = 3;
    // Setting currentID alone tells no tank anything; the broadcast is what updates Is_Selected.
    manager->Broadcast_Current_ID();
    ASSERT_TRUE(three.id->Is_Selected);
    // The current number falls back to 1 although no tank holds it, and tank 2 is not picked in
    // its place.
    three.id->Prepare_Removing();
    EXPECT_EQ(manager->currentID, 1);
    EXPECT_FALSE(two.id->Is_Selected);
    EXPECT_FALSE(three.id->Is_Selected);

    two.probe->heard.clear();
    PressKey(KeyCode::KeypadEnter);  // number 1 is free: nothing happens, no broadcast either
    EXPECT_TRUE(two.probe->heard.empty());
    // Steps on from the free number 1 and finds 2, the one slot still held.
    PressKey(KeyCode::KeypadPlus);
    EXPECT_TRUE(two.id->Is_Selected);
    manager->Remove_ID(40);  // never granted: ignored
    // Still three slots: freeing number 3 does not shorten the list, and removing number 40 does
    // not lengthen it.
    EXPECT_EQ(manager->selectableTanksList.size(), 3u);
}

TEST_F(IdManager, a_late_tank_granted_number_one_stays_unselected_while_another_is_current) {
    Tank one = MakeTank("One", 1);
    Tank three = MakeTank("Three", 3);
    world.Frame();
    manager->currentID = 3;
    manager->Broadcast_Current_ID();
    // Tank 3 is current at this point, so the removal frees a number without moving the selection.
    one.id->Prepare_Removing();  // number 1 free again
    Tank late = MakeTank("Late", 1);
    world.Frame();
    EXPECT_EQ(late.id->Tank_ID, 1);
    EXPECT_FALSE(late.id->Is_Selected);
    EXPECT_TRUE(three.id->Is_Selected);
}

TEST_F(IdManager, respawned_rebroadcasts_the_unchanged_selection) {
    Tank a = MakeTank("A", 1);
    world.Frame();
    // Cleared so that the one message expected below comes from Respawned and not from the start.
    a.probe->heard.clear();
    a.id->Respawned();
    EXPECT_EQ(a.probe->heard, std::vector<bool>{true});
}

TEST(IdSettings, without_a_registry_the_designer_numbers_stay_and_number_one_is_the_player) {
    ControlWorld world;
    // The first two tanks keep the default Tank_ID and both end up selected, since nobody
    // renumbers duplicates here.
    auto* one = world.Make("One")->AddComponent<ID_Settings_CS>();
    auto* again = world.Make("Again")->AddComponent<ID_Settings_CS>();
    auto* two = world.Make("Two")->AddComponent<ID_Settings_CS>();
    two->Tank_ID = 2;
    world.Frame();
    EXPECT_TRUE(one->Is_Selected);
    EXPECT_TRUE(again->Is_Selected);
    EXPECT_FALSE(two->Is_Selected);
    EXPECT_EQ(two->Tank_ID, 2);
    two->Prepare_Removing();  // no registry: nothing to free, no crash
}

TEST(Selection, reaches_the_drive_control_whether_it_arrives_before_or_after_the_controller_starts) {
    for (bool driveStartsFirst : {true, false}) {
        SCOPED_TRACE(driveStartsFirst ? "after the drive control's start" : "before the drive control's start");
        // Declared before the world and so destroyed after it, which also captures what is logged
        // while the world is torn down.
        platform::LogCapture log;  // a hull without a body complains
        ControlWorld world;
        platform::GameObject* root = world.Make("Tank");
        platform::GameObject* hull = world.Make("MainBody", root);
        Drive_Control_CS* drive = nullptr;
        // Starts run in the order the components were added.
        if (driveStartsFirst) drive = hull->AddComponent<Drive_Control_CS>();
        root->AddComponent<ID_Settings_CS>();
        if (!driveStartsFirst) drive = hull->AddComponent<Drive_Control_CS>();
        // Set before the first frame, so the drive control already starts with this input type.
        drive->Input_Type = 3;
        ostrak_test::SetAxis("Vertical", 1.0f);
        world.Frames(2);
        // Full forward gives the two sides opposite signs. Reaching full rate is the sign that the
        // selection arrived, whichever component started first.
        EXPECT_FLOAT_EQ(drive->L_Input_Rate, -1.0f);
        EXPECT_FLOAT_EQ(drive->R_Input_Rate, 1.0f);
        // The axis belongs to the shared input and not to this world, so it is put back before the
        // next round.
        ostrak_test::SetAxis("Vertical", 0.0f);
    }
}
