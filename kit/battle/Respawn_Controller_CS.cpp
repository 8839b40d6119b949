/*
 * Rebuilds a destroyed tank in place from its prefab, or removes its wreck when no respawns are
 * left. A request, automatic or by key, passes through a coroutine that picks a spawn point, sets
 * it on the ground and waits until no hull blocks it. The rebuild then swaps the child parts while
 * this object and its counters live on. The pending flag holds requests to one at a time, and a
 * serial number lets a rebuild cancel a removal still waiting.
 */
#include "kit/battle/Respawn_Controller_CS.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Respawn_Controller_CS> type("Respawn_Controller_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("This_Prefab", &Respawn_Controller_CS::This_Prefab);
    t.field("Respawn_Times", &Respawn_Controller_CS::Respawn_Times);
    t.field("Auto_Respawn_Interval", &Respawn_Controller_CS::Auto_Respawn_Interval);
    t.field("Remove_After_Death", &Respawn_Controller_CS::Remove_After_Death);
    t.field("Remove_Interval", &Respawn_Controller_CS::Remove_Interval);
    t.field("Respawn_Point_Pack", &Respawn_Controller_CS::Respawn_Point_Pack);
    t.field("Respawn_Target", &Respawn_Controller_CS::Respawn_Target);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Respawn_Controller_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Selected, &Respawn_Controller_CS::Selected);
    t.message(Tank_Messages::Pause, &Respawn_Controller_CS::Pause);
    t.routine("Auto_Respawn", &Respawn_Controller_CS::Auto_Respawn);
    t.routine("Check_Spawning_Point", &Respawn_Controller_CS::Check_Spawning_Point);
    t.routine("Remove_Tank", &Respawn_Controller_CS::Remove_Tank);
});

constexpr float kDetectRadius = 5.0f;  // m around a spawn point that must be free of hulls

void traceTank(const char* kind, const platform::GameObject& tank, int respawnsLeft) {
    if (!platform::Trace::enabled()) return;
    platform::Trace::Event({{"kind", kind}, {"tank", tank.name()}, {"respawns_left", respawnsLeft},
                            {"time", platform::Time::time()}});
}
}  // namespace

// The hulls are walked twice so that a living tank anywhere in the radius is found before any
// wreck is told to go. The "Finish" tag on the root is what marks a wreck.
bool Spawn_Point_Check::Occupied(const platform::Vector3& position, const platform::Transform* ownRoot,
                                 bool& anyTankRemoved) {
    const std::vector<platform::Collider*> hulls =
        platform::Physics::OverlapSphere(position, kDetectRadius, Layer_Settings_CS::Detect_Body_Layer_Mask);
    for (platform::Collider* hull : hulls) {
        platform::Transform& root = hull->transform().root();
        if (&root != ownRoot && !root.gameObject().CompareTag("Finish")) return true;
    }
    for (platform::Collider* hull : hulls) {
        platform::Transform& root = hull->transform().root();
        if (&root == ownRoot) continue;  // the own wreck never blocks its own rebuild
        auto* wreck = hull->GetComponentInParent<Respawn_Controller_CS>();
        if (!wreck) {
            // It can never come back, and nothing here may remove it: build beside it.
            platform::Log::Warning("The wreck '" + root.gameObject().name() +
                                   "' on a spawn point has no 'Respawn_Controller_CS'; it is left there.");
            continue;
        }
        // A wreck with respawns left will be rebuilt by its own controller, so it blocks the point
        // like a living tank.
        if (wreck->Respawn_Times > 0) return true;
        // The removal takes at least a frame, and the flag tells the caller to wait for it.
        wreck->StartCoroutine(wreck->Remove_Tank(0.0f));
        anyTankRemoved = true;
    }
    return false;
}

platform::Vector3 Spawn_Point_Check::On_Ground(const platform::Vector3& position) {
    // A point authored a little off the ground (or inside a dune) would drop the tank or sink it
    // into the height field, which it can never climb out of. Only static geometry is ground: not
    // tanks, wrecks or shells.
    constexpr float touching = 0.02f;  // m: ground this close above still counts as under the point
    // Starting this far above and casting twice the length searches the same distance above and
    // below the point.
    const platform::Vector3 from{position.x, position.y + kGroundSearch, position.z};
    float below = -INFINITY, above = INFINITY;
    for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(from, {0, -1, 0}, 2 * kGroundSearch)) {
        if (hit.rigidbody || !std::isfinite(hit.point.y)) continue;
        // Keeps the highest ground under the point and the lowest over it. For a point at 10 with
        // ground at 7 and 14, the result is 7; with only 14 it is 14, and with no ground it stays
        // 10.
        if (hit.point.y <= position.y + touching) below = std::max(below, hit.point.y);
        else above = std::min(above, hit.point.y);
    }
    platform::Vector3 out = position;
    if (std::isfinite(below)) out.y = below;
    else if (std::isfinite(above)) out.y = above;
    return out;
}

void Respawn_Controller_CS::Awake() {
    thisTransform = &transform();
    respawnPos = transform().position();
    respawnRot = transform().rotation();
}

void Respawn_Controller_CS::Update() { Manual_Respawn(); }

void Respawn_Controller_CS::MainBody_Destroyed_Linkage() {
    // A tank with respawns left is never removed here, whatever Remove_After_Death says; with
    // neither option the wreck stays.
    if (Respawn_Times >= 1) {
        StartCoroutine(Auto_Respawn());
    } else if (Remove_After_Death) {
        StartCoroutine(Remove_Tank(Remove_Interval));
    }
}

void Respawn_Controller_CS::Selected(bool selected) { isSelected = selected; }

// A disabled component gets no Update, so Return is not read during a pause.
void Respawn_Controller_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Respawn_Controller_CS::Manual_Respawn() {
    if (!isSelected) return;
    if (!platform::Input::GetKeyDown(platform::KeyCode::Return)) return;
    if (Respawn_Times >= 1 && !isAutoRespawning) Respawn();
}

void Respawn_Controller_CS::Respawn() {
    // Two checks waiting at once would both rebuild and spend two respawns for one request.
    if (isRespawnPending) return;
    isRespawnPending = true;
    StartCoroutine(Check_Spawning_Point());
}

platform::Routine Respawn_Controller_CS::Auto_Respawn() {
    if (isRespawnPending) co_return;
    // Pending is held through the whole wait, so a manual request cannot start a second check
    // beside this one.
    isRespawnPending = true;
    isAutoRespawning = true;
    co_await platform::WaitForSeconds{Auto_Respawn_Interval};
    isAutoRespawning = false;
    // Must be cleared before the call, since Respawn turns back while a request is pending.
    isRespawnPending = false;
    Respawn();
}

platform::Routine Respawn_Controller_CS::Check_Spawning_Point() {
    isRespawnPending = true;
    // Looks again about once a second. Each look chooses the point anew, so a moving target can
    // change where the tank comes back.
    while (Detect_Tank()) {
        co_await platform::WaitForSeconds{1.0f};
        co_await platform::NextFrame{};
    }
    // Gives wrecks sent away by the last look a frame to vanish before new parts appear among
    // them.
    if (isAnyTankRemoved) co_await platform::NextFrame{};
    isRespawnPending = false;
    Spawn_Tank();
}

bool Respawn_Controller_CS::Detect_Tank() {
    if (Respawn_Point_Pack && Respawn_Target) {
        Get_Farthest_Point();
    } else {
        respawnPos = transform().position();
        respawnRot = transform().rotation();
    }
    // The height is settled before the occupancy test, so the sphere is centred where the tank
    // will stand.
    respawnPos = Spawn_Point_Check::On_Ground(respawnPos);
    isAnyTankRemoved = false;
    return Spawn_Point_Check::Occupied(respawnPos, &transform().root(), isAnyTankRemoved);
}

void Respawn_Controller_CS::Get_Farthest_Point() {
    // The tank's own pose is the fallback, kept by each early return below: no target, no points,
    // a destroyed target or one without a rigidbody.
    respawnPos = transform().position();
    respawnRot = transform().rotation();
    respawnPoints.clear();
    if (platform::Transform* pack = Respawn_Point_Pack.get())
        for (platform::Transform* point : pack->children()) respawnPoints.emplace_back(point);

    platform::Transform* target = Respawn_Target.get();
    if (!target || respawnPoints.empty()) return;
    if (target->root().gameObject().CompareTag("Finish")) return;
    const auto* body = target->gameObject().GetComponentInChildren<platform::Rigidbody>();
    if (!body) return;

    const platform::Vector3 targetPos = body->transform().position();
    size_t best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < respawnPoints.size(); ++i) {
        const float d = (respawnPoints[i]->position() - targetPos).magnitude();
        // A strict comparison keeps the first of equal points: distances 30, 80 and 80 choose the
        // second.
        if (d > bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    respawnPos = respawnPoints[best]->position();
    respawnRot = respawnPoints[best]->rotation();
}

void Respawn_Controller_CS::Spawn_Tank() {
    platform::GameObject* prefab = This_Prefab.get();
    if (!prefab) {
        platform::Log::Error("'The prefab for respawning is not assigned.");
        return;
    }
    // Counted only once a prefab is known to exist, so a missing one costs no respawn.
    Respawn_Times -= 1;

    platform::Transform& root = transform();
    // Works on a copy of the child list, which changes as parts are destroyed; the same holds for
    // the new parts being moved below.
    const std::vector<platform::Transform*> oldParts = root.children();
    for (platform::Transform* part : oldParts) platform::DestroyImmediate(&part->gameObject());

    platform::GameObject* instance = platform::Instantiate(*prefab, respawnPos, respawnRot);
    const std::vector<platform::Transform*> newParts = instance->transform().children();
    for (platform::Transform* part : newParts) part->SetParent(&root, true);
    // Only the emptied prefab root goes. Components on it are not carried over; those on this
    // object remain in use.
    platform::DestroyImmediate(instance);

    platform::GameObject& top = root.root().gameObject();
    // Clears the wreck mark, so spawn checks count the tank as living again.
    top.setTag("Untagged");
    isRemoving = false;
    // A removal still waiting compares its own serial with this one and gives up.
    ++removalSerial;
    traceTank("respawned", top, Respawn_Times);
    // Sent after the new parts are attached, because the identity component answers by
    // broadcasting the selection down to them.
    gameObject().SendMessage(Tank_Messages::Respawned);
}

platform::Routine Respawn_Controller_CS::Remove_Tank(float delay) {
    // The player's selected tank is not removed, even when its wreck lies on another tank's spawn
    // point.
    if (isSelected) co_return;
    const float due = platform::Time::time() + std::max(delay, 0.0f);
    if (isRemoving) {
        // Already on its way out: a sooner request brings the removal forward, nothing more.
        removeDueTime = std::min(removeDueTime, due);
        co_return;
    }
    isRemoving = true;
    removeDueTime = due;
    const int serial = ++removalSerial;
    // Even a zero delay gives up a frame, so no root is destroyed while a spawn check is still
    // walking its list of hulls.
    co_await platform::NextFrame{};
    while (serial == removalSerial && platform::Time::time() < removeDueTime) co_await platform::NextFrame{};
    if (serial != removalSerial) co_return;  // rebuilt meanwhile
    // Must come before the destruction: the identity component uses it to return the tank's number
    // to the registry.
    gameObject().SendMessage(Tank_Messages::Prepare_Removing);
    platform::GameObject& top = transform().root().gameObject();
    traceTank("removed", top, Respawn_Times);
    platform::Destroy(&top);
}

}  // namespace Varnak::Ostrak
