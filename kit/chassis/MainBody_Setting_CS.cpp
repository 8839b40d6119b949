/*
 * Configures the hull's rigidbody and keeps its solver cost in step with how closely the player
 * can observe it. Start fetches the body, applies the initial settings and may launch
 * Soft_Landing, which runs alongside Update until its time is up. Update decides each frame
 * whether the hull is far and writes the matching iteration count. The Selected message feeds that
 * decision, both for this hull and, when there is no camera or listener, for others that measure
 * from it.
 */
#include "kit/chassis/MainBody_Setting_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/chassis/Constraint_Holds_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

void MainBody_Setting_CS::Start() {
    thisRigidbody = GetComponent<platform::Rigidbody>();
    if (thisRigidbody) {
        thisRigidbody->solverIterations = SIC;
        if (Mass_Center_Zero) thisRigidbody->setCenterOfMass(platform::Vector3::zero());
        if (Soft_Landing_Flag) StartCoroutine(Soft_Landing());
    } else {
        platform::Log::Error("MainBody_Setting_CS on '" + name() + "' needs a Rigidbody on the hull.");
    }
    // Runs even when the rigidbody is missing, so the hull still follows the body layer's
    // collision rules and ray masks.
    gameObject().setLayer(Layer_Settings_CS::Body_Layer);
}

// A tank the player can neither see nor hear closely is solved with fewer iterations: its joints give a
// few centimetres more (a pixel or less at that distance), and it drives, climbs and stops as a near one.
void MainBody_Setting_CS::Update() {
    if (!thisRigidbody) return;
    const platform::Camera* camera = platform::Camera::main();
    const platform::AudioListener* ear = platform::AudioListener::active();
    // With neither a view nor an ear (a headless battle), the player's tank stands for both.
    const MainBody_Setting_CS* player =
        camera || ear || Is_Selected ? nullptr
                                     : gameObject().scene().FindObjectOfType<MainBody_Setting_CS>(
                                           [](const MainBody_Setting_CS* m) { return m->Is_Selected; });
    // The negated comparison treats zero, negative and NaN distances alike: the hull is never far.
    if (Is_Selected || !(Far_Distance > 0.0f)) {
        Far_From_View = false;
    } else if (!camera && !ear && !player) {
        Far_From_View = Far_Unwatched;
    } else {
        const platform::Vector3 at = transform().position();
        float distance = platform::Mathf::Infinity;
        // A player hull is looked up only when camera and listener are both missing, so this value
        // is never mixed with theirs.
        if (player) distance = platform::Vector3::Distance(player->transform().position(), at);
        if (camera) {
            distance = platform::Vector3::Distance(camera->transform().position(), at);
            if (!camera->orthographic) {
                // The clamp keeps the half angle between 0.5 and 89.5 degrees, where the tangent
                // is positive and finite.
                const float half = platform::Mathf::Clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * platform::Mathf::Deg2Rad;
                // Scales by apparent size relative to a 60 degree view. At a 20 degree field of
                // view the factor is about 0.31, so a hull 300 m away counts as roughly 92 m and
                // stays near under the default limit of 100.
                distance *= std::tan(half) / std::tan(30.0f * platform::Mathf::Deg2Rad);
            }
        }
        // The smaller distance wins, so being close to either the camera or the listener is enough
        // to keep the full iteration count.
        if (ear) distance = std::min(distance, platform::Vector3::Distance(ear->transform().position(), at));
        // A tenth of slack, so a tank at the edge does not switch every frame.
        Far_From_View = distance > (Far_From_View ? Far_Distance : 1.1f * Far_Distance);
    }
    // Written every frame, so it replaces the count from Start and picks up run-time changes to
    // SIC or SIC_Far.
    thisRigidbody->solverIterations = Far_From_View ? SIC_Far : SIC;
}

platform::Routine MainBody_Setting_CS::Soft_Landing() {
    // The fallback lookup lets the routine work when it is started before Start has filled
    // thisRigidbody.
    platform::Ref<platform::Rigidbody> body = thisRigidbody ? thisRigidbody : GetComponent<platform::Rigidbody>();
    if (!body) co_return;
    float storedDrag = body->drag;
    body->drag = Landing_Drag;
    // The rotation freeze is taken under the Soft_Landing holder and has to be released under the
    // same one at the end.
    Constraint_Holds_CS::Hold(*body, Constraint_Holds_CS::Holder::Soft_Landing, platform::kFreezeRotation);
    co_await platform::WaitForSeconds{Landing_Time};
    // The body can be destroyed during the wait, so the reference is tested again before the drag
    // is restored.
    if (!body) co_return;
    body->drag = storedDrag;
    Constraint_Holds_CS::Release(*body, Constraint_Holds_CS::Holder::Soft_Landing);
}

namespace {
const platform::Register<MainBody_Setting_CS> reg("MainBody_Setting_CS",
                                                  [](platform::TypeBuilder<MainBody_Setting_CS>& t) {
    t.base<platform::Component>();
    t.field("Body_Mass", &MainBody_Setting_CS::Body_Mass);
    t.field("Body_Mesh", &MainBody_Setting_CS::Body_Mesh);
    t.field("Materials_Num", &MainBody_Setting_CS::Materials_Num);
    t.field("Materials", &MainBody_Setting_CS::Materials);
    t.field("Colliders_Num", &MainBody_Setting_CS::Colliders_Num);
    t.field("Colliders_Mesh", &MainBody_Setting_CS::Colliders_Mesh);
    t.field("Collider_Mesh", &MainBody_Setting_CS::Collider_Mesh);
    t.field("Sub_Collider_Mesh", &MainBody_Setting_CS::Sub_Collider_Mesh);
    t.field("SIC", &MainBody_Setting_CS::SIC);
    t.field("SIC_Far", &MainBody_Setting_CS::SIC_Far);
    t.field("Far_Distance", &MainBody_Setting_CS::Far_Distance);
    t.field("Far_Unwatched", &MainBody_Setting_CS::Far_Unwatched);
    t.field("Far_From_View", &MainBody_Setting_CS::Far_From_View);
    t.field("Soft_Landing_Flag", &MainBody_Setting_CS::Soft_Landing_Flag);
    t.field("Landing_Drag", &MainBody_Setting_CS::Landing_Drag);
    t.field("Landing_Time", &MainBody_Setting_CS::Landing_Time);
    t.field("Mass_Center_Zero", &MainBody_Setting_CS::Mass_Center_Zero);
    t.field("AI_Upper_Offset", &MainBody_Setting_CS::AI_Upper_Offset);
    t.field("AI_Lower_Offset", &MainBody_Setting_CS::AI_Lower_Offset);
    t.field("Use_Damage_Control", &MainBody_Setting_CS::Use_Damage_Control);
    t.field("Has_Changed", &MainBody_Setting_CS::Has_Changed);
    t.field("Visible_Flag", &MainBody_Setting_CS::Visible_Flag);
    t.field("Is_Selected", &MainBody_Setting_CS::Is_Selected);
    t.message(Tank_Messages::Selected, &MainBody_Setting_CS::Selected);
    t.routine("Soft_Landing", &MainBody_Setting_CS::Soft_Landing);
});
}  // namespace

}  // namespace Varnak::Ostrak
