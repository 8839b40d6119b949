/*
 * Puts an armour plate in front of the receiver on its parent object. The plate has no hit points
 * and does not use the damage centre itself: it scales the damage, and the parent's result and
 * part name are returned as its own.
 */
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_09_Armor_Collider_CS> type("Damage_Control_09_Armor_Collider_CS", [](auto& t) {
    t.template base<Damage_Control_00_Base_CS>();
    t.field("Damage_Multiplier", &Damage_Control_09_Armor_Collider_CS::Damage_Multiplier);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Damage_Control_09_Armor_Collider_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Damage_Control_09_Armor_Collider_CS::Turret_Destroyed_Linkage);
});
}  // namespace

void Damage_Control_09_Armor_Collider_CS::Initialize() {
    gameObject().setLayer(Layer_Settings_CS::Armor_Collider_Layer);
    if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->setEnabled(false);
    platform::Transform* parent = transform().parent();
    // Only the direct parent is searched, not further ancestors. A plate with no receiver there
    // has nothing to forward to, so its whole object is removed.
    parentDamageScript = parent ? parent->gameObject().GetComponent<Damage_Control_00_Base_CS>() : nullptr;
    if (!parentDamageScript) platform::Destroy(&gameObject());
}

bool Damage_Control_09_Armor_Collider_CS::Get_Damage(float damage, int bulletType) {
    // Scaling comes before the centre's threshold test: 100 at a factor of 0.5 arrives as 50 and
    // does nothing against a threshold of 60. If the parent is a plate too, the factors multiply.
    if (bulletType == 0) damage *= Damage_Multiplier;
    Damage_Control_00_Base_CS* parent = parentDamageScript.get();
    return parent && parent->Get_Damage(damage, bulletType);
}

std::string Damage_Control_09_Armor_Collider_CS::Part_Name() const {
    const Damage_Control_00_Base_CS* parent = parentDamageScript.get();
    return parent ? parent->Part_Name() : "none";
}

void Damage_Control_09_Armor_Collider_CS::MainBody_Destroyed_Linkage() { platform::Destroy(&gameObject()); }

void Damage_Control_09_Armor_Collider_CS::Turret_Destroyed_Linkage() { platform::Destroy(&gameObject()); }

}  // namespace Varnak::Ostrak
