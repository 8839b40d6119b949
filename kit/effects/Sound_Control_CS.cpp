/*
 * Registers a component that holds only settings and has no behaviour of its own. It overrides
 * neither Start nor Update, so the values stay as they were set unless other code changes them.
 */
#include "kit/effects/Sound_Control_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
// Each string is tied to its member only by the pair written here: renaming a member leaves its
// registered name unchanged until the string is edited too, and a new member stays unregistered
// until it gets a line.
const platform::Register<Sound_Control_CS> reg("Sound_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Type", &Sound_Control_CS::Type);
    t.field("Min_Engine_Pitch", &Sound_Control_CS::Min_Engine_Pitch);
    t.field("Max_Engine_Pitch", &Sound_Control_CS::Max_Engine_Pitch);
    t.field("Min_Engine_Volume", &Sound_Control_CS::Min_Engine_Volume);
    t.field("Max_Engine_Volume", &Sound_Control_CS::Max_Engine_Volume);
    t.field("Max_Velocity", &Sound_Control_CS::Max_Velocity);
    t.field("Left_Wheel_Rigidbody", &Sound_Control_CS::Left_Wheel_Rigidbody);
    t.field("Right_Wheel_Rigidbody", &Sound_Control_CS::Right_Wheel_Rigidbody);
    t.field("Min_Impact", &Sound_Control_CS::Min_Impact);
    t.field("Max_Impact", &Sound_Control_CS::Max_Impact);
    t.field("Min_Impact_Pitch", &Sound_Control_CS::Min_Impact_Pitch);
    t.field("Max_Impact_Pitch", &Sound_Control_CS::Max_Impact_Pitch);
    t.field("Min_Impact_Volume", &Sound_Control_CS::Min_Impact_Volume);
    t.field("Max_Impact_Volume", &Sound_Control_CS::Max_Impact_Volume);
    t.field("Max_Motor_Volume", &Sound_Control_CS::Max_Motor_Volume);
});
}  // namespace

}  // namespace Varnak::Ostrak
