/*
 * Exercises the components that take hits on single parts of the tank and pass them on to its
 * centre. Hits are given by calling the receivers directly, and the tests check what reaches the
 * centre and how the receivers rearrange the scene, by moving objects, changing layers, or
 * removing hinges and themselves. Hit points are often lowered first, so that a hit which counts
 * shows up as a destruction. A frame lets the receivers start and find their partners, and further
 * frames let removals take effect.
 */
#include <gtest/gtest.h>

#include <limits>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_03_Physics_Track_Piece_CS.h"
#include "kit/damage/Damage_Control_04_Track_Collider_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/Extra_Collider_CS.h"
#include "kit/damage/damage_test_tank.h"
#include "platform/core/log.h"
#include "platform/physics/joint.h"

using namespace ostrak_test;
using namespace Varnak::Ostrak;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

class DamageReceivers : public DamageScene {
protected:
    // Hangs a plate below the given object, whose own receiver is to get the damage. On the hull
    // it sits just clear of the front: the hull box is 6 long and ends at z = 3, and the plate,
    // 0.1 thick, fills 3.15 to 3.25. The link to the receiver is not set here, so a frame must run
    // before the plate is hit.
    Damage_Control_09_Armor_Collider_CS* plate(platform::GameObject* parent, float multiplier) {
        platform::GameObject* go = make("Plate", parent, {0, 0, 3.2f});
        go->AddComponent<platform::BoxCollider>()->size = {3, 1.5f, 0.1f};
        auto* armor = go->AddComponent<Damage_Control_09_Armor_Collider_CS>();
        armor->Damage_Multiplier = multiplier;
        return armor;
    }
};
}  // namespace

TEST_F(DamageReceivers, an_armour_plate_scales_armour_piercing_damage_only) {
    struct Case {
        float damage;
        int shell;
        bool destroys;  // the hull has 100 hit points and the default threshold of 100
    };
    const Case cases[] = {
        {200, 0, true},   // AP 200 x 0.5 arrives as 100 and just passes the threshold
        {199, 0, false},  // 99.5 is dropped
        {100, 1, true},   // HE passes unchanged
        {99, 1, false},
    };
    for (const Case& c : cases) {
        TestTank tank = makeTank("Tank");
        // With hit points equal to the threshold, a hit either is dropped or destroys, so the
        // result shows directly whether the scaled damage reached 100.
        tank.center->MainBody_HP = 100;
        auto* armor = plate(tank.hull, 0.5f);
        frames(1);
        EXPECT_EQ(armor->gameObject().layer(), Layer_Settings_CS::Armor_Collider_Layer);
        EXPECT_EQ(armor->Get_Damage(c.damage, c.shell), c.destroys) << c.damage << " shell " << c.shell;
        EXPECT_EQ(tank.center->isDead, c.destroys);
        platform::DestroyImmediate(tank.root);
    }
}

TEST_F(DamageReceivers, a_plate_without_a_parent_receiver_goes_and_one_whose_receiver_went_passes_nothing) {
    TestTank tank = makeTank("Tank");
    // This object has no receiver although its parent, the hull, has one. The plate below it must
    // still go, which shows that only the direct parent counts.
    platform::GameObject* loose = make("Loose", tank.hull, {0, 3, 0});
    platform::GameObject* orphan = make("Orphan_Plate", loose);
    orphan->AddComponent<Damage_Control_09_Armor_Collider_CS>();
    auto* turretPlate = plate(tank.turret1, 1.0f);
    frames(2);
    EXPECT_EQ(scene().Find("Orphan_Plate"), nullptr);

    // Only the receiver component goes; the turret and its plate stay. The plate has already
    // started with that receiver and must notice that it is gone.
    platform::DestroyImmediate(tank.turretReceiver1);
    EXPECT_FALSE(turretPlate->Get_Damage(kInf, 0));
    EXPECT_FALSE(tank.center->isDead);
    // Infinite damage would have emptied the entry, so remaining hit points prove that nothing got
    // through.
    EXPECT_GT(tank.center->Turret_Props[1].hitPoints, 0);
}

TEST_F(DamageReceivers, a_tank_tipped_past_ninety_degrees_of_roll_is_destroyed_in_the_next_frame) {
    struct Case {
        float roll;
        bool destroyed;
    };
    // One degree on either side of 90 pins the limit, and the negative angles show that the
    // direction of the roll does not matter.
    const Case cases[] = {{89, false}, {91, true}, {-91, true}, {180, true}, {-45, false}};
    for (const Case& c : cases) {
        TestTank tank = makeTank("Tank");
        frames(1);
        // The turn of 30 degrees checks that the roll is judged for a tank facing any way. The
        // tank has no gravity, so it keeps the pose it is given.
        tank.root->transform().setRotation(platform::Quaternion::Euler(0, 30, c.roll));
        frames(1);
        EXPECT_EQ(tank.center->isDead, c.destroyed) << "roll " << c.roll;
        platform::DestroyImmediate(tank.root);
    }
}

TEST_F(DamageReceivers, a_broken_left_track_joint_drops_the_left_pieces_and_leaves_the_right_ones) {
    TestTank tank = makeTank("Tank");
    std::vector<platform::GameObject*> left, right;
    platform::GameObject* trackL = make("Track_L", tank.hull);
    platform::GameObject* trackR = make("Track_R", tank.hull);
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            platform::GameObject* piece = make((side ? "Right_Piece_" : "Left_Piece_") + std::to_string(i),
                                               side ? trackR : trackL, {side ? 1.6f : -1.6f, -1.0f, i * 0.4f});
            auto* body = piece->AddComponent<platform::Rigidbody>();
            // Without gravity the pieces stay where they are put, and nothing but the call below
            // breaks the track.
            body->useGravity = false;
            piece->AddComponent<platform::BoxCollider>()->size = {0.6f, 0.08f, 0.3f};
            auto* hinge = piece->AddComponent<platform::HingeJoint>();
            hinge->connectedBody = tank.body;
            // Side 0 is the left track and 1 the right, the same numbering the centre uses.
            piece->AddComponent<Damage_Control_03_Physics_Track_Piece_CS>()->Track_Index = side;
            (side ? right : left).push_back(piece);
        }
    }
    frames(2);
    // The physics callback is called by hand, so no real force is needed. One middle piece reports
    // the break, yet the whole left side must come off.
    left[1]->GetComponent<Damage_Control_03_Physics_Track_Piece_CS>()->OnJointBreak(5000);
    EXPECT_LE(tank.center->Left_Track_HP, 0);
    EXPECT_FLOAT_EQ(tank.center->Right_Track_HP, 1000);
    // Dropped pieces move up to the root, while the intact ones keep their track as parent.
    for (auto* piece : left) EXPECT_EQ(piece->transform().parent(), &tank.root->transform()) << piece->name();
    for (auto* piece : right) EXPECT_EQ(piece->transform().parent(), &trackR->transform()) << piece->name();
    // Another break on the dead side is harmless.
    left[2]->GetComponent<Damage_Control_03_Physics_Track_Piece_CS>()->OnJointBreak(5000);
    // The pieces lie about 20 s before they vanish: still there after 19.5 s, gone after 20.5 s.
    seconds(19.5f);
    EXPECT_NE(scene().Find("Left_Piece_0"), nullptr);
    seconds(1.0f);
    EXPECT_EQ(scene().Find("Left_Piece_0"), nullptr);
    EXPECT_NE(scene().Find("Right_Piece_0"), nullptr);
}

TEST_F(DamageReceivers, a_destroying_hit_on_a_piece_removes_its_own_hinge) {
    TestTank tank = makeTank("Tank");
    // Each hit of 60 passes the track threshold of 50. The first leaves 40 of 100, and the second
    // destroys the track.
    tank.center->Right_Track_HP = 100;
    platform::GameObject* track = make("Track_R", tank.hull);
    platform::GameObject* piece = make("Piece", track, {1.6f, -1, 0});
    piece->AddComponent<platform::Rigidbody>()->useGravity = false;
    piece->AddComponent<platform::BoxCollider>();
    piece->AddComponent<platform::HingeJoint>()->connectedBody = tank.body;
    auto* receiver = piece->AddComponent<Damage_Control_03_Physics_Track_Piece_CS>();
    receiver->Track_Index = 1;
    frames(1);
    EXPECT_FALSE(receiver->Get_Damage(60, 0));
    EXPECT_NE(piece->GetComponent<platform::HingeJoint>(), nullptr);
    EXPECT_TRUE(receiver->Get_Damage(60, 0));
    // The hinge is looked for after a frame, by which time its removal must have taken effect.
    frames(1);
    EXPECT_EQ(piece->GetComponent<platform::HingeJoint>(), nullptr);
}

TEST_F(DamageReceivers, a_static_track_collider_moves_up_a_level_and_a_destroying_hit_breaks_its_piece) {
    TestTank tank = makeTank("Tank");
    // Two hits of 55, both above the track threshold of 50: the first leaves 5, the second
    // destroys.
    tank.center->Left_Track_HP = 60;
    platform::GameObject* track = make("Static_Track_L", tank.hull);
    platform::GameObject* piece = make("Piece_1", track);
    // The probe plays the part of the piece's script and writes down the request to break.
    piece->AddComponent<Linkage_Probe>();
    platform::GameObject* colliderObject = make("Track_Collider_1", piece);
    colliderObject->AddComponent<platform::BoxCollider>();
    auto* receiver = colliderObject->AddComponent<Damage_Control_04_Track_Collider_CS>();
    // Linked by hand, because the collider has already left the piece and its parent no longer
    // leads back to it.
    receiver->Linked_Piece_Script = piece->GetComponent<Linkage_Probe>();
    // Checked before any frame runs: the move happens while the component is being added, not at
    // start.
    EXPECT_EQ(colliderObject->transform().parent(), &track->transform());
    frames(1);
    EXPECT_EQ(colliderObject->layer(), Layer_Settings_CS::Armor_Collider_Layer);

    EXPECT_FALSE(receiver->Get_Damage(55, 0));
    EXPECT_FALSE(journalHas("breaking Piece_1"));
    EXPECT_TRUE(receiver->Get_Damage(55, 0));
    EXPECT_TRUE(journalHas("breaking Piece_1"));
    frames(1);
    EXPECT_EQ(colliderObject->GetComponent<Damage_Control_04_Track_Collider_CS>(), nullptr);
    EXPECT_FALSE(colliderObject->GetComponent<platform::BoxCollider>()->enabled()) << "nothing left there to stop a shell";
}

TEST_F(DamageReceivers, a_static_track_collider_is_moved_to_its_grandparent_when_created) {
    platform::GameObject* a = make("A");
    platform::GameObject* b = make("B", a);
    // A chain of three is the shortest in which the move is possible: C leaves B and ends up
    // beside it under A.
    platform::GameObject* c = make("C", b);
    c->AddComponent<Damage_Control_04_Track_Collider_CS>();
    EXPECT_EQ(c->transform().parent(), &a->transform());

    platform::LogCapture log;
    platform::GameObject* top = make("Top");
    // Its parent is at the top of the scene, so there is nowhere to move to. The collider must
    // stay put and say so in the log.
    platform::GameObject* child = make("Child", top);
    child->AddComponent<Damage_Control_04_Track_Collider_CS>();
    EXPECT_EQ(child->transform().parent(), &top->transform());
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "no grandparent"));
}

TEST_F(DamageReceivers, an_extra_collider_moves_to_its_layer_and_its_marker_goes) {
    platform::GameObject* go = make("Extra");
    go->AddComponent<platform::BoxCollider>();
    go->AddComponent<Extra_Collider_CS>();
    // The component is only a marker: it sets the layer and then removes itself, leaving the
    // collider in place.
    frames(2);
    EXPECT_EQ(go->layer(), Layer_Settings_CS::Extra_Collider_Layer);
    EXPECT_EQ(go->GetComponent<Extra_Collider_CS>(), nullptr);
    EXPECT_NE(go->GetComponent<platform::BoxCollider>(), nullptr);
}

TEST_F(DamageReceivers, receivers_without_a_centre_are_inert) {
    platform::GameObject* go = make("Lonely");
    auto* hull = go->AddComponent<Damage_Control_01_MainBody_CS>();
    auto* turret = go->AddComponent<Damage_Control_02_Turret_CS>();
    // Upside down, well past the roll limit, so the hull receiver has a reason to act but no
    // centre to tell. Neither that nor the infinite hits may do anything.
    go->transform().setRotation(platform::Quaternion::Euler(0, 0, 180));
    frames(2);
    EXPECT_FALSE(hull->Get_Damage(kInf, 0));
    EXPECT_FALSE(turret->Get_Damage(kInf, 1));
}
