/*
 * Once every Goal_Interval the component matches the guns' shell type to the brain's target and
 * then picks a place to drive to: an event area, a point ahead of a friendly tank, or the nearest
 * enemy. Choose_Goal ranks these, and Head_For hands the chosen point to the brain as a
 * one-waypoint pack in AI_Settings_CS. The fields current and point remember the last order, so a
 * goal that barely moves does not restart the route. The fight distances are written once, in
 * Start, from the guns' fastest shell.
 */
#include "kit/ai/AI_Stand_In_Goal_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Trigger_Collider_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Transform;
using platform::Vector3;

namespace {

const platform::Register<AI_Stand_In_Goal_CS> type("AI_Stand_In_Goal_CS",
                                                   [](auto& t) { t.template base<platform::Component>(); });

// The tank an event's entry names: a tank root, or the tank a spawn event built under itself.
Transform* tankOf(Transform* t) {
    if (!t) return nullptr;
    if (t->gameObject().GetComponent<ID_Settings_CS>()) return t;
    // Only direct children are searched, and the first one with an ID wins; a tank nested deeper
    // is not found.
    for (Transform* child : t->children())
        if (child->gameObject().GetComponent<ID_Settings_CS>()) return child;
    return nullptr;
}

// A destroyed tank tags its topmost object.
bool standing(Transform& tank) {
    return tank.gameObject().activeInHierarchy() && !tank.root().gameObject().CompareTag("Finish");
}

// Height is left out, so a goal on a hilltop is as near as one at its foot.
float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The nearest of the points offered, seen from `from` over the ground.
struct Nearest {
    explicit Nearest(const Vector3& seenFrom) : from(seenFrom) {}
    Vector3 from, point;
    // Infinity stands for "nothing offered yet", which is what found() tests. The strict
    // comparison in Offer keeps the earlier of two points at equal distance.
    float distance = INFINITY;
    void Offer(const Vector3& p) {
        const float d = flatDistance(p, from);
        if (d < distance) {
            distance = d;
            point = p;
        }
    }
    bool found() const { return std::isfinite(distance); }
};

}  // namespace

AI_Stand_In_Goal_CS::Reach AI_Stand_In_Goal_CS::Gun_Reach(float shellSpeed) {
    // A player opens fire where a shell needs under half a second to arrive, and closes in to half
    // that before stopping to fire: the lead and the drop are small enough there to hit.
    const float speed = std::isfinite(shellSpeed) && shellSpeed > 0 ? shellSpeed : 500.0f;
    Reach r;
    // At 800 m/s the reach is 360 m and the approach 180 m. A 300 m/s shell gives 135 m, raised to
    // 200 m; a 1200 m/s shell gives 540 m, cut to 450 m. The fallback speed of 500 m/s gives 225
    // m.
    r.reach = std::clamp(0.45f * speed, 200.0f, 450.0f);
    r.approach = 0.5f * r.reach;
    return r;
}

void AI_Stand_In_Goal_CS::Start() {
    Set_Reach();
    // The first goal is chosen one full interval after Start, not on the first frame.
    wait = Goal_Interval;
}

void AI_Stand_In_Goal_CS::Set_Reach() {
    auto* settings = GetComponent<AI_Settings_CS>();
    if (!settings) return;
    // The faster of AP and HE over all guns counts. With no gun this stays 0 and Gun_Reach uses
    // its fallback speed.
    float fastest = 0;
    for (const Bullet_Generator_CS* gun : GetComponentsInChildren<Bullet_Generator_CS>(true))
        fastest = std::max({fastest, gun->Initial_Velocity, gun->Initial_Velocity_HE});
    const Reach r = Gun_Reach(fastest);
    settings->OpenFire_Distance = r.reach;
    settings->Approach_Distance = r.approach;
    settings->Visibility_Radius = Sight_Radius;
    settings->Dead_Angle = 0;  // the camera looks all round
}

void AI_Stand_In_Goal_CS::Update() {
    wait -= platform::Time::deltaTime();
    if (wait > 0) return;
    // Time overshot is dropped rather than carried over, so a long frame leads to one look at the
    // goal, not several in a row.
    wait = Goal_Interval;
    // Called outside Choose_Goal because that returns early during a fight, which is when the
    // shell type matters.
    Load_Shell();
    Choose_Goal();
}

int AI_Stand_In_Goal_CS::Shell_For_Target() const {
    const AI_CS* brain = GetComponentInChildren<AI_CS>();
    Transform* target = brain ? brain->Target_Transform.get() : nullptr;
    if (!target) return 0;
    // The search starts at the target's topmost object, so it covers the whole tank whichever part
    // the brain aims at.
    Transform& root = target->root();
    const auto* center = root.gameObject().GetComponentInChildren<Damage_Control_Center_CS>();
    if (!center) return 0;
    // Without a plate named Armor_Front the AP damage counts in full; with several, the last one
    // found decides.
    float front = 1;
    for (const auto* plate : root.gameObject().GetComponentsInChildren<Damage_Control_09_Armor_Collider_CS>())
        if (plate->gameObject().name() == "Armor_Front") front = plate->Damage_Multiplier;
    const float threshold = center->MainBody_Damage_Threshold;
    float ap = 0, he = 0;
    for (const Bullet_Generator_CS* gun : GetComponentsInChildren<Bullet_Generator_CS>()) {
        ap = std::max(ap, gun->Attack_Point * gun->Attack_Multiplier);
        he = std::max(he, gun->Attack_Point_HE * gun->Attack_Multiplier);
    }
    // With AP 300, HE 250, a front multiplier of 0.5 and a threshold of 200, AP comes to 150 and
    // HE to 250, so the answer is 1. If HE were 180 neither shell would reach the threshold and AP
    // stays loaded. The plate multiplier is applied to AP only.
    return ap * front < threshold && he >= threshold ? 1 : 0;
}

void AI_Stand_In_Goal_CS::Load_Shell() {
    const int want = Shell_For_Target();
    for (Bullet_Generator_CS* gun : GetComponentsInChildren<Bullet_Generator_CS>())
        if (gun->bulletType != want) gun->Switch_Bullet_Type();
}

void AI_Stand_In_Goal_CS::Choose_Goal() {
    AI_CS* brain = GetComponentInChildren<AI_CS>();
    // Head_For uses the settings and the brain without checking them, so this test guards every
    // path that leads there.
    if (!brain || !GetComponent<AI_Settings_CS>() || brain->Action_Type == 1) return;  // fighting: the brain leads
    Transform& self = transform();
    const Vector3 here = brain->transform().position();
    const auto* id = GetComponent<ID_Settings_CS>();
    const int side = id ? id->Relationship : 0;
    platform::Scene& scene = gameObject().scene();

    // The level's own objective first: an area that waits for this tank, else a friend it waits for.
    Transform* friendTank = nullptr;
    Vector3 friendGoal;
    Nearest area(here);
    for (Event_Controller_CS* event : scene.FindObjectsOfType<Event_Controller_CS>()) {
        // Event_Controller_CS fills Trigger_Script in Initialize, so an event that has not
        // started, or has no trigger for its settings, is passed over.
        if (!event->enabled() || event->isDestroying() || event->Trigger_Type != Event_Controller_CS::Volume ||
            !event->Trigger_Script)
            continue;
        const int who = event->Trigger_Setting_Type;
        // Setting 3 admits either side, 2 only Relationship 0 and 1 only Relationship 1. Setting 0
        // goes by the list of tanks instead, examined below.
        bool mine = who == 3 || (who == 2 && side == 0) || (who == 1 && side == 1);
        if (who == 0)
            for (const auto& entry : event->Trigger_Tanks) {
                Transform* tank = tankOf(entry.get());
                if (!tank || !standing(*tank)) continue;
                if (tank == &self) mine = true;
                else if (const auto* other = tank->gameObject().GetComponent<ID_Settings_CS>();
                         other && other->Relationship == side && !event->Trigger_Collider_Scripts.empty() &&
                         event->Trigger_Collider_Scripts.front()) {
                    // Each later match replaces the earlier one, so the last standing friend found
                    // is escorted, toward the first volume of its event.
                    friendTank = tank;
                    friendGoal = event->Trigger_Collider_Scripts.front()->transform().position();
                }
            }
        if (!mine) continue;
        for (const auto& volume : event->Trigger_Collider_Scripts)
            if (const Trigger_Collider_CS* v = volume.get()) area.Offer(v->transform().position());
    }
    // An area for this tank wins over an escort, even when the loop found both.
    if (area.found()) return Head_For(Goal::Area, area.point);
    if (friendTank) return Escort(*friendTank, friendGoal);

    // Else the nearest enemy: the HUD marks every tank, so a player knows where they are.
    Nearest enemy(here);
    for (ID_Settings_CS* other : scene.FindObjectsOfType<ID_Settings_CS>()) {
        // Relationships other than 0 and 1 take no side and are not hunted.
        if (other->Relationship == side || (other->Relationship != 0 && other->Relationship != 1)) continue;
        Transform& tank = other->transform();
        if (&tank == &self || !standing(tank)) continue;
        // The distance is taken to the tank's body, not its root object; a tank without a
        // Rigidbody is not offered.
        if (const platform::Rigidbody* body = other->GetComponentInChildren<platform::Rigidbody>())
            enemy.Offer(body->transform().position());
    }
    if (enemy.found()) return Head_For(Goal::Enemy, enemy.point);
    Hold();
}

void AI_Stand_In_Goal_CS::Head_For(Goal kind, const Vector3& p) {
    // The distance is measured from the last point ordered, not from the last one proposed, so
    // slow drift adds up: two moves of 10 m the same way make 20 m and trigger a new route.
    if (current == kind && flatDistance(p, point) < Replan_Distance) return;
    auto* settings = GetComponent<AI_Settings_CS>();
    AI_CS* brain = GetComponentInChildren<AI_CS>();
    platform::Scene& scene = gameObject().scene();
    // The pack is made on first use and moved afterwards; it is built again if the object has
    // gone.
    if (!pack) pack = scene.CreateGameObject("Stand_In_Goal");
    if (pack->transform().childCount() == 0) scene.CreateGameObject("Goal", &pack->transform());
    Transform& waypoint = *pack->transform().GetChild(0);
    waypoint.setPosition(p);
    point = p;
    current = kind;
    escorted.reset();
    settings->Follow_Target.reset();
    settings->WayPoint_Pack = pack;
    settings->Patrol_Type = 0;
    // Comes after all the settings are written, so the brain does not restart on a half-changed
    // order.
    brain->Reset_Settings();
}

void AI_Stand_In_Goal_CS::Escort(Transform& tank, const Vector3& destination) {
    // A player clears the road ahead of the tank they escort, a little to one side of its course,
    // rather than tailing it (and blocking it when it stops).
    const platform::Rigidbody* body = tank.gameObject().GetComponentInChildren<platform::Rigidbody>();
    const Vector3 at = body ? body->transform().position() : tank.position();
    Vector3 ahead(destination.x - at.x, 0, destination.z - at.z);
    const float left = ahead.magnitude();
    Vector3 p = destination;
    // For a tank at x 0, z 0 bound for x 0, z 100, the point is x 10, z 40. Within Escort_Lead the
    // destination itself is used, which also keeps the division below away from zero.
    if (left > Escort_Lead) {
        ahead = ahead / left;
        const Vector3 side(ahead.z, 0, -ahead.x);
        p = at + ahead * Escort_Lead + side * Escort_Offset;
    }
    Head_For(Goal::Escort, p);
    // Must follow Head_For, which clears escorted when it gives a new order.
    escorted = &tank;
}

// The settings and the waypoint stay as they were. Since no order carries Goal::None, the next
// Head_For plans again however close its point is.
void AI_Stand_In_Goal_CS::Hold() { current = Goal::None; }

void AI_Stand_In_Goal_CS::OnDestroy() {
    // The pack was created without a parent, as an object of its own, so it has to be removed
    // explicitly.
    if (platform::GameObject* go = pack.get()) platform::Destroy(go);
}

}  // namespace Varnak::Ostrak
