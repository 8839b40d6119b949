/*
 * Grows a wheel from a reduced uniform scale to full size and then removes itself. Start checks
 * the two settings and applies the first scale; Update moves currentScale one step closer to 1 and
 * copies it to the transform.
 */
#include "kit/chassis/Wheel_Resize_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace {
// A zero scale would hand the physics a degenerate wheel shape.
constexpr float kSmallestStartScale = 0.01f;
}

void Wheel_Resize_CS::Start() {
    thisTransform = &transform();
    // The negated comparison also catches NaN, for which every ordinary comparison is false.
    if (!(Return_Speed > 0.0f) || !std::isfinite(Return_Speed)) {
        platform::Log::Warning("Wheel_Resize_CS on '" + name() + "': 'Return_Speed' must be positive; full size at once.");
        thisTransform->setLocalScale(platform::Vector3::one());
        platform::Destroy(this);
        return;
    }
    currentScale = ScaleDown_Size;
    if (!(currentScale >= kSmallestStartScale) || !std::isfinite(currentScale)) {
        platform::Log::Warning("Wheel_Resize_CS on '" + name() + "': 'ScaleDown_Size' must be positive.");
        currentScale = kSmallestStartScale;
    }
    thisTransform->setLocalScale(platform::Vector3(currentScale, currentScale, currentScale));
}

void Wheel_Resize_CS::Update() {
    if (!thisTransform) return;
    // The step is per frame, not per second: 0.5 with a step of 0.05 takes about ten frames.
    // MoveTowards does not overshoot and returns the target itself at the end, so the exact
    // comparison with 1 below is reached.
    currentScale = platform::Mathf::MoveTowards(currentScale, 1.0f, Return_Speed);
    thisTransform->setLocalScale(platform::Vector3(currentScale, currentScale, currentScale));
    if (currentScale == 1.0f) platform::Destroy(this);
}

void Wheel_Resize_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

namespace {
const platform::Register<Wheel_Resize_CS> reg("Wheel_Resize_CS", [](platform::TypeBuilder<Wheel_Resize_CS>& t) {
    t.base<platform::Component>();
    t.field("ScaleDown_Size", &Wheel_Resize_CS::ScaleDown_Size);
    t.field("Return_Speed", &Wheel_Resize_CS::Return_Speed);
    t.message(Tank_Messages::Pause, &Wheel_Resize_CS::Pause);
});
}  // namespace

}  // namespace Varnak::Ostrak
