/*
 * Matches AI tanks with enemies at a fixed interval. A helper on each tank collects its ID, body
 * and brain in Start and registers with the headquarters, which files it by side. At each pass the
 * headquarters prunes both rosters and lets every idle brain pick from the opposite one, reading
 * positions and settings through the helpers. Rosters hold references to helpers, not to bodies,
 * so a respawned tank keeps its entry and merely refreshes what the helper points to.
 */
#include "kit/ai/AI_Headquaters_CS.h"

#include <algorithm>
#include <limits>

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Transform;
using platform::Vector3;

namespace {

const platform::Register<AI_Headquaters_CS> hq("AI_Headquaters_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Order_Interval", &AI_Headquaters_CS::Order_Interval);
});

const platform::Register<AI_Headquaters_Helper_CS> helper("AI_Headquaters_Helper_CS", [](auto& t) {
    using C = AI_Headquaters_Helper_CS;
    t.template base<platform::Component>();
    t.field("Visibility_Upper_Offset", &C::Visibility_Upper_Offset);
    t.message(Tank_Messages::Respawned, &C::Respawned);
    t.message(Tank_Messages::Prepare_Removing, &C::Prepare_Removing);
});

const platform::Register<AI_Semi_CS> semi("AI_Semi_CS", [](auto& t) { t.template base<platform::Component>(); });

// Looked up at each use, not cached. Null when there is no active scene or no headquarters in it,
// which callers must accept.
AI_Headquaters_CS* sceneHeadquaters() {
    platform::Scene* scene = platform::Scene::active();
    return scene ? scene->FindObjectOfType<AI_Headquaters_CS>() : nullptr;
}

/// Drops entries whose registration, tank or body is gone (a tank removed without notice).
void prune(AI_Roster& roster) {
    // The null test comes first because the second test dereferences the entry. Survivors keep
    // their registration order, which decides ties in Assign_Target.
    roster.erase(std::remove_if(roster.begin(), roster.end(),
                                [](const platform::Ref<AI_Headquaters_Helper_CS>& h) { return !h || h->isDestroying(); }),
                 roster.end());
}

bool removeFirst(AI_Roster& roster, AI_Headquaters_Helper_CS* h) {
    auto it = std::find_if(roster.begin(), roster.end(), [h](const auto& r) { return r.get() == h; });
    if (it == roster.end()) return false;
    roster.erase(it);
    return true;
}

}  // namespace

// ---- headquarters ----

void AI_Headquaters_CS::Update() { Count_Order_Interval(); }

void AI_Headquaters_CS::Count_Order_Interval() {
    orderCount += platform::Time::deltaTime();
    if (orderCount > Order_Interval) {
        // Time beyond the interval is dropped, not carried over. With an interval of 3 s and
        // frames of 0.25 s the pass comes at 3.25 s, because exactly 3 does not exceed the limit.
        orderCount = 0;
        Give_Order();
    }
}

void AI_Headquaters_CS::Receive_Helpers(AI_Headquaters_Helper_CS* h) {
    if (!h) return;
    const ID_Settings_CS* id = h->ID_Script.get();
    // A tank without an ID gets -1 and, like one with a relationship other than 0 or 1, enters
    // neither roster. Duplicates are not checked here; the helper's registered flag prevents them.
    const int side = id ? id->Relationship : -1;
    if (side == 0) friendlyTanksList.emplace_back(h);
    else if (side == 1) hostileTanksList.emplace_back(h);
}

void AI_Headquaters_CS::Remove_From_List(AI_Headquaters_Helper_CS* h) {
    // The side may have changed since it registered: look in both.
    if (!removeFirst(friendlyTanksList, h)) removeFirst(hostileTanksList, h);
}

void AI_Headquaters_CS::Give_Order() {
    Assign_Target(friendlyTanksList, hostileTanksList);
    Assign_Target(hostileTanksList, friendlyTanksList);
}

// Each brain in team A chooses on its own and a chosen enemy is not reserved, so several tanks may
// receive the same target in one pass.
void AI_Headquaters_CS::Assign_Target(AI_Roster& teamA, AI_Roster& teamB) {
    prune(teamA);
    prune(teamB);
    // Offering a target changes no roster; indices stay valid even so, and nothing is copied.
    for (size_t i = 0; i < teamA.size(); ++i) {
        AI_Headquaters_Helper_CS* self = teamA[i].get();
        AI_CS* brain = self ? self->AI_Script.get() : nullptr;
        // A brain that follows its commander's target or already detects one keeps it; a new offer
        // would override that choice.
        if (!brain || brain->isDestroying() || brain->Is_Sharing_Target || brain->Detect_Flag) continue;
        const AI_Settings_CS* settings = brain->Settings_Script.get();
        const Transform* body = self->Body_Transform.get();
        if (!settings || settings->No_Attack || !body) continue;
        // Starting at infinity lets the first candidate pass the distance comparison, leaving the
        // sight radius and the brain's own check to decide.
        float best = std::numeric_limits<float>::infinity();
        AI_Headquaters_Helper_CS* chosen = nullptr;
        for (size_t j = 0; j < teamB.size(); ++j) {
            AI_Headquaters_Helper_CS* candidate = teamB[j].get();
            const Transform* other = candidate ? candidate->Body_Transform.get() : nullptr;
            if (!other || candidate->transform().root().gameObject().CompareTag("Finish")) continue;
            const float d = Vector3::Distance(body->position(), other->position());
            // Equality admits a later candidate at the same distance.
            if (d <= best && d <= settings->Visibility_Radius && brain->Check_for_Assigning(candidate)) {
                best = d;
                chosen = candidate;
            }
        }
        if (chosen) brain->Set_Target(chosen);
    }
}

// ---- registration ----

void AI_Headquaters_Helper_CS::Start() {
    Get_Components();
    Send_Reference();
}

void AI_Headquaters_Helper_CS::Get_Components() {
    ID_Script = GetComponent<ID_Settings_CS>();
    platform::Rigidbody* body = GetComponentInChildren<platform::Rigidbody>();
    // Without a body the reference is cleared, so Assign_Target skips this tank both as a seeker
    // and as a candidate.
    Body_Transform = body ? &body->transform() : nullptr;
    AI_Script = GetComponentInChildren<AI_CS>();
    if (!body && !warnedNoBody) {
        platform::Log::Warning("'AI_Headquaters_Helper_CS' on '" + gameObject().name() +
                               "' finds no rigidbody below it: the tank is neither a target nor given one.");
        warnedNoBody = true;
    }
}

void AI_Headquaters_Helper_CS::Send_Reference() {
    // Guards against a second roster entry. The flag stays false when no headquarters is found, so
    // a later call can still register.
    if (registered) return;
    if (AI_Headquaters_CS* hq = sceneHeadquaters()) {
        hq->Receive_Helpers(this);
        registered = true;
    }
}

void AI_Headquaters_Helper_CS::Respawned() { Get_Components(); }

void AI_Headquaters_Helper_CS::Prepare_Removing() {
    if (AI_Headquaters_CS* hq = sceneHeadquaters()) hq->Remove_From_List(this);
    // Cleared even if no headquarters was found, so that OnDestroy does not repeat the removal.
    registered = false;
}

void AI_Headquaters_Helper_CS::OnDestroy() {
    if (registered) Prepare_Removing();
}

}  // namespace Varnak::Ostrak
