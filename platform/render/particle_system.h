#pragma once
// Particles simulated on the CPU once per fixed step, colliding with the physics world by short casts,
// drawn as camera-facing billboards.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/random.h"
#include "platform/math/vector.h"
#include "platform/render/texture.h"

namespace platform {

class Collider;

enum class ParticleShape { Cone, Sphere, Hemisphere, Box, Point };
enum class ParticleBlend { Additive, Alpha };

/// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;  ///< s from the start of the cycle
    int count = 10;
};

/// One particle hitting a collider during the last step.
struct ParticleCollisionEvent {
    Vector3 intersection;          ///< world, m
    Vector3 normal;                ///< world, unit, away from the surface
    Vector3 velocity;              ///< world, m/s, before the bounce
    Collider* colliderComponent = nullptr;
};

struct Particle {
    Vector3 position;        ///< in the simulation space, m
    Vector3 velocity;        ///< in the simulation space, m/s
    float age = 0;           ///< s
    float lifetime = 1;      ///< s
    float size = 1;          ///< m, start size
    Color color;             ///< start colour
};

class ParticleSystem : public Component {
public:
    float duration = 5;           ///< s, one cycle
    bool loop = true;             ///< repeats cycles; a looping system never stops by itself
    bool playOnAwake = true;      ///< plays whenever the object is enabled
    float startDelay = 0;         ///< s before emission starts
    float startLifetime = 5;      ///< s
    float lifetimeVariation = 0;  ///< 0..1, fraction randomly taken off the lifetime
    float startSpeed = 5;         ///< m/s along the shape's direction
    float speedVariation = 0;     ///< 0..1, fraction randomly taken off the speed
    float startSize = 1;          ///< m
    float sizeVariation = 0;      ///< 0..1, fraction randomly taken off the size
    Color startColor = Color::white();
    Color endColor = Color::white();  ///< colour multiplier reached at the end of life
    float endSize = 1;            ///< size multiplier reached at the end of life
    float gravityModifier = 0;    ///< times the physics gravity
    float drag = 0;               ///< 1/s, velocity damping
    bool worldSpace = true;       ///< particles stay where they were emitted (false: they follow the object)
    int maxParticles = 1000;
    float rateOverTime = 10;      ///< particles per second
    float rateOverDistance = 0;   ///< particles per metre the object moves in the world
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;        ///< degrees, cone half angle around forward
    float shapeRadius = 1;        ///< m, cone base, sphere and hemisphere
    Vector3 shapeBoxSize{1, 1, 1};  ///< m, box shape
    bool collision = false;       ///< collide with the physics world
    int collidesWith = -1;        ///< layer mask
    float bounce = 0;             ///< 0..1, normal speed kept after a hit
    float lifetimeLoss = 1;       ///< 0..1, fraction of the lifetime lost per hit (1 kills)
    float radiusScale = 0;        ///< 0: ray casts; else sphere casts of size × radiusScale / 2
    bool sendCollisionMessages = true;  ///< OnParticleCollision to this object's components
    ParticleBlend blend = ParticleBlend::Additive;
    std::shared_ptr<Texture> texture;   ///< null: a soft round spot
    int seed = 0;                 ///< 0: a seed from the global generator

    void Play();
    /// Stops emitting; living particles finish their lives (or are removed with `clear`).
    void Stop(bool clear = false);
    void Clear();
    /// Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    /// Not emitting and no living particle.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Particle position in the world, m.
    Vector3 worldPosition(const Particle& p) const;

    /// Fills `out` (cleared first) with the hits of the last step on `other`'s colliders; returns the count.
    int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const;

    /// One step of `dt` seconds; the render module calls it every fixed step.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnCloned(const Component& original) override;

private:
    friend class RenderWorld;
    void emitAt(const Vector3& worldPos, int count);
    void collide(float dt);
    Vector3 toSimulation(const Vector3& world) const;
    std::vector<Particle> particles_;
    struct Hit {
        Ref<GameObject> other;
        ParticleCollisionEvent event;
    };
    std::vector<Hit> hits_;
    Random random_;
    Vector3 lastWorldPosition_;
    bool hasLastPosition_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float timeCarry_ = 0;
    float distanceCarry_ = 0;
    std::vector<bool> burstDone_;
    const void* registeredIn_ = nullptr;
};

}  // namespace platform
