/*
 * Registers the swing ball record during static initialisation, pairing each field name with its
 * member.
 */
#include "kit/chassis/Create_SwingBall_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

namespace {
// Nothing refers to this object by name; constructing it does the registering. The unnamed
// namespace lets other files use the name reg as well.
const platform::Register<Create_SwingBall_CS> reg("Create_SwingBall_CS", [](platform::TypeBuilder<Create_SwingBall_CS>& t) {
    t.base<platform::Component>();
    // The compiler checks the member pointer but not the string, so when a member is renamed the
    // text beside it has to be changed by hand.
    t.field("Distance", &Create_SwingBall_CS::Distance);
    t.field("Num", &Create_SwingBall_CS::Num);
    t.field("Spacing", &Create_SwingBall_CS::Spacing);
    t.field("Set_Individually", &Create_SwingBall_CS::Set_Individually);
    t.field("Pos_Array", &Create_SwingBall_CS::Pos_Array);
    t.field("Mass", &Create_SwingBall_CS::Mass);
    t.field("Gravity", &Create_SwingBall_CS::Gravity);
    t.field("Radius", &Create_SwingBall_CS::Radius);
    t.field("Range", &Create_SwingBall_CS::Range);
    t.field("Spring", &Create_SwingBall_CS::Spring);
    t.field("Damper", &Create_SwingBall_CS::Damper);
    t.field("Layer", &Create_SwingBall_CS::Layer);
    t.field("Collider_Material", &Create_SwingBall_CS::Collider_Material);
    t.field("Has_Changed", &Create_SwingBall_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
