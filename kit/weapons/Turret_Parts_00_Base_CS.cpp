/*
 * Registers the build record shared by the turret parts, so its settings can be reached by name.
 * Records such as Turret_Base_CS name this type as their base in their own registration and add
 * only their extra fields.
 */
#include "kit/weapons/Turret_Parts_00_Base_CS.h"

#include "platform/core/describe.h"
#include "platform/render/render_codecs.h"

namespace Varnak::Ostrak {

namespace {
// The generated flag is not listed here; OnCloned copies it in code, which is how a clone of a
// built part still counts as built.
const platform::Register<Turret_Parts_00_Base_CS> reg("Turret_Parts_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Part_Mesh", &Turret_Parts_00_Base_CS::Part_Mesh);
    t.field("Colliders_Num", &Turret_Parts_00_Base_CS::Colliders_Num);
    t.field("Colliders_Mesh", &Turret_Parts_00_Base_CS::Colliders_Mesh);
    t.field("Collider_Mesh", &Turret_Parts_00_Base_CS::Collider_Mesh);
    t.field("Sub_Collider_Mesh", &Turret_Parts_00_Base_CS::Sub_Collider_Mesh);
    t.field("Materials_Num", &Turret_Parts_00_Base_CS::Materials_Num);
    t.field("Materials", &Turret_Parts_00_Base_CS::Materials);
    t.field("Part_Material", &Turret_Parts_00_Base_CS::Part_Material);
    t.field("Offset_X", &Turret_Parts_00_Base_CS::Offset_X);
    t.field("Offset_Y", &Turret_Parts_00_Base_CS::Offset_Y);
    t.field("Offset_Z", &Turret_Parts_00_Base_CS::Offset_Z);
    t.field("Use_Damage_Control", &Turret_Parts_00_Base_CS::Use_Damage_Control);
    t.field("Turret_Index", &Turret_Parts_00_Base_CS::Turret_Index);
    t.field("Has_Changed", &Turret_Parts_00_Base_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
