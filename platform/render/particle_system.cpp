/*
 * Simulates particles in steps: Simulate emits new ones, applies gravity and drag, bounces them
 * off colliders, moves them, removes the expired and then reports the hits to the object's
 * components. Emit, the bursts, the time rate and the distance rate all create particles through
 * emitAt. emitting_ says that the system still produces particles, while playing_ lasts until the
 * last one has died. Positions and velocities are kept in world or object space depending on
 * worldSpace, and worldPosition and toSimulation convert between the two.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_world.h"

namespace platform {

namespace {
// Bounds each emitAt call and the whole numbers taken from the two emission carries.
constexpr int kMaxEmitPerStep = 10000;  // a huge rate or a teleport must not stall the frame
// Infinity counts as invalid like NaN and gives 0, not 1.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void ParticleSystem::Awake() { RenderWorld::Of(gameObject().scene()).Add(*this); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnCloned(const Component&) {
    // A copy starts fresh: its own particles, its own random sequence.
    seeded_ = false;
}

// Does nothing while the system is emitting. After a Stop it starts a new cycle and keeps the
// particles that are still alive.
void ParticleSystem::Play() {
    if (!seeded_) {
        // Bit 32 puts automatic seeds in a range that no int seed reaches: positive ones stay
        // below 2^31 and negative ones convert to values near 2^64.
        random_.Seed(seed != 0 ? static_cast<uint64_t>(seed) : Random::global().NextU32() | 1ull << 32);
        seeded_ = true;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    delayLeft_ = std::max(0.0f, Mathf::FiniteOr(startDelay, 0));
    timeCarry_ = distanceCarry_ = 0;
    // Fixes the number of bursts for this cycle; an entry appended to bursts later waits until the
    // flags are assigned again.
    burstDone_.assign(bursts.size(), false);
    hasLastPosition_ = false;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    // With particles still alive, playing_ stays true and Simulate clears it after the last one
    // has expired.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

Vector3 ParticleSystem::toSimulation(const Vector3& world) const {
    return worldSpace ? world : transform().InverseTransformPoint(world);
}

// Works on a system that was never played, hence the seeding here. emitting_ is left alone, so
// such a system plays until these particles are gone.
void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        random_.Seed(seed != 0 ? static_cast<uint64_t>(seed) : Random::global().NextU32() | 1ull << 32);
        seeded_ = true;
    }
    emitAt(transform().position(), count);
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::emitAt(const Vector3& origin, int count) {
    const int most = std::min(maxParticles, 1000000);
    // With 990 particles alive and a maximum of 1000, a request for 50 creates 10. A negative
    // maximum gives no room.
    int room = std::max(0, most - static_cast<int>(particles_.size()));
    count = std::min({count, room, kMaxEmitPerStep});
    if (count <= 0) return;
    // Room for the whole budget at the first emission, so a trail that builds up does not grow the
    // list frame after frame (a huge budget still grows as it fills).
    if (particles_.capacity() == 0) particles_.reserve(static_cast<size_t>(std::min(most, 4096)));
    const Quaternion rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        Vector3 localPos, localDir{0, 0, 1};
        switch (shape) {
            case ParticleShape::Cone: {
                float a = random_.Range(0.0f, 2 * kPi);
                // The square root spreads the points evenly over the disc; a plain random radius
                // would crowd them around the axis.
                float r = std::sqrt(random_.value());
                float half = std::clamp(Mathf::FiniteOr(shapeAngle, 0), 0.0f, 89.0f) * kDeg2Rad;
                localPos = {std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0};
                // The direction leans outward in proportion to the distance from the axis.
                float lean = std::tan(half) * r;
                // At the rim (r = 1) the direction leans by the full half angle, on the axis not
                // at all. For 25 degrees and r = 0.5 the lean is 0.466 * 0.5 = 0.233, about 13
                // degrees. The clamp to 89 keeps the tangent finite.
                localDir = Vector3{std::cos(a) * lean, std::sin(a) * lean, 1}.normalized();
                break;
            }
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                Vector3 d;
                // Points outside the unit ball are drawn again, since cube corners would favour
                // the diagonals. Points almost at the centre are too short to normalize reliably.
                do d = {random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
                while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
                d = d.normalized();
                if (shape == ParticleShape::Hemisphere && d.z < 0) d.z = -d.z;
                localDir = d;
                // The cube root fills the volume evenly, as the volume inside a radius grows with
                // its cube.
                localPos = d * (shapeRadius * std::cbrt(random_.value()));
                break;
            }
            // Varies the position only; the direction stays forward, as it does for Point.
            case ParticleShape::Box:
                localPos = {random_.Range(-0.5f, 0.5f) * shapeBoxSize.x, random_.Range(-0.5f, 0.5f) * shapeBoxSize.y,
                            random_.Range(-0.5f, 0.5f) * shapeBoxSize.z};
                break;
            case ParticleShape::Point:
                break;
        }
        Particle p;
        Vector3 scale = transform().lossyScale();
        Vector3 world = origin + rot * Vector3::Scale(localPos, scale);
        // The object's scale stretches the shape but not the speed. A random value is drawn even
        // when the variation is 0, so turning a variation on does not shift the random sequence. A
        // speed of 5 with variation 0.4 lies between 3 and 5.
        Vector3 velWorld = rot * localDir * (Mathf::FiniteOr(startSpeed, 0) * (1 - clamp01(speedVariation) * random_.value()));
        p.position = toSimulation(world);
        p.velocity = worldSpace ? velWorld : transform().InverseTransformDirection(velWorld);
        // The lower limit keeps the lifetime above zero even with a variation of 1.
        p.lifetime = std::max(1e-3f, Mathf::FiniteOr(startLifetime, 1) * (1 - clamp01(lifetimeVariation) * random_.value()));
        p.size = std::max(0.0f, Mathf::FiniteOr(startSize, 1) * (1 - clamp01(sizeVariation) * random_.value()));
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as !(dt > 0) so that NaN is refused too. A refused step keeps the hits of the
    // previous one.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    hits_.clear();
    Vector3 here = transform().position();

    // Emission.
    if (playing_ && emitting_) {
        float moved = hasLastPosition_ ? Vector3::Distance(here, lastWorldPosition_) : 0.0f;
        Vector3 from = hasLastPosition_ ? lastWorldPosition_ : here;
        // The step that uses up the delay emits nothing: 0.05 s at steps of 0.02 takes three
        // steps, and emission begins in the fourth. Movement during the delay is not made up for,
        // because the last position is still updated.
        if (delayLeft_ > 0) {
            delayLeft_ -= dt;
        } else {
            float cycle = std::max(1e-3f, Mathf::FiniteOr(duration, 1));
            time_ += dt;
            // time_ has already advanced, so a burst at 0 fires in the first step of the cycle.
            // Its flag keeps it from firing again before the cycle restarts.
            for (size_t i = 0; i < bursts.size() && i < burstDone_.size(); ++i)
                if (!burstDone_[i] && bursts[i].time <= time_) {
                    burstDone_[i] = true;
                    emitAt(here, bursts[i].count);
                }
            // The fraction is carried over: a rate of 10 at steps of 0.02 s adds 0.2 each time,
            // about one particle every fifth step. Particles refused for lack of room are not owed
            // later, since n is subtracted regardless.
            timeCarry_ += std::max(0.0f, Mathf::FiniteOr(rateOverTime, 0)) * dt;
            int n = static_cast<int>(std::min(timeCarry_, static_cast<float>(kMaxEmitPerStep)));
            timeCarry_ -= static_cast<float>(n);
            if (n > 0) emitAt(here, n);
            float perMetre = std::max(0.0f, Mathf::FiniteOr(rateOverDistance, 0));
            if (perMetre > 0 && moved > 0 && std::isfinite(moved)) {
                distanceCarry_ += perMetre * moved;
                // With m = 4 the particles sit at 1/4, 2/4, 3/4 and the end of the path. The start
                // is left out because the previous step ended there.
                int m = static_cast<int>(std::min(distanceCarry_, static_cast<float>(kMaxEmitPerStep)));
                distanceCarry_ -= static_cast<float>(m);
                // Spread along the path so a fast emitter leaves a trail, not a clump.
                for (int k = 0; k < m; ++k) emitAt(Vector3::Lerp(from, here, (k + 1.0f) / static_cast<float>(m)), 1);
            }
            // Checked after emission, so bursts due by the end of the cycle still fire. A looping
            // system keeps the overshoot: 5.01 s in a cycle of 5 continues at 0.01.
            if (time_ >= cycle) {
                if (loop) {
                    time_ = std::fmod(time_, cycle);
                    burstDone_.assign(bursts.size(), false);
                } else {
                    time_ = cycle;
                    emitting_ = false;
                }
            }
        }
    }
    lastWorldPosition_ = here;
    hasLastPosition_ = true;

    // Motion.
    Vector3 gravity = Vector3{0, -9.81f, 0} * Mathf::FiniteOr(gravityModifier, 0) * dt;
    if (!worldSpace) gravity = transform().InverseTransformDirection(gravity);
    // Dividing keeps the factor positive for large drag: drag 100 at 0.02 s gives 1/3, where 1 -
    // drag * dt would be -1 and reverse the motion.
    float damp = 1.0f / (1.0f + std::max(0.0f, Mathf::FiniteOr(drag, 0)) * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity) * damp;
    }
    // Needs the velocities of this step and the positions from before the move, so that the casts
    // cover the path about to be travelled.
    if (collision) collide(dt);
    for (Particle& p : particles_) p.position += p.velocity * dt;
    // Particles emitted in this step have aged as well, so one whose lifetime is no longer than dt
    // disappears before the step ends.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_ && particles_.empty()) playing_ = false;

    if (!hits_.empty() && sendCollisionMessages) {
        // One hook per other object hit this step, in the order they were first hit.
        std::vector<Ref<GameObject>> others;
        for (auto& h : hits_)
            if (h.other && std::find(others.begin(), others.end(), h.other) == others.end()) others.push_back(h.other);
        Ref<GameObject> self(&gameObject());
        for (auto& o : others) {
            if (!self || !o) break;
            std::vector<Ref<Component>> snapshot;
            // Copied because a hook may add or remove components while the loop runs. hits_ stays
            // filled until the next step, so hooks can ask GetCollisionEvents for details.
            for (auto& c : gameObject().components()) snapshot.emplace_back(c.get());
            for (auto& c : snapshot)
                if (c && !c->isDestroying() && o) c->OnParticleCollision(*o);
        }
    }
}

void ParticleSystem::collide(float dt) {
    float bounceKeep = clamp01(bounce);
    float loss = clamp01(lifetimeLoss);
    for (Particle& p : particles_) {
        Vector3 start = worldPosition(p);
        Vector3 vel = worldSpace ? p.velocity : transform().TransformDirection(p.velocity);
        float len = vel.magnitude() * dt;
        if (!(len > 1e-6f) || !std::isfinite(len)) continue;
        // len / dt is the speed, which makes dir a unit vector. Particles that barely move were
        // skipped above, so this does not divide by zero.
        Vector3 dir = vel / (len / dt);
        RaycastHit hit;
        bool got;
        float radius = std::max(0.0f, Mathf::FiniteOr(radiusScale, 0)) * p.size * 0.5f;
        if (radius > 0) got = Physics::SphereCast(start, radius, dir, hit, len, collidesWith);
        else got = Physics::Raycast(start, dir, hit, len, collidesWith);
        if (!got || !hit.collider) continue;
        ParticleCollisionEvent e;
        e.intersection = hit.point;
        e.normal = hit.normal;
        e.velocity = vel;
        e.colliderComponent = hit.collider;
        hits_.push_back({Ref<GameObject>(&hit.collider->gameObject()), e});
        // Reflect, keep the bounce share of the normal speed, and stop at the surface.
        float vn = Vector3::Dot(vel, hit.normal);
        // Removes the normal part and returns the bounce share of it; the speed along the surface
        // is kept. Velocity (3, -4, 0) on a floor with bounce 0.5 has vn = -4 and becomes (3, 2,
        // 0); with bounce 0 it slides on as (3, 0, 0).
        Vector3 reflected = vel - hit.normal * (vn * (1 + bounceKeep));
        // The particle's centre rests one radius off the surface, plus a millimetre so that the
        // next cast does not start on it.
        Vector3 stopAt = hit.point + hit.normal * (radius + 1e-3f);
        p.position = toSimulation(stopAt - reflected * dt);  // the motion step adds reflected * dt back
        p.velocity = worldSpace ? reflected : transform().InverseTransformDirection(reflected);
        // A loss of 1 brings the age to at least the lifetime, so the particle is removed at the
        // end of this step, while its hit is still reported.
        p.age += p.lifetime * loss;
    }
}

// Compares object identity and keeps the order in which the hits were recorded.
int ParticleSystem::GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (auto& h : hits_)
        if (h.other.get() == &other) out.push_back(h.event);
    return static_cast<int>(out.size());
}

// Objects in one file are initialized in the order of their definitions, so the burst type is
// registered before the system type whose bursts field uses it.
const Register<ParticleBurst> particleBurstType("ParticleBurst", [](TypeBuilder<ParticleBurst>& t) {
    t.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
});

// Lists the public settings; running state such as particles_, time_ and the carries is left out.
const Register<ParticleSystem> particleSystemType("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("startSize", &ParticleSystem::startSize)
        .field("sizeVariation", &ParticleSystem::sizeVariation)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("endSize", &ParticleSystem::endSize)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("drag", &ParticleSystem::drag)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("rateOverDistance", &ParticleSystem::rateOverDistance)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .field("collision", &ParticleSystem::collision)
        .field("collidesWith", &ParticleSystem::collidesWith)
        .field("bounce", &ParticleSystem::bounce)
        .field("lifetimeLoss", &ParticleSystem::lifetimeLoss)
        .field("radiusScale", &ParticleSystem::radiusScale)
        .field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
        .field("blend", &ParticleSystem::blend)
        .field("texture", &ParticleSystem::texture)
        .field("seed", &ParticleSystem::seed);
});

}  // namespace platform
