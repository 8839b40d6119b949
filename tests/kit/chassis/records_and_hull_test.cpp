/*
 * Checks the small chassis components by building a few objects, stepping frames and reading back
 * what changed. The record tests cover components that hold settings and, in some cases, remove
 * themselves once their work is done; the layer tests cast rays and query the physics collision
 * table. In the hull tests MainBody_Setting_CS and Drive_Control_CS share one Rigidbody and both
 * write its constraints, so the outcome depends on which of them holds it at a given game time.
 * Frame counts are therefore part of the expectations: one frame is 0.02 s of game time.
 */
#include <cmath>
#include <string>
#include <vector>

#include "chassis_fixture.h"
#include "kit/chassis/Create_IdlerWheel_CS.h"
#include "kit/chassis/Create_RoadWheel_CS.h"
#include "kit/chassis/Create_SprocketWheel_CS.h"
#include "kit/chassis/Create_TrackBelt_CS.h"
#include "kit/chassis/IntArray.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/chassis/Wheel_Resize_CS.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

using namespace Varnak::Ostrak;
using chassis_test::ChassisTest;
using platform::Vector3;

namespace {

class Records : public ChassisTest {};

// The local Y angle is folded to a signed value: 350 reads as -10 and 20 stays 20. Arms are
// matched by the number in their name, and the list is as long as Num.
TEST_F(Records, current_angles_are_the_signed_swing_of_each_left_arm) {
    struct Case { const char* what; int num; float armY; int missingArm; std::vector<float> expected; };
    const Case cases[] = {
        {"six arms turned to 350", 6, 350.0f, 0, {-10, -10, -10, -10, -10, -10}},
        {"a missing arm reads 0", 4, 20.0f, 3, {20, 20, 0, 20}},
        {"no arms", 0, 0.0f, 0, {}},
        {"a negative count is none", -2, 0.0f, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameObject& group = object("RoadWheels");
        auto* record = group.AddComponent<Create_RoadWheel_CS>();
        record->Num = c.num;
        record->Wheel_Radius = 0.35f;
        for (int i = 1; i <= c.num; ++i) {
            // The gap keeps the later arm's number, so Suspension_L_4 must still land in the
            // fourth slot, with a 0 before it, instead of moving up.
            if (i == c.missingArm) continue;
            object("Suspension_L_" + std::to_string(i), &group)
                .transform()
                .setLocalEulerAngles(Vector3(0.0f, c.armY, 0.0f));
            // Right arms stay unturned: reading them by mistake would give 0 where the cases
            // expect -10 or 20.
            object("Suspension_R_" + std::to_string(i), &group);
        }
        RoadWheelsProp prop = record->Get_Current_Angles();
        EXPECT_EQ(prop.parentName, "RoadWheels");
        EXPECT_FLOAT_EQ(prop.baseRadius, 0.35f);
        ASSERT_EQ(prop.angles.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(prop.angles[i], c.expected[i], 1e-3f) << i;
        platform::DestroyImmediate(&group);
    }
}

TEST_F(Records, sprocket_and_idler_records_differ_only_in_their_defaults) {
    Create_SprocketWheel_CS sprocket;
    Create_IdlerWheel_CS idler;
    EXPECT_FLOAT_EQ(sprocket.Wheel_Radius, 0.375f);
    EXPECT_FLOAT_EQ(idler.Wheel_Radius, 0.35f);
    EXPECT_FLOAT_EQ(sprocket.Arm_Angle, 60.0f);
    EXPECT_FLOAT_EQ(idler.Arm_Angle, 110.0f);
    EXPECT_FLOAT_EQ(idler.Arm_Distance, 2.11f);
    EXPECT_FLOAT_EQ(idler.Arm_Length, 0.25f);
    EXPECT_TRUE(idler.Wheel_Resize);
    EXPECT_FLOAT_EQ(idler.ScaleDown_Size, 0.7f);
    // A search for the sprocket record must not find an idler.
    EXPECT_EQ(dynamic_cast<Create_SprocketWheel_CS*>(static_cast<Create_SprocketIdler_Base_CS*>(&idler)), nullptr);
}

TEST_F(Records, an_int_array_keeps_its_own_copy) {
    std::vector<int> source{1, 2, 3};
    IntArray a(source);
    // Changing the source after construction tells a copy from a reference: a shared vector would
    // now read 9, 2, 3.
    source[0] = 9;
    EXPECT_EQ(a.intArray, (std::vector<int>{1, 2, 3}));
}

TEST_F(Records, a_wheel_grows_back_to_full_size_in_whole_frames) {
    struct Case { float start, speed; int framesToFull; };
    for (const Case& c : {Case{0.5f, 0.05f, 10}, Case{1.0f, 0.05f, 1}, Case{0.7f, 0.05f, 6}}) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.speed);
        platform::GameObject& w = object("Wheel");
        auto* r = w.AddComponent<Wheel_Resize_CS>();
        r->ScaleDown_Size = c.start;
        r->Return_Speed = c.speed;
        // The component destroys itself when the wheel is full size, so r can't be used after the
        // frames; the Ref turns false instead and can be tested.
        platform::Ref<platform::Component> ref(r);
        frames(c.framesToFull - 1);
        if (c.framesToFull > 1) {
            ASSERT_TRUE(ref);
            EXPECT_LT(w.transform().localScale().x, 1.0f);
        }
        frames(1);
        EXPECT_FALSE(ref);
        EXPECT_EQ(w.transform().localScale(), Vector3::one());
        platform::DestroyImmediate(&w);
    }
}

TEST_F(Records, a_resize_that_would_never_finish_gives_full_size_at_once) {
    platform::GameObject& w = object("Wheel");
    auto* r = w.AddComponent<Wheel_Resize_CS>();
    // A step of 0 would leave the wheel small for good, so the component warns, sets full scale
    // and removes itself on its first frame.
    r->Return_Speed = 0.0f;
    platform::Ref<platform::Component> ref(r);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.transform().localScale(), Vector3::one());
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Return_Speed' must be positive"));
}

TEST_F(Records, a_track_belt_record_goes_unless_it_holds_the_hull_for_a_static_track) {
    platform::GameObject& h = hull();
    platform::Ref<platform::Component> plain(object("Belt", &h).AddComponent<Create_TrackBelt_CS>());
    frames(1);
    EXPECT_FALSE(plain);

    auto* held = object("StaticBelt", &h).AddComponent<Create_TrackBelt_CS>();
    held->Static_Flag = true;
    frames(1);
    auto* rb = h.GetComponent<platform::Rigidbody>();
    // The flagged record acts on its parent's body: the hull can neither slide along Z nor turn,
    // while X and Y stay free and are slowed by the drag of 15.
    EXPECT_EQ(rb->constraints, uint32_t{platform::kFreezePositionZ | platform::kFreezeRotation});
    EXPECT_FLOAT_EQ(rb->drag, 15.0f);

    auto* orphan = object("Orphan").AddComponent<Create_TrackBelt_CS>();
    orphan->Static_Flag = true;
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "needs a Rigidbody on its parent"));
}

class Layers : public ChassisTest {};

TEST_F(Layers, each_mask_lets_a_ray_see_exactly_the_layers_it_names) {
    // One box per layer along a line: a ray through all of them reports what its mask lets through.
    const int layers[] = {0, 2, 9, 10, 11, 12, 13, 14, 31};
    for (size_t i = 0; i < std::size(layers); ++i) {
        platform::GameObject& box = object("Layer" + std::to_string(layers[i]));
        box.setLayer(layers[i]);
        // Boxes sit 2 m apart from z = 2 to z = 18, so the ray along +Z from z = 0 passes through
        // them in list order. The expected lists follow that order too, which means the hits must
        // come back nearest first.
        box.transform().setPosition(Vector3(0, 50, 2.0f + 2.0f * static_cast<float>(i)));
        box.AddComponent<platform::BoxCollider>();
    }
    frames(1);
    struct Case {
        const char* name;
        int32_t mask;
        std::vector<int> seen;
    };
    // Layers 2, 10 and 14 are absent from all four rows. Aiming also drops 9, anti-slipping drops
    // 11 but keeps 9, and body detection sees nothing except 11.
    const Case cases[] = {
        {"Layer_Mask", Layer_Settings_CS::Layer_Mask, {0, 9, 11, 12, 13, 31}},
        {"Aiming_Layer_Mask", Layer_Settings_CS::Aiming_Layer_Mask, {0, 11, 12, 13, 31}},
        {"Anti_Slipping_Layer_Mask", Layer_Settings_CS::Anti_Slipping_Layer_Mask, {0, 9, 12, 13, 31}},
        {"Detect_Body_Layer_Mask", Layer_Settings_CS::Detect_Body_Layer_Mask, {11}},
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        for (const auto& hit : platform::Physics::RaycastAll(Vector3(0, 50, 0), Vector3::forward(), 100, c.mask))
            seen.push_back(hit.gameObject()->layer());
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

TEST_F(Layers, collision_rules_let_shells_hit_armour_and_wheels_roll_on_the_ground) {
    Layer_Settings_CS::Layers_Collision_Settings();
    struct Pair { int a, b; bool collide; };
    const Pair pairs[] = {
        {12, 9, false}, {12, 13, true}, {13, 0, false}, {13, 13, false}, {14, 14, true}, {14, 0, false},
        {9, 0, true}, {9, 11, false}, {9, 9, false}, {11, 11, true}, {11, 12, true}, {12, 12, false},
        {2, 0, true}, {2, 13, false}, {10, 10, false}, {20, 13, true}, {31, 31, true},
    };
    for (const Pair& p : pairs) {
        // The query answers whether a pair is ignored, hence the negation. Both orders are asked
        // because a rule for 12 with 9 has to hold for 9 with 12 too.
        EXPECT_EQ(!platform::Physics::GetIgnoreLayerCollision(p.a, p.b), p.collide) << p.a << " with " << p.b;
        EXPECT_EQ(!platform::Physics::GetIgnoreLayerCollision(p.b, p.a), p.collide) << p.b << " with " << p.a;
    }
    for (int l = 0; l <= 14; ++l) EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(10, l)) << l;
}

class Hull : public ChassisTest {};

TEST_F(Hull, start_applies_solver_iterations_centre_of_mass_and_the_hull_layer) {
    platform::GameObject& h = hull();
    auto* settings = h.AddComponent<MainBody_Setting_CS>();
    settings->SIC = 20;
    settings->Mass_Center_Zero = true;
    frames(1);
    auto* rb = h.GetComponent<platform::Rigidbody>();
    EXPECT_EQ(rb->solverIterations, 20);
    EXPECT_FALSE(rb->automaticCenterOfMass);
    EXPECT_EQ(rb->centerOfMass, Vector3::zero());
    EXPECT_EQ(h.layer(), Layer_Settings_CS::Body_Layer);
}

TEST_F(Hull, far_from_the_main_camera_the_hull_asks_fewer_iterations_and_near_or_zoomed_in_all_of_them) {
    platform::GameObject& h = hull();
    auto* settings = h.AddComponent<MainBody_Setting_CS>();
    auto* rb = h.GetComponent<platform::Rigidbody>();
    frames(1);
    EXPECT_EQ(rb->solverIterations, settings->SIC) << "no camera: near";
    platform::GameObject& view = object("View");
    view.setTag("MainCamera");
    auto* camera = view.AddComponent<platform::Camera>();
    // Distances along x from the hull at the origin; the far distance is 100 m with a tenth of slack going out.
    struct Step { const char* name; float distance; float fieldOfView; bool far; };
    // The steps form one sequence, because the answer depends on the one before. Going out, the
    // limit is 110 m; coming back it is 100 m. So 105 m is near after 20 m and far after 115 m,
    // which stops the iteration count from flickering at the border. A narrow view counts the hull
    // as closer and a wide one as farther: 400 m at 6 degrees is near, 40 m at 179 degrees is far.
    const Step steps[] = {
        {"20 m", 20, 60, false},
        {"just past 100 m: not yet", 105, 60, false},
        {"past the slack", 115, 60, true},
        {"back inside the slack: still far", 105, 60, true},
        {"inside 100 m again", 95, 60, false},
        {"400 m through a 6 degree sight", 400, 6, false},
        {"400 m", 400, 60, true},
        {"a 179 degree view at 40 m", 40, 179, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view.transform().setPosition(Vector3(s.distance, 0, 0));
        camera->fieldOfView = s.fieldOfView;
        frames(1);
        EXPECT_EQ(settings->Far_From_View, s.far);
        EXPECT_EQ(rb->solverIterations, s.far ? settings->SIC_Far : settings->SIC);
    }
    // The last step left the hull far, so this shows that a zero distance brings it back to near.
    settings->Far_Distance = 0.0f;
    frames(1);
    EXPECT_EQ(rb->solverIterations, settings->SIC) << "a far distance of 0 keeps it near";
}

// With no main camera the measure falls back in order: an audio listener, then the hull marked by
// Selected(true), then the hull's own Far_Unwatched. The test adds them from the weakest to the
// strongest, so each new source has to override the one before.
TEST_F(Hull, without_a_view_the_listener_or_else_the_players_hull_measures_and_with_none_the_hull_says) {
    platform::GameObject& h = hull();
    auto* settings = h.AddComponent<MainBody_Setting_CS>();
    auto* rb = h.GetComponent<platform::Rigidbody>();
    frames(1);
    EXPECT_FALSE(settings->Far_From_View) << "nothing to measure from: near unless the hull says otherwise";
    settings->Far_Unwatched = true;
    frames(1);
    EXPECT_TRUE(settings->Far_From_View);
    EXPECT_EQ(rb->solverIterations, settings->SIC_Far);

    platform::GameObject& player = object("Player");
    player.AddComponent<platform::Rigidbody>()->useGravity = false;
    auto* players = player.AddComponent<MainBody_Setting_CS>();
    players->Far_Unwatched = true;
    players->Selected(true);
    player.transform().setPosition(Vector3(50, 0, 0));
    frames(1);
    EXPECT_FALSE(settings->Far_From_View) << "50 m from the player's hull";
    player.transform().setPosition(Vector3(300, 0, 0));
    frames(1);
    EXPECT_TRUE(settings->Far_From_View) << "300 m from it";
    EXPECT_FALSE(players->Far_From_View) << "the player's own hull is never far";

    object("Ear").AddComponent<platform::AudioListener>()->transform().setPosition(Vector3(0, 0, 10));
    frames(1);
    // The player's hull is still 300 m away, so the near answer has to come from the listener.
    EXPECT_FALSE(settings->Far_From_View) << "10 m from the listener";
    EXPECT_EQ(rb->solverIterations, settings->SIC);
}

TEST_F(Hull, soft_landing_freezes_rotation_for_its_game_time_even_when_paused_in_between) {
    platform::GameObject& h = hull();
    auto* rb = h.GetComponent<platform::Rigidbody>();
    rb->drag = 0.3f;
    auto* settings = h.AddComponent<MainBody_Setting_CS>();
    settings->Soft_Landing_Flag = true;
    frames(1);
    EXPECT_FLOAT_EQ(rb->drag, 20.0f);
    EXPECT_EQ(rb->constraints & platform::kFreezeRotation, uint32_t{platform::kFreezeRotation});
    frames(40);  // 0.82 s
    platform::Time::setTimeScale(0.0f);
    // The landing counts game time: 41 frames make 0.82 s, the 100 paused ones add nothing, and
    // the hold must still be on at 1.42 s and gone at 1.54 s. Counting real time would have ended
    // it during the pause.
    frames(100);  // two real seconds, no game time
    platform::Time::setTimeScale(1.0f);
    EXPECT_EQ(rb->constraints & platform::kFreezeRotation, uint32_t{platform::kFreezeRotation});
    frames(30);  // 1.42 s
    EXPECT_EQ(rb->constraints & platform::kFreezeRotation, uint32_t{platform::kFreezeRotation});
    frames(6);   // 1.54 s
    EXPECT_EQ(rb->constraints, platform::kFreezeNone);
    EXPECT_FLOAT_EQ(rb->drag, 0.3f);
}

// Landing and parking brake write the same constraints field. When the landing ends it may drop
// its own hold but not the brake's, otherwise the hull would be free to move with Parking_Brake
// still true.
TEST_F(Hull, a_parking_brake_set_during_the_landing_still_holds_after_it) {
    platform::GameObject& h = hull();
    auto& d = drive(h);
    h.AddComponent<MainBody_Setting_CS>()->Soft_Landing_Flag = true;
    frames(80);  // 1.6 s: parked at 0.5 s, landed at 1.5 s
    auto* rb = h.GetComponent<platform::Rigidbody>();
    ASSERT_TRUE(d.Parking_Brake);
    EXPECT_EQ(rb->constraints, Drive_Control_CS::Parking_Constraints);
}

// Here the brake lets go first. Its release must leave the landing's hold in place, so the field
// can't simply be reset to none until both have finished.
TEST_F(Hull, a_command_during_the_landing_releases_only_the_parking_brake_hold) {
    platform::GameObject& h = hull();
    auto& d = drive(h);
    h.AddComponent<MainBody_Setting_CS>()->Soft_Landing_Flag = true;
    auto* rb = h.GetComponent<platform::Rigidbody>();
    frames(40);  // 0.8 s: parked at 0.5 s, still landing
    ASSERT_TRUE(d.Parking_Brake);
    EXPECT_EQ(rb->constraints, Drive_Control_CS::Parking_Constraints | platform::kFreezeRotation);
    command(d, -1.0f, 1.0f);
    frames(1);
    EXPECT_FALSE(d.Parking_Brake);
    EXPECT_EQ(rb->constraints, uint32_t{platform::kFreezeRotation}) << "the landing still holds every rotation";
    frames(40);  // 1.62 s: landed
    EXPECT_EQ(rb->constraints, platform::kFreezeNone);
}

// Pause with true disables and with false enables. The message has to reach disabled components,
// or nothing could switch them back on. No earlier state is stored, which is why d comes back
// enabled although it was off before the pause.
TEST_F(Hull, pause_reaches_disabled_components_and_enables_them_again) {
    platform::GameObject& h = hull();
    auto& d = drive(h);
    auto* resize = object("Wheel", &h).AddComponent<Wheel_Resize_CS>();
    d.setEnabled(false);  // off for another reason: the pause does not remember it
    h.BroadcastMessage(Tank_Messages::Pause, true);
    EXPECT_FALSE(d.enabled());
    EXPECT_FALSE(resize->enabled());
    h.BroadcastMessage(Tank_Messages::Pause, false);
    EXPECT_TRUE(d.enabled());
    EXPECT_TRUE(resize->enabled());
}

}  // namespace
