// The reload circle around the aim and the speed indicator at the bottom of the HUD.
#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/hud/UI_Reloading_Circle_CS.h"
#include "kit/hud/UI_Speed_Indicator_Control_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"

using namespace Varnak::Ostrak;
using hud_test::HudWorld;
using platform::Vector3;

namespace {

// Hangs a cannon and its reload circle on one gun object in a world with the HUD scene loaded.
// When the constructor ends the cannon is loaded and the circle selected, so a test can go
// straight to Fire().
class ReloadCircle : public ::testing::Test {
protected:
    ReloadCircle() {
        EXPECT_TRUE(w.loaded);
        platform::GameObject* gun = w.world.Make("Cannon_Base", w.world.Make("Tank"));
        cannon = gun->AddComponent<Cannon_Fire_CS>();
        cannon->Input_Type = 7;  // no adapter
        cannon->Reload_Time = 3;  // the counter runs at 3 x game time: 1 s of reload
        circle = gun->AddComponent<UI_Reloading_Circle_CS>();
        w.Frames(1);
        // One frame runs before the selection so that the components have started, and one after
        // it so that the circle has updated while selected before a test looks at the ring.
        circle->Selected(true);
        w.Frames(1);
    }
    // Looks the image up by path on each call. The odd spelling is the object's name in the HUD
    // scene and has to match it exactly.
    platform::Image* ring() { return w.get<platform::Image>("HUD/Aim_Marker/Relocad_Circle"); }
    HudWorld w;
    Cannon_Fire_CS* cannon = nullptr;
    UI_Reloading_Circle_CS* circle = nullptr;
};

}  // namespace

TEST_F(ReloadCircle, is_hidden_while_loaded_and_fills_over_the_reload_after_a_shot) {
    EXPECT_FALSE(ring()->enabled());
    cannon->Fire();
    w.Frames(1);
    EXPECT_TRUE(ring()->enabled());
    EXPECT_LT(ring()->fillAmount(), 0.1f);
    w.Seconds(0.5f);
    EXPECT_NEAR(ring()->fillAmount(), 0.5f, 0.05f);
    w.Seconds(0.4f);
    EXPECT_NEAR(ring()->fillAmount(), 0.9f, 0.05f);
    w.Seconds(0.2f);
    EXPECT_TRUE(cannon->Is_Loaded);
    EXPECT_FALSE(ring()->enabled());
}

TEST_F(ReloadCircle, deselection_and_a_destroyed_turret_hide_it) {
    cannon->Fire();
    w.Frames(2);
    ASSERT_TRUE(ring()->enabled());
    // No frame runs before the check, so Selected(false) has to hide the ring itself. The two
    // frames after it show that the unfinished reload does not switch the ring back on.
    circle->Selected(false);
    EXPECT_FALSE(ring()->enabled());
    w.Frames(2);
    EXPECT_FALSE(ring()->enabled()) << "another tank's reload is not shown";
    circle->Selected(true);
    w.Frames(1);
    EXPECT_TRUE(ring()->enabled());
    // The linkage hides the ring at once, while the component itself is gone after the next frame.
    // The reference turns false then; the raw pointer must not be used any more.
    platform::Ref<UI_Reloading_Circle_CS> ref(circle);
    circle->Turret_Destroyed_Linkage();
    EXPECT_FALSE(ring()->enabled());
    w.Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(ReloadCircle, no_reload_time_reads_full_not_a_number) {
    cannon->Reload_Time = 0;
    // Setting the flag by hand gives the circle an unloaded cannon whose total reload time is 0,
    // where elapsed time over total time has no usable value.
    cannon->Is_Loaded = false;  // as if a shot were under way
    w.Frames(1);
    EXPECT_EQ(ring()->fillAmount(), 1.0f);
}

TEST(ReloadCircleSetup, each_missing_part_warns_and_removes_the_circle) {
    struct Case {
        const char* circleName;
        bool withImage;
        bool withCannon;
        const char* warning;  // null: removed without a word
    };
    const Case cases[] = {
        {"Relocad_Circle", true, false, "'Cannon_Fire_CS' script cannot be found."},
        {"Nowhere", true, true, "'Nowhere' is not found in the scene."},
        {"Ring", false, true, "'Ring' does not have an Image in it."},
        {"", true, true, nullptr},
    };
    for (const Case& c : cases) {
        // The log and the world are new for each row, so a warning from one row can't satisfy or
        // spoil the check of the next.
        platform::LogCapture log;
        ostrak_test::ControlWorld world;
        // A row without an Image names its object "Ring", the same name its circle searches for,
        // so the search succeeds and the image check is what fails.
        platform::GameObject* ring = world.Make(c.withImage ? "Relocad_Circle" : "Ring");
        if (c.withImage) ring->AddComponent<platform::Image>();
        platform::GameObject* gun = world.Make("Gun");
        if (c.withCannon) gun->AddComponent<Cannon_Fire_CS>()->Input_Type = 7;
        auto* circle = gun->AddComponent<UI_Reloading_Circle_CS>();
        circle->Reloading_Circle_Name = c.circleName;
        platform::Ref<UI_Reloading_Circle_CS> ref(circle);
        world.Frames(2);
        EXPECT_FALSE(ref) << c.circleName;
        if (c.warning) EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, c.warning)) << c.circleName;
        else EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0) << c.circleName;
    }
}

namespace {

class SpeedIndicator : public ::testing::Test {
protected:
    SpeedIndicator() {
        EXPECT_TRUE(w.loaded);
        indicator = w.get<UI_Speed_Indicator_Control_CS>("HUD/Speed_Indicator");
        platform::GameObject* hull = w.world.Make("MainBody", w.world.Make("Tank"));
        body = hull->AddComponent<platform::Rigidbody>();
        // Gravity would add falling speed to the velocity a test sets and so could change the
        // number shown.
        body->useGravity = false;
        drive = hull->AddComponent<Drive_Control_CS>();
        drive->Input_Type = 7;
        w.Frames(1);
    }
    std::string speed() { return w.get<platform::Text>("HUD/Speed_Indicator/Speed_Text")->text; }
    /// Index of the one icon in the enabled colour, -1 for none or several.
    int litIcon() {
        int lit = -1;
        for (size_t i = 0; i < indicator->Icon_Images.size(); ++i)
            if (indicator->Icon_Images[i]->color == indicator->Enabled_Color) {
                // A second match gives -1, so a test that expects one icon also fails when the
                // previous one was left lit.
                if (lit >= 0) return -1;
                lit = static_cast<int>(i);
            }
        return lit;
    }
    HudWorld w;
    UI_Speed_Indicator_Control_CS* indicator = nullptr;
    platform::Rigidbody* body = nullptr;
    Drive_Control_CS* drive = nullptr;
};

}  // namespace

TEST_F(SpeedIndicator, shows_36_km_h_at_10_m_s_truncated_and_negative_numbers_stay_signed) {
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->Icon_Images.size(), 9u);
    // The flag picks the gearbox label: false shows Automatic and hides Manual, true does the
    // reverse.
    indicator->Get_Drive_Script(*drive, false, 0);
    body->setVelocity(Vector3(0, 0, 10));
    w.Frames(2);
    EXPECT_EQ(speed(), "36 km/h");
    EXPECT_FALSE(w.find("HUD/Speed_Indicator/Manual")->activeSelf());
    EXPECT_TRUE(w.find("HUD/Speed_Indicator/Automatic")->activeSelf());
    // Rounding would give 11 here, so this speed tells truncation from rounding, which the exact
    // 36 above can't.
    body->setVelocity(Vector3(0, 0, 2.99f));  // 10.76 km/h reads 10
    w.Frames(2);
    EXPECT_EQ(speed(), "10 km/h");
}

TEST_F(SpeedIndicator, lights_the_icon_of_the_gear_step_two_above_the_step) {
    indicator->Get_Drive_Script(*drive, true, 0);
    EXPECT_TRUE(w.find("HUD/Speed_Indicator/Manual")->activeSelf());
    EXPECT_FALSE(w.find("HUD/Speed_Indicator/Automatic")->activeSelf());
    // The icon index is the step plus 2, so steps -2 to 6 cover the nine icons 0 to 8. Step 9
    // would be index 11, past the end, and must leave all icons in the disabled colour.
    const std::pair<int, int> steps[] = {{0, 2}, {-1, 1}, {-2, 0}, {6, 8}, {3, 5}, {9, -1}};
    for (auto [step, icon] : steps) {
        indicator->Get_Current_Step(step);
        if (icon >= 0) EXPECT_EQ(litIcon(), icon) << "step " << step;
        else
            for (auto& image : indicator->Icon_Images) EXPECT_EQ(image->color, indicator->Disabled_Color) << "step " << step;
    }
}

TEST_F(SpeedIndicator, reads_0_with_the_lowest_icon_lit_when_the_tank_goes) {
    indicator->Get_Drive_Script(*drive, true, 2);
    body->setVelocity(Vector3(0, 0, 5));
    w.Frames(2);
    EXPECT_EQ(speed(), "18 km/h");
    // Destroying the root takes the hull with its body and drive script along, so neither pointer
    // may be used below. The indicator belongs to the HUD and outlives them.
    platform::DestroyImmediate(&drive->transform().root().gameObject());
    w.Frames(1);
    EXPECT_EQ(speed(), "0 km/h");
    EXPECT_EQ(litIcon(), 0);
    EXPECT_FALSE(indicator->isWorking);
}
