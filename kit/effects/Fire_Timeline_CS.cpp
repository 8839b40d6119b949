#include "kit/effects/Fire_Timeline_CS.h"

#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Fire_Timeline_CS> type("Fire_Timeline_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank", &Fire_Timeline_CS::Tank);
    t.field("Target", &Fire_Timeline_CS::Target);
    t.field("Lock_Time", &Fire_Timeline_CS::Lock_Time);
    t.field("First_Shot_Time", &Fire_Timeline_CS::First_Shot_Time);
    t.field("Max_Shots", &Fire_Timeline_CS::Max_Shots);
    t.field("Max_Bearing_Error", &Fire_Timeline_CS::Max_Bearing_Error);
});

/// Degrees between the gun's line and the target, seen from above.
float Bearing_Error(const platform::Transform& gun, const platform::Vector3& target) {
    platform::Vector3 line = gun.forward(), to = target - gun.position();
    line.y = 0.0f;
    to.y = 0.0f;
    if (line.sqrMagnitude() < 1e-8f || to.sqrMagnitude() < 1e-8f) return 0.0f;
    return platform::Vector3::Angle(line, to);
}

bool destroyed(const platform::Transform* target) {
    if (!target) return true;
    const auto* centre = target->gameObject().GetComponentInParent<Damage_Control_Center_CS>();
    return centre && centre->isDead;
}
}  // namespace

void Fire_Timeline_CS::Start() {
    startTime = platform::Time::time();
    if (!Tank || !Target) {
        platform::Log::Warning("'Fire_Timeline_CS' in " + gameObject().name() + " needs a 'Tank' and a 'Target'.");
        isDone = true;
    }
}

void Fire_Timeline_CS::Update() {
    if (isDone) return;
    if (!Tank || destroyed(Target.get()) || (Max_Shots > 0 && shots >= Max_Shots)) {
        isDone = true;
        return;
    }
    const float t = platform::Time::time() - startTime;
    if (t < Lock_Time) return;
    if (!isLocked) {
        isLocked = true;
        auto* aiming = Tank->GetComponentInChildren<Aiming_Control_CS>();
        if (!aiming) {
            platform::Log::Warning("'Fire_Timeline_CS': " + Tank->name() + " has no aiming control to lock with.");
            isDone = true;
            return;
        }
        aiming->AI_Lock_On(Target.get());
    }
    if (t < First_Shot_Time) return;
    auto* gun = Tank->GetComponentInChildren<Cannon_Fire_CS>();
    if (!gun) {
        isDone = true;
        return;
    }
    // Fire only when laid, so every shell flies at the target rather than where the gun happened to point;
    // the turret's own readiness is too loose for that with a wide open-fire angle.
    const auto* turret = gun->GetComponentInParent<Turret_Horizontal_CS>();
    const auto* elevation = gun->GetComponent<Cannon_Vertical_CS>();
    const bool ready = (!turret || turret->Is_Ready) && (!elevation || elevation->Is_Ready);
    if (gun->Is_Loaded && ready && Bearing_Error(gun->transform(), Target->position()) <= Max_Bearing_Error) {
        gun->Fire();
        ++shots;
    }
}

}  // namespace Varnak::Ostrak
