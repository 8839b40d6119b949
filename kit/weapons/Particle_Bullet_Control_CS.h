#pragma once
// Particle projectiles (machine guns): every particle hit on a part with a damage receiver deals
// the fixed attack value as an armour-piercing hit.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/particle_system.h"

namespace Varnak::Ostrak {

class Particle_Bullet_Control_CS : public platform::Component {
public:
    float Attack_Point = 0.0f;  ///< damage per particle hit

    void Start() override;
    void OnParticleCollision(platform::GameObject& other) override;

private:
    platform::Ref<platform::ParticleSystem> thisParticleSystem;
    std::vector<platform::ParticleCollisionEvent> collisionEvents;  // reused between hits
};

}  // namespace Varnak::Ostrak
