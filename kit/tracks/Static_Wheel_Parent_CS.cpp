/*
 * Sums up a spin angle for each side of a group of wheels, which the wheels then read. The Prepare
 * methods run first and turn the radii of the track's reference wheels into rates relative to this
 * group's own radius. LateUpdate then multiplies the track's turn in this frame by those rates. A
 * static track that is active takes precedence over the scroll tracks.
 */
#include "kit/tracks/Static_Wheel_Parent_CS.h"

#include <cmath>

#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Track_Scroll_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Varnak::Ostrak {

void Static_Wheel_Parent_CS::Start() { bodyScript = GetComponentInParent<MainBody_Setting_CS>(); }

float Static_Wheel_Parent_CS::ratio(float radius) const {
    if (Wheel_Radius > 0.0f && std::isfinite(Wheel_Radius) && std::isfinite(radius)) return radius / Wheel_Radius;
    return 0.0f;
}

void Static_Wheel_Parent_CS::Prepare_With_Static_Track(Static_Track_Parent_CS* track) {
    if (!track) return;
    // Written as a negated comparison so that NaN is reported too; the flag limits the warning to
    // one per group.
    if (!(Wheel_Radius > 0.0f) && !warned) {
        platform::Log::Warning("Static_Wheel_Parent_CS on '" + name() + "': 'Wheel_Radius' must be positive; its wheels stand still.");
        warned = true;
    }
    staticTrackScript = track;
    leftStaticTrackRate = ratio(track->Reference_Radius_L);
    rightStaticTrackRate = ratio(track->Reference_Radius_R);
}

void Static_Wheel_Parent_CS::Prepare_With_Scroll_Track(Track_Scroll_CS* track) {
    if (!track || !track->Reference_Wheel) return;
    // The scroll track's radius is measured from its reference wheel's mesh; a result that is not
    // positive stops that side.
    const float radius = Mesh_Half_Width(track->Reference_Wheel->gameObject());
    if (track->Is_Left) {
        leftScrollTrackScript = track;
        scrollTrackRateL = radius > 0.0f ? ratio(radius) : 0.0f;
    } else {
        rightScrollTrackScript = track;
        scrollTrackRateR = radius > 0.0f ? ratio(radius) : 0.0f;
    }
}

void Static_Wheel_Parent_CS::LateUpdate() {
    const MainBody_Setting_CS* body = bodyScript.get();
    Is_Visible = body ? body->Visible_Flag : true;
    // The angles do not advance while the hull is unseen, and the wheels skip their own update by
    // the same flag.
    if (!Is_Visible) return;
    const Static_Track_Parent_CS* track = staticTrackScript.get();
    if (track && track->isActiveAndEnabled()) {
        Left_Angle_Y -= track->Delta_Ang_L * leftStaticTrackRate;
        Right_Angle_Y -= track->Delta_Ang_R * rightStaticTrackRate;
        // Without this return, a group prepared with both kinds of track would add the spin twice.
        return;
    }
    if (const Track_Scroll_CS* left = leftScrollTrackScript.get()) Left_Angle_Y -= left->Delta_Ang * scrollTrackRateL;
    if (const Track_Scroll_CS* right = rightScrollTrackScript.get()) Right_Angle_Y -= right->Delta_Ang * scrollTrackRateR;
}

void Static_Wheel_Parent_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

namespace {
const platform::Register<Static_Wheel_Parent_CS> reg("Static_Wheel_Parent_CS",
                                                     [](platform::TypeBuilder<Static_Wheel_Parent_CS>& t) {
    t.base<platform::Component>();
    t.field("Wheel_Radius", &Static_Wheel_Parent_CS::Wheel_Radius);
    t.field("Left_Angle_Y", &Static_Wheel_Parent_CS::Left_Angle_Y);
    t.field("Right_Angle_Y", &Static_Wheel_Parent_CS::Right_Angle_Y);
    t.message(Tank_Messages::Pause, &Static_Wheel_Parent_CS::Pause);
});
}  // namespace

}  // namespace Varnak::Ostrak
