/*
 * Turns one wheel to the angle its group has summed up for its side. The group works out the angle
 * and the visibility, and the wheel only copies them into its transform, so wheels of one side
 * turn alike. When its side's track breaks, the wheel is handed to Rest_On_Rim and this component
 * ends.
 */
#include "kit/tracks/Static_Wheel_CS.h"

#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

void Static_Wheel_CS::Start() {
    thisTransform = &transform();
    // The starting angles are kept because only y is replaced later; x and z go back unchanged
    // with every write.
    currentAng = transform().localEulerAngles();
}

void Static_Wheel_CS::LateUpdate() {
    const Static_Wheel_Parent_CS* group = Parent_Script.get();
    platform::Transform* wheel = thisTransform.get();
    if (!group || !wheel || !group->Is_Visible) return;
    // Version 0 means nothing has been written yet, so the first visible frame always writes; a
    // version changed by someone else also forces a new write.
    const float angle = Is_Left ? group->Left_Angle_Y : group->Right_Angle_Y;
    // A wheel of a standing tank is not turned to the angle it has: its transform keeps its version.
    if (angle == currentAng.y && writtenVersion != 0 && wheel->version() == writtenVersion) return;
    currentAng.y = angle;
    wheel->setLocalEulerAngles(currentAng);
    writtenVersion = wheel->version();
}

void Static_Wheel_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Static_Wheel_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    Rest_On_Rim(gameObject());
    platform::Destroy(this);
}

namespace {
const platform::Register<Static_Wheel_CS> reg("Static_Wheel_CS", [](platform::TypeBuilder<Static_Wheel_CS>& t) {
    t.base<platform::Component>();
    t.field("Is_Left", &Static_Wheel_CS::Is_Left);
    t.field("Parent_Script", &Static_Wheel_CS::Parent_Script);
    t.message(Tank_Messages::Pause, &Static_Wheel_CS::Pause);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Static_Wheel_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
