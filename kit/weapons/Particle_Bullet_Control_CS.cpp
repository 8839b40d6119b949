/*
 * Deals a fixed amount of damage for particle contacts. The collision callback fetches the contact
 * events for the struck object, and each event whose collider's own object carries a damage
 * receiver passes on Attack_Point, so several contacts in one callback count as several hits.
 */
#include "kit/weapons/Particle_Bullet_Control_CS.h"

#include "kit/damage/Damage_Control_00_Base_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Particle_Bullet_Control_CS> type("Particle_Bullet_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Attack_Point", &Particle_Bullet_Control_CS::Attack_Point);
});
}  // namespace

void Particle_Bullet_Control_CS::Start() { thisParticleSystem = GetComponent<platform::ParticleSystem>(); }

void Particle_Bullet_Control_CS::OnParticleCollision(platform::GameObject& other) {
    // Looked up here too, in case a collision arrives before Start has stored the reference.
    if (!thisParticleSystem) thisParticleSystem = GetComponent<platform::ParticleSystem>();
    platform::ParticleSystem* particles = thisParticleSystem.get();
    if (!particles) return;
    const int count = particles->GetCollisionEvents(other, collisionEvents);
    for (int i = 0; i < count; ++i) {
        platform::Collider* collider = collisionEvents[static_cast<size_t>(i)].colliderComponent;
        // Checked for each event, so an object that begins to be destroyed partway through the
        // loop takes no further hits.
        if (!collider || collider->gameObject().isDestroying()) continue;
        if (auto* receiver = collider->gameObject().GetComponent<Damage_Control_00_Base_CS>())
            receiver->Get_Damage(Attack_Point, 0);
    }
}

}  // namespace Varnak::Ostrak
