/*
 * Plays a timed engagement in stages: wait, lock once, then fire each time the loaded gun's
 * predicted miss is small enough. Update tests the end conditions before anything else, and isDone
 * is final, since nothing here clears it. Predicted_Miss works from the muzzle's current pose, so
 * a swaying barrel holds fire until it swings back onto the target.
 */
#include "kit/effects/Fire_Timeline_CS.h"

#include <cmath>
#include <limits>

#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Fire_Timeline_CS> type("Fire_Timeline_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank", &Fire_Timeline_CS::Tank);
    t.field("Target", &Fire_Timeline_CS::Target);
    t.field("Lock_Time", &Fire_Timeline_CS::Lock_Time);
    t.field("First_Shot_Time", &Fire_Timeline_CS::First_Shot_Time);
    t.field("Max_Shots", &Fire_Timeline_CS::Max_Shots);
    t.field("Max_Miss", &Fire_Timeline_CS::Max_Miss);
});

// A target that no longer exists counts as destroyed. One without a damage centre does not, so
// firing at it ends only when it is removed or the shots are spent.
bool destroyed(platform::Transform* target) {
    if (!target) return true;
    // The aimed part may be any object of the target tank, not only one below its hull.
    const auto* centre = target->root().gameObject().GetComponentInChildren<Damage_Control_Center_CS>();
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
    // This runs ahead of every later use of Tank and Target, which are dereferenced below without
    // another check.
    if (!Tank || destroyed(Target.get()) || (Max_Shots > 0 && shots >= Max_Shots)) {
        isDone = true;
        return;
    }
    const float t = platform::Time::time() - startTime;
    if (t < Lock_Time) return;
    if (!isLocked) {
        // Set before the lookup, so the lock is tried only once. As the Lock_Time test returns
        // earlier, no shot can precede the lock even if First_Shot_Time is the smaller of the two.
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
    // Looked up again each frame, so a gun that has gone ends the timeline instead of leaving a
    // stale pointer.
    auto* gun = Tank->GetComponentInChildren<Cannon_Fire_CS>();
    if (!gun) {
        isDone = true;
        return;
    }
    // Fire only when the shell would hit: the turret's own readiness is too loose with a wide open-fire
    // angle, and the hull still rocks on its springs for a while after it settles or fires.
    const auto* muzzle = gun->GetComponentInChildren<Bullet_Generator_CS>();
    if (!muzzle) {
        isDone = true;
        return;
    }
    if (gun->Is_Loaded && Predicted_Miss(muzzle->transform(), muzzle->bulletVelocity, Target->position()) <= Max_Miss) {
        gun->Fire();
        ++shots;
    }
}

// Takes the flight time from horizontal distance and horizontal speed, then compares the shell's
// height at that moment with the target's. A level shot at 500 m/s over 1000 m flies 2 s and, with
// gravity at -9.81, drops 19.62 m.
float Fire_Timeline_CS::Predicted_Miss(const platform::Transform& muzzle, float velocity, const platform::Vector3& target) {
    const platform::Vector3 from = muzzle.position(), line = muzzle.forward();
    platform::Vector3 across = target - from, lineFlat = line;
    across.y = lineFlat.y = 0.0f;
    const float distance = across.magnitude(), flatSpeed = lineFlat.magnitude() * velocity;
    const float inf = std::numeric_limits<float>::infinity();
    // Written as a negated comparison so that a NaN speed is rejected along with a near-vertical
    // or motionless shot.
    if (!(flatSpeed > 1e-3f) || !std::isfinite(distance)) return inf;
    if (distance < 1e-3f) return 0.0f;
    if (platform::Vector3::Dot(lineFlat, across) <= 0.0f) return inf;  // pointing away
    const float t = distance / flatSpeed;
    const float height = from.y + line.y * velocity * t + 0.5f * platform::Physics::gravity().y * t * t;
    // The sideways miss is measured square to the line of fire: 0.2 degrees off at 100 m is about
    // 0.35 m, just inside a Max_Miss of 0.4 if the height is exact.
    const float sideways = distance * std::sin(platform::Vector3::Angle(lineFlat, across) * platform::Mathf::Deg2Rad);
    const float miss = std::hypot(height - target.y, sideways);
    return std::isfinite(miss) ? miss : inf;
}

}  // namespace Varnak::Ostrak
