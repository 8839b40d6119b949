/*
 * Pins a transform's local rotation for as long as the controller's Parking_Brake is set. Start
 * finds the controller, and Update captures the pose on the first braked frame and writes it back
 * on the following ones. Pausing disables the component but leaves the captured pose in place;
 * losing the hull or the track on its own side removes it.
 */
#include "kit/chassis/Fix_Shaking_Rotation_CS.h"

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

void Fix_Shaking_Rotation_CS::Start() { controlScript = GetComponentInParent<Drive_Control_CS>(); }

void Fix_Shaking_Rotation_CS::Update() {
    const Drive_Control_CS* control = controlScript.get();
    platform::Transform* target = This_Transform.get();
    if (!control || !target) return;
    if (control->Parking_Brake) {
        if (!isFixing) {
            // Captured once per braking; reading it every frame would follow the jitter instead of
            // holding against it.
            storedRot = target->localRotation();
            isFixing = true;
        }
        target->setLocalRotation(storedRot);
    } else {
        // Re-arms the capture, so the next braking freezes the pose of that moment.
        isFixing = false;
    }
}

void Fix_Shaking_Rotation_CS::Pause(bool isPaused) { setEnabled(!isPaused); }
void Fix_Shaking_Rotation_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }
void Fix_Shaking_Rotation_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft == Is_Left) platform::Destroy(this);
}

namespace {
const platform::Register<Fix_Shaking_Rotation_CS> reg("Fix_Shaking_Rotation_CS",
                                                      [](platform::TypeBuilder<Fix_Shaking_Rotation_CS>& t) {
    t.base<platform::Component>();
    t.field("Is_Left", &Fix_Shaking_Rotation_CS::Is_Left);
    t.field("This_Transform", &Fix_Shaking_Rotation_CS::This_Transform);
    t.message(Tank_Messages::Pause, &Fix_Shaking_Rotation_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Fix_Shaking_Rotation_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Fix_Shaking_Rotation_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
