#pragma once
// A fired shell: flies nose first and turns its first collision into damage, by speed and
// impact angle for armour-piercing shells, by distance and line of sight for high-explosive ones.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

class Bullet_Control_CS : public platform::Component {
public:
    int Type = 0;                                        ///< 0 AP, 1 HE; anything but 1 is AP
    platform::Ref<platform::Transform> This_Transform;   ///< own object (found at start when not preset)
    platform::Ref<platform::Rigidbody> This_Rigidbody;   ///< own body (found at start when not preset)
    platform::Ref<platform::GameObject> Impact_Object;     ///< effect of an AP hit on something without a receiver
    platform::Ref<platform::GameObject> Ricochet_Object;   ///< effect of an AP hit that did not destroy the part
    platform::Ref<platform::GameObject> Explosion_Object;  ///< HE burst effect
    float Explosion_Force = 0.0f;     ///< HE push at the burst centre, N
    float Explosion_Radius = 0.0f;    ///< HE blast radius, m
    float Attack_Point = 0.0f;        ///< damage value (set by the spawner)
    float Initial_Velocity = 0.0f;    ///< muzzle velocity the AP damage is referred to, m/s (set by the spawner)
    float Life_Time = 0.0f;           ///< s until the shell removes itself (set by the spawner)
    float Attack_Multiplier = 1.0f;   ///< damage scale of the firing gun
    bool Debug_Flag = false;          ///< log each damage
    bool isLiving = true;             ///< not collided yet
    std::string Shooter;              ///< name of the tank that fired it, for the trace (set by the spawner)

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

    /// AP damage for a hit at `speed` m/s, `angle` degrees between the shell's nose and the surface normal.
    float AP_Damage(float speed, float angle) const;

private:
    void AP_Hit(platform::GameObject* hitObject, float speed, const platform::Vector3& normal);
    void HE_Hit();
    void Blast(platform::Collider& collider, const platform::Vector3& center);
    void Find_Parts();
    platform::Vector3 Impact_Forward() const;

    platform::Vector3 stepForward;   // forward axis before the current physics step
    bool hasStepForward = false;
};

}  // namespace Varnak::Ostrak
