/*
 * Rewrites a track piece's local pose every frame from its authored values and its current ones.
 * Height, x angle and z angle come from the authored fields; the other coordinates are read back
 * from the transform, so the piece can still travel and turn. It stops while paused and is removed
 * with the hull or its own side's track.
 */
#include "kit/chassis/Stabilizer_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

void Stabilizer_CS::Update() {
    platform::Transform* piece = This_Transform.get();
    if (!piece) return;
    currentPosition = piece->localPosition();
    currentPosition.y = Initial_Pos_Y;
    // The current yaw overwrites the authored y angle, so only x and z of Initial_Angles remain
    // fixed references.
    Initial_Angles.y = piece->localEulerAngles().y;
    piece->setLocalPosition(currentPosition);
    piece->setLocalEulerAngles(Initial_Angles);
}

void Stabilizer_CS::Pause(bool isPaused) { setEnabled(!isPaused); }
void Stabilizer_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }
void Stabilizer_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft == Is_Left) platform::Destroy(this);
}

namespace {
const platform::Register<Stabilizer_CS> reg("Stabilizer_CS", [](platform::TypeBuilder<Stabilizer_CS>& t) {
    t.base<platform::Component>();
    t.field("This_Transform", &Stabilizer_CS::This_Transform);
    t.field("Is_Left", &Stabilizer_CS::Is_Left);
    t.field("Initial_Pos_Y", &Stabilizer_CS::Initial_Pos_Y);
    t.field("Initial_Angles", &Stabilizer_CS::Initial_Angles);
    t.message(Tank_Messages::Pause, &Stabilizer_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Stabilizer_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Stabilizer_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
