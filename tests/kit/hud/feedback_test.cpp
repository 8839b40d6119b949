// What the HUD adds for the player beyond the bars and markers: the shell and reload state by the
// fire control, hit and kill notices on the message line, and the pause overlay.
#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/hud/UI_Text_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/time.h"

using namespace Varnak::Ostrak;
using hud_test::HudWorld;

namespace {

// Builds small tanks in code, changes their fields directly and checks what the HUD makes of it a
// frame or more later. The handles kept here are what the tests turn: selection on the id, hit
// points on the damage centre, firing on the cannon and the shell type on the generator. A test
// first checks that the HUD loaded, then makes its tanks and runs frames so the HUD can find them
// before anything is changed.
struct Tank {
    ID_Settings_CS* id = nullptr;
    Damage_Control_Center_CS* damage = nullptr;
    Cannon_Fire_CS* cannon = nullptr;
    Bullet_Generator_CS* generator = nullptr;
};

// Nests the parts as root, MainBody, Cannon_Base and Muzzle, and returns after one frame has run
// over them.
Tank MakeTank(HudWorld& w, const char* name, int relationship, bool selected) {
    Tank t;
    platform::GameObject* root = w.world.Make(name);
    t.id = root->AddComponent<ID_Settings_CS>();
    t.id->Tank_ID = 0;
    t.id->Relationship = relationship;
    platform::GameObject* hull = w.world.Make("MainBody", root);
    t.damage = hull->AddComponent<Damage_Control_Center_CS>();
    t.damage->Turret_Props.resize(1);
    platform::GameObject* gun = w.world.Make("Cannon_Base", hull);
    t.cannon = gun->AddComponent<Cannon_Fire_CS>();
    t.cannon->Input_Type = 7;
    t.cannon->Reload_Time = 3;
    t.generator = w.world.Make("Muzzle", gun)->AddComponent<Bullet_Generator_CS>();
    w.Frames(1);
    // Set after that frame, so the HUD sees the selection from the next one on; callers run at
    // least one more before they check.
    t.id->Is_Selected = selected;
    return t;
}

}  // namespace

TEST(FireStatus, shows_the_shell_type_and_the_reload_of_the_players_gun) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    Tank own = MakeTank(w, "Own", 0, true);
    w.Frames(1);
    auto* shell = w.get<platform::Text>("HUD/Fire_Status/Shell");
    auto* state = w.get<platform::Text>("HUD/Fire_Status/State");
    auto* bar = w.get<platform::Image>("HUD/Fire_Status/Bar");
    EXPECT_EQ(shell->text, "AP");
    EXPECT_EQ(state->text, "loaded");
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    // Changing the type on the generator has to be enough to turn the label from AP to HE; the
    // test makes no call into the HUD.
    own.generator->bulletType = 1;
    own.cannon->Fire();
    w.Seconds(0.5f);
    EXPECT_EQ(shell->text, "HE");
    EXPECT_EQ(state->text, "reloading");
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.06f);
    // This is the only tank in the world, so deselecting it leaves the player without one.
    own.id->Is_Selected = false;
    w.Frames(1);
    EXPECT_FALSE(shell->enabled()) << "nothing to show without a tank of the player's";
}

TEST(HitNotices, report_damage_to_the_other_side_on_the_message_line) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    Tank own = MakeTank(w, "Own", 0, true);
    Tank foe = MakeTank(w, "Raider", 1, false);
    Tank pal = MakeTank(w, "Pal", 0, false);
    w.Seconds(0.6f);  // the notices have found every tank
    auto* line = w.get<UI_Text_Control_CS>("HUD/Message");
    pal.damage->MainBody_HP -= 100;  // friendly damage is not announced
    // The player's own losses stay silent as well; both changes fall into one frame, and the line
    // must still be empty after it.
    own.damage->MainBody_HP -= 100;
    w.Frames(1);
    EXPECT_TRUE(line->textList.empty());
    // Each of the three hits gets its own frame, so each is noticed separately and the order on
    // the line is known.
    foe.damage->MainBody_HP -= 200;
    w.Frames(1);
    // Only the field changes, with no damage call, so the notice has to come from watching the hit
    // points.
    foe.damage->Left_Track_HP = 0;
    w.Frames(1);
    // The damage far exceeds what the hull has left and goes through the damage centre, so the
    // tank is destroyed. The exact count of three below means that the fatal hit adds a kill
    // notice and no further "Penetration".
    foe.damage->Receive_Damage(1e6f, Damage_Control_Center_CS::Hull, 0);
    w.Frames(1);
    ASSERT_EQ(line->textList.size(), 3u);
    EXPECT_EQ(line->textList[0].textString, "Penetration");
    EXPECT_EQ(line->textList[1].textString, "Track destroyed");
    EXPECT_EQ(line->textList[2].textString, "Kill: Raider");
}

TEST(PauseOverlay, shows_while_time_stands_still) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    w.Frames(1);
    platform::GameObject* overlay = w.find("HUD/Paused/Overlay");
    EXPECT_FALSE(overlay->activeSelf());
    // Frames go on at time scale 0, so the overlay has to appear without any game time passing.
    platform::Time::setTimeScale(0);
    w.Frames(1);
    EXPECT_TRUE(overlay->activeSelf());
    // Besides checking that the overlay goes, this returns the static time scale to normal for
    // later tests.
    platform::Time::setTimeScale(1);
    w.Frames(1);
    EXPECT_FALSE(overlay->activeSelf());
}
