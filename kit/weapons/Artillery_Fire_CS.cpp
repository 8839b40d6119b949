/*
 * Drops a series of shells around a target at random intervals. Fire picks the aim transform and
 * starts the Barrage coroutine, which waits frame by frame and calls Drop_Shell; each shell is
 * built from scratch and given this component's damage settings. The isFiring flag spans the whole
 * series, so one component runs one barrage at a time.
 */
#include "kit/weapons/Artillery_Fire_CS.h"

#include <cmath>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Vector3;

namespace {
const platform::Register<Artillery_Fire_CS> type("Artillery_Fire_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Interval_Min", &Artillery_Fire_CS::Interval_Min);
    t.field("Interval_Max", &Artillery_Fire_CS::Interval_Max);
    t.field("Radius", &Artillery_Fire_CS::Radius);
    t.field("Height", &Artillery_Fire_CS::Height);
    t.field("Mass", &Artillery_Fire_CS::Mass);
    t.field("Life_Time", &Artillery_Fire_CS::Life_Time);
    t.field("Attack_Point", &Artillery_Fire_CS::Attack_Point);
    t.field("Explosion_Force", &Artillery_Fire_CS::Explosion_Force);
    t.field("Explosion_Radius", &Artillery_Fire_CS::Explosion_Radius);
    t.field("Explosion_Object", &Artillery_Fire_CS::Explosion_Object);
});
}  // namespace

void Artillery_Fire_CS::Fire(platform::Transform* targetTransform, int num) {
    // A call during a running barrage is dropped, not queued.
    if (isFiring) return;
    if (!targetTransform) {
        platform::Log::Warning("'Artillery_Fire_CS' on '" + name() + "' was given no target; no barrage.");
        return;
    }
    isFiring = true;
    // Aim at the body of the target's tree (a tank's hull) rather than its root.
    if (auto* body = targetTransform->gameObject().GetComponentInChildren<platform::Rigidbody>())
        targetTransform = &body->transform();
    StartCoroutine(Barrage(targetTransform, num));
}

platform::Routine Artillery_Fire_CS::Barrage(platform::Ref<platform::Transform> target, int num) {
    platform::Random& random = platform::Random::global();
    int count = 0;
    float elapsed = 0.0f;
    float interval = random.Range(Interval_Min, Interval_Max);
    const Vector3 firstPosition = target->position();
    while (count <= num) {
        elapsed += platform::Time::deltaTime();
        if (elapsed < interval) {
            co_await platform::NextFrame{};
            continue;
        }
        // The reference is tested for each shell because the target may vanish during the waits.
        // The fallback is its position when the barrage began, not where it was last seen.
        Drop_Shell(target ? target->position() : firstPosition);
        count += 1;
        interval = random.Range(Interval_Min, Interval_Max);
        elapsed = 0.0f;
    }
    // Only from here on does Fire accept a new target.
    isFiring = false;
}

void Artillery_Fire_CS::Drop_Shell(const Vector3& center) {
    platform::Random& random = platform::Random::global();
    const float r1 = random.Range(0.0f, Radius);
    const float a1 = random.Range(0.0f, 2.0f * platform::kPi);
    const float r2 = random.Range(0.0f, Radius);
    const float a2 = random.Range(0.0f, 2.0f * platform::kPi);

    platform::GameObject* shell = gameObject().scene().CreateGameObject("Artillery_Shell");
    // The aiming controller takes this tag on a root as dead, so its sphere sweep passes over a
    // falling shell that has no parent.
    shell->setTag("Finish");
    shell->setLayer(Layer_Settings_CS::Bullet_Layer);
    // The x and z offsets come from separate draws, each within Radius, so shells spread over a
    // square: with Radius 10, offsets of 10 and 10 put one about 14 m from the centre.
    shell->transform().setPosition(
        {center.x + r1 * std::cos(a1), center.y + Height, center.z + r2 * std::sin(a2)});

    auto* body = shell->AddComponent<platform::Rigidbody>();
    body->mass = Mass;
    shell->AddComponent<platform::SphereCollider>();
    auto* control = shell->AddComponent<Bullet_Control_CS>();
    control->Type = 1;
    control->Life_Time = Life_Time;
    control->Attack_Point = Attack_Point;
    control->Explosion_Force = Explosion_Force;
    control->Explosion_Radius = Explosion_Radius;
    control->Explosion_Object = Explosion_Object;
}

}  // namespace Varnak::Ostrak
