/*
 * Simulates tanks rolling over hills with plain Bullet objects. TankFieldLayout first fills the
 * height grid, then places the hulls by sampling it; the BulletTankField constructor turns that
 * layout into a static heightfield, box hulls and sphere wheels joined by hinges. State owns all
 * of these, because the Bullet world holds only plain pointers to them. Step drives the wheels and
 * advances the world, and hullPosition reads the result straight from a hull's body.
 */
#include "platform/physics/bullet_reference.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace platform {

TankFieldLayout TankFieldLayout::Make(int tanks) {
    TankFieldLayout l;
    l.tanks = tanks;
    int n = l.terrainSamples;
    l.heights.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            l.heights[static_cast<size_t>(z * n + x)] = 1.2f * std::sin(0.11f * x) * std::cos(0.07f * z) + 0.4f * std::sin(0.31f * (x + z));
    // The smallest square grid that holds them all: 30 tanks give 6 per row, so x runs from -35 to
    // 35 m. The last rows may stay empty, here leaving z between -40 and 24 m.
    int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(tanks))));
    for (int i = 0; i < tanks; ++i) {
        float x = (static_cast<float>(i % perRow) - 0.5f * static_cast<float>(perRow - 1)) * 14.0f;
        float z = (static_cast<float>(i / perRow) - 0.5f * static_cast<float>(perRow - 1)) * 16.0f;
        // Takes the highest ground at the centre and near the four corners, so a slope doesn't
        // start wheels inside the terrain. With the defaults the hull centre sits 1.4 m above that
        // height, which leaves 0.3 m under the wheels.
        float ground = std::max({l.heightAt(x - 2, z - 3), l.heightAt(x + 2, z - 3), l.heightAt(x - 2, z + 3),
                                 l.heightAt(x + 2, z + 3), l.heightAt(x, z)});
        l.tankPositions.emplace_back(x, ground + l.wheelDrop + l.wheelRadius + 0.3f, z);
    }
    return l;
}

// The grid is centred on the origin and points beyond it take the edge height. With 129 samples 2
// m apart it spans -128 to 128 m; x = 3 gives fx = 65.5, halfway between samples 65 and 66.
float TankFieldLayout::heightAt(float x, float z) const {
    int n = terrainSamples;
    float half = 0.5f * static_cast<float>(n - 1) * terrainCell;
    float fx = std::clamp((x + half) / terrainCell, 0.0f, static_cast<float>(n - 1));
    float fz = std::clamp((z + half) / terrainCell, 0.0f, static_cast<float>(n - 1));
    // Stopping at n - 2 keeps x0 + 1 and z0 + 1 inside the grid; at the far edge the fraction
    // becomes 1 instead.
    int x0 = std::min(static_cast<int>(fx), n - 2), z0 = std::min(static_cast<int>(fz), n - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int xi, int zi) { return heights[static_cast<size_t>(zi * n + xi)]; };
    float a = h(x0, z0) * (1 - tx) + h(x0 + 1, z0) * tx;
    float b = h(x0, z0 + 1) * (1 - tx) + h(x0 + 1, z0 + 1) * tx;
    return a * (1 - tz) + b * tz;
}

std::vector<Vector3> TankFieldLayout::wheelOffsets() const {
    std::vector<Vector3> out;
    // Within a side the wheels run from +z to -z: 8 wheels at 0.7 m go from 2.45 down to -2.45.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < wheelsPerSide; ++i)
            out.emplace_back(side * 0.5f * wheelTrack, -wheelDrop,
                             (0.5f * static_cast<float>(wheelsPerSide - 1) - static_cast<float>(i)) * wheelSpacing);
    return out;
}

// Member order matters: the world is built from the four members above it, and bodies, shapes and
// heights are declared after it, so they are destroyed while it still exists.
struct BulletTankField::State {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrain;
    std::unique_ptr<btCollisionObject> ground;
    std::unique_ptr<btBoxShape> hullShape;
    std::unique_ptr<btSphereShape> wheelShape;
    std::vector<std::unique_ptr<btRigidBody>> hulls, wheels;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;
    float torque = 0;

    ~State() {
        // Hinges go first, since removing one also updates the two bodies it joins. Everything
        // must leave the world here, before the members that own it are freed.
        for (auto& h : hinges) world.removeConstraint(h.get());
        for (auto& w : wheels) world.removeRigidBody(w.get());
        for (auto& h : hulls) world.removeRigidBody(h.get());
        world.removeCollisionObject(ground.get());
    }
};

namespace {
// Bits 0-5 are Bullet's own groups; the layers of the component version are mirrored above them.
constexpr int kWheelGroup = 1 << 6;
constexpr int kHullGroup = 1 << 7;
// Bullet multiplies the two frictions: this gives the components' default surface (0.6) on both sides.
const float kFriction = std::sqrt(0.6f);
}  // namespace

BulletTankField::BulletTankField(const TankFieldLayout& l) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.torque = l.torque;
    s.world.setGravity(btVector3(0, -9.81f, 0));
    s.world.getSolverInfo().m_numIterations = l.solverIterations;
    s.broadphase.m_prediction = 1;  // as the component version's world
    // Bullet's heightfield keeps a pointer to the samples, so they are copied to live as long as
    // the shape. The layout must already have heights, as the minimum and maximum below need at
    // least one.
    s.heights = l.heights;
    float lo = *std::min_element(s.heights.begin(), s.heights.end());
    float hi = *std::max_element(s.heights.begin(), s.heights.end());
    s.terrain = std::make_unique<btHeightfieldTerrainShape>(l.terrainSamples, l.terrainSamples, s.heights.data(), lo, hi, 1, false);
    s.terrain->setLocalScaling(btVector3(l.terrainCell, 1, l.terrainCell));
    s.ground = std::make_unique<btCollisionObject>();
    s.ground->setCollisionShape(s.terrain.get());
    // Bullet centres a heightfield on the middle of its height range; raising the object by that
    // middle puts the samples back at their own heights. For a range of -1 to 3 the lift is 1.
    s.ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (lo + hi), 0)));
    s.ground->setFriction(kFriction);
    s.world.addCollisionObject(s.ground.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);

    btVector3 half(0.5f * l.hullSize.x, 0.5f * l.hullSize.y, 0.5f * l.hullSize.z);
    s.hullShape = std::make_unique<btBoxShape>(half);
    s.wheelShape = std::make_unique<btSphereShape>(l.wheelRadius);
    btVector3 hullInertia, wheelInertia;
    s.hullShape->calculateLocalInertia(l.hullMass, hullInertia);
    s.wheelShape->calculateLocalInertia(l.wheelMass, wheelInertia);
    // The wheel's axle (its own y) lies along the hull's x.
    btQuaternion wheelTurn(btVector3(0, 0, 1), SIMD_HALF_PI);
    btMatrix3x3 axleFrame = btMatrix3x3::getIdentity();
    for (const Vector3& p : l.tankPositions) {
        btTransform hullPose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        btRigidBody::btRigidBodyConstructionInfo hi(l.hullMass, nullptr, s.hullShape.get(), hullInertia);
        // There is no motion state, so the start pose has to be given here.
        hi.m_startWorldTransform = hullPose;
        hi.m_linearDamping = hi.m_angularDamping = 0;
        hi.m_friction = kFriction;
        auto hull = std::make_unique<btRigidBody>(hi);
        // A pair collides only if each side's mask accepts the other's group. Hulls meet the
        // ground and other hulls, while wheels meet just the ground.
        s.world.addRigidBody(hull.get(), kHullGroup, btBroadphaseProxy::StaticFilter | kHullGroup);
        for (const Vector3& o : l.wheelOffsets()) {
            btTransform wheelPose(wheelTurn, hullPose(btVector3(o.x, o.y, o.z)));
            btRigidBody::btRigidBodyConstructionInfo wi(l.wheelMass, nullptr, s.wheelShape.get(), wheelInertia);
            wi.m_startWorldTransform = wheelPose;
            wi.m_linearDamping = wi.m_angularDamping = 0;
            wi.m_friction = kFriction;
            auto wheel = std::make_unique<btRigidBody>(wi);
            // Applying torque doesn't wake a sleeping body, so the wheels are kept awake.
            wheel->setActivationState(DISABLE_DEACTIVATION);
            s.world.addRigidBody(wheel.get(), kWheelGroup, btBroadphaseProxy::StaticFilter);
            // A free axle, as the components make one: Bullet's hinge turns about its frame's Z.
            btTransform joint(axleFrame * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)), wheelPose.getOrigin());
            // The same world frame is expressed in each body's own space, so the hinge starts
            // without any error to correct.
            auto hinge = std::make_unique<btHingeConstraint>(*hull, *wheel, hullPose.inverse() * joint,
                                                             wheelPose.inverse() * joint, false);
            hinge->setUseFrameOffset(false);
            s.world.addConstraint(hinge.get(), true);
            s.wheels.push_back(std::move(wheel));
            s.hinges.push_back(std::move(hinge));
        }
        s.hulls.push_back(std::move(hull));
    }
}

BulletTankField::~BulletTankField() = default;

void BulletTankField::Step(float dt) {
    State& s = *s_;
    for (auto& w : s.wheels) {
        // The basis column is the wheel's own y axis in world space, read anew as the wheel and
        // hull turn. It starts along -x, so positive torque rolls the tank towards -z.
        btVector3 axle = w->getWorldTransform().getBasis().getColumn(1);
        w->applyTorque(axle * s.torque);
    }
    // Zero substeps makes Bullet advance by dt itself instead of saving up time for fixed steps.
    // Forces are cleared afterwards, which is why the torque is applied on every call.
    s.world.stepSimulation(dt, 0, dt);
}

Vector3 BulletTankField::hullPosition(int tank) const {
    const btVector3& p = s_->hulls[static_cast<size_t>(tank)]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

}  // namespace platform
