/*
 * Decides where one tank's turrets and guns point, with Target_Position as the shared result.
 * Start adds the input adapter and collects turrets and guns; after that the screen casts, the AI
 * calls and Auto_Lock choose a target or a point. Those that change Mode set it first and then
 * call Switch_Mode, which starts or stops tracking on every turret and gun. While Target_Transform
 * is set, each fixed step recomputes the point from it and targetOffset, so a fixed point holds
 * only when the target is cleared.
 */
#include "kit/weapons/Aiming_Control_CS.h"

#include <cmath>

#include "kit/ai/AI_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/cameras/Camera_Rotation_CS.h"
#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Camera;
using platform::RaycastHit;
using platform::Transform;
using platform::Vector3;

namespace {
constexpr float kRayLength = 2048;        // m
constexpr float kSweepLeg = 64;           // m of one leg of the aiming sphere's sweep
constexpr float kFarDepth = 1024;         // m in front of the camera when nothing is hit
const Vector3 kLockOffset{0, 0.5f, 0};    // above the hull's origin
constexpr const char* kFinishTag = "Finish";
constexpr const char* kTargetBarsClass = "UI_HP_Bars_Target_CS";

bool isDead(Transform& t) { return t.root().gameObject().CompareTag(kFinishTag); }

/// Calls a receiver registered by name on one component; false when it has none.
bool callReceiver(platform::Component& c, const char* name, const platform::MessageArg& arg) {
    const platform::TypeInfo* info = c.typeInfo();
    const platform::TypeInfo::Handler* h = info ? info->findMessage(name) : nullptr;
    return h && (*h)(c, arg);
}
}  // namespace

// ---- start ----

void Aiming_Control_CS::Start() {
    rootTransform = &transform().root();
    // An adapter assigned beforehand is kept. Get_Input_Type only stores its number, so it has to
    // arrive before this point to influence which adapter is added.
    if (!inputScript)
        inputScript = Input_Adapter_Table::Add<Aiming_Control_Input_00_Base_CS>(gameObject(), Input_Family::Aiming_Control,
                                                                               Input_Type);
    if (Input_Type == Input_Types::AI) {
        Use_Auto_Turn = true;
        Use_Auto_Lead = true;
        Use_Auto_Elevation_Angle = true;
        // Turret and gun report ready within the brain's opening-fire angle.
        if (const AI_CS* brain = rootTransform->gameObject().GetComponentInChildren<AI_CS>()) OpenFire_Angle = brain->Fire_Angle;
    }
    // The adapter sees the AI settings above already applied, but the turret and gun lists are
    // filled only below, so Prepare cannot count on them.
    if (inputScript) inputScript->Prepare(*this);

    turretHorizontalScripts.clear();
    for (Turret_Horizontal_CS* t : GetComponentsInChildren<Turret_Horizontal_CS>()) turretHorizontalScripts.emplace_back(t);
    cannonVerticalScripts.clear();
    for (Cannon_Vertical_CS* c : GetComponentsInChildren<Cannon_Vertical_CS>()) cannonVerticalScripts.emplace_back(c);

    Target_Transform.reset();
    Target_Rigidbody.reset();
    for (auto& t : turretHorizontalScripts) if (t) t->Start_Tracking();
    for (auto& c : cannonVerticalScripts) if (c) c->Start_Tracking(false);
}

// ---- per frame and per step ----

void Aiming_Control_CS::LateUpdate() {
    if (Is_Selected && inputScript) inputScript->Get_Input();
}

void Aiming_Control_CS::FixedUpdate() { Update_Target_Position(); }

void Aiming_Control_CS::Update_Target_Position() {
    Transform* target = Target_Transform.get();
    if (!target) return;
    if (isDead(*target)) {
        // The turrets keep laying on the last point; the mode stays.
        Target_Transform.reset();
        return;
    }
    // The offset runs along the target's own axes, so the aimed spot turns with it: offset (0, 0,
    // 2) on a target at (10, 0, 0) facing +x gives (12, 0, 0).
    Target_Position = target->position() + target->forward() * targetOffset.z + target->right() * targetOffset.x +
                      target->up() * targetOffset.y;
}

// ---- modes ----

void Aiming_Control_CS::Switch_Mode() {
    // Home and free drop the target, so a target meant for free aiming has to be assigned after
    // this call; locked keeps the one assigned before it. A value outside the three modes changes
    // nothing.
    switch (Mode) {
        case Mode_Home:
            Clear_Target();
            for (auto& t : turretHorizontalScripts) if (t) t->Stop_Tracking();
            for (auto& c : cannonVerticalScripts) if (c) c->Stop_Tracking();
            break;
        case Mode_Free:
            Clear_Target();
            for (auto& t : turretHorizontalScripts) if (t) t->Start_Tracking();
            for (auto& c : cannonVerticalScripts) if (c) c->Start_Tracking(false);
            break;
        case Mode_Locked:
            for (auto& t : turretHorizontalScripts) if (t) t->Start_Tracking();
            for (auto& c : cannonVerticalScripts) if (c) c->Start_Tracking(Use_Auto_Elevation_Angle);
            break;
        default:
            break;
    }
}

void Aiming_Control_CS::Clear_Target() {
    Target_Transform.reset();
    Target_Rigidbody.reset();
}

bool Aiming_Control_CS::Is_Own_Tank(const Transform& t) const {
    return rootTransform && &const_cast<Transform&>(t).root() == rootTransform.get();
}

// ---- screen casts ----

Camera* Aiming_Control_CS::Casting_Camera(const Vector3& screenPos) {
    if (!screenPos.isFinite()) return nullptr;
    return Camera::main();
}

// Sorts what lies under the screen point into four cases: nothing hit gives a far point, the own
// tank sends the guns home, a collider with a body is locked at the exact spot hit, and anything
// else gives a fixed point. Far and fixed points then go through the sphere sweep, which may
// replace them with a tank close to the ray.
void Aiming_Control_CS::Cast_Ray_Lock(const Vector3& screenPos) {
    Camera* camera = Casting_Camera(screenPos);
    if (!camera) return;  // no view to cast from: keep the current aim
    ray = camera->ScreenPointToRay(screenPos);
    RaycastHit hit;
    if (!platform::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, Layer_Settings_CS::Aiming_Layer_Mask)) {
        // A fixed point must not be led by the velocity of a tank locked before.
        Clear_Target();
        Target_Position = camera->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, kFarDepth));
        Cast_Ray_Sphere_Lock(screenPos);
        return;
    }
    Transform& hitTransform = hit.collider->transform();
    if (Is_Own_Tank(hitTransform)) {
        Target_Transform.reset();
        Mode = Mode_Home;
        Switch_Mode();
        return;
    }
    if (platform::Rigidbody* body = hit.collider->attachedRigidbody()) {
        Target_Transform = &hitTransform;
        // The local point comes out divided by the part's scale, while targetOffset is applied in
        // metres: at scale 2, a hit 1 m to the right reads 0.5 here and the scaling below restores
        // 1.
        Vector3 offset = hitTransform.InverseTransformPoint(hit.point);
        const Vector3& scale = hitTransform.localScale();
        if (scale != Vector3::one()) offset = Vector3::Scale(offset, scale);  // world units along its axes
        targetOffset = offset;
        Target_Rigidbody = body;
        Mode = Mode_Locked;
        Switch_Mode();
        return;
    }
    Clear_Target();
    Target_Position = hit.point;
    Cast_Ray_Sphere_Lock(screenPos);
}

platform::Rigidbody* Aiming_Control_CS::Sphere_Cast_Body() const {
    // Negating the comparison also turns away NaN, for which "greater than" is false; infinity
    // needs the second test.
    if (!(spherecastRadius > 0) || !std::isfinite(spherecastRadius)) return nullptr;
    // A sweep over a height field costs by the area its bounds cover, which grows with the square of
    // its length: the sphere goes no further than the aiming ray meets the world (plus its own
    // size), in short legs, nearest first, so the first qualifying hit is still the closest tank.
    float length = kRayLength;
    RaycastHit ground;
    if (platform::Physics::Raycast(ray.origin, ray.direction, ground, kRayLength, Layer_Settings_CS::Aiming_Layer_Mask))
        length = std::min(kRayLength, ground.distance + 4.0f * spherecastRadius);
    // With a radius of 1 m and ground at 150 m the length is 154 m, walked as legs of 64, 64 and
    // 26 m; a tank found in the first leg spares the other two.
    for (float from = 0.0f; from < length; from += kSweepLeg) {
        const float leg = std::min(kSweepLeg, length - from);
        platform::Physics::SphereCastAll(ray.origin + ray.direction * from, spherecastRadius, ray.direction, sweepHits, leg,
                                         Layer_Settings_CS::Aiming_Layer_Mask);
        for (const RaycastHit& hit : sweepHits) {
            if (!hit.collider) continue;
            Transform& hitTransform = hit.collider->transform();
            // Own and dead parts are stepped over instead of ending the search, as is a collider
            // without a body, so a live tank behind them can still be found.
            if (Is_Own_Tank(hitTransform) || isDead(hitTransform)) continue;
            if (platform::Rigidbody* body = hit.collider->attachedRigidbody()) return body;
        }
    }
    return nullptr;
}

// The screen point is unused: the sweep follows `ray`, which Cast_Ray_Lock sets beforehand, along
// with a cleared target and a fixed point. If no tank is touched, Target_Transform stays empty and
// the fixed-step update leaves that point alone.
void Aiming_Control_CS::Cast_Ray_Sphere_Lock(const Vector3&) {
    // Without a tank in the sphere the lock stays on the fixed point set before.
    if (platform::Rigidbody* body = Sphere_Cast_Body()) {
        Target_Transform = &body->transform();
        targetOffset = kLockOffset;
        Target_Rigidbody = body;
    }
    Mode = Mode_Locked;
    Switch_Mode();
}

// Leaves Mode alone. When a tank is touched, only target and offset are set and Target_Position
// follows at the next fixed step; otherwise the thin ray decides the point at once.
void Aiming_Control_CS::Cast_Ray_Sphere_Free(const Vector3& screenPos) {
    Camera* camera = Casting_Camera(screenPos);
    if (!camera) return;
    ray = camera->ScreenPointToRay(screenPos);
    if (platform::Rigidbody* body = Sphere_Cast_Body()) {
        // No body is kept, so a target found while aiming freely is not led.
        Target_Transform = &body->transform();
        targetOffset = kLockOffset;
        return;
    }
    Cast_Ray_Free(screenPos);
}

// Casts along the stored `ray` without building it from the screen point, so the caller must have
// set it for the same point, as Cast_Ray_Sphere_Free does.
void Aiming_Control_CS::Cast_Ray_Free(const Vector3& screenPos) {
    Camera* camera = Casting_Camera(screenPos);
    if (!camera) return;
    RaycastHit hit;
    // The old target has to go, or the next fixed step would overwrite the point chosen below with
    // its position.
    Target_Transform.reset();
    if (platform::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, Layer_Settings_CS::Aiming_Layer_Mask) &&
        !Is_Own_Tank(hit.collider->transform())) {
        Target_Position = hit.point;
        return;
    }
    // Reached when the ray meets nothing and also when it meets the own tank, so aiming across the
    // own hull still gives a far point.
    Target_Position = camera->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, kFarDepth));
}

// ---- automatic lock ----

float Aiming_Control_CS::Bearing_From(const Transform& camera, const Vector3& point) {
    return Turret_Horizontal_CS::Bearing(camera.InverseTransformPoint(point));
}

void Aiming_Control_CS::Auto_Lock(int direction, int thisRelationship) {
    Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& view = camera->transform();

    // Candidates keep the scene's order, so ties go to the tank found first.
    struct Candidate {
        Transform* hull;
        platform::Rigidbody* body;
    };
    std::vector<Candidate> candidates;
    for (ID_Settings_CS* id : gameObject().scene().FindObjectsOfType<ID_Settings_CS>()) {
        if (id->Relationship == thisRelationship || id->Relationship == 2) continue;
        if (platform::Rigidbody* body = id->GetComponentInChildren<platform::Rigidbody>())
            candidates.push_back({&body->transform(), body});
    }

    float reference = (direction == 2 || !Target_Transform) ? 0.0f : Bearing_From(view, Target_Position);
    // Both pointers refer into `candidates`, so the vector must not grow from here on.
    const Candidate* nearChoice = nullptr;
    const Candidate* wrapChoice = nullptr;
    float nearDelta = 180;
    float wrapDelta = 0;
    for (const Candidate& c : candidates) {
        if (isDead(*c.hull) || Target_Transform == c.hull) continue;
        float bearing = Bearing_From(view, c.hull->position());
        float delta = platform::Mathf::Abs(platform::Mathf::DeltaAngle(bearing, reference));
        // Going right from a reference of 20 degrees, tanks at 50 and 90 need turns of 30 and 70,
        // so 50 is chosen. With tanks only at 10 and -100, both on the wrong side, the turns are
        // 10 and 120 and the wider one wins, so the choice wraps round to -100.
        bool wrongSide = (direction == 0 && bearing > reference) || (direction == 1 && bearing < reference);
        if (wrongSide) {
            if (delta > wrapDelta) { wrapDelta = delta; wrapChoice = &c; }
        } else {
            if (delta < nearDelta) { nearDelta = delta; nearChoice = &c; }
        }
    }
    const Candidate* choice = nearChoice ? nearChoice : wrapChoice;
    if (choice) {
        Target_Transform = choice->hull;
        Target_Rigidbody = choice->body;
        targetOffset = kLockOffset;
        Mode = Mode_Locked;
        Switch_Mode();
    }
    if (Target_Transform) StartCoroutine(Look_At_Target_Later());
}

platform::Routine Aiming_Control_CS::Look_At_Target_Later() {
    co_await platform::WaitForFixedUpdate{};
    Transform* target = Target_Transform.get();
    // Both references are checked after the wait, because the target or this tank may be gone by
    // then.
    if (!target || !rootTransform) co_return;
    if (auto* rotation = rootTransform->gameObject().GetComponentInChildren<Camera_Rotation_CS>())
        rotation->Look_At_Target(target->position());
}

// ---- AI operations ----

void Aiming_Control_CS::AI_Lock_On(Transform* tempTransform) {
    // A null transform still enters locked mode, holding the last point. The body is looked up on
    // the given object alone, so a part without one of its own leaves none for the lead.
    // targetOffset keeps its earlier value.
    Target_Transform = tempTransform;
    Target_Rigidbody = tempTransform ? tempTransform->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
    Mode = Mode_Locked;
    Switch_Mode();
}

void Aiming_Control_CS::AI_Lock_Off() {
    Target_Transform.reset();
    Mode = Mode_Home;
    Switch_Mode();
}

void Aiming_Control_CS::AI_Random_Offset() {
    auto& random = platform::Random::global();
    // Drawn into locals because C++ leaves the evaluation order of call arguments open; inside the
    // constructor call, the same random sequence could land on different axes.
    float x = random.Range(-0.5f, 0.5f);
    float y = random.Range(0.0f, 1.0f);
    float z = random.Range(-1.0f, 1.0f);
    targetOffset = Vector3(x, y, z);
}

// ---- messages ----

void Aiming_Control_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

void Aiming_Control_CS::Selected(bool isSelected) {
    Is_Selected = isSelected;
    if (!isSelected) return;
    if (!targetHPBarsScript) targetHPBarsScript = Find_Component_By_Name(gameObject().scene(), kTargetBarsClass, "Aiming_Control_CS");
    if (platform::Component* bars = targetHPBarsScript.get())
        callReceiver(*bars, Tank_Messages::Get_Aiming_Script, platform::MessageArg(static_cast<platform::Object*>(this)));
}

void Aiming_Control_CS::MainBody_Destroyed_Linkage() {
    if (inputScript) platform::Destroy(inputScript.get());
    platform::Destroy(this);
}

void Aiming_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

namespace {
const platform::Register<Aiming_Control_CS> reg("Aiming_Control_CS", [](platform::TypeBuilder<Aiming_Control_CS>& t) {
    t.base<platform::Component>();
    t.field("Aiming_Sensibility", &Aiming_Control_CS::Aiming_Sensibility);
    t.field("OpenFire_Angle", &Aiming_Control_CS::OpenFire_Angle);
    t.field("Use_Auto_Elevation_Angle", &Aiming_Control_CS::Use_Auto_Elevation_Angle);
    t.field("Input_Type", &Aiming_Control_CS::Input_Type);
    t.field("Use_Auto_Lead", &Aiming_Control_CS::Use_Auto_Lead);
    t.field("Use_Auto_Turn", &Aiming_Control_CS::Use_Auto_Turn);
    t.field("Adjust_Angle", &Aiming_Control_CS::Adjust_Angle);
    t.field("spherecastRadius", &Aiming_Control_CS::spherecastRadius);
    // Handlers are found by these names, the way callReceiver looks them up on another component.
    t.message(Tank_Messages::Get_Input_Type, &Aiming_Control_CS::Get_Input_Type);
    t.message(Tank_Messages::Selected, &Aiming_Control_CS::Selected);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Aiming_Control_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Aiming_Control_CS::Pause);
});
}  // namespace

}  // namespace Varnak::Ostrak
