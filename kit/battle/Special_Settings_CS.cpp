/*
 * Hands the tank's two multipliers to its parts, once from Start and again from the Respawned
 * message, since a rebuild replaces the parts that held the scaled values. Both paths run
 * Send_Settings: the attack factor is assigned, so repeating it is harmless, while the defence
 * factor multiplies in place.
 */
#include "kit/battle/Special_Settings_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Special_Settings_CS> type("Special_Settings_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Attack_Multiplier", &Special_Settings_CS::Attack_Multiplier);
    t.field("Defence_Multiplier", &Special_Settings_CS::Defence_Multiplier);
    t.message(Tank_Messages::Respawned, &Special_Settings_CS::Respawned);
});
}  // namespace

void Special_Settings_CS::Start() { Send_Settings(); }

void Special_Settings_CS::Respawned() { Send_Settings(); }

void Special_Settings_CS::Send_Settings() {
    for (Bullet_Generator_CS* spawner : GetComponentsInChildren<Bullet_Generator_CS>(true))
        spawner->Attack_Multiplier = Attack_Multiplier;
    // The rebuilt parts have not started yet, so the centre takes the scaled values as its initial ones.
    if (auto* center = GetComponentInChildren<Damage_Control_Center_CS>(true)) {
        // Needs freshly built parts on each pass: with a factor of 1.5, 1000 hit points become
        // 1500, and a second pass over the same centre would make them 2250.
        center->MainBody_HP *= Defence_Multiplier;
        for (TurretDamageControlProp& turret : center->Turret_Props) turret.hitPoints *= Defence_Multiplier;
    }
}

}  // namespace Varnak::Ostrak
