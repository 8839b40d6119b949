/*
 * Stretches a trigger ahead of the tank with its speed and turns contact with other bodies into a
 * brake flag and, if contact lasts, an escape call to the brain. The trigger callbacks just record
 * contact in isTouching and touchCollider; Auto_Brake does the timing from Update. Start must run
 * first, because it stores the rest pose that Control_Scale works from, so the stretch never
 * accumulates between frames.
 */
#include "kit/ai/AI_Hand_CS.h"

#include "kit/ai/AI_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

using platform::Mathf::Clamp01;
using platform::Mathf::Lerp;
using platform::Mathf::SafeRatio;

namespace {
constexpr int kIgnoreRaycastLayer = 2;

const platform::Register<AI_Hand_CS> reg("AI_Hand_CS", [](auto& t) {
    using C = AI_Hand_CS;
    t.template base<platform::Component>();
    t.field("Max_Scale", &C::Max_Scale);
    t.message(Tank_Messages::Pause, &C::Pause);
});
}  // namespace

void AI_Hand_CS::Start() {
    thisTransform = &transform();
    aiScript = GetComponentInParent<AI_CS>();
    gameObject().setLayer(kIgnoreRaycastLayer);
    Is_Working = false;
    if (auto* r = GetComponent<platform::Renderer>()) r->setEnabled(false);
    if (auto* c = GetComponent<platform::Collider>()) c->setIsTrigger(true);
    driveControlScript = GetComponentInParent<Drive_Control_CS>();
    currentPos = transform().localPosition();
    currentScale = transform().localScale();
    initialPosZ = currentPos.z;
}

void AI_Hand_CS::Update() {
    Control_Scale();
    Auto_Brake();
}

void AI_Hand_CS::Control_Scale() {
    float r = 0;
    if (const Drive_Control_CS* drive = driveControlScript.get()) {
        const float v = SafeRatio(drive->Current_Velocity, drive->Max_Speed);
        // Squaring drops the sign and keeps the sensor short at low speed: half of Max_Speed gives
        // r = 0.25, so a Max_Scale of 10 yields a z scale of 2.5.
        r = Clamp01(v * v);
    }
    platform::Vector3 scale = currentScale;
    scale.z = Lerp(0, Max_Scale, r);
    platform::Vector3 pos = currentPos;
    // The centre moves by half the length (1.25 for a length of 2.5), so the rear end stays put
    // and the growth goes forward.
    pos.z = Lerp(initialPosZ, initialPosZ + Max_Scale * 0.5f, r);
    transform().setLocalScale(scale);
    transform().setLocalPosition(pos);
}

void AI_Hand_CS::OnTriggerStay(platform::Collider& other) {
    // Its own wheels and tracks are bodies too, and never something to brake for.
    platform::Transform& otherRoot = other.transform().root();
    if (isTouching || &otherRoot == &transform().root() || otherRoot.gameObject().CompareTag("Finish") ||
        !other.attachedRigidbody())
        return;
    Is_Working = true;
    isTouching = true;
    touchCollider = &other;
}

// The exit of whichever collider clears the flag; another body still inside takes over the contact
// at its next OnTriggerStay.
void AI_Hand_CS::OnTriggerExit(platform::Collider&) { isTouching = false; }

void AI_Hand_CS::Auto_Brake() {
    if (!Is_Working) return;
    const float dt = platform::Time::deltaTime();
    if (!isTouching) {
        // The brake lets go as long after the contact as the contact lasted.
        touchCount -= dt;
        if (touchCount < 0) {
            touchCount = 0;
            Is_Working = false;
        }
        return;
    }
    // A touched collider that no longer exists ends the contact here, without waiting for
    // OnTriggerExit; the countdown starts in the next frame.
    if (!touchCollider) {
        isTouching = false;
        return;
    }
    touchCount += dt;
    AI_CS* ai = aiScript.get();
    if (touchCount > (ai ? ai->Stuck_Count : 2.0f)) {
        // Restarting the count makes a contact that persists ask again after another full
        // Stuck_Count, not in every frame.
        touchCount = 0;
        if (ai) ai->Escape_From_Stuck();
    }
}

void AI_Hand_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
