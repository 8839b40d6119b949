/*
 * Passes hits on a track piece, and the breaking of its joint, to the damage centre. When the side
 * is lost, the centre broadcasts the linkage message and each matching piece moves out of the
 * hull's subtree and is removed after a delay.
 */
#include "kit/damage/Damage_Control_03_Physics_Track_Piece_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/joint.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_03_Physics_Track_Piece_CS> type(
    "Damage_Control_03_Physics_Track_Piece_CS", [](auto& t) {
        t.template base<Damage_Control_00_Base_CS>();
        t.field("Track_Index", &Damage_Control_03_Physics_Track_Piece_CS::Track_Index);
        t.message(Tank_Messages::Track_Destroyed_Linkage,
                  &Damage_Control_03_Physics_Track_Piece_CS::Track_Destroyed_Linkage);
    });

constexpr float kDebrisSeconds = 20.0f;  ///< loose pieces lie around this long
}  // namespace

bool Damage_Control_03_Physics_Track_Piece_CS::Get_Damage(float damage, int) {
    Damage_Control_Center_CS* center = Center();
    const bool destroyed =
        center && center->Receive_Damage(damage, Damage_Control_Center_CS::Physics_Track, Track_Index);
    // Only the piece that was hit loses its hinge, which opens the track at that point.
    if (destroyed)
        if (auto* joint = GetComponent<platform::HingeJoint>()) platform::Destroy(joint);
    return destroyed;
}

std::string Damage_Control_03_Physics_Track_Piece_CS::Part_Name() const {
    return Track_Index == 0 ? "left track" : (Track_Index == 1 ? "right track" : "track");
}

void Damage_Control_03_Physics_Track_Piece_CS::OnJointBreak(float) {
    // Infinite damage passes any finite threshold and uses up the whole side, however many hit
    // points were left.
    if (Damage_Control_Center_CS* center = Center())
        center->Receive_Damage(platform::Mathf::Infinity, Damage_Control_Center_CS::Physics_Track, Track_Index);
}

void Damage_Control_03_Physics_Track_Piece_CS::Track_Destroyed_Linkage(bool isLeft) {
    // The message reaches both sides: with isLeft true, a piece of index 1 ignores it.
    if (!((isLeft && Track_Index == 0) || (!isLeft && Track_Index == 1))) return;
    // Out of the hull's subtree: the piece falls away as loose debris.
    Damage_Control_Center_CS* center = Center();
    platform::Transform* root = center ? &center->Tank_Root() : &transform().root();
    // A piece that is already its own root cannot become its own parent.
    if (root != &transform()) transform().SetParent(root);
    platform::Destroy(&gameObject(), kDebrisSeconds);
}

}  // namespace Varnak::Ostrak
