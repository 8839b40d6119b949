// Hit-point bars: the own hull bar follows the selected tank's damage centre; the target bars
// follow the aiming lock, sit above the target, hide behind the camera and with a dead target,
// and every fill stays within 0..1 whatever the hit points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hud_fixture.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/hud/UI_HP_Bars_Self_CS.h"
#include "kit/hud/UI_HP_Bars_Target_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/log.h"

using namespace Varnak::Ostrak;
using hud_test::HudWorld;
using platform::Vector3;

namespace {

// Sets a player's tank and an enemy around the HUD's camera, drives the aiming lock by hand and
// reads the bars' canvas, position and fills. The lock lives in the player's aiming component, and
// the fills come from the damage centre of the tank it points to. Frame counts matter: a new lock
// shows only on the second frame, so the tests run two or three before they expect bars. The fill
// ratio is also checked alone, as is the bar of the player's own hull.
struct Tank {
    platform::GameObject* root = nullptr;
    platform::GameObject* hull = nullptr;
    Damage_Control_Center_CS* damage = nullptr;
    Aiming_Control_CS* aiming = nullptr;
};

// The damage centre and the aiming component sit on the same hull object, so locking on to the
// hull's transform also leads to its hit points. Without a turret the list of turret entries stays
// empty.
Tank MakeTank(HudWorld& w, const char* name, Vector3 at, bool withTurret = true) {
    Tank t;
    t.root = w.world.Make(name);
    t.root->transform().setPosition(at);
    t.hull = w.world.Make("MainBody", t.root);
    t.hull->transform().setLocalPosition(Vector3(0, 1, 0));
    t.damage = t.hull->AddComponent<Damage_Control_Center_CS>();
    if (withTurret) t.damage->Turret_Props.resize(1);
    t.aiming = t.hull->AddComponent<Aiming_Control_CS>();
    t.aiming->Input_Type = 7;  // no adapter: the test drives it
    return t;
}

class TargetBars : public ::testing::Test {
protected:
    TargetBars() {
        EXPECT_TRUE(w.loaded);
        // The camera stands at z 0 looking along +z, so the player at z -6 is behind it and the
        // enemy at z 60 is in view.
        player = MakeTank(w, "Player", Vector3(0, 0, -6));
        target = MakeTank(w, "Enemy", Vector3(0, 0, 60));
        w.Frames(1);
        // Selection follows the tanks' first frame, and another frame lets it take effect before
        // the test body starts.
        player.aiming->Selected(true);
        w.Frames(1);
    }
    bool shown() { return w.canvasOn("HUD/HP_Bars_Target"); }
    platform::Image* bar(const char* name) { return w.get<platform::Image>(std::string("HUD/HP_Bars_Target/Bars/") + name); }
    Vector3 barsAt() { return w.find("HUD/HP_Bars_Target/Bars")->transform().position(); }

    HudWorld w;
    Tank player, target;
};

}  // namespace

TEST_F(TargetBars, follow_a_lock_from_the_frame_after_it_and_sit_above_the_target) {
    EXPECT_FALSE(shown());
    player.aiming->AI_Lock_On(&target.hull->transform());
    w.Frames(1);
    EXPECT_FALSE(shown()) << "the frame of the change keeps the previous look";
    w.Frames(1);
    ASSERT_TRUE(shown());
    // The bars' position is compared directly with the projected point, as both are in screen
    // pixels.
    const Vector3 screen = w.camera()->WorldToScreenPoint(player.aiming->Target_Position);
    const Vector3 at = barsAt();
    EXPECT_NEAR(at.x, screen.x, 1.0f);
    EXPECT_GT(at.y, screen.y + 120.0f);  // lifted by at least 128 canvas units at half scale
    EXPECT_LT(at.y, screen.y + 200.0f);
    EXPECT_NEAR(bar("Body")->fillAmount(), 1.0f, 1e-6f);

    // The values are written straight into the damage centre: 250 of 1000 points fill a quarter
    // and 500 of 1000 a half, while the untouched right track stays full.
    target.damage->MainBody_HP = 250;
    target.damage->Left_Track_HP = 0;
    target.damage->Turret_Props[0].hitPoints = 500;
    w.Frames(1);
    EXPECT_NEAR(bar("Body")->fillAmount(), 0.25f, 1e-6f);
    EXPECT_NEAR(bar("Turret")->fillAmount(), 0.5f, 1e-6f);
    EXPECT_NEAR(bar("Left_Track")->fillAmount(), 0.0f, 1e-6f);
    EXPECT_NEAR(bar("Right_Track")->fillAmount(), 1.0f, 1e-6f);
}

TEST_F(TargetBars, clear_when_the_target_dies) {
    player.aiming->AI_Lock_On(&target.hull->transform());
    w.Frames(3);
    ASSERT_TRUE(shown());
    target.root->setTag("Finish");  // what the damage centre does on destruction
    w.Frames(2);
    // Checks the lock itself as well as the bars, so a dead tank is also dropped as an aiming
    // target.
    EXPECT_FALSE(player.aiming->Target_Transform);
    EXPECT_FALSE(shown());
}

TEST_F(TargetBars, clear_when_the_target_is_removed_or_behind_the_camera) {
    player.aiming->AI_Lock_On(&target.hull->transform());
    w.Frames(3);
    ASSERT_TRUE(shown());
    // From z 60 to z -60 the target passes behind the camera. Projecting such a point still gives
    // an x and a y, so the bars have to be hidden explicitly.
    target.root->transform().setPosition(Vector3(0, 0, -60));
    w.Frames(2);
    EXPECT_FALSE(shown());
    // The tank goes without being tagged as dead first, so the frames after it have to cope with a
    // target that no longer exists.
    platform::DestroyImmediate(target.root);
    w.Frames(2);
    EXPECT_FALSE(shown());
}

TEST_F(TargetBars, a_target_without_turret_entries_shows_an_empty_turret_bar) {
    Tank bare = MakeTank(w, "Bare", Vector3(10, 0, 50), false);
    w.Frames(1);
    player.aiming->AI_Lock_On(&bare.hull->transform());
    w.Frames(3);
    ASSERT_TRUE(shown());
    // With no entry to read, the turret counts as empty, while the hull's bar is unaffected.
    EXPECT_EQ(bar("Turret")->fillAmount(), 0.0f);
    EXPECT_EQ(bar("Body")->fillAmount(), 1.0f);
}

TEST_F(TargetBars, a_deselected_tank_shows_no_target_bars) {
    player.aiming->AI_Lock_On(&target.hull->transform());
    w.Frames(3);
    ASSERT_TRUE(shown());
    // One frame is enough to hide the bars here, whereas a new lock needs two to show them.
    player.aiming->Selected(false);
    w.Frames(1);
    EXPECT_FALSE(shown());
}

TEST(HpBarFill, stays_within_0_and_1_for_any_hit_points) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        float hp, initial, fill;
    };
    // Ratios are clamped, so 3000 of 1000 gives 1 and not 3. Positive points over a zero or
    // negative initial value count as full, and nothing over nothing as empty, where a plain 0 / 0
    // would be NaN. NaN on either side gives 0, and 500 over infinity is 0 as well.
    const Case cases[] = {
        {500, 1000, 0.5f},  {3000, 1000, 1.0f},  // multiplied hit points after a respawn
        {-40, 1000, 0.0f},  {0, 0, 0.0f},        // a part never given hit points, and gone
        {10, 0, 1.0f},      {10, -5, 1.0f},      {nan, 1000, 0.0f}, {500, nan, 0.0f},
        {inf, 1000, 1.0f},  {500, inf, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(HUD_Screen::Fill_Ratio(c.hp, c.initial), c.fill) << c.hp << " / " << c.initial;
}

TEST(SelfBars, show_the_selected_tanks_hull_and_hide_without_one) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    Tank own = MakeTank(w, "Own", Vector3(0, 0, 0));
    w.Frames(2);
    EXPECT_FALSE(w.canvasOn("HUD/HP_Bars_Self"));
    // The own bar follows selection on the damage centre; for the target bars the fixture selects
    // through the aiming component.
    own.damage->Selected(true);
    own.damage->MainBody_HP = own.damage->Initial_Body_HP * 0.4f;
    w.Frames(1);
    EXPECT_TRUE(w.canvasOn("HUD/HP_Bars_Self"));
    EXPECT_NEAR(w.get<platform::Image>("HUD/HP_Bars_Self/Bars/Body")->fillAmount(), 0.4f, 1e-6f);
    own.damage->Initial_Body_HP = 0;  // zero initial hit points stay finite
    w.Frames(1);
    // The hull still has 40% of its former points, and a positive value over an initial 0 counts
    // as full.
    EXPECT_EQ(w.get<platform::Image>("HUD/HP_Bars_Self/Bars/Body")->fillAmount(), 1.0f);
    // The tank is still selected when it goes, so the canvas has to switch off because its source
    // has vanished.
    platform::DestroyImmediate(own.root);
    w.Frames(1);
    EXPECT_FALSE(w.canvasOn("HUD/HP_Bars_Self"));
}

TEST(SelfBars, without_a_bar_group_warn_and_remove_themselves) {
    // Created before the world and the components, so it is already listening when they log their
    // warnings.
    platform::LogCapture log;
    ostrak_test::ControlWorld world;
    platform::GameObject* go = world.Make("Own_Bars");
    go->AddComponent<platform::Canvas>();
    // A Ref tests false once its component is destroyed, which is how the checks below see the
    // removal; a raw pointer would dangle.
    platform::Ref<UI_HP_Bars_Self_CS> bars(go->AddComponent<UI_HP_Bars_Self_CS>());
    platform::Ref<UI_HP_Bars_Target_CS> target(go->AddComponent<UI_HP_Bars_Target_CS>());
    world.Frames(2);
    EXPECT_FALSE(bars);
    EXPECT_FALSE(target);
    // One warning from each of the two components, though both sit on the same object.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "'Bars_Parent_Transform'' is not assigned in 'Own_Bars'."));
}
