/*
 * Builds small tanks and a scene-wide manager in code and follows the input scheme number from the
 * manager, through the settings on a tank's root, to the controllers below it and the adapter the
 * table names for them. Objects are made inside a Scene::Batch, so the values set on them are in
 * place before Awake. The number is handed on by then, while adapters and cursor are checked after
 * a frame has run. The cursor state is static and outlives a world, so tests that read it set it
 * first.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/Input_Type_Settings_CS.h"
#include "kit/input/control_test_support.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::Cursor;
using platform::CursorLockMode;

namespace {

// Stand-ins for the AI brain's classes until the AI lands; only their names matter here.
class Stand_In_AI_Settings : public platform::Component {};
class Stand_In_AI : public platform::Component {};
// Must run before makeTank is asked for AI parts, because those are added by registered name. A
// name that is already registered is left alone, so a real class of that name wins. The static
// locals register once and stay for the whole run.
void ensureAiTypes() {
    if (!platform::TypeRegistry::Find("AI_Settings_CS"))
        static const platform::Register<Stand_In_AI_Settings> a("AI_Settings_CS", [](auto&) {});
    if (!platform::TypeRegistry::Find("AI_CS")) static const platform::Register<Stand_In_AI> b("AI_CS", [](auto&) {});
}

// Gives "none" for a missing component, so a failed comparison prints a readable name instead of
// dereferencing null.
std::string typeName(const platform::Component* c) {
    return c && c->typeInfo() ? c->typeInfo()->name : std::string("none");
}

// Plain pointers into the world's objects; they own nothing and must not be used after that world
// is gone.
struct Tank {
    Input_Type_Settings_CS* settings;
    Drive_Control_CS* drive;
    Aiming_Control_CS* aiming;
};

/// A tank tree as a data file would give it: every object exists before the first Awake.
Tank makeTank(ControlWorld& world, const std::string& name, bool aiSettings, bool aiBrain) {
    // The batch ends when the function returns, so Awake runs with root, hull and AI parts
    // complete. Without it the settings could wake before the controllers they hand the type to
    // exist.
    platform::Scene::Batch batch(world.scene());
    platform::GameObject* root = world.Make(name);
    auto* settings = root->AddComponent<Input_Type_Settings_CS>();
    // The AI settings on the root and the brain below the hull are switched separately, because a
    // tank counts as AI driven only when it has both.
    if (aiSettings) Add_Component_By_Name(*root, "AI_Settings_CS", "input_type_test");
    platform::GameObject* hull = world.Make("MainBody", root);
    auto* drive = hull->AddComponent<Drive_Control_CS>();
    auto* aiming = hull->AddComponent<Aiming_Control_CS>();
    if (aiBrain) Add_Component_By_Name(*world.Make("AI_Core", hull), "AI_CS", "input_type_test");
    return {settings, drive, aiming};
}

/// The scene's manager with its designer values set before its Awake, as a scene file sets them.
Input_Type_Manager_CS* makeManager(ControlWorld& world, int inputType, bool autoLead = false, bool forcibly = false) {
    // Closes on return, so the manager is awake before the caller goes on to make tanks.
    platform::Scene::Batch batch(world.scene());
    auto* m = world.Make("Input_Type_Manager")->AddComponent<Input_Type_Manager_CS>();
    m->Input_Type = inputType;
    m->Use_Auto_Lead = autoLead;
    m->Show_Cursor_Forcibly = forcibly;
    return m;
}

}  // namespace

TEST(InputTypeSettings, scheme_three_gives_player_tanks_single_stick_adapters_and_ai_tanks_type_ten) {
    ensureAiTypes();
    platform::LogCapture log;  // the bare hulls complain about their missing parts
    ControlWorld world;
    // Locked and hidden is the opposite of what scheme 3 asks for, so the free, visible cursor
    // checked at the end must have been set by the manager.
    Cursor::setLockState(CursorLockMode::Locked);
    Cursor::setVisible(false);
    makeManager(world, 3);
    Tank player = makeTank(world, "Player", false, false);
    Tank ai = makeTank(world, "Enemy", true, true);
    Tank brainless = makeTank(world, "Brainless", true, false);
    // The type reached every controller before any start.
    EXPECT_EQ(player.drive->Input_Type, 3);
    EXPECT_EQ(ai.drive->Input_Type, 10);
    EXPECT_EQ(ai.aiming->Input_Type, 10);
    EXPECT_EQ(brainless.drive->Input_Type, 3);  // AI settings without a brain: a player tank
    world.Frame();
    EXPECT_EQ(typeName(player.drive->Input_Script()), "Drive_Control_Input_03_Single_Stick_CS");
    EXPECT_EQ(typeName(brainless.drive->Input_Script()), "Drive_Control_Input_03_Single_Stick_CS");
    // For the AI tank the adapter is checked by its name in the table, not as a component on the
    // hull.
    EXPECT_STREQ(Input_Adapter_Table::Adapter_Name(Input_Family::Drive_Control, ai.settings->Input_Type),
                 "Drive_Control_Input_99_AI_CS");
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
}

TEST(InputTypeSettings, without_a_manager_the_designer_type_stays_and_the_cursor_is_untouched) {
    ControlWorld world;
    platform::LogCapture log;
    // Locked yet visible is a mix that none of the schemes tested below sets: they give locked and
    // hidden, or free and visible. Any cursor setup would therefore change at least one of the
    // two.
    Cursor::setLockState(CursorLockMode::Locked);
    Cursor::setVisible(true);
    Drive_Control_CS* drive = nullptr;
    {
        // The inner block ends the batch, so the tank is awake with its own Input_Type of 1 before
        // the frame runs.
        platform::Scene::Batch batch(world.scene());
        platform::GameObject* root = world.Make("Tank");
        root->AddComponent<Input_Type_Settings_CS>()->Input_Type = 1;
        drive = world.Make("MainBody", root)->AddComponent<Drive_Control_CS>();
    }
    world.Frame();
    EXPECT_EQ(drive->Input_Type, 1);
    // The number in an adapter's name is not the scheme number: scheme 1 takes the keyboard
    // adapter 02.
    EXPECT_EQ(typeName(drive->Input_Script()), "Drive_Control_Input_02_Keyboard_Pressing_CS");
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_TRUE(Cursor::visible());
}

TEST(InputTypeSettings, auto_lead_of_the_manager_reaches_player_tanks_only) {
    ensureAiTypes();
    platform::LogCapture log;
    ControlWorld world;
    makeManager(world, 0, true);
    Tank player = makeTank(world, "Player", false, false);
    Tank ai = makeTank(world, "Enemy", true, true);
    world.Frame();
    EXPECT_TRUE(player.settings->Use_Auto_Lead);
    EXPECT_TRUE(player.aiming->Use_Auto_Lead);
    EXPECT_FALSE(ai.settings->Use_Auto_Lead);  // not copied: the brain's tank keeps its own setting

    ControlWorld other;
    makeManager(other, 0, false);
    Tank plain = makeTank(other, "Player", false, false);
    // Written after the tank's Awake and before its first frame. That it still ends up false shows
    // the lead is copied again during the frame, not just in Awake.
    plain.aiming->Use_Auto_Lead = true;  // designer value on the aiming controller is overruled
    other.Frame();
    EXPECT_FALSE(plain.aiming->Use_Auto_Lead);
}

// Scene scheme 2 is the fallback. A forced 4 replaces it, and so does 0, which is a real scheme
// and not a sign for "not set". 10 and 7 are no player schemes: they are refused with a warning
// and 2 stays. -1 means no override, so 2 stays silently.
TEST(InputTypeManager, the_command_line_scheme_replaces_the_scene_scheme_when_it_is_a_player_scheme) {
    struct Case {
        int forced;
        int expected;
        bool warns;
    };
    for (const Case c : {Case{4, 4, false}, Case{0, 0, false}, Case{10, 2, true}, Case{7, 2, true}, Case{-1, 2, false}}) {
        SCOPED_TRACE(c.forced);
        // One capture per case, so a warning from an earlier case cannot satisfy a later one.
        platform::LogCapture log;
        platform::EngineOptions options;
        // The options go into the world's constructor, so they must be filled before the world is
        // made.
        options.inputTypeOverride = c.forced;
        ControlWorld world(options);
        makeManager(world, 2);
        Tank tank = makeTank(world, "Player", false, false);
        // Read without running a frame: the override has to be settled before the type is handed
        // to the tanks in Awake.
        EXPECT_EQ(tank.drive->Input_Type, c.expected);
        // Compares two booleans, so a warning that should not be there fails just like a missing
        // one.
        EXPECT_EQ(log.ContainsFragment(platform::LogLevel::Warning, "--input-type"), c.warns);
    }
}

TEST(InputTypeManager, the_cursor_is_set_up_by_scheme) {
    struct Case {
        int type;
        bool forcibly;
        CursorLockMode lock;  // expected after start
        bool visible;
    };
    // Schemes 0 and 1 lock and hide the cursor and the others listed free it. The forcibly flag is
    // tried on 0 and 1 alone, where it makes a difference.
    const Case cases[] = {
        {0, false, CursorLockMode::Locked, false}, {1, false, CursorLockMode::Locked, false},
        {2, false, CursorLockMode::None, true},    {3, false, CursorLockMode::None, true},
        {5, false, CursorLockMode::None, true},    {0, true, CursorLockMode::None, true},
        {1, true, CursorLockMode::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.forcibly ? " forcibly" : ""));
        ControlWorld world;
        // Start from the opposite state so every change is seen.
        Cursor::setLockState(c.lock == CursorLockMode::Locked ? CursorLockMode::None : CursorLockMode::Locked);
        Cursor::setVisible(!c.visible);
        makeManager(world, c.type, false, c.forcibly);
        world.Frame();
        EXPECT_EQ(Cursor::lockState(), c.lock);
        EXPECT_EQ(Cursor::visible(), c.visible);
    }
    // Numbers that are no player scheme must leave the cursor alone. It starts in a mixed state,
    // locked but visible, so both kinds of setup would be noticed.
    for (int unused : {6, 9, 10, 99}) {
        SCOPED_TRACE(unused);
        ControlWorld world;
        Cursor::setLockState(CursorLockMode::Locked);
        Cursor::setVisible(true);
        makeManager(world, unused);
        world.Frame();
        EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
        EXPECT_TRUE(Cursor::visible());
    }
}

TEST(InputAdapterTable, each_controller_takes_the_adapter_of_its_scheme) {
    struct Case {
        Input_Family family;
        int type;
        const char* expected;  // null: no adapter
    };
    // Schemes share adapters: the drive takes the same one for 0 and 2. Types 10 and 99 have an
    // adapter in some families and null in others, and numbers outside the schemes, such as 7 or
    // -3, must give null rather than read past the table.
    const Case cases[] = {
        {Input_Family::Drive_Control, 0, "Drive_Control_Input_01_Keyboard_Stepwise_CS"},
        {Input_Family::Drive_Control, 2, "Drive_Control_Input_01_Keyboard_Stepwise_CS"},
        {Input_Family::Aiming_Control, 2, "Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS"},
        {Input_Family::Camera_Rotation, 2, "Camera_Rotation_Input_02_Mouse_Drag_CS"},
        {Input_Family::Camera_Zoom, 2, "Camera_Zoom_Input_01_Mouse_CS"},
        {Input_Family::Drive_Control, 5, "Drive_Control_Input_05_Triggers_CS"},
        {Input_Family::Steer_Wheel, 1, "Steer_Wheel_Input_01_Mouse_CS"},
        {Input_Family::Cannon_Fire, 4, "Cannon_Fire_Input_02_For_Sticks_Drive_CS"},
        {Input_Family::Camera_Points_Manager, 5, "Camera_Points_Manager_Input_02_Gamepad_CS"},
        {Input_Family::Gun_Camera, 4, "Gun_Camera_Input_03_For_Twin_Stick_Drive_CS"},
        {Input_Family::Aiming_Control, 10, nullptr},
        {Input_Family::RC_Camera, 10, nullptr},
        {Input_Family::Camera_Rotation, 10, "Camera_Rotation_Input_01_Mouse_CS"},
        {Input_Family::Camera_Rotation, 99, "Camera_Rotation_Input_99_Demo_CS"},
        {Input_Family::Camera_Zoom, 99, nullptr},
        {Input_Family::Drive_Control, 7, nullptr},
        {Input_Family::Drive_Control, -3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.family)) + " type " + std::to_string(c.type));
        const char* name = Input_Adapter_Table::Adapter_Name(c.family, c.type);
        // The names are compared as text, not as pointers; the expected null needs its own check.
        if (c.expected) EXPECT_STREQ(name, c.expected);
        else EXPECT_EQ(name, nullptr);
    }
}

TEST(InputAdapterTable, a_scheme_whose_adapter_is_not_built_adds_nothing) {
    ControlWorld world;
    platform::GameObject* go = world.Make("Hull");
    EXPECT_EQ(Input_Adapter_Table::Add_Adapter(*go, Input_Family::Drive_Control, 8), nullptr);
    // An adapter of another family is refused rather than handed to the wrong controller.
    platform::LogCapture log;
    // The table names a steer wheel adapter for this family and type, but the caller asks for a
    // drive adapter base. The cast cannot hold, so the result is null and the error names the
    // adapter that did not fit.
    EXPECT_EQ(Input_Adapter_Table::Add<Drive_Control_Input_00_Base_CS>(*go, Input_Family::Steer_Wheel, 0), nullptr);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "Steer_Wheel_Input_01_Mouse_CS"));
    // Neither call may leave a component behind, the refused adapter included.
    EXPECT_TRUE(go->components().empty());
}
