/*
 * Turns the spin of one reference wheel into a running texture offset. Start resolves the wheel,
 * hands this component to the hull's static wheel parents and stores the first angle, so that
 * Update can add each frame's change in angle to the offset and write it to the material. Without
 * a wheel the component removes itself.
 */
#include "kit/tracks/Track_Scroll_CS.h"

#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_Lookup.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

void Track_Scroll_CS::Start() {
    const platform::Transform* hull = transform().parent();
    if (!Reference_Wheel) Reference_Wheel = Find_Below(hull, Reference_Parent_Name, Reference_Name);
    if (!Reference_Wheel) {
        platform::Log::Error("'Reference wheel' for Scroll_Track cannot be found.");
        platform::Destroy(this);
        // The code below dereferences the wheel, so Start has to end here.
        return;
    }
    if (hull)
        for (Static_Wheel_Parent_CS* wheels : hull->gameObject().GetComponentsInChildren<Static_Wheel_Parent_CS>(true))
            wheels->Prepare_With_Scroll_Track(this);
    if (auto* renderer = GetComponent<platform::MeshRenderer>()) {
        thisMaterial = renderer->material();
        // The material is a raw pointer; Update checks this reference to its renderer before
        // writing through it.
        materialOwner = renderer;
    }
    previousAng = Reference_Wheel->localEulerAngles().y;
    bodyScript = GetComponentInParent<MainBody_Setting_CS>();
}

void Track_Scroll_CS::Update() {
    const platform::Transform* wheel = Reference_Wheel.get();
    if (!wheel) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    // A track without a body script counts as visible. While hidden, previousAng stands still, so
    // the first visible frame takes in the whole change since, wrapped to at most half a turn.
    isVisible = body ? body->Visible_Flag : true;
    if (!isVisible) return;
    const float a = wheel->localEulerAngles().y;
    // The wrapped difference keeps the step across zero small: between 350 and 10 degrees it is 20
    // in size, not 340, which at the default rate moves the texture by 0.1.
    Delta_Ang = platform::Mathf::DeltaAngle(a, previousAng);
    offset.x += Delta_Ang * Scroll_Rate;
    if (thisMaterial && materialOwner) thisMaterial->SetTextureOffset(Tex_Name, offset);
    previousAng = a;
}

void Track_Scroll_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Track_Scroll_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft == Is_Left) platform::Destroy(&gameObject());
}

namespace {
const platform::Register<Track_Scroll_CS> reg("Track_Scroll_CS", [](platform::TypeBuilder<Track_Scroll_CS>& t) {
    t.base<platform::Component>();
    t.field("Is_Left", &Track_Scroll_CS::Is_Left);
    t.field("Reference_Wheel", &Track_Scroll_CS::Reference_Wheel);
    t.field("Reference_Name", &Track_Scroll_CS::Reference_Name);
    t.field("Reference_Parent_Name", &Track_Scroll_CS::Reference_Parent_Name);
    t.field("Scroll_Rate", &Track_Scroll_CS::Scroll_Rate);
    t.field("Tex_Name", &Track_Scroll_CS::Tex_Name);
    t.field("Has_Changed", &Track_Scroll_CS::Has_Changed);
    t.message(Tank_Messages::Pause, &Track_Scroll_CS::Pause);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Track_Scroll_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
