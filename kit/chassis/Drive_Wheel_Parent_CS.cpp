/*
 * Feeds one wheel group from the drive controller above it. Start looks the controller up and
 * derives the group's top angular speed; Update then publishes a cap, drags and torques in public
 * fields every frame. Find_Control is shared with Pause, so it does not matter which of the two
 * runs first.
 */
#include "kit/chassis/Drive_Wheel_Parent_CS.h"

#include <cmath>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

// The flag is set even when the lookup finds nothing, so the search is not repeated.
void Drive_Wheel_Parent_CS::Find_Control() {
    searched = true;
    controlScript = GetComponentInParent<Drive_Control_CS>();
}

void Drive_Wheel_Parent_CS::Start() {
    if (!searched) Find_Control();
    if (!controlScript) {
        platform::Log::Error("Drive_Wheel_Parent_CS on '" + name() + "' finds no Drive_Control_CS above it.");
        return;
    }
    // The negated test also catches a NaN Radius, which a plain Radius <= 0 would let through to
    // the division below.
    if (!(Radius > 0.0f) || !std::isfinite(Radius) || !std::isfinite(controlScript->Max_Speed)) {
        platform::Log::Error("Drive_Wheel_Parent_CS on '" + name() + "': 'Radius' must be positive; its wheels are held.");
        maxAngVelocity = 0.0f;
        return;
    }
    // Revolutions per second at top speed, as radians per second.
    constexpr float pi = platform::Mathf::PI;
    // With Max_Speed 6 and Radius 0.3 this is 3.18 turns per second, or 20 rad/s, the same as
    // Max_Speed / Radius.
    maxAngVelocity = controlScript->Max_Speed / (Radius * 2.0f * pi) * 360.0f * (pi / 180.0f);
}

void Drive_Wheel_Parent_CS::Update() {
    Drive_Control_CS* control = controlScript.get();
    // Without a controller the outputs keep their last values.
    if (!control) return;
    Max_Angular_Velocity = control->Speed_Rate * maxAngVelocity;
    if (Use_BrakeTurn) {
        Left_Angular_Drag = control->L_Brake_Drag;
        Right_Angular_Drag = control->R_Brake_Drag;
    } else {
        Left_Angular_Drag = 0.0f;
        Right_Angular_Drag = 0.0f;
    }
    if (Drive_Flag) {
        Left_Torque = control->Left_Torque;
        Right_Torque = control->Right_Torque;
    } else {
        Left_Torque = 0.0f;
        Right_Torque = 0.0f;
    }
}

void Drive_Wheel_Parent_CS::Pause(bool isPaused) {
    // A dead hull's groups stay as they are.
    if (!searched) Find_Control();
    if (controlScript) setEnabled(!isPaused);
}

void Drive_Wheel_Parent_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }

namespace {
const platform::Register<Drive_Wheel_Parent_CS> reg("Drive_Wheel_Parent_CS",
                                                    [](platform::TypeBuilder<Drive_Wheel_Parent_CS>& t) {
    t.base<platform::Component>();
    t.field("Drive_Flag", &Drive_Wheel_Parent_CS::Drive_Flag);
    t.field("Radius", &Drive_Wheel_Parent_CS::Radius);
    t.field("Use_BrakeTurn", &Drive_Wheel_Parent_CS::Use_BrakeTurn);
    t.message(Tank_Messages::Pause, &Drive_Wheel_Parent_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Drive_Wheel_Parent_CS::MainBody_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
