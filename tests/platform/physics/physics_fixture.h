#pragma once
// Small scenes for the physics tests: a headless engine, ground, bodies and hook counters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace physics_test {

using platform::BoxCollider;
using platform::Collider;
using platform::Collision;
using platform::Component;
using platform::GameObject;
using platform::Quaternion;
using platform::Rigidbody;
using platform::SphereCollider;
using platform::Vector3;

/// Counts every contact, trigger and joint-break hook its object receives.
class Hooks : public Component {
public:
    int enters = 0, stays = 0, exits = 0;
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    int breaks = 0;
    float breakForce = 0;
    std::vector<Collision> enterEvents;   ///< copies of the collision-enter arguments
    std::vector<Collider*> triggerOthers; ///< the other collider of each trigger enter

    void OnCollisionEnter(const Collision& c) override { ++enters; enterEvents.push_back(c); }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override { ++triggerEnters; triggerOthers.push_back(&other); }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
    void OnJointBreak(float force) override { ++breaks; breakForce = force; }
};

/// Runs a function in every fixed step (before the physics step).
class EachStep : public Component {
public:
    std::function<void()> run;
    void FixedUpdate() override { if (run) run(); }
};

class PhysicsTest : public ::testing::Test {
protected:
    platform::Engine engine;

    GameObject* object(const std::string& name, const Vector3& position, int layer = 0, GameObject* parent = nullptr) {
        GameObject* go = engine.scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go->setLayer(layer);
        go->transform().setPosition(position);
        return go;
    }

    /// A static box whose top face is at `top`.
    GameObject* ground(float top = 0, float size = 400, int layer = 0) {
        GameObject* g = object("Ground", Vector3(0, top - 1, 0), layer);
        g->AddComponent<BoxCollider>()->size = Vector3(size, 2, size);
        return g;
    }

    BoxCollider* box(GameObject* go, const Vector3& size, const Vector3& center = Vector3::zero()) {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->center = center;
        return b;
    }

    SphereCollider* sphere(GameObject* go, float radius) {
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = radius;
        return s;
    }

    Rigidbody* body(GameObject* go, float mass, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0;
        return rb;
    }

    template <class F>
    void eachStep(GameObject* go, F f) {
        go->AddComponent<EachStep>()->run = f;
    }

    void seconds(float s) { engine.RunFor(s, 0.02f); }
    void steps(int n) { for (int i = 0; i < n; ++i) engine.Frame(0.02f); }
};

/// A tank's layer setup for these tests: 9 wheels, 10 reinforcement, 11 hulls, 12 shells,
/// 13 armour, 14 extra colliders. The game's own rules are the kit's (Layer_Settings_CS) and
/// are checked there; these only give the physics a realistic matrix to filter by.
inline void tankLayerRules() {
    using platform::Physics;
    Physics::IgnoreLayerCollision(9, 9, true);
    Physics::IgnoreLayerCollision(9, 11, true);
    for (int i = 0; i <= 14; ++i) Physics::IgnoreLayerCollision(10, i, true);
    Physics::IgnoreLayerCollision(12, 12, true);
    Physics::IgnoreLayerCollision(12, 9, true);
    for (int i = 0; i <= 14; ++i) Physics::IgnoreLayerCollision(13, i, true);
    Physics::IgnoreLayerCollision(13, 12, false);
    for (int i = 0; i <= 14; ++i) Physics::IgnoreLayerCollision(14, i, true);
    Physics::IgnoreLayerCollision(14, 14, false);
}

constexpr int kLayerMask = -17413;          ///< all but 2, 10, 14 (terrain and hull rays)
constexpr int kAimingLayerMask = -17925;    ///< all but 2, 9, 10, 14
constexpr int kDetectBodyLayerMask = 2048;  ///< 11 only

}  // namespace physics_test
