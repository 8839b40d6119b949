/*
 * Drives both belts from the spin of one reference wheel per side. Update turns the wheel's change
 * of angle into a slide rate within one pitch and flips a mesh flag when the rate wraps;
 * LateUpdate then brings the mesh switches to the flags and lets each registered piece place
 * itself. A reported track loss is only noted, and carried out in the next Update before the
 * slide. Update does nothing until Initialize has found both wheels and a usable pitch.
 */
#include "kit/tracks/Static_Track_Parent_CS.h"

#include <cmath>

#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "kit/tracks/Static_Track_Switch_Mesh_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_Lookup.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/render_codecs.h"

namespace Varnak::Ostrak {

void Static_Track_Parent_CS::Start() { Initialize(); }

// Each failed check disables the component and leaves ready false, so the divisions further down
// run only with a positive pitch and positive radii.
void Static_Track_Parent_CS::Initialize() {
    platform::Transform* hull = transform().parent();
    // A reference that is already assigned wins; the names are only a fallback.
    if (!Reference_L) Reference_L = Find_Below(hull, Reference_Parent_Name_L, Reference_Name_L);
    if (!Reference_R) Reference_R = Find_Below(hull, Reference_Parent_Name_R, Reference_Name_R);
    if (!Reference_L || !Reference_R) {
        platform::Log::Error("'Reference wheels' for Static_Track cannot be found.");
        setEnabled(false);
        return;
    }
    // Written as a negated comparison so that NaN fails too. A pitch of 0 would make the degrees
    // per pitch 0, and Slide divides by that.
    if (!(Length > 0.0f) || !std::isfinite(Length)) {
        platform::Log::Error("Static_Track_Parent_CS on '" + name() + "': 'Length' must be positive; the belt stands still.");
        setEnabled(false);
        return;
    }
    // Degrees the reference wheel turns while the belt moves one pitch.
    Reference_Radius_L = Mesh_Half_Width(Reference_L->gameObject()) + Radius_Offset;
    Reference_Radius_R = Mesh_Half_Width(Reference_R->gameObject()) + Radius_Offset;
    // The sum is tested, so a negative Radius_Offset that eats up the mesh radius fails here as
    // well.
    if (!(Reference_Radius_L > 0.0f) || !(Reference_Radius_R > 0.0f)) {
        platform::Log::Error("Static_Track_Parent_CS on '" + name() + "': the reference wheels show no mesh of their own.");
        setEnabled(false);
        return;
    }
    // Circumference over pitch is the number of pitches per turn. With a radius of 0.35 m and a
    // pitch of 0.11 m that is about 20, so one pitch takes about 18 degrees.
    leftAngRate = 360.0f / (Reference_Radius_L * 2.0f * platform::Mathf::PI / Length);
    rightAngRate = 360.0f / (Reference_Radius_R * 2.0f * platform::Mathf::PI / Length);
    // Starting from the present angle keeps the first frame from counting the wheel's resting
    // angle as spin.
    leftPreviousAng = Reference_L->localEulerAngles().y;
    rightPreviousAng = Reference_R->localEulerAngles().y;
    // Set before the wheels receive this parent, so Ready() already answers true to them.
    ready = true;
    if (hull)
        for (Static_Wheel_Parent_CS* wheels : hull->gameObject().GetComponentsInChildren<Static_Wheel_Parent_CS>(true))
            wheels->Prepare_With_Static_Track(this);
    bodyScript = GetComponentInParent<MainBody_Setting_CS>();
}

void Static_Track_Parent_CS::Update() {
    // Re-enabled by an un-pause after a failed start: there is nothing to measure.
    if (!ready || !Reference_L || !Reference_R) return;
    // Comes before the visibility test, so a hidden tank loses its track too.
    Break_If_Pending();
    const MainBody_Setting_CS* body = bodyScript.get();
    // Without a body script the belt counts as visible.
    Is_Visible = body ? body->Visible_Flag : true;
    // The previous angles are not refreshed while hidden. The first visible frame therefore
    // measures the whole gap, which Slide reduces to the shortest turn and then limits.
    if (!Is_Visible) return;
    Speed_Control();
}

void Static_Track_Parent_CS::LateUpdate() {
    // After every update, so the road wheels the anchored pieces follow have moved.
    if (switchesStale || Switch_Mesh_L != switchedL || Switch_Mesh_R != switchedR) Switch_Meshes();
    // The mesh switches are served before this exit, so a stale one is corrected even while the
    // hull is hidden.
    if (!Is_Visible) return;
    for (const platform::Ref<Static_Track_Piece_CS>& ref : pieces) {
        Static_Track_Piece_CS* piece = ref.get();
        // A piece is placed when the frame would have called it: enabled, active, not on its way out.
        if (piece && piece->isActiveAndEnabled() && !piece->isDestroying()) piece->Place(*this);
    }
}

void Static_Track_Parent_CS::Switch_Meshes() {
    // Cleared before the loop, so a recheck asked for during it is kept for the next late update.
    switchesStale = false;
    switchedL = Switch_Mesh_L;
    switchedR = Switch_Mesh_R;
    for (const platform::Ref<Static_Track_Switch_Mesh_CS>& ref : switches) {
        Static_Track_Switch_Mesh_CS* meshSwitch = ref.get();
        if (meshSwitch && meshSwitch->isActiveAndEnabled() && !meshSwitch->isDestroying()) meshSwitch->Show_Side_Mesh();
    }
}

// Keeps the list sorted by instance id by walking back from the end: adding 30 to 10, 20, 40
// passes 40 and stops behind 20. Entries whose piece is gone are stepped over, and a piece already
// listed is not added twice.
void Static_Track_Parent_CS::Add_Piece(Static_Track_Piece_CS& piece) {
    // Pieces start in creation order, so this is nearly always the end.
    size_t at = pieces.size();
    while (at > 0) {
        const Static_Track_Piece_CS* before = pieces[at - 1].get();
        if (before == &piece) return;
        if (before && before->instanceId() < piece.instanceId()) break;
        --at;
    }
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), platform::Ref<Static_Track_Piece_CS>(&piece));
}

void Static_Track_Parent_CS::Add_Switch(Static_Track_Switch_Mesh_CS& meshSwitch) {
    switches.emplace_back(&meshSwitch);
    // The side's flag may not change for a while, so the new switch needs this to be shown the
    // right mesh.
    switchesStale = true;
}

void Static_Track_Parent_CS::Speed_Control() {
    // One limit for both sides: the belt never jumps more than r pitches in a frame, and a random r
    // keeps a fast belt from standing still in a stroboscopic pattern.
    const float r = random.Range(Anti_Stroboscopic_Min, Anti_Stroboscopic_Max);
    Slide(Rate_L, Switch_Mesh_L, Delta_Ang_L, leftPreviousAng, Reference_L->localEulerAngles().y, leftAngRate, r);
    Slide(Rate_R, Switch_Mesh_R, Delta_Ang_R, rightPreviousAng, Reference_R->localEulerAngles().y, rightAngRate, r);
}

// Example with 18 degrees per pitch and a limit of 0.25: the wheel goes from 100 to 109 degrees,
// the difference is -9, limited to -4.5, which is -0.25 pitch. A rate of 0.1 becomes -0.15 and
// wraps to 0.85.
float Static_Track_Parent_CS::Slide(float& rate, bool& switchMesh, float& deltaAng, float& previousAng, float angle,
                                    float angRate, float limit) {
    // Previous minus current along the shorter way, so passing from 358 to 3 degrees counts as -5,
    // not as 355.
    deltaAng = platform::Mathf::DeltaAngle(angle, previousAng);
    deltaAng = platform::Mathf::Clamp(deltaAng, -limit * angRate, limit * angRate);
    rate += deltaAng / angRate;
    if (rate > 1.0f) {
        rate = std::fmod(rate, 1.0f);
        // After a wrap every piece shows one pitch away from where it was, in its neighbour's
        // place. Swapping the alternating meshes hides that jump.
        switchMesh = !switchMesh;
    } else if (rate < 0.0f) {
        // fmod keeps the sign of a negative rate, so adding 1 brings it back into range.
        rate = std::fmod(rate, 1.0f) + 1.0f;
        switchMesh = !switchMesh;
    }
    // The full angle is stored even when the change was limited: the excess spin is dropped, not
    // caught up later.
    previousAng = angle;
    return rate;
}

// Stopping Update also holds back a pending break until the pause ends.
void Static_Track_Parent_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Static_Track_Parent_CS::Track_Destroyed_Linkage(bool isLeft) {
    // A track lost by any hit comes off; a hit on a track collider has broken it already by then.
    (isLeft ? pendingBreakL : pendingBreakR) = true;
}

// One anchored piece per side is enough to start from, because Start_Breaking follows the chain of
// neighbours itself.
void Static_Track_Parent_CS::Break_If_Pending() {
    if (!pendingBreakL && !pendingBreakR) return;
    for (Static_Track_Piece_CS* piece : gameObject().GetComponentsInChildren<Static_Track_Piece_CS>()) {
        // Pieces of a belt that has already broken are disabled, so they cannot start a second
        // break.
        if (!piece->enabled() || piece->Type != 1) continue;
        if ((piece->Is_Left && pendingBreakL) || (!piece->Is_Left && pendingBreakR)) {
            (piece->Is_Left ? pendingBreakL : pendingBreakR) = false;
            piece->Start_Breaking();
        }
    }
    // Drops a request that found no piece, which would otherwise repeat the search every frame.
    pendingBreakL = pendingBreakR = false;
}

namespace {
// Measured state such as Rate_L and Switch_Mesh_L is not registered; it begins at its header
// defaults.
const platform::Register<Static_Track_Parent_CS> reg("Static_Track_Parent_CS",
                                                     [](platform::TypeBuilder<Static_Track_Parent_CS>& t) {
    t.base<platform::Component>();
    t.field("Reference_L", &Static_Track_Parent_CS::Reference_L);
    t.field("Reference_R", &Static_Track_Parent_CS::Reference_R);
    t.field("Reference_Name_L", &Static_Track_Parent_CS::Reference_Name_L);
    t.field("Reference_Name_R", &Static_Track_Parent_CS::Reference_Name_R);
    t.field("Reference_Parent_Name_L", &Static_Track_Parent_CS::Reference_Parent_Name_L);
    t.field("Reference_Parent_Name_R", &Static_Track_Parent_CS::Reference_Parent_Name_R);
    t.field("Length", &Static_Track_Parent_CS::Length);
    t.field("Radius_Offset", &Static_Track_Parent_CS::Radius_Offset);
    t.field("Mass", &Static_Track_Parent_CS::Mass);
    t.field("Track_L_Shadow_Mesh", &Static_Track_Parent_CS::Track_L_Shadow_Mesh);
    t.field("Track_R_Shadow_Mesh", &Static_Track_Parent_CS::Track_R_Shadow_Mesh);
    t.field("RoadWheel_Effective_Range", &Static_Track_Parent_CS::RoadWheel_Effective_Range);
    t.field("SwingBall_Effective_Range", &Static_Track_Parent_CS::SwingBall_Effective_Range);
    t.field("Anti_Stroboscopic_Min", &Static_Track_Parent_CS::Anti_Stroboscopic_Min);
    t.field("Anti_Stroboscopic_Max", &Static_Track_Parent_CS::Anti_Stroboscopic_Max);
    t.field("Has_Changed", &Static_Track_Parent_CS::Has_Changed);
    t.field("RoadWheelsProp_Array", &Static_Track_Parent_CS::RoadWheelsProp_Array);
    t.field("Stored_Body_Mass", &Static_Track_Parent_CS::Stored_Body_Mass);
    t.message(Tank_Messages::Pause, &Static_Track_Parent_CS::Pause);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Static_Track_Parent_CS::Track_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
