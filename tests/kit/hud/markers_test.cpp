// Position markers over the other tanks, the aim marker and the AI-state labels, with a stand-in
// for the brain's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/hud/HUD_AI_State.h"
#include "kit/hud/UI_AIState_Control_CS.h"
#include "kit/hud/UI_Aim_Marker_Control_CS.h"
#include "kit/hud/UI_PosMarker_Control_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/ui_animation.h"

using namespace Varnak::Ostrak;
using hud_test::HudWorld;
using platform::Vector3;

namespace {

/// Stands in for the AI brain: the state the HUD reads, set by the test.
class Brain_Stand_In : public platform::Component, public HUD_AI_State {
public:
    // With the label, 0 reads as patrol and 1 as attack, or as lost when the detect flag is off.
    int action = 0;
    bool detect = false;
    float losing = 20;
    std::string tankName;
    int HUD_Action_Type() const override { return action; }
    bool HUD_Detect_Flag() const override { return detect; }
    float HUD_Losing_Count() const override { return losing; }
    // Hands out a pointer and not a copy, so the HUD can write the tank's name back into the
    // brain.
    std::string* HUD_Tank_Name() override { return &tankName; }
};
// An object at namespace scope, so the type is registered before main() runs and the tests can add
// it like any other component.
const platform::Register<Brain_Stand_In> brainType("Brain_Stand_In", [](auto& t) { t.template base<platform::Component>(); });

struct Tank {
    platform::GameObject* root = nullptr;
    ID_Settings_CS* id = nullptr;
    Brain_Stand_In* brain = nullptr;
};

// The brain is optional and sits on a child object of its own; without it t.brain stays null. The
// id component is what ties a marker to its tank, as MarkerOf() compares that pointer.
Tank MakeTank(HudWorld& w, const std::string& name, Vector3 at, int relationship, bool withBrain = false) {
    Tank t;
    t.root = w.world.Make(name);
    t.root->transform().setPosition(at);
    t.id = t.root->AddComponent<ID_Settings_CS>();
    t.id->Tank_ID = 0;
    t.id->Relationship = relationship;
    platform::GameObject* hull = w.world.Make("MainBody", t.root);
    // A kinematic body is not moved by gravity, so the hull stays where the test put it and the
    // expected screen positions hold.
    hull->AddComponent<platform::Rigidbody>()->isKinematic = true;
    if (withBrain) t.brain = w.world.Make("AI", t.root)->AddComponent<Brain_Stand_In>();
    return t;
}

/// The marker serving a tank, or null.
UI_PosMarker_Control_CS* MarkerOf(HudWorld& w, const Tank& t) {
    for (auto* m : w.scene().FindObjectsOfType<UI_PosMarker_Control_CS>())
        if (m->idScript.get() == t.id) return m;
    return nullptr;
}

}  // namespace

TEST(PosMarkers, placement_table_at_two_screen_widths) {
    struct Case {
        const char* what;
        Vector3 at;
        enum { Top, Left, Right } edge;
        // Zero or a negative value skips the check of the share; the edge and the height from the
        // distance are still checked.
        float heightShare;  // of the screen, for edge markers
    };
    // For the left edge, the hull at (-240, 2, 70) is 250 m from the camera at (0, 2, 0). Half of
    // 500 m lands halfway between 0.2 and 0.9, which is 0.55 of the height. At (600, 2, 50) the
    // distance is about 602 m, beyond the 500 m limit, so the share stops at 0.9.
    const Case cases[] = {
        {"in view", {8, 0, 100}, Case::Top, 0},
        {"above the view", {0, 400, 150}, Case::Top, 0},
        {"250 m off the left edge", {-240.0f, 2, 70.0f}, Case::Left, 0.55f},
        {"far off the right edge", {600, 2, 50}, Case::Right, 0.9f},
        {"behind, a little right of centre in the image", {-3, 2, -60}, Case::Left, -1},
        {"behind, a little left", {3, 2, -60}, Case::Right, -1},
    };
    for (int width : {1280, 1920}) {
        // Both widths keep the 16:9 shape: 1280 gives 720 and 1920 gives 1080.
        const int height = width * 9 / 16;
        HudWorld w(width, height);
        ASSERT_TRUE(w.loaded);
        std::vector<Tank> tanks;
        // All the cases share one world, so each marker also has to keep to its own tank.
        for (const Case& c : cases) tanks.push_back(MakeTank(w, c.what, c.at, 1));
        w.Frames(2);
        // Offsets are given for a width of 1280; at 1920 the scale is 1.5 and an offset of 10
        // covers 15 pixels.
        const float s = width / 1280.0f;
        for (size_t i = 0; i < tanks.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + " at width " + std::to_string(width));
            UI_PosMarker_Control_CS* m = MarkerOf(w, tanks[i]);
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(m->thisImage->enabled());
            const Vector3 pos = m->transform().position();
            // Positions are measured from the hull, not from the tank's root.
            const Vector3 hull = tanks[i].root->transform().Find("MainBody")->position();
            const Vector3 p = w.camera()->WorldToScreenPoint(hull);
            const float dist = (hull - w.camera()->transform().position()).magnitude();
            // The farther the tank, the higher its marker sits on the side edge.
            const float edgeY = platform::Mathf::Lerp(0.2f, 0.9f, dist / 500.0f) * height;
            // A point behind the camera projects mirrored, so a tank at x -3 appears right of
            // centre in the image although it is to the left. The marker must follow the real
            // side, which is why that case expects the left edge.
            switch (c.edge) {
                case Case::Top:
                    EXPECT_NEAR(pos.x, p.x, 0.5f);
                    // The height is fixed just under the top edge, even for a tank above the view;
                    // only x follows the tank.
                    EXPECT_NEAR(pos.y, height - s * m->Upper_Offset, 0.5f);
                    EXPECT_NEAR(m->transform().rotation().eulerAngles().z, 0.0f, 0.1f);
                    break;
                case Case::Left:
                    EXPECT_NEAR(pos.x, s * m->Side_Offset, 0.5f);
                    EXPECT_NEAR(pos.y, edgeY, 0.5f);
                    break;
                case Case::Right:
                    EXPECT_NEAR(pos.x, width - s * m->Side_Offset, 0.5f);
                    EXPECT_NEAR(pos.y, edgeY, 0.5f);
                    break;
            }
            // Compares with the share worked out by hand in the table, so an error in the formula
            // above would not go unnoticed.
            if (c.heightShare > 0) {
                EXPECT_NEAR(pos.y / height, c.heightShare, 0.01f);
            }
        }
    }
}

TEST(PosMarkers, sides_colour_and_shape_them_and_the_colour_blind_setting_swaps_the_palette) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    // The palette is static and also kept in the store, so an earlier value could carry over; the
    // test starts from a known one.
    UI_PosMarker_Control_CS::Set_Colour_Blind_Palette(false);
    Tank foe = MakeTank(w, "Foe", {0, 0, 80}, 1), pal = MakeTank(w, "Pal", {5, 0, 80}, 0);
    w.Frames(2);
    UI_PosMarker_Control_CS *foeMark = MarkerOf(w, foe), *palMark = MarkerOf(w, pal);
    ASSERT_TRUE(foeMark && palMark);
    EXPECT_EQ(foeMark->thisImage->color, foeMark->Hostile_Color);
    EXPECT_EQ(palMark->thisImage->color, palMark->Friend_Color);
    EXPECT_NE(foeMark->thisImage->sprite, palMark->thisImage->sprite) << "friend and foe differ in shape";
    // The choice is stored at once, while the markers change colour on the next frame.
    UI_PosMarker_Control_CS::Set_Colour_Blind_Palette(true);
    EXPECT_EQ(platform::Store::global().GetInt(UI_PosMarker_Control_CS::Palette_Key), 1);
    w.Frames(1);
    EXPECT_EQ(foeMark->thisImage->color, foeMark->Hostile_Color_Safe);
    EXPECT_EQ(palMark->thisImage->color, palMark->Friend_Color_Safe);
    // Called on one marker, it flips the setting back, so the test also ends on the ordinary
    // colours.
    foeMark->Toggle_Palette();
    w.Frames(1);
    EXPECT_EQ(foeMark->thisImage->color, foeMark->Hostile_Color);
}

TEST(PosMarkers, ai_state_fades_them_and_patrolling_foes_hide_without_show_all) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    Tank foe = MakeTank(w, "Foe", {0, 0, 80}, 1, true);
    w.Frames(2);
    UI_PosMarker_Control_CS* m = MarkerOf(w, foe);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->thisImage->enabled());
    EXPECT_FLOAT_EQ(m->thisImage->color.a, m->Defensive_Alpha);
    EXPECT_LT(m->Defensive_Alpha, 0.5f);
    m->Show_All = false;
    w.Frames(1);
    EXPECT_FALSE(m->thisImage->enabled());
    // Show_All is still off here: a tank with action 1 is marked regardless, and at full strength.
    foe.brain->action = 1;
    w.Frames(1);
    EXPECT_TRUE(m->thisImage->enabled());
    EXPECT_FLOAT_EQ(m->thisImage->color.a, 1.0f);
}

TEST(PosMarkers, the_own_tank_and_wrecks_are_unmarked_and_a_removed_tank_takes_its_marker) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    Tank a = MakeTank(w, "A", {0, 0, 80}, 1), b = MakeTank(w, "B", {5, 0, 80}, 1);
    w.Frames(2);
    ASSERT_EQ(w.scene().FindObjectsOfType<UI_PosMarker_Control_CS>().size(), 2u);
    // Two separate reasons for hiding are set in the same frame, selection for A and the wreck's
    // tag for B. Both markers still exist afterwards and only their images are off.
    a.id->Is_Selected = true;
    b.root->setTag("Finish");
    w.Frames(1);
    EXPECT_FALSE(MarkerOf(w, a)->thisImage->enabled());
    EXPECT_FALSE(MarkerOf(w, b)->thisImage->enabled());
    // A's marker goes with its tank, so the count falls from two to one.
    platform::DestroyImmediate(a.root);
    w.Frames(2);
    EXPECT_EQ(w.scene().FindObjectsOfType<UI_PosMarker_Control_CS>().size(), 1u);
    platform::DestroyImmediate(b.root);
    w.Frames(2);
    // The last marker waits, hidden, for the next tank.
    auto left = w.scene().FindObjectsOfType<UI_PosMarker_Control_CS>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]->thisImage->enabled());
    // A tank that arrives after all the others have gone must still get a visible marker within
    // two frames.
    Tank c = MakeTank(w, "C", {0, 0, 60}, 0);
    w.Frames(2);
    ASSERT_NE(MarkerOf(w, c), nullptr);
    EXPECT_TRUE(MarkerOf(w, c)->thisImage->enabled());
}

TEST(AimMarker, sits_on_the_aimed_point_and_turns_red_with_spinning_brackets_on_a_lock) {
    HudWorld w;
    ASSERT_TRUE(w.loaded);
    platform::GameObject* hull = w.world.Make("MainBody", w.world.Make("Own"));
    auto* aiming = hull->AddComponent<Aiming_Control_CS>();
    // With this input type the aiming is left to the test, as in the bar tests.
    aiming->Input_Type = 7;
    auto* marker = hull->AddComponent<UI_Aim_Marker_Control_CS>();
    platform::GameObject* target = w.world.Make("Target");
    target->transform().setPosition({10, 2, 120});
    w.Frames(1);
    // The marker is selected by hand after its first frame; the frame that follows shows that
    // selection alone does not bring it up.
    marker->Selected(true);
    auto* image = w.get<platform::Image>("HUD/Aim_Marker");
    auto* tween = w.get<platform::RotationTween>("HUD/Aim_Marker/Lock");
    w.Frames(1);
    EXPECT_FALSE(image->enabled()) << "guns at home: no marker";
    aiming->AI_Lock_On(&target->transform());
    w.Frames(2);
    ASSERT_TRUE(image->enabled());
    EXPECT_EQ(image->color, platform::Color::red());
    EXPECT_TRUE(tween->enabled());
    const Vector3 p = w.camera()->WorldToScreenPoint(aiming->Target_Position);
    EXPECT_NEAR(image->transform().position().x, p.x, 0.5f);
    EXPECT_NEAR(image->transform().position().y, p.y, 0.5f);
    // Only the target's transform is dropped, yet that ends the lock: the marker turns white and
    // the brackets stop.
    aiming->Target_Transform.reset();
    w.Frames(1);
    EXPECT_EQ(image->color, platform::Color::white());
    EXPECT_FALSE(tween->enabled());
    // Takes effect at once, with no frame between the call and the check.
    marker->Selected(false);
    EXPECT_FALSE(image->enabled());
}

TEST(AiStateLabel, spells_out_the_brains_state_with_the_tank_name) {
    // The label is an extra object in the scene text, hence the leading comma.
    HudWorld w(1280, 720, R"(, {"name": "Label", "components": [{"type": "Text"}]})");
    ASSERT_TRUE(w.loaded);
    Tank t = MakeTank(w, "Raider", {0, 0, 50}, 1, true);
    auto* label = w.find("Label")->AddComponent<UI_AIState_Control_CS>();
    w.Frames(1);
    // The brain is handed over by the test. Its name is still empty, so the label writes the root
    // object's name through HUD_Tank_Name().
    label->Get_AI_Script(t.brain);
    EXPECT_EQ(t.brain->tankName, "Raider") << "an empty name takes the tank's";
    auto* text = w.get<platform::Text>("Label");
    struct Step {
        int action;
        bool detect;
        float losing;
        const char* finish;
        const char* shown;
    };
    // The steps build on each other, and the tag comes last because the loop does not take it
    // back. A count of 7.2 is shown rounded up as 8. The last two steps have the same brain
    // values, so "Dead" has to win over "Lost" by the tag alone.
    const Step steps[] = {
        {0, false, 20, nullptr, "Raider = Patrol "},
        {1, true, 20, nullptr, "Raider = Attack "},
        {1, false, 7.2f, nullptr, "Raider = Lost 8"},
        {1, false, 7.2f, "Finish", "Raider = Dead "},
    };
    for (const Step& s : steps) {
        t.brain->action = s.action;
        t.brain->detect = s.detect;
        t.brain->losing = s.losing;
        if (s.finish) t.root->setTag(s.finish);
        w.Frames(1);
        EXPECT_EQ(text->text, s.shown);
    }
    EXPECT_EQ(text->color, label->Dead_Color);
    // The rebuild frame: the tag is reset and the old brain gone before the new one starts.
    t.root->setTag("Untagged");
    platform::DestroyImmediate(t.brain);
    // The tag no longer says dead and there is no brain to read, so the label has to leave its
    // text alone and not reach for the destroyed component.
    w.Frames(1);
    EXPECT_EQ(text->text, "Raider = Dead ") << "no brain: the text stays";
}
