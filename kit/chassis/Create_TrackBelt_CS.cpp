/*
 * Settles at start-up what becomes of a track belt's authoring record. A belt without Static_Flag
 * removes its own component, while one with the flag asks Constraint_Holds_CS to freeze the parent
 * hull's Z position and rotation and then raises its drag. X and Y stay out of the freeze mask, so
 * the hull can still sink or rise onto the belt. The registration at the end publishes the data
 * members by name, and of those Start reads Static_Flag alone.
 */
#include "kit/chassis/Create_TrackBelt_CS.h"

#include "kit/chassis/Constraint_Holds_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

void Create_TrackBelt_CS::Start() {
    if (!Static_Flag) {
        // A physics track needs nothing of its record while the game runs.
        platform::Destroy(this);
        // Destroy returns to its caller, so without this return a physics belt would go on to
        // freeze the hull and raise its drag.
        return;
    }
    // A belt at the root of the scene has no parent; it ends in the same error as a parent without
    // a Rigidbody.
    platform::Transform* parent = transform().parent();
    platform::Rigidbody* hull = parent ? parent->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
    // On this path nothing is held and the component stays in place, so the error text is the only
    // sign.
    if (!hull) {
        platform::Log::Error("Create_TrackBelt_CS on '" + name() + "' needs a Rigidbody on its parent to hold it still.");
        return;
    }
    // The hull stays put while the belt settles for its conversion into a static track.
    Constraint_Holds_CS::Hold(*hull, Constraint_Holds_CS::Holder::Track_Belt,
                              platform::kFreezePositionZ | platform::kFreezeRotation);
    // Drag is not a constraint bit, so it is written straight to the body, after the hold. It
    // slows the movement left free by the mask, and the previous value is not kept here.
    hull->drag = 15.0f;
}

namespace {
// Nothing refers to this object by name: constructing it during static initialisation is what
// registers the type. A data member added to the class needs its own line in the list below to be
// published with the others.
const platform::Register<Create_TrackBelt_CS> reg("Create_TrackBelt_CS",
                                                  [](platform::TypeBuilder<Create_TrackBelt_CS>& t) {
    t.base<platform::Component>();
    t.field("Rear_Flag", &Create_TrackBelt_CS::Rear_Flag);
    t.field("SelectedAngle", &Create_TrackBelt_CS::SelectedAngle);
    t.field("Angle_Rear", &Create_TrackBelt_CS::Angle_Rear);
    t.field("Number_Straight", &Create_TrackBelt_CS::Number_Straight);
    t.field("Spacing", &Create_TrackBelt_CS::Spacing);
    t.field("Distance", &Create_TrackBelt_CS::Distance);
    t.field("Track_Mass", &Create_TrackBelt_CS::Track_Mass);
    t.field("Angular_Drag", &Create_TrackBelt_CS::Angular_Drag);
    t.field("Collider_Info", &Create_TrackBelt_CS::Collider_Info);
    t.field("Collider_Material", &Create_TrackBelt_CS::Collider_Material);
    t.field("Use_BoxCollider", &Create_TrackBelt_CS::Use_BoxCollider);
    t.field("Track_R_Mesh", &Create_TrackBelt_CS::Track_R_Mesh);
    t.field("Track_L_Mesh", &Create_TrackBelt_CS::Track_L_Mesh);
    t.field("Track_Materials_Num", &Create_TrackBelt_CS::Track_Materials_Num);
    t.field("Track_Materials", &Create_TrackBelt_CS::Track_Materials);
    t.field("Use_2ndPiece", &Create_TrackBelt_CS::Use_2ndPiece);
    t.field("Track_R_2nd_Mesh", &Create_TrackBelt_CS::Track_R_2nd_Mesh);
    t.field("Track_L_2nd_Mesh", &Create_TrackBelt_CS::Track_L_2nd_Mesh);
    t.field("Track_2nd_Materials_Num", &Create_TrackBelt_CS::Track_2nd_Materials_Num);
    t.field("Track_2nd_Materials", &Create_TrackBelt_CS::Track_2nd_Materials);
    t.field("Use_ShadowMesh", &Create_TrackBelt_CS::Use_ShadowMesh);
    t.field("Track_R_Shadow_Mesh", &Create_TrackBelt_CS::Track_R_Shadow_Mesh);
    t.field("Track_L_Shadow_Mesh", &Create_TrackBelt_CS::Track_L_Shadow_Mesh);
    t.field("SubJoint_Type", &Create_TrackBelt_CS::SubJoint_Type);
    t.field("Reinforce_Radius", &Create_TrackBelt_CS::Reinforce_Radius);
    t.field("Use_Joint", &Create_TrackBelt_CS::Use_Joint);
    t.field("Joint_Offset", &Create_TrackBelt_CS::Joint_Offset);
    t.field("Joint_R_Mesh", &Create_TrackBelt_CS::Joint_R_Mesh);
    t.field("Joint_L_Mesh", &Create_TrackBelt_CS::Joint_L_Mesh);
    t.field("Joint_Materials_Num", &Create_TrackBelt_CS::Joint_Materials_Num);
    t.field("Joint_Materials", &Create_TrackBelt_CS::Joint_Materials);
    t.field("Joint_Shadow", &Create_TrackBelt_CS::Joint_Shadow);
    t.field("BreakForce", &Create_TrackBelt_CS::BreakForce);
    t.field("Static_Flag", &Create_TrackBelt_CS::Static_Flag);
    t.field("Has_Changed", &Create_TrackBelt_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
