/*
 * Drives tank hulls through the input layer and checks the commands that come out: stop flag, left
 * and right rates, turn brake and gear steps. Most tests use a fixture that builds one hull for a
 * scheme, writes axes or keys, runs frames and compares the controller's fields. The steering test
 * leaves the frame loop out and calls an adapter directly, while the last test follows full
 * throttle into the tutorial key and the hint arrows. Input, the global store, the time scale and
 * the free-mode flag are shared by the whole process, so tests put back what they change where it
 * could reach the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Steer_Wheel_CS.h"
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"
#include "kit/input/Drive_Control_Input_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/Steer_Wheel_Input_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using ostrak_test::SetAxis;
using platform::KeyCode;

namespace {

/// Records the gear steps the drive controller passes on.
class Gear_Recorder : public platform::Component, public Speed_Indicator_Interface {
public:
    // Steps in order of arrival with repeats kept, so a gear reported again on every frame would
    // show up as extra entries.
    std::vector<int> steps;
    void Get_Drive_Script(Drive_Control_CS&, bool, int) override {}
    void Get_Current_Step(int step) override { steps.push_back(step); }
};

// The left side is mirrored: -1 on the left and 1 on the right both mean full ahead, and equal
// signs turn the tank on the spot. A positive brake holds the right side, a negative one the left.
struct Command {
    bool stop;
    float left, right, brake;
};

/// A hull with a drive controller of one scheme, selected, so its adapter runs every frame.
class DriveInput : public ::testing::Test {
protected:
    // The flag is static and outlives the fixture, so it is cleared before the test as well as
    // after it.
    void SetUp() override { DorLevelSelectionManager::isfreemode = false; }
    void TearDown() override { DorLevelSelectionManager::isfreemode = false; }

    // Call it once per test and before any input is written. The scheme is set before selection
    // and the first frame, and that frame runs with neutral input, so the tank starts from a stop.
    void Use(int inputType) {
        drive = world.Make("MainBody")->AddComponent<Drive_Control_CS>();
        drive->Input_Type = inputType;
        drive->Selected(true);
        world.Frame();
    }
    /// Input held from now on; the controller sees it in the next frame.
    void Hold(std::initializer_list<std::pair<const char*, float>> axes) {
        // Axes keep their values over later frames and calls; one that is not named again stays as
        // it was.
        for (const auto& [name, value] : axes) SetAxis(name, value);
    }
    Command Read() const { return {drive->Stop_Flag, drive->L_Input_Rate, drive->R_Input_Rate, drive->Turn_Brake_Rate}; }
    void ExpectCommand(const Command& want) const {
        EXPECT_EQ(drive->Stop_Flag, want.stop);
        EXPECT_NEAR(drive->L_Input_Rate, want.left, 1e-5);
        EXPECT_NEAR(drive->R_Input_Rate, want.right, 1e-5);
        EXPECT_NEAR(drive->Turn_Brake_Rate, want.brake, 1e-5);
    }
    void Release(std::initializer_list<const char*> axes) {
        for (const char* name : axes) SetAxis(name, 0.0f);
    }

    // Declared ahead of world so that it is already listening when the engine starts and still
    // there when it shuts down.
    platform::LogCapture log;  // a hull without a body logs its error; the commands are what count
    ControlWorld world;
    // Needs world to exist, so it has to stay below it. It is in the scene before Use adds a hull.
    Gear_Recorder* gears = world.Make("Speed_Indicator")->AddComponent<Gear_Recorder>();
    Drive_Control_CS* drive = nullptr;
};

}  // namespace

TEST_F(DriveInput, the_common_step_gives_straight_pivot_and_brake_turn_commands_from_one_stick) {
    struct Case {
        float vertical, horizontal;
        Command want;
    };
    // Left is -(v + h) and right is v - h, with h first limited to the size of v and its sign
    // turned for reverse; the brake keeps the stick's own sign. For 0.8 and -0.2 that gives -0.6,
    // 1.0 and a brake of -0.2. With v at 0 both sides get -0.3 * h.
    const Case cases[] = {
        {0.0f, 0.0f, {true, 0.0f, 0.0f, 0.0f}},
        {1.0f, 0.0f, {false, -1.0f, 1.0f, 0.0f}},     // straight ahead, left mirrored
        {-0.4f, 0.0f, {false, 0.4f, -0.4f, 0.0f}},    // straight back
        {0.0f, 1.0f, {false, -0.3f, -0.3f, 0.0f}},    // right on the spot at the default pivot rate
        {0.0f, -0.5f, {false, 0.15f, 0.15f, 0.0f}},   // left on the spot
        {0.5f, 1.0f, {false, -1.0f, 0.0f, 0.5f}},     // sideways clamped to the forward demand
        {-0.5f, 1.0f, {false, 1.0f, 0.0f, 0.5f}},     // in reverse the same side is braked
        {0.8f, -0.2f, {false, -0.6f, 1.0f, -0.2f}},
    };
    Use(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + ", " + std::to_string(c.horizontal));
        Hold({{"Vertical", c.vertical}, {"Horizontal", c.horizontal}});
        world.Frame();
        ExpectCommand(c.want);
    }
}

TEST_F(DriveInput, twin_sticks_turn_with_the_right_stick_unless_bumper_l_is_held) {
    Use(4);
    // The left stick is pushed fully the other way to show that its sideways axis has no say here.
    // Left would be -1.5 and is limited to -1, right is 1 - 0.5.
    Hold({{"Vertical", 1.0f}, {"Horizontal2", 0.5f}, {"Horizontal", -1.0f}});
    world.Frame();
    ExpectCommand({false, -1.0f, 0.5f, 0.5f});
    ostrak_test::input().ButtonDown("Bumper L");
    world.Frame();
    ExpectCommand({false, -1.0f, 1.0f, 0.0f});
}

TEST_F(DriveInput, pressing_keys_drive_while_held_with_w_over_s_and_a_over_d) {
    struct Case {
        std::vector<KeyCode> keys;
        Command want;
    };
    const Case cases[] = {
        {{}, {true, 0.0f, 0.0f, 0.0f}},
        {{KeyCode::D}, {false, -0.3f, -0.3f, 0.0f}},
        {{KeyCode::W}, {false, -1.0f, 1.0f, 0.0f}},
        {{KeyCode::W, KeyCode::S}, {false, -1.0f, 1.0f, 0.0f}},
        {{KeyCode::A, KeyCode::D}, {false, 0.3f, 0.3f, 0.0f}},
        {{KeyCode::S, KeyCode::A}, {false, 0.0f, -1.0f, -1.0f}},  // from a standstill the brake is full at once
    };
    // One tank serves every row, so each row has to undo its own input before the next.
    Use(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        for (KeyCode k : c.keys) ostrak_test::input().KeyDown(k);
        world.Frame();
        ExpectCommand(c.want);
        for (KeyCode k : c.keys) ostrak_test::input().KeyUp(k);
        world.Frame();
        // Cleared by hand so that the brake of one row cannot show up in the next, where 0 may be
        // expected.
        drive->Turn_Brake_Rate = 0.0f;
    }
}

// Any push forward selects step 6 and any push back step -2, and the rate is the step divided by
// 6. Reverse is therefore a third of full power, however far the stick is pushed.
TEST_F(DriveInput, stepwise_jumps_to_full_ahead_reverse_and_neutral_shifting_once_per_change) {
    Use(0);
    Hold({{"Vertical", 0.3f}});
    world.Frames(3);
    ExpectCommand({false, -1.0f, 1.0f, 0.0f});
    Hold({{"Vertical", -1.0f}});  // straight from 6 to -2
    world.Frames(3);
    ExpectCommand({false, 0.33333334f, -0.33333334f, 0.0f});
    Release({"Vertical"});
    world.Frames(3);
    ExpectCommand({true, 0.0f, 0.0f, 0.0f});
    // Nine frames give three entries, one per change. The neutral frame in Use adds none, as the
    // gear was at 0 already.
    EXPECT_EQ(gears->steps, (std::vector<int>{6, -2, 0}));
    EXPECT_EQ(drive->Input_Script()->Send_Current_Step(), 0);
    Hold({{"Vertical", 1.0f}});
    world.Frame();
    EXPECT_EQ(drive->Input_Script()->Send_Current_Step(), 6);
}

TEST_F(DriveInput, stepwise_brake_turn_builds_up_in_a_quarter_second_at_full_speed_rate) {
    Use(0);
    Hold({{"Vertical", 1.0f}});
    world.Frames(2);
    // The build-up time depends on the speed rate, so the timings below hold only at full speed.
    ASSERT_FLOAT_EQ(drive->Speed_Rate, 1.0f);
    Hold({{"Horizontal", 0.6f}});  // only the sign counts
    world.Frames(6);  // 0.1 s
    // Six frames are 0.1 s of the 0.25 s needed, so 0.4 of the brake. The side rates do not build
    // up: they take their turning values at once.
    EXPECT_NEAR(drive->Turn_Brake_Rate, 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(drive->L_Input_Rate, -1.0f);
    EXPECT_FLOAT_EQ(drive->R_Input_Rate, 0.0f);
    world.Frames(9);  // 0.25 s in all
    EXPECT_NEAR(drive->Turn_Brake_Rate, 1.0f, 1e-4);
    world.Frames(5);
    EXPECT_FLOAT_EQ(drive->Turn_Brake_Rate, 1.0f);
    Hold({{"Horizontal", -1.0f}});  // turning left: the brake runs back the other way
    world.Frame();
    EXPECT_LT(drive->Turn_Brake_Rate, 1.0f);
    EXPECT_FLOAT_EQ(drive->L_Input_Rate, 0.0f);
    EXPECT_FLOAT_EQ(drive->R_Input_Rate, 1.0f);
}

// Delta time and speed are both zero here, and dividing one by the other would give NaN, which
// fails any EXPECT_NEAR. The expected brake is the full 1 that a standstill gives.
TEST_F(DriveInput, stepwise_brake_turn_in_a_paused_frame_at_a_standstill_stays_finite) {
    Use(0);
    platform::Time::setTimeScale(0.0f);
    Hold({{"Vertical", 1.0f}, {"Horizontal", 1.0f}});
    world.Frame();
    // The time scale is global, so it goes back to 1 before anything is checked.
    platform::Time::setTimeScale(1.0f);
    ExpectCommand({false, -1.0f, 0.0f, 1.0f});
}

TEST_F(DriveInput, triggers_drive_each_side_and_brake_the_side_left_behind) {
    struct Case {
        float triggerL, triggerR, bumperL, bumperR;
        Command want;
    };
    // Each trigger drives its side forward and the bumper of that side drives it back. The order
    // of the rows matters: the last one expects the -1 left by the row before it.
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 0.0f, {false, -1.0f, 1.0f, 0.0f}},   // both forward: straight
        {0.0f, 1.0f, 0.0f, 0.0f, {false, 0.0f, 1.0f, -1.0f}},   // right alone: left side braked
        {1.0f, 0.0f, 0.0f, 0.0f, {false, -1.0f, 0.0f, 1.0f}},   // left alone: right side braked
        {0.0f, 1.0f, 1.0f, 0.0f, {false, 0.3f, 0.3f, 0.0f}},    // opposite sides: on the spot
        {0.0f, 0.0f, 0.0f, 1.0f, {false, 0.0f, -1.0f, -1.0f}},  // right back alone
        {0.0f, 0.0f, 0.0f, 0.0f, {true, 0.0f, 0.0f, -1.0f}},    // released: the brake keeps its value
    };
    Use(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.triggerL) + " " + std::to_string(c.triggerR) + " " + std::to_string(c.bumperL) +
                     " " + std::to_string(c.bumperR));
        Hold({{"Trigger L", c.triggerL}, {"Trigger R", c.triggerR}, {"Bumper L", c.bumperL}, {"Bumper R", c.bumperR}});
        world.Frame();
        ExpectCommand(c.want);
    }
}

// Use leaves the tank selected and stopped; after deselection a full push must leave that stop
// command untouched.
TEST_F(DriveInput, an_unselected_tank_reads_no_input) {
    Use(3);
    drive->Selected(false);
    Hold({{"Vertical", 1.0f}});
    world.Frame();
    ExpectCommand({true, 0.0f, 0.0f, 0.0f});
}

TEST(SteerInput, each_scheme_writes_the_steering_demand) {
    struct Case {
        int inputType;
        std::vector<std::pair<const char*, float>> axes;
        std::vector<KeyCode> keys;
        float want;
    };
    // Scheme 5 takes the left side minus the right, so 0.5 on the right trigger gives -0.5. Here D
    // wins over A in scheme 2, while the pressing drive keys above let A win, so the two cannot
    // share one rule.
    const Case cases[] = {
        {0, {}, {KeyCode::D}, 1.0f},
        {1, {}, {KeyCode::A}, -1.0f},
        {2, {}, {KeyCode::A, KeyCode::D}, 1.0f},  // D wins
        {3, {{"Horizontal", -0.7f}}, {}, -0.7f},
        {4, {{"Horizontal2", 0.4f}, {"Horizontal", 1.0f}}, {}, 0.4f},
        {5, {{"Trigger L", 1.0f}}, {}, 1.0f},
        {5, {{"Trigger R", 0.5f}}, {}, -0.5f},
        {5, {{"Bumper L", 1.0f}}, {}, 1.0f},   // l = -1 alone: the sign turns
        {5, {{"Trigger L", 1.0f}, {"Trigger R", 1.0f}}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputType);
        ControlWorld world;
        platform::GameObject* mount = world.Make("Steer");
        auto* steer = mount->AddComponent<Steer_Wheel_CS>();
        auto* adapter = Input_Adapter_Table::Add<Steer_Wheel_Input_00_Base_CS>(*mount, Input_Family::Steer_Wheel, c.inputType);
        ASSERT_NE(adapter, nullptr);
        adapter->Prepare(*steer);
        for (const auto& [name, value] : c.axes) SetAxis(name, value);
        for (KeyCode k : c.keys) ostrak_test::input().KeyDown(k);
        // No frame runs in this test, so the written input has to be sampled by hand before the
        // adapter reads it.
        ostrak_test::input().Sample();
        adapter->Get_Input();
        EXPECT_FLOAT_EQ(steer->Horizontal_Input, c.want);
    }
}

TEST(DrivingHook, full_ahead_in_a_mission_hides_the_arrows_and_stores_tutorial_one) {
    struct Case {
        bool freeMode;
        bool handler;
        int tutorial;      // expected key afterwards
        bool arrowsShown;  // expected state of the hint arrows
    };
    // Both conditions have to hold: a mission and a handler in the scene. The other two rows drop
    // one each and expect the key to read 0, which it does only because every world starts with an
    // emptied store.
    for (const Case c : {Case{false, true, 1, false}, Case{true, true, 0, true}, Case{false, false, 0, true}}) {
        SCOPED_TRACE(std::string(c.freeMode ? "free mode" : "mission") + (c.handler ? "" : " without handler"));
        platform::LogCapture log;
        ControlWorld world;
        DorLevelSelectionManager::isfreemode = c.freeMode;
        platform::GameObject* arrows = world.Make("arrows");
        platform::GameObject* arrows1 = world.Make("arrows1");
        if (c.handler) {
            auto* handler = world.Make("Objectives")->AddComponent<DorObjectiveHandler>();
            handler->arrows = arrows;
            handler->arrows1 = arrows1;
        }
        auto* drive = world.Make("MainBody")->AddComponent<Drive_Control_CS>();
        drive->Input_Type = 0;
        drive->Selected(true);
        SetAxis("Vertical", 1.0f);
        world.Frames(2);
        EXPECT_EQ(ostrak_test::StoredInt("tutorial"), c.tutorial);
        EXPECT_EQ(arrows->activeSelf(), c.arrowsShown);
        EXPECT_EQ(arrows1->activeSelf(), c.arrowsShown);
        // This test has no fixture to reset the static flag, and the free-mode row would otherwise
        // leave it set for later tests.
        DorLevelSelectionManager::isfreemode = false;
    }
}
