#pragma once
// The scene's Bullet world and the state behind the physics components. Private to platform/physics:
// nothing outside this folder includes it (it pulls in Bullet).
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace platform {

class PhysicsWorld;

/// Engine-wide physics settings; they survive scene switches and reset with a new engine.
struct PhysicsSettings {
    std::array<uint32_t, 32> collides;   ///< bit b of row a: layers a and b collide
    Vector3 gravity{0, -9.81f, 0};       ///< m/s²
    float sleepThreshold = 0.005f;       ///< mass-normalised kinetic energy, J/kg
    bool queriesHitTriggers = false;     ///< whether queries report trigger colliders
    bool debugDraw = false;              ///< collect debug lines
    int nonFiniteRepairs = 0;            ///< refused inputs and repaired bodies
    std::unordered_set<std::string> warnedFields;  ///< "object id/field" repairs logged already
    uint32_t matrixVersion = 0;          ///< bumped by every matrix change
    uint32_t worldVersion = 0;           ///< bumped by gravity and sleep changes
    PhysicsSettings() { collides.fill(~0u); }
    bool collide(int a, int b) const { return (collides[static_cast<size_t>(a)] >> b) & 1u; }
};

/// The settings of the running engine (a process-wide fallback without one).
PhysicsSettings& physicsSettings();
/// Counts and logs one refused or repaired non-finite value.
void reportNonFinite(PhysicsSettings& s, const std::string& what, const GameObject& go);

/// Kinds stored in btCollisionObject::getUserIndex().
enum ObjectKind : int { kObjNone = 0, kObjBody = 1, kObjStatic = 2, kObjGhost = 3 };

enum class ShapeKind { None, Sphere, Box, Capsule, ConvexMesh, TriangleMesh, Terrain };

/// What a collider is in Bullet: a child of a body's shape, a trigger ghost, or a static object.
enum class Role { None, Member, Ghost, Static };

struct Collider::Impl {
    Collider* self = nullptr;
    Ref<Collider> ref;
    PhysicsWorld* world = nullptr;
    ShapeKind kind = ShapeKind::None;
    uint64_t id = 0;               ///< the collider's instance id: stable order and pair keys
    bool registered = false;       ///< enabled on an active object

    // The Bullet shape and the inputs it was built from.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  ///< data of a triangle-mesh shape
    std::vector<float> heights;                 ///< samples a heightfield reads in place
    std::array<float, 6> built{};               ///< size parameters as built
    Vector3 builtCenter;                        ///< centre as built
    btVector3 offset{0, 0, 0};                  ///< shape origin from the centre, scaled (heightfields)
    Vector3 builtScale{1, 1, 1};                ///< lossy scale as built
    uint32_t builtMeshVersion = ~0u;
    float volume = 0;                           ///< m³, for sharing a body's mass
    bool shapeDirty = true;

    // Role in the world.
    Role role = Role::None;
    int layer = 0;
    bool trigger = false;
    Rigidbody::Impl* body = nullptr;            ///< the body it moves with; null when static
    int childIndex = -1;                        ///< index in the body's compound, -1 when direct
    btTransform inObject = btTransform::getIdentity();  ///< pose in the body object's unscaled frame
    btTransform inBody = btTransform::getIdentity();    ///< pose in the body's centre-of-mass frame
    btTransform wakePose = btTransform::getIdentity();  ///< inBody when it last moved enough to wake the body
    uint64_t chainSig = 0;                      ///< transform versions up to the body (or the root)
    std::unique_ptr<btCollisionObject> object;  ///< static collider or trigger ghost
    bool objectInWorld = false;
    bool warnedRole = false;

    bool member() const { return role == Role::Member; }
    /// Follows a body's pose (a member or a trigger on a body).
    bool onBody() const { return body && (role == Role::Member || role == Role::Ghost); }
};

struct Rigidbody::Impl {
    Rigidbody* self = nullptr;
    Transform* xf = nullptr;                    ///< self's transform: the write-back and syncs skip the component
    Ref<Rigidbody> ref;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;    ///< shape of a body without colliders
    std::vector<Collider::Impl*> members;       ///< solid colliders it carries
    std::vector<Collider::Impl*> ghosts;        ///< triggers that follow it
    std::vector<Joint::Impl*> joints;           ///< constraints that use it
    bool registered = false;
    bool inWorld = false;
    bool needsRebuild = true;
    btTransform com = btTransform::getIdentity();     ///< body frame in the object's unscaled frame
    btTransform comInv = btTransform::getIdentity();
    uint64_t chainSig = 0;                      ///< transform versions of the object and its ancestors
    int depth = 0;                              ///< ancestors of the object, for parent-first write-back
    uint32_t layers = 0;                        ///< layer bits of its colliders
    uint32_t collideMask = 0;                   ///< layers any of them collides with
    Vector3 scale{1, 1, 1};                     ///< object's lossy scale at the last sync
    bool scaleChanged = false;                  ///< this sync: members must re-read their scale
    bool aabbDirty = false;                     ///< a child moved: refresh the broadphase box
    bool childMoved = false;                    ///< ... far enough to wake the body
    float ccdRadius = 0;                        ///< radius of the swept sphere, m
    int iterations = 6;                         ///< solver iterations asked, as of the last sync

    // Settings as applied, to notice plain field writes.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    uint32_t constraints = 0;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    bool autoCom = true;
    Vector3 comSetting;
    float drag = 0, angularDrag = 0.05f, maxAngular = 7;  ///< last accepted values
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};

    // Step state.
    btVector3 preV{0, 0, 0}, preW{0, 0, 0};     ///< velocities before the step
    btTransform lastGood = btTransform::getIdentity();
    std::optional<btTransform> pendingMove;     ///< object pose asked by MovePosition / MoveRotation
    bool moved = false;                         ///< the pose was set from outside this step
};

struct Joint::Impl {
    Joint* self = nullptr;
    Ref<Joint> ref;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btTypedConstraint> c;
    btGeneric6DofSpring2Constraint* six = nullptr;  ///< c as the 6-DoF spring constraint, or null
    btHingeConstraint* axle = nullptr;  ///< c as a plain hinge (a free axle: no spring, limits or motor), or null
    HingeJoint* hinge = nullptr;     ///< the joint as a hinge, or null
    Rigidbody::Impl* own = nullptr;
    Rigidbody::Impl* conn = nullptr;
    Ref<Rigidbody> connRef;          ///< the connected body the frames were derived for
    bool connected = false;          ///< joined to a body, not the world
    bool framesKnown = false;        ///< derived once, kept across rebuilds
    btTransform ownLocal = btTransform::getIdentity();   ///< joint frame in the own object's unscaled frame
    btTransform connLocal = btTransform::getIdentity();  ///< in the connected object's frame (or the world)
    bool registered = false;
    bool inWorld = false;
    bool wantBuild = true;
    bool broken = false;
    bool warned = false;
    btJointFeedback feedback;
    /// A hinge's drive as applied, to notice changes (NaN until first applied: never equal).
    struct HingeDrive {
        bool useSpring = false, useLimits = false, useMotor = false;
        JointSpring spring{NAN, NAN, NAN};
        JointLimits limits{NAN, NAN, NAN};
        JointMotor motor{NAN, NAN, false};
    } applied;
    float threshold = -1;             ///< impulse threshold as applied
};

/// Sphere against height field (m_swapped: the field comes first), for wheels on terrain.
struct SphereTerrainCreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override;
};

/// Per-scene physics: one Bullet world, the registered components and the step.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& of(const Component& c);
    static PhysicsWorld* active();

    Scene& scene() const { return scene_; }
    PhysicsSettings& settings() const { return *settings_; }
    btDiscreteDynamicsWorld& bt() { return *world_; }

    // Registration from the component hooks.
    Rigidbody::Impl& bodyImpl(Rigidbody& rb);
    void enableBody(Rigidbody& rb);
    void disableBody(Rigidbody& rb);
    void destroyBody(Rigidbody& rb);
    Collider::Impl& colliderImpl(Collider& c);
    void enableCollider(Collider& c);
    void disableCollider(Collider& c);
    void destroyCollider(Collider& c);
    Joint::Impl& jointImpl(Joint& j);
    void enableJoint(Joint& j);
    void disableJoint(Joint& j);
    void destroyJoint(Joint& j);
    void rebuildJoint(Joint& j);
    void markDirty() { structureDirty_ = true; }

    /// Brings Bullet up to date with the scene (structure, poses, settings).
    void Sync();
    /// Sync when the body's mass properties may be stale.
    void EnsureBuilt(Rigidbody::Impl& b);
    /// Before a query: sync once per frame, or when the structure changed.
    void PrepareQuery();
    /// One step of exactly `dt`, then the joint-break, trigger and collision hooks.
    void Step(float dt);

    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool ignored(uint64_t a, uint64_t b) const;
    bool hasIgnoredPairs() const { return !ignoredPairs_.empty(); }
    void refilterAll();

    Collider::Impl* resolve(const btCollisionObject* o, int childIndex) const;
    void DebugLines(std::vector<PhysicsDebugLine>& out);

    // Used by the dynamics world subclass, between the solve and the integration.
    void afterSolve(float dt);
    bool ccdAllows(const btCollisionObject* self, const btCollisionObject* other, int childIndex) const;

private:
    void applySettings();
    void syncStructure();
    void pollCollider(Collider::Impl& c);
    void pollBody(Rigidbody::Impl& b);
    void rebuild(Rigidbody::Impl& b);
    void removeFromRole(Collider::Impl& c, bool rebuildNow);
    void syncCollider(Collider::Impl& c);
    void addObject(Collider::Impl& c);
    void removeObject(Collider::Impl& c);
    void addBodyToWorld(Rigidbody::Impl& b);
    void removeBodyFromWorld(Rigidbody::Impl& b);
    void syncPoses();
    void buildJoint(Joint::Impl& j);
    void unbuildJoint(Joint::Impl& j);
    void updateJointFrames(Joint::Impl& j);
    void pollJoint(Joint::Impl& j);
    void afterStep();
    void collectContacts();
    void dispatchEvents();
    void refreshSignatures();

    struct Pair {
        uint64_t k0 = 0, k1 = 0;
        Collider::Impl* c0 = nullptr;
        Collider::Impl* c1 = nullptr;
        Ref<Collider> r0, r1;
        uint32_t begin = 0, count = 0;  // contact points in points_, normals toward c0
        btVector3 impulse{0, 0, 0};
        bool operator<(const Pair& o) const { return k0 != o.k0 ? k0 < o.k0 : k1 < o.k1; }
    };
    struct Break {
        Ref<Joint> joint;
        float force = 0;
    };
    void sendCollision(const Pair& p, bool toFirst, int phase);
    void sendTrigger(const Pair& p, int phase);

    Scene& scene_;
    PhysicsSettings* settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_, boxSphere_;  // outlive the dispatcher
    SphereTerrainCreateFunc sphereTerrain_, terrainSphere_;             // the same
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<Rigidbody::Impl>> bodyStore_;
    std::vector<std::unique_ptr<Collider::Impl>> colliderStore_;
    std::vector<std::unique_ptr<Joint::Impl>> jointStore_;
    std::vector<Rigidbody::Impl*> bodies_;        // registered, parents before children
    std::vector<Collider::Impl*> colliders_;      // registered
    std::vector<Joint::Impl*> joints_;            // registered
    std::unordered_map<const GameObject*, Rigidbody::Impl*> bodyOf_;
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
            return std::hash<uint64_t>{}(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> ignoredPairs_;  // collider ids, low first
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;  // replaced shapes, freed after the rebuilds
    std::vector<Collider::Impl*> scratch_;

    bool structureDirty_ = true;
    uint64_t seenStructure_ = ~0ull;
    uint32_t seenMatrix_ = ~0u;
    uint32_t seenWorld_ = ~0u;
    int lastSyncFrame_ = -1;
    float dt_ = 0.02f;
    bool stepping_ = false;

    std::vector<Pair> solid_, prevSolid_, trig_, prevTrig_;
    std::vector<ContactPoint> points_;
    std::vector<Break> breaks_;
    Collision event_;
};

}  // namespace platform
