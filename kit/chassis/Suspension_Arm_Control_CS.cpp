/*
 * Tilts an arm about its local z axis to follow a wheel's height. Start records the height
 * difference at rest, and Update turns the deviation from it into an angle. Both positions are
 * local, so the two objects need a common parent space.
 */
#include "kit/chassis/Suspension_Arm_Control_CS.h"

#include <cmath>

#include "platform/core/describe.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

void Suspension_Arm_Control_CS::Start() {
    if (!This_Transform) This_Transform = &transform();
    if (!Target_Transform) {
        platform::Destroy(this);
        return;
    }
    // The starting height difference counts as zero rise, so the arm begins level.
    offsetHeight = Target_Transform->localPosition().y - This_Transform->localPosition().y;
}

void Suspension_Arm_Control_CS::Update() {
    platform::Transform* arm = This_Transform.get();
    platform::Transform* wheel = Target_Transform.get();
    if (!arm || !wheel) return;
    difference = wheel->localPosition() - arm->localPosition();
    float rise = difference.y - offsetHeight;
    // 0/0 has no direction: keep the last angle.
    if (difference.x == 0.0f && rise == 0.0f) return;
    // A rise of 0.1 over an x distance of 0.5 gives about 11.3 degrees; x of zero with a real rise
    // gives plus or minus 90.
    currentAngles.z = std::atan(rise / difference.x) * platform::Mathf::Rad2Deg;
    arm->setLocalEulerAngles(currentAngles);
}

namespace {
const platform::Register<Suspension_Arm_Control_CS> reg("Suspension_Arm_Control_CS",
                                                        [](platform::TypeBuilder<Suspension_Arm_Control_CS>& t) {
    t.base<platform::Component>();
    t.field("This_Transform", &Suspension_Arm_Control_CS::This_Transform);
    t.field("Target_Transform", &Suspension_Arm_Control_CS::Target_Transform);
});
}  // namespace

}  // namespace Varnak::Ostrak
