/*
 * Shows either the detailed static track or the pair of scroll tracks, depending on how large the
 * tank appears to the main camera. The measure is the height of the view at the tank's distance,
 * compared with Threshold: a small height means the tank fills much of the picture. Start makes
 * the first choice if a camera exists, otherwise Update does, and later the objects are switched
 * only when the choice changes. A broken track ends the switching for good.
 */
#include "kit/tracks/Track_LOD_Control_CS.h"

#include <cmath>

#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

void Track_LOD_Control_CS::Start() {
    if (!Static_Track || !Scroll_Track_L || !Scroll_Track_R) {
        platform::Log::Warning("Track LOD system cannot work, because the tracks are not assigned.");
        platform::Destroy(this);
        return;
    }
    thisTransform = &transform();
    bodyScript = GetComponent<MainBody_Setting_CS>();
    // Without a main camera yet, the first frame that has one decides.
    if (View_Height(frustumHeight)) {
        tankIsNear = frustumHeight < Threshold;
        Show(tankIsNear);
        started = true;
    }
}

// Distance and zoom both count: at 20 m with a 60 degree field of view the height is 2 * 20 *
// tan(30°), about 23.1 m, and a narrower field lowers it. Returns false without a main camera or
// when the result is not finite, and callers then keep the present choice.
bool Track_LOD_Control_CS::View_Height(float& height) const {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return false;
    const float distance = platform::Vector3::Distance(transform().position(), camera->transform().position());
    height = 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * platform::Mathf::Deg2Rad);
    return std::isfinite(height);
}

// The static track and the scroll tracks are switched together in opposite directions, so that one
// kind stands in for the other.
void Track_LOD_Control_CS::Show(bool near) {
    if (platform::GameObject* s = Static_Track.get()) s->SetActive(near);
    if (platform::GameObject* l = Scroll_Track_L.get()) l->SetActive(!near);
    if (platform::GameObject* r = Scroll_Track_R.get()) r->SetActive(!near);
}

void Track_LOD_Control_CS::Update() {
    const MainBody_Setting_CS* body = bodyScript.get();
    isVisible = body ? body->Visible_Flag : true;
    // An unseen tank is skipped only after the first choice; until then the objects may still be
    // in whatever state they were loaded with.
    if (!isVisible && started) return;
    if (!View_Height(frustumHeight)) return;
    if (!started) {
        tankIsNear = frustumHeight < Threshold;
        Show(tankIsNear);
        started = true;
        return;
    }
    // Both comparisons are strict, so a height exactly at Threshold leaves the shown track as it
    // is.
    if (tankIsNear && frustumHeight > Threshold) {
        tankIsNear = false;
        Show(false);
    } else if (!tankIsNear && frustumHeight < Threshold) {
        tankIsNear = true;
        Show(true);
    }
}

void Track_LOD_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

// Takes no side, so a break on either one removes both scroll tracks. This component goes as well,
// since a later Update would try to switch the static track off again at a distance.
void Track_LOD_Control_CS::Track_Destroyed_Linkage() {
    // Only the link-by-link track can come apart, so it is the one shown from now on.
    if (platform::GameObject* s = Static_Track.get()) s->SetActive(true);
    if (platform::GameObject* l = Scroll_Track_L.get()) platform::Destroy(l);
    if (platform::GameObject* r = Scroll_Track_R.get()) platform::Destroy(r);
    platform::Destroy(this);
}

namespace {
const platform::Register<Track_LOD_Control_CS> reg("Track_LOD_Control_CS",
                                                   [](platform::TypeBuilder<Track_LOD_Control_CS>& t) {
    t.base<platform::Component>();
    t.field("Static_Track", &Track_LOD_Control_CS::Static_Track);
    t.field("Scroll_Track_L", &Track_LOD_Control_CS::Scroll_Track_L);
    t.field("Scroll_Track_R", &Track_LOD_Control_CS::Scroll_Track_R);
    t.field("Threshold", &Track_LOD_Control_CS::Threshold);
    t.message(Tank_Messages::Pause, &Track_LOD_Control_CS::Pause);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Track_LOD_Control_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
