/*
 * Applies a wheel group's torque, drag and speed cap to one wheel body in each fixed step, and
 * handles the wheel's end. Is_Left chooses which of the group's values are used and which
 * track-loss messages matter. Losing the hull locks the wheel and keeps its collider, whereas
 * losing its track also refits the collider and removes the component.
 */
#include "kit/chassis/Drive_Wheel_CS.h"

#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

void Drive_Wheel_CS::FixedUpdate() {
    platform::Rigidbody* body = This_Rigidbody.get();
    const Drive_Wheel_Parent_CS* group = Parent_Script.get();
    if (!body || !group) {
        // The flag limits the error to one message instead of one per fixed step.
        if (!warned)
            platform::Log::Error("Drive_Wheel_CS on '" + name() + "' lacks 'This_Rigidbody' or 'Parent_Script'.");
        warned = true;
        return;
    }
    // Copied anew each step, so changes in the group reach the wheel without a notification.
    body->maxAngularVelocity = group->Max_Angular_Velocity;
    if (Is_Left) {
        body->angularDrag = group->Left_Angular_Drag;
        // The torque turns the wheel about its own Y axis, and its sign is already set per side by
        // the group.
        body->AddRelativeTorque(platform::Vector3(0.0f, group->Left_Torque, 0.0f));
    } else {
        body->angularDrag = group->Right_Angular_Drag;
        body->AddRelativeTorque(platform::Vector3(0.0f, group->Right_Torque, 0.0f));
    }
}

void Drive_Wheel_CS::MainBody_Destroyed_Linkage() {
    // Infinite drag locks the wheel, so the wreck rests on its running gear.
    if (This_Rigidbody) This_Rigidbody->angularDrag = platform::Mathf::Infinity;
    setEnabled(false);
}

void Drive_Wheel_CS::Track_Destroyed_Linkage(bool isLeft) {
    // The message names one side; wheels on the other keep driving.
    if (isLeft != Is_Left) return;
    if (This_Rigidbody) This_Rigidbody->angularDrag = platform::Mathf::Infinity;
    Rest_On_Rim(gameObject());
    platform::Destroy(this);
    setEnabled(false);
}

// Sets the sphere radius from the mesh, and leaves wheels without a sphere collider or a usable
// mesh unchanged.
void Rest_On_Rim(platform::GameObject& wheel) {
    if (auto* sphere = wheel.GetComponent<platform::SphereCollider>()) {
        const float halfWidth = Mesh_Half_Width(wheel);
        if (halfWidth > 0.0f) sphere->setRadius(halfWidth);
    }
}

// Returns -1 when there is no mesh or it has no vertices. A mesh flat in x gives 0, so callers
// must test for a value above 0.
float Mesh_Half_Width(const platform::GameObject& go) {
    auto* filter = go.GetComponent<platform::MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertexCount() == 0) return -1.0f;
    return filter->sharedMesh->bounds().extents.x;
}

namespace {
const platform::Register<Drive_Wheel_CS> reg("Drive_Wheel_CS", [](platform::TypeBuilder<Drive_Wheel_CS>& t) {
    t.base<platform::Component>();
    t.field("This_Rigidbody", &Drive_Wheel_CS::This_Rigidbody);
    t.field("Is_Left", &Drive_Wheel_CS::Is_Left);
    t.field("Parent_Script", &Drive_Wheel_CS::Parent_Script);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Drive_Wheel_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Drive_Wheel_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
