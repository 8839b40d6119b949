/*
 * Flies a fired shell and turns its first collision into damage. Start schedules the removal from
 * Life_Time, so the spawner must have filled the fields by then; Update keeps the nose along the
 * velocity and FixedUpdate stores the forward axis that the impact angle is later measured from.
 * OnCollisionEnter then sends an armour-piercing shell through AP_Hit and AP_Damage to one
 * receiver, and a high-explosive one through HE_Hit, which calls Blast for the colliders in range.
 * isLiving is cleared by the first collision and stops steering, sampling and further hits.
 */
#include "kit/weapons/Bullet_Control_CS.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_00_Base_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

using platform::Vector3;

namespace {
const platform::Register<Bullet_Control_CS> type("Bullet_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Type", &Bullet_Control_CS::Type);
    t.field("This_Transform", &Bullet_Control_CS::This_Transform);
    t.field("This_Rigidbody", &Bullet_Control_CS::This_Rigidbody);
    t.field("Impact_Object", &Bullet_Control_CS::Impact_Object);
    t.field("Ricochet_Object", &Bullet_Control_CS::Ricochet_Object);
    t.field("Explosion_Object", &Bullet_Control_CS::Explosion_Object);
    t.field("Explosion_Force", &Bullet_Control_CS::Explosion_Force);
    t.field("Explosion_Radius", &Bullet_Control_CS::Explosion_Radius);
    t.field("Attack_Point", &Bullet_Control_CS::Attack_Point);
    t.field("Initial_Velocity", &Bullet_Control_CS::Initial_Velocity);
    t.field("Life_Time", &Bullet_Control_CS::Life_Time);
    t.field("Attack_Multiplier", &Bullet_Control_CS::Attack_Multiplier);
    t.field("Debug_Flag", &Bullet_Control_CS::Debug_Flag);
});

/// Shortest text that reads back as the same float.
std::string text(float v) {
    // The shortest form of a float takes far fewer than 32 characters, so the conversion cannot
    // run out of room and its error code needs no check.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Runs after Get_Damage, because it reports that call's result. The event is built only while
// tracing is on; "tank" is the root object above the damaged part, while "by" is the shooter's
// name carried by the shell.
void traceHit(const Damage_Control_00_Base_CS& receiver, float damage, int shellType, bool destroyed,
              const std::string& shooter) {
    if (!platform::Trace::enabled()) return;
    platform::Transform& t = receiver.transform();
    platform::Trace::Event({{"kind", "hit"},
                            {"tank", t.root().gameObject().name()},
                            {"receiver", receiver.name()},
                            {"part", receiver.Part_Name()},
                            {"damage", damage},
                            {"shell", shellType},
                            {"destroyed", destroyed},
                            {"by", shooter}});
}

/// Takes a component out of the world now and removes it at the end of the frame.
void removeNow(platform::Component* c) {
    c->setEnabled(false);
    platform::Destroy(c);
}
}  // namespace

// Fills only empty references, so preset ones are kept and repeated calls do no harm.
// OnCollisionEnter calls it too, which covers a collision that arrives before Start.
void Bullet_Control_CS::Find_Parts() {
    if (!This_Transform) This_Transform = &transform();
    if (!This_Rigidbody) This_Rigidbody = GetComponent<platform::Rigidbody>();
}

void Bullet_Control_CS::Start() {
    Find_Parts();
    // A fast shell could pass through thin armour between two discrete steps: at 500 m/s it covers
    // 10 m in a step of 0.02 s.
    if (This_Rigidbody) This_Rigidbody->setCollisionDetectionMode(platform::CollisionDetectionMode::ContinuousDynamic);
    platform::Destroy(&gameObject(), Life_Time);
}

void Bullet_Control_CS::Update() {
    if (!isLiving || !This_Rigidbody || !This_Transform) return;
    // Before launch, and at the top of a vertical drop, there is no direction to turn to.
    const Vector3 v = This_Rigidbody->velocity();
    // The limit is on the squared speed, so 1e-6 means 0.001 m/s. A NaN velocity passes the first
    // comparison and is caught by isFinite.
    if (v.sqrMagnitude() < 1e-6f || !v.isFinite()) return;
    This_Transform->setRotation(platform::Quaternion::LookRotation(v));
}

void Bullet_Control_CS::FixedUpdate() {
    // The hook comes after the solver, which may already have spun the shell off the armour.
    if (!isLiving) return;
    stepForward = This_Transform ? This_Transform->forward() : transform().forward();
    hasStepForward = true;
}

// Uses the axis stored by FixedUpdate, and the current one only when the shell collides before its
// first FixedUpdate.
Vector3 Bullet_Control_CS::Impact_Forward() const {
    if (hasStepForward) return stepForward;
    return This_Transform ? This_Transform->forward() : transform().forward();
}

void Bullet_Control_CS::OnCollisionEnter(const platform::Collision& collision) {
    if (!isLiving) return;
    Find_Parts();
    if (Type == 1) {
        // A burst does not depend on what was struck, so this branch comes before the checks on
        // the hit object.
        HE_Hit();
        return;
    }
    platform::GameObject* hitObject = collision.gameObject;
    if (!hitObject || hitObject->isDestroying()) {
        // The target is gone, so no damage is dealt. The shell counts as spent and stays until the
        // removal scheduled in Start.
        isLiving = false;
        return;
    }
    // With no contact point the surface is taken to face the shell squarely. The angle is then 180
    // degrees, which gives an angle rate of 1, the full value.
    const Vector3 normal = collision.contacts.empty() ? -Impact_Forward() : collision.contacts[0].normal;
    AP_Hit(hitObject, collision.relativeVelocity.magnitude(), normal);
}

// Damage grows with the square of the speed and falls with obliquity: an angle of 0 or 180 is a
// square hit with rate 1, and 90 is a graze with rate 0. For example, 500 points at 400 of 500 m/s
// and 150 degrees give 500 * 0.64 * sqrt(60 / 90), about 261, with a multiplier of 1.
float Bullet_Control_CS::AP_Damage(float speed, float angle) const {
    // Without a reference velocity the speed rate is 1, which also avoids a division by zero.
    const float speedRate = Initial_Velocity > 0.0f ? speed / Initial_Velocity : 1.0f;
    const float angleRate = std::sqrt(std::fabs(90.0f - angle) / 90.0f);
    const float damage = Attack_Point * speedRate * speedRate * angleRate * Attack_Multiplier;
    return platform::Mathf::FiniteOr(damage, 0.0f);
}

// Settles an armour-piercing hit. A shell that destroys the part is removed; one that strikes
// something without a receiver, or fails to destroy the part, stays in the world as a spent body
// until its life time ends.
void Bullet_Control_CS::AP_Hit(platform::GameObject* hitObject, float speed, const Vector3& normal) {
    isLiving = false;
    // Later collisions are ignored, so the costlier continuous detection is no longer needed.
    if (This_Rigidbody) This_Rigidbody->setCollisionDetectionMode(platform::CollisionDetectionMode::Discrete);
    const Vector3 position = This_Rigidbody ? This_Rigidbody->position() : transform().position();

    Damage_Control_00_Base_CS* receiver = hitObject->GetComponent<Damage_Control_00_Base_CS>();
    if (!receiver) {
        if (platform::GameObject* impact = Impact_Object.get())
            platform::Instantiate(*impact, position, platform::Quaternion::identity());
        return;
    }

    if (Initial_Velocity <= 0.0f)
        platform::Log::Warning("'Initial_Velocity' of the shell '" + name() + "' is not set; its damage ignores the speed.");
    const float angle = Vector3::Angle(Impact_Forward(), normal);
    const float damage = AP_Damage(speed, angle);

    if (Debug_Flag) {
        auto* armor = hitObject->GetComponent<Damage_Control_09_Armor_Collider_CS>();
        // The logged figure includes the armour multiplier, whereas Get_Damage below is handed the
        // value without it.
        const float shown = damage * (armor ? armor->Damage_Multiplier : 1.0f);
        // The angle is printed as 0..90 degrees from the surface normal, whichever way the normal
        // points: 150 becomes 90 - |90 - 150| = 30.
        platform::Log::Line("AP Damage " + text(shown) + " on " + hitObject->name() + " (" +
                            text(90.0f - std::fabs(90.0f - angle)) + " degrees)");
    }

    const bool destroyed = receiver->Get_Damage(damage, Type);
    traceHit(*receiver, damage, Type, destroyed, Shooter);
    if (destroyed) {
        platform::Destroy(&gameObject());
    } else if (platform::GameObject* ricochet = Ricochet_Object.get()) {
        platform::Instantiate(*ricochet, position, platform::Quaternion::identity(), &hitObject->transform());
    }
}

void Bullet_Control_CS::HE_Hit() {
    isLiving = false;
    // Taken before the body goes: every blast ray starts here.
    const Vector3 center = This_Rigidbody ? This_Rigidbody->position() : transform().position();
    if (platform::GameObject* explosion = Explosion_Object.get())
        platform::Instantiate(*explosion, center, platform::Quaternion::identity());

    for (platform::Renderer* r : GetComponents<platform::Renderer>()) removeNow(r);
    // The colliders must be disabled before the overlap query and the rays below, so that the
    // shell is neither found by its own blast nor in the way of it.
    for (platform::Collider* c : GetComponents<platform::Collider>()) removeNow(c);
    if (This_Rigidbody) removeNow(This_Rigidbody.get());

    // Scaled in place, so this may run only once per shell; the isLiving check in OnCollisionEnter
    // ensures that.
    Explosion_Force *= Attack_Multiplier;

    if (Explosion_Radius > 0.0f) {
        std::vector<platform::Ref<platform::Collider>> hits;
        for (platform::Collider* c : platform::Physics::OverlapSphere(center, Explosion_Radius, Layer_Settings_CS::Layer_Mask))
            hits.emplace_back(c);
        for (auto& ref : hits) {
            platform::Collider* c = ref.get();
            // Damage earlier in the list may have removed what comes later.
            if (!c || c->isDestroying() || c->gameObject().isDestroying()) continue;
            if (&c->gameObject() == &gameObject()) continue;
            Blast(*c, center);
        }
    }
    // The emptied object lingers for a hundredth of a second per metre of radius: 32 m gives 0.32
    // s. Without a radius the delay is zero.
    platform::Destroy(&gameObject(), Explosion_Radius > 0.0f ? Explosion_Radius * 0.01f : 0.0f);
}

// Applies the burst to one collider if a ray from the centre towards its object's position meets
// that collider first. Colliders on one object share that position and so the ray, and only the
// one it meets first passes.
void Bullet_Control_CS::Blast(platform::Collider& collider, const Vector3& center) {
    const Vector3 dir = (collider.transform().position() - center).normalized();
    if (dir == Vector3::zero()) return;  // no direction to test the line of sight along

    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(center, dir, hit, Explosion_Radius, Layer_Settings_CS::Layer_Mask)) return;
    if (hit.collider != &collider) return;  // shielded

    // The falloff is 1 at the centre and 0 at the radius, then squared: 8 m into a 32 m radius
    // gives (24 / 32)^2 = 0.5625, so 500 points become 281.25. The push uses the same factor.
    const float reach = (Explosion_Radius - hit.distance) / Explosion_Radius;
    const float loss = reach * reach;

    platform::GameObject& target = collider.gameObject();
    if (platform::Rigidbody* body = target.GetComponent<platform::Rigidbody>())
        body->AddForce(dir * Explosion_Force * loss, platform::ForceMode::Force);

    if (Damage_Control_00_Base_CS* receiver = target.GetComponent<Damage_Control_00_Base_CS>()) {
        const float damage = loss * Attack_Point;
        if (Debug_Flag) platform::Log::Line("HE Damage " + text(damage) + " on " + target.name());
        const bool destroyed = receiver->Get_Damage(damage, Type);
        traceHit(*receiver, damage, Type, destroyed, Shooter);
    }
}

}  // namespace Varnak::Ostrak
