/*
 * Spawns and launches the shells of one muzzle. Start finds the turret and gun above it and
 * settles the first shell type through Switch_Bullet_Type, which keeps bulletType and
 * bulletVelocity in step and passes the velocity on to both. Each shot arrives through
 * Fire_Linkage, which starts Generate_Bullet for a matching barrel. That routine picks the
 * template by bulletType, fills in the shell's values, waits for a fixed step and then sets the
 * velocity.
 */
#include "kit/weapons/Bullet_Generator_CS.h"

#include <nlohmann/json.hpp>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Bullet_Generator_CS> type("Bullet_Generator_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("AP_Bullet_Prefab", &Bullet_Generator_CS::AP_Bullet_Prefab);
    t.field("HE_Bullet_Prefab", &Bullet_Generator_CS::HE_Bullet_Prefab);
    t.field("MuzzleFire_Object", &Bullet_Generator_CS::MuzzleFire_Object);
    t.field("Attack_Point", &Bullet_Generator_CS::Attack_Point);
    t.field("Attack_Point_HE", &Bullet_Generator_CS::Attack_Point_HE);
    t.field("Initial_Velocity", &Bullet_Generator_CS::Initial_Velocity);
    t.field("Initial_Velocity_HE", &Bullet_Generator_CS::Initial_Velocity_HE);
    t.field("Life_Time", &Bullet_Generator_CS::Life_Time);
    t.field("Initial_Bullet_Type", &Bullet_Generator_CS::Initial_Bullet_Type);
    t.field("Offset", &Bullet_Generator_CS::Offset);
    t.field("Debug_Flag", &Bullet_Generator_CS::Debug_Flag);
    t.field("Attack_Multiplier", &Bullet_Generator_CS::Attack_Multiplier);
    t.field("Barrel_Type", &Bullet_Generator_CS::Barrel_Type);
    t.field("Can_Aim", &Bullet_Generator_CS::Can_Aim);
});
}  // namespace

void Bullet_Generator_CS::Start() {
    thisTransform = &transform();
    // Both lookups must come before Switch_Bullet_Type, which writes the shell velocity into
    // whichever of the two was found.
    turretScript = GetComponentInParent<Turret_Horizontal_CS>();
    cannonScript = GetComponentInParent<Cannon_Vertical_CS>();
    // Starts one below the wanted type because the switch adds one: an initial type of 1 becomes 0
    // here and 1 again in the call.
    bulletType = Initial_Bullet_Type - 1;
    Switch_Bullet_Type();
}

// Steps AP to HE and back to AP. The velocity must change together with the type, since the turret
// and gun aim with the value written here.
void Bullet_Generator_CS::Switch_Bullet_Type() {
    bulletType += 1;
    // Any start type outside 0..1 settles on AP instead of never wrapping.
    if (bulletType >= 2 || bulletType < 0) bulletType = 0;
    bulletVelocity = bulletType == 0 ? Initial_Velocity : Initial_Velocity_HE;
    if (turretScript) turretScript->Bullet_Velocity = bulletVelocity;
    if (cannonScript) cannonScript->Bullet_Velocity = bulletVelocity;
}

// The fire controller passes barrel number 1 or 2. A muzzle with Barrel_Type 2 skips shot 1 and
// fires on shot 2, while 0 fires on both.
void Bullet_Generator_CS::Fire_Linkage(int direction) {
    if (Barrel_Type == 0 || Barrel_Type == direction) StartCoroutine(Generate_Bullet());
}

platform::Routine Bullet_Generator_CS::Generate_Bullet() {
    platform::Transform& muzzle = transform();
    if (platform::GameObject* flash = MuzzleFire_Object.get())
        platform::Instantiate(*flash, muzzle.position(), muzzle.rotation(), &muzzle);

    platform::GameObject* prefab = nullptr;
    float attackPoint = 0.0f;
    if (bulletType == 1) {
        prefab = HE_Bullet_Prefab.get();
        attackPoint = Attack_Point_HE;
        if (!prefab) platform::Log::Error("'HE_Bullet_Prefab' is not assigned in the 'Bullet_Generator'.");
    } else {
        prefab = AP_Bullet_Prefab.get();
        attackPoint = Attack_Point;
        if (!prefab) platform::Log::Error("'AP_Bullet_Prefab' is not assigned in the 'Bullet_Generator'.");
    }
    if (!prefab) co_return;

    platform::GameObject* shell =
        platform::Instantiate(*prefab, muzzle.position() + muzzle.forward() * Offset, muzzle.rotation());
    if (Bullet_Control_CS* control = shell->GetComponent<Bullet_Control_CS>()) {
        // These values must be in place before the shell's Start runs, because it schedules the
        // removal from Life_Time.
        control->Attack_Point = attackPoint;
        control->Initial_Velocity = bulletVelocity;
        control->Life_Time = Life_Time;
        control->Attack_Multiplier = Attack_Multiplier;
        control->Debug_Flag = Debug_Flag;
        // The root object's name stands for the tank, the same rule the shell's hit trace uses for
        // its target, so shots and hits can be matched by name.
        control->Shooter = muzzle.root().gameObject().name();
    }
    shell->setTag("Finish");
    shell->setLayer(Layer_Settings_CS::Bullet_Layer);

    if (platform::Trace::enabled()) {
        const platform::Vector3 p = shell->transform().position();
        platform::Trace::Event({{"kind", "shot"},
                                {"tank", muzzle.root().gameObject().name()},
                                {"muzzle", name()},
                                {"shell", bulletType},
                                {"velocity", bulletVelocity},
                                {"position", {p.x, p.y, p.z}}});
    }

    // Held as a Ref across the wait, because the raw pointer would dangle if the shell were
    // destroyed in the meantime.
    platform::Ref<platform::GameObject> launched = shell;
    co_await platform::WaitForFixedUpdate{};
    // The shell may already be gone (life time, an early hit) or carry no body.
    if (!launched || launched->isDestroying()) co_return;
    // The velocity is set outright along the shell's own forward axis, so neither its mass nor the
    // motion of the firing tank alters the launch speed.
    if (platform::Rigidbody* body = launched->GetComponent<platform::Rigidbody>())
        body->setVelocity(launched->transform().forward() * bulletVelocity);
}

}  // namespace Varnak::Ostrak
