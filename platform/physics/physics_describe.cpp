// Physics components and records as data files name them.
#include "platform/core/describe.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_codecs.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Built during static initialisation, like the other registrations here. The strings are the keys
// used in data files, so changing one breaks existing files, while renaming a C++ member does not.
// The two combine rules are read by name or as a number 0..3.
const Register<PhysicMaterial> materialType("PhysicMaterial", [](TypeBuilder<PhysicMaterial>& t) {
    t.field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    t.field("staticFriction", &PhysicMaterial::staticFriction);
    t.field("bounciness", &PhysicMaterial::bounciness);
    t.field("frictionCombine", &PhysicMaterial::frictionCombine);
    t.field("bounceCombine", &PhysicMaterial::bounceCombine);
});

// Far beyond any vehicle or wreck; single-precision solving goes wrong long before 1e38.
constexpr float kMaxMass = 1e7f;

const Register<Rigidbody> rigidbodyType("Rigidbody", [](TypeBuilder<Rigidbody>& t) {
    t.base<Component>();
    // Both ends matter: 0 is refused and exactly 1e7 is accepted. NaN fails too, because every
    // comparison with it is false.
    t.field("mass", &Rigidbody::mass, [](float m) { return m > 0 && m <= kMaxMass; },
            "a mass above 0 and at most 1e7 kg");
    // Infinity passes this test on purpose, as the message says, while NaN and negative values
    // fail. Adding a finiteness check would refuse files that lock a body this way.
    t.field("drag", &Rigidbody::drag, [](float d) { return d >= 0; }, "a drag of 0 or more (Infinity locks)");
    t.field("angularDrag", &Rigidbody::angularDrag, [](float d) { return d >= 0; },
            "an angular drag of 0 or more (Infinity locks)");
    // Only negative values and NaN are refused; 0 and Infinity both pass.
    t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity, [](float w) { return w >= 0; },
            "a maximum angular velocity of 0 or more");
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("constraints", &Rigidbody::constraints);
    t.field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    t.field("solverIterations", &Rigidbody::solverIterations);
    t.field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass);
    // A vector has no single range to compare, so the test is finiteness: one NaN or infinite
    // component refuses the whole value.
    t.field("centerOfMass", &Rigidbody::centerOfMass, [](const Vector3& c) { return c.isFinite(); },
            "a finite centre of mass");
});

// The shape types below name this as their base, so the trigger flag and surface are described
// once. A new field common to all shapes belongs here.
const Register<Collider> colliderType("Collider", [](TypeBuilder<Collider>& t) {
    t.base<Component>();
    t.field("isTrigger", &Collider::isTrigger);
    // Written inline as an object with PhysicMaterial's fields, or null for none. Cloned colliders
    // share the one surface, so changing it through a clone changes it for the original as well.
    t.field("material", &Collider::material);
});

const Register<SphereCollider> sphereType("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
});

const Register<BoxCollider> boxType("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
});

// Unlike the sphere, a capsule also needs a height and a direction, and the two are independent
// keys.
const Register<CapsuleCollider> capsuleType("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
});

const Register<MeshCollider> meshType("MeshCollider", [](TypeBuilder<MeshCollider>& t) {
    t.base<Collider>();
    t.field("vertices", &MeshCollider::vertices);
    // These are indices into the vertices, and the unsigned codec refuses a negative number when
    // the file is read.
    t.field("triangles", &MeshCollider::triangles);
    t.field("convex", &MeshCollider::convex);
});

// The fields are registered one by one with no test across them, so nothing here compares the
// number of heights with width and depth.
const Register<TerrainCollider> terrainType("TerrainCollider", [](TypeBuilder<TerrainCollider>& t) {
    t.base<Collider>();
    t.field("width", &TerrainCollider::width);
    t.field("depth", &TerrainCollider::depth);
    t.field("cellSize", &TerrainCollider::cellSize);
    t.field("heights", &TerrainCollider::heights);
});

// Nested record, read as the value of HingeJoint's spring key. The target is in degrees but the
// stiffness is per radian: with spring 10, an error of 90 degrees is about 1.571 rad and gives
// about 15.7 N·m.
const Register<JointSpring> springType("JointSpring", [](TypeBuilder<JointSpring>& t) {
    t.field("spring", &JointSpring::spring);
    t.field("damper", &JointSpring::damper);
    t.field("targetPosition", &JointSpring::targetPosition);
});

// Both bounds are in degrees, and min is not compared with max here.
const Register<JointLimits> limitsType("JointLimits", [](TypeBuilder<JointLimits>& t) {
    t.field("min", &JointLimits::min);
    t.field("max", &JointLimits::max);
    t.field("bounciness", &JointLimits::bounciness);
});

// The speed is in degrees per second, so 360 asks for one turn each second; force is a torque in
// N·m.
const Register<JointMotor> motorType("JointMotor", [](TypeBuilder<JointMotor>& t) {
    t.field("targetVelocity", &JointMotor::targetVelocity);
    t.field("force", &JointMotor::force);
    t.field("freeSpin", &JointMotor::freeSpin);
});

// The unit depends on the key that holds the record: metres under linearLimit, degrees under the
// angular limits.
const Register<SoftJointLimit> softLimitType("SoftJointLimit", [](TypeBuilder<SoftJointLimit>& t) {
    t.field("limit", &SoftJointLimit::limit);
    t.field("bounciness", &SoftJointLimit::bounciness);
});

const Register<SoftJointLimitSpring> softSpringType("SoftJointLimitSpring", [](TypeBuilder<SoftJointLimitSpring>& t) {
    t.field("spring", &SoftJointLimitSpring::spring);
    t.field("damper", &SoftJointLimitSpring::damper);
});

// maximumForce starts at Infinity, so a drive is uncapped until a value is set.
const Register<JointDrive> driveType("JointDrive", [](TypeBuilder<JointDrive>& t) {
    t.field("positionSpring", &JointDrive::positionSpring);
    t.field("positionDamper", &JointDrive::positionDamper);
    t.field("maximumForce", &JointDrive::maximumForce);
});

// Shared by the hinge and configurable joints, which add only their own settings. A null
// connectedBody ties the joint to the world.
const Register<Joint> jointType("Joint", [](TypeBuilder<Joint>& t) {
    t.base<Component>();
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("axis", &Joint::axis);
    t.field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.field("connectedAnchor", &Joint::connectedAnchor);
    // Both thresholds start at Infinity, which no force can exceed, so a joint is unbreakable
    // until they are set.
    t.field("breakForce", &Joint::breakForce);
    t.field("breakTorque", &Joint::breakTorque);
    t.field("enableCollision", &Joint::enableCollision);
});

// Each settings record has its own switch, and the switches start false. Filling in motor does not
// set useMotor, so a file has to give both keys.
const Register<HingeJoint> hingeType("HingeJoint", [](TypeBuilder<HingeJoint>& t) {
    t.base<Joint>();
    t.field("useSpring", &HingeJoint::useSpring);
    t.field("spring", &HingeJoint::spring);
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("limits", &HingeJoint::limits);
    t.field("useMotor", &HingeJoint::useMotor);
    t.field("motor", &HingeJoint::motor);
});

// All six motions start Free, so a joint with none of these keys restrains nothing through them.
// Renaming or reordering the C++ fields leaves the file format alone, as the keys are spelled out.
const Register<ConfigurableJoint> configurableType("ConfigurableJoint", [](TypeBuilder<ConfigurableJoint>& t) {
    t.base<Joint>();
    t.field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    t.field("xMotion", &ConfigurableJoint::xMotion);
    t.field("yMotion", &ConfigurableJoint::yMotion);
    t.field("zMotion", &ConfigurableJoint::zMotion);
    t.field("angularXMotion", &ConfigurableJoint::angularXMotion);
    t.field("angularYMotion", &ConfigurableJoint::angularYMotion);
    t.field("angularZMotion", &ConfigurableJoint::angularZMotion);
    t.field("linearLimit", &ConfigurableJoint::linearLimit);
    t.field("linearLimitSpring", &ConfigurableJoint::linearLimitSpring);
    // Only the X rotation has separate low and high limits; Y and Z have one limit each.
    t.field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    t.field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    t.field("angularYLimit", &ConfigurableJoint::angularYLimit);
    t.field("angularZLimit", &ConfigurableJoint::angularZLimit);
    t.field("angularXLimitSpring", &ConfigurableJoint::angularXLimitSpring);
    // One record serves both the Y and Z rotations, as angularYZDrive does below, so the two
    // cannot be tuned apart.
    t.field("angularYZLimitSpring", &ConfigurableJoint::angularYZLimitSpring);
    t.field("xDrive", &ConfigurableJoint::xDrive);
    t.field("yDrive", &ConfigurableJoint::yDrive);
    t.field("zDrive", &ConfigurableJoint::zDrive);
    t.field("angularXDrive", &ConfigurableJoint::angularXDrive);
    t.field("angularYZDrive", &ConfigurableJoint::angularYZDrive);
});

}  // namespace
}  // namespace platform
