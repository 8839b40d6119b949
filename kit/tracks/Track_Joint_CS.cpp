/*
 * Keeps a pin centred in the gap between two neighbouring track pieces. In each late update it
 * takes the facing ends of both pieces and places the pin midway, turned halfway between their
 * rotations. When its side's track breaks, the pin gets one last pose from its base piece and the
 * component is destroyed, so nothing moves it afterwards.
 */
#include "kit/tracks/Track_Joint_CS.h"

#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

void Track_Joint_CS::Start() {
    thisTransform = &transform();
    bodyScript = GetComponentInParent<MainBody_Setting_CS>();
}

void Track_Joint_CS::LateUpdate() {
    const platform::Transform* base = Base_Transform.get();
    const platform::Transform* front = Front_Transform.get();
    platform::Transform* pin = thisTransform.get();
    if (!base || !front || !pin) return;
    // A hidden tank's pins are left where they are; without a hull component the pin is always
    // updated.
    if (const MainBody_Setting_CS* body = bodyScript.get(); body && !body->Visible_Flag) return;
    // The ends face each other: forward from the base piece, backward from the front one. With
    // centres 0.20 apart on a straight run and an offset of 0.08, the ends lie at 0.08 and 0.12
    // and the pin at 0.10.
    const platform::Vector3 p1 = base->position() + base->forward() * Joint_Offset;
    const platform::Vector3 p2 = front->position() - front->forward() * Joint_Offset;
    // The straight midpoint: a pin is never far from the line between the two ends.
    pin->SetPositionAndRotation(platform::Vector3::Lerp(p1, p2, 0.5f),
                                platform::Quaternion::Slerp(base->rotation(), front->rotation(), 0.5f));
}

void Track_Joint_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Track_Joint_CS::Track_Destroyed_Linkage(bool isLeft) {
    // Both sides' breaks arrive here, and a pin of the intact side must go on following its
    // pieces.
    if (isLeft != Is_Left) return;
    // The pin stays on its base piece, which falls away with the chain.
    if (const platform::Transform* base = Base_Transform.get()) {
        transform().setPosition(base->position() + base->forward() * (2.0f * Joint_Offset));
        transform().setLocalEulerAngles(platform::Vector3::zero());
    }
    platform::Destroy(this);
}

namespace {
const platform::Register<Track_Joint_CS> reg("Track_Joint_CS", [](platform::TypeBuilder<Track_Joint_CS>& t) {
    t.base<platform::Component>();
    t.field("Base_Transform", &Track_Joint_CS::Base_Transform);
    t.field("Front_Transform", &Track_Joint_CS::Front_Transform);
    t.field("Joint_Offset", &Track_Joint_CS::Joint_Offset);
    t.field("Is_Left", &Track_Joint_CS::Is_Left);
    t.message(Tank_Messages::Pause, &Track_Joint_CS::Pause);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Track_Joint_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
