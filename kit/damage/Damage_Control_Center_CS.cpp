/*
 * Keeps a tank's hit points and carries out the loss of its parts. Receivers call Receive_Damage,
 * which picks the hull, turret or track path; each path tests a threshold, lowers the hit points
 * and, at zero, starts the destruction. Broadcast messages then tell the receivers and other parts
 * what was lost. Losing the hull or turret 0 ends in MainBody_Destroyed, which takes the remaining
 * turrets along. Start has to bind the turret bases first, because a turret entry without a base
 * takes no damage.
 */
#include "kit/damage/Damage_Control_Center_CS.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "kit/battle/Mission_Hooks.h"
#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/Constraint_Holds_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Vector3;

namespace {
const platform::Register<TurretDamageControlProp> propType("TurretDamageControlProp", [](auto& t) {
    t.field("turretBaseTransform", &TurretDamageControlProp::turretBaseTransform);
    t.field("hitPoints", &TurretDamageControlProp::hitPoints);
    t.field("damageThreshold", &TurretDamageControlProp::damageThreshold);
    t.field("blowOff", &TurretDamageControlProp::blowOff);
    t.field("mass", &TurretDamageControlProp::mass);
    t.field("destroyedEffect", &TurretDamageControlProp::destroyedEffect);
});

const platform::Register<Damage_Control_Center_CS> type("Damage_Control_Center_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("MainBody_HP", &Damage_Control_Center_CS::MainBody_HP);
    t.field("Left_Track_HP", &Damage_Control_Center_CS::Left_Track_HP);
    t.field("Right_Track_HP", &Damage_Control_Center_CS::Right_Track_HP);
    t.field("MainBody_Damage_Threshold", &Damage_Control_Center_CS::MainBody_Damage_Threshold);
    t.field("Track_Damage_Threshold", &Damage_Control_Center_CS::Track_Damage_Threshold);
    t.field("Destroyed_Effect", &Damage_Control_Center_CS::Destroyed_Effect);
    t.field("Destroyed_Effect_Offset", &Damage_Control_Center_CS::Destroyed_Effect_Offset);
    t.field("Turret_Num", &Damage_Control_Center_CS::Turret_Num);
    t.field("Turret_Props", &Damage_Control_Center_CS::Turret_Props);
    t.message(Tank_Messages::Selected, &Damage_Control_Center_CS::Selected);
    t.message(Tank_Messages::Get_Input_Type, &Damage_Control_Center_CS::Get_Input_Type);
});

// Walks depth first and adds a parent before its descendants, so a turret mounted on another
// turret comes after it. The starting transform itself is not tested.
void collectTurretBases(platform::Transform& t, std::vector<platform::Transform*>& out) {
    for (platform::Transform* child : t.children()) {
        if (child->gameObject().name() == "Turret_Base") out.push_back(child);
        collectTurretBases(*child, out);
    }
}

// Looks through all entries, including later ones and those bound a moment ago, so no base is
// given out twice.
bool isClaimed(const platform::Transform* base, const std::vector<TurretDamageControlProp>& props) {
    for (const auto& p : props)
        if (p.turretBaseTransform.get() == base) return true;
    return false;
}

/// Per-tank hit points for the trace, beside the tank entries.
const bool reporter = [] {
    platform::Trace::AddReporter("hit_points", [](nlohmann::json& frame) {
        platform::Scene* scene = platform::Scene::active();
        if (!scene) return;
        nlohmann::json list = nlohmann::json::array();
        for (Damage_Control_Center_CS* c : scene->FindObjectsOfType<Damage_Control_Center_CS>()) {
            nlohmann::json turrets = nlohmann::json::array();
            // Lost turrets stay in the list with 0, so a position in the array is always the
            // turret index.
            for (const auto& p : c->Turret_Props) turrets.push_back(p.hitPoints);
            list.push_back({{"tank", c->Tank_Root().gameObject().name()},
                            {"MainBody_HP", c->MainBody_HP},
                            {"Turret_HP", turrets},
                            {"Left_Track_HP", c->Left_Track_HP},
                            {"Right_Track_HP", c->Right_Track_HP},
                            {"dead", c->isDead}});
        }
        frame["hit_points"] = std::move(list);
    });
    return true;
}();
}  // namespace

// The hull's direct parent, not the top of the hierarchy; a hull without a parent stands for the
// tank itself.
platform::Transform& Damage_Control_Center_CS::Tank_Root() const {
    platform::Transform* parent = transform().parent();
    return parent ? *parent : transform();
}

void Damage_Control_Center_CS::Start() {
    bodyTransform = &transform();
    Find_Turret_Bases();
    // The starting values are copied here because the working ones only go down. For turrets, only
    // entry 0 is kept.
    Initial_Body_HP = MainBody_HP;
    if (Turret_Props.empty()) {
        platform::Log::Warning("'Damage_Control_Center_CS' of '" + Tank_Root().gameObject().name() +
                               "' has no turret entry; turret hits are ignored.");
        Initial_Turret_HP = 0.0f;
    } else {
        Initial_Turret_HP = Turret_Props[0].hitPoints;
    }
    Initial_Left_Track_HP = Left_Track_HP;
    Initial_Right_Track_HP = Right_Track_HP;
}

void Damage_Control_Center_CS::Find_Turret_Bases() {
    // A turret placed from its own template cannot be referenced by the tank's file: an entry
    // left without a base takes the hull's turret bases in tree order.
    std::vector<platform::Transform*> bases;
    collectTurretBases(transform(), bases);
    size_t next = 0;
    for (TurretDamageControlProp& prop : Turret_Props) {
        // With bases A and B, entry 0 empty and entry 1 already set to A, the search skips A and
        // gives B to entry 0. When the bases run out, the remaining entries stay empty.
        if (prop.turretBaseTransform) continue;
        while (next < bases.size() && isClaimed(bases[next], Turret_Props)) ++next;
        if (next < bases.size()) prop.turretBaseTransform = bases[next++];
    }
}

bool Damage_Control_Center_CS::Receive_Damage(float damage, int type, int index) {
    // Runs before any check, so a blow that is then refused for its threshold or index still
    // alerts the AI. The reference is empty unless the tank was given AI input.
    if (platform::Component* ai = aiScript.get()) ai->StartCoroutine("Disable_Dead_Angle_Timer");
    // NaN would pass every threshold test and poison the hit points.
    if (std::isnan(damage)) return false;
    switch (type) {
        case Hull: return MainBody_Damaged(damage);
        case Turret: return Turret_Damaged(damage, index);
        case Physics_Track: case Track_Collider: return Track_Damaged(damage, index);
        default: return false;
    }
}

bool Damage_Control_Center_CS::MainBody_Damaged(float damage) {
    // The threshold is a gate and is not subtracted: at 50, a blow of 49 does nothing and one of
    // 50 costs the full 50.
    if (MainBody_Damage_Threshold > damage) return false;
    // A part used up has nothing left: an infinite blow (a roll-over, a torn track) leaves 0, not -inf.
    MainBody_HP = std::max(MainBody_HP - damage, 0.0f);
    if (MainBody_HP > 0.0f) return false;
    MainBody_Destroyed();
    return true;
}

bool Damage_Control_Center_CS::Turret_Damaged(float damage, int index) {
    // The index comes from a field on the receiver, so it is checked before it is used on the
    // list.
    if (index < 0 || index >= static_cast<int>(Turret_Props.size())) return false;
    TurretDamageControlProp& prop = Turret_Props[static_cast<size_t>(index)];
    // The base is cleared when a turret is lost, so further hits on it end here and return false.
    if (!prop.turretBaseTransform) return false;
    if (prop.damageThreshold > damage) return false;
    prop.hitPoints = std::max(prop.hitPoints - damage, 0.0f);
    if (prop.hitPoints > 0.0f) return false;
    // MainBody_Destroyed also runs Turret_Destroyed for entry 0, so the main turret needs no call
    // of its own.
    if (index == 0) MainBody_Destroyed();  // losing the main turret loses the tank
    else Turret_Destroyed(index);
    return true;
}

bool Damage_Control_Center_CS::Track_Damaged(float damage, int index) {
    if (Track_Damage_Threshold > damage) return false;
    float* hp = index == 0 ? &Left_Track_HP : (index == 1 ? &Right_Track_HP : nullptr);
    if (!hp) return false;
    // Pieces of a lost track can still be hit or tear apart. Such blows return true and broadcast
    // again, but the loss is traced only the first time.
    const bool wasIntact = *hp > 0.0f;
    *hp = std::max(*hp - damage, 0.0f);
    if (*hp > 0.0f) return false;
    if (wasIntact) Trace_Destroyed("track", index);
    Track_Destroyed(index == 0);
    return true;
}

void Damage_Control_Center_CS::Track_Destroyed(bool isLeft) {
    // Sent from the hull, not from the tank root, so pieces that already moved to the root are
    // outside the subtree it starts from.
    gameObject().BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, isLeft);
}

// Takes one turret out of action, at most once per base. The caller must pass a valid index; an
// entry whose base is missing or already cleared is skipped.
void Damage_Control_Center_CS::Turret_Destroyed(int index) {
    TurretDamageControlProp& prop = Turret_Props[static_cast<size_t>(index)];
    platform::Transform* base = prop.turretBaseTransform.get();
    if (!base) return;
    // Needed when the turret goes down with the hull, since it may still have hit points then.
    prop.hitPoints = 0.0f;
    Trace_Destroyed("turret", index);

    // The effect becomes a child of the base, so it follows a turret that is blown off.
    if (platform::GameObject* effect = prop.destroyedEffect.get())
        platform::Instantiate(*effect, base->position(), base->rotation(), base);

    base->gameObject().BroadcastMessage(Tank_Messages::Turret_Destroyed_Linkage);

    if (prop.blowOff) {
        auto* body = base->gameObject().AddComponent<platform::Rigidbody>();
        body->mass = prop.mass;
        platform::Random& random = platform::Random::global();
        const float rx = random.Range(-2.0f, 2.0f);
        const float rz = random.Range(-2.0f, 2.0f);
        // An impulse divided by the mass is a change of speed, so the turret leaves at 5 to 15
        // units per second whatever it weighs. A mass of 200 gives an impulse of 1000 to 3000. The
        // random offset from the centre makes it tumble.
        const float magnitude = random.Range(prop.mass * 5.0f, prop.mass * 15.0f);
        body->AddForceAtPosition(base->up() * magnitude, base->position() + Vector3(rx, 0.0f, rz),
                                 platform::ForceMode::Impulse);
        // Moved beside the hull, the turret no longer follows the hull's motion but still belongs
        // to the tank's tree.
        base->SetParent(&Tank_Root());
    }
    // Marks the turret as gone for both Turret_Damaged and Turret_Destroyed.
    prop.turretBaseTransform.reset();
}

void Damage_Control_Center_CS::MainBody_Destroyed() {
    // Later hits on the wreck still count as destroying, but the tank dies, and pays, once.
    if (isDead) return;
    Drop_Coin();
    // Set before the messages go out, so that a blow dealt in response to them returns at the
    // check above.
    isDead = true;
    // The hull may have hit points left when the loss of turret 0 led here.
    MainBody_HP = 0.0f;
    // This tags the topmost object, which can lie above Tank_Root when the tank is nested deeper.
    transform().root().gameObject().setTag("Finish");
    Trace_Destroyed("hull", 0);

    // Turrets lost earlier have no base any more and are passed over.
    for (size_t i = 0; i < Turret_Props.size(); ++i) Turret_Destroyed(static_cast<int>(i));

    if (platform::GameObject* effect = Destroyed_Effect.get()) {
        const platform::Transform& hull = transform();
        // The offset follows the hull's own axes: (0, 1, 0) on an overturned hull puts the effect
        // below it in the world.
        const Vector3 at = hull.position() + hull.right() * Destroyed_Effect_Offset.x +
                           hull.up() * Destroyed_Effect_Offset.y + hull.forward() * Destroyed_Effect_Offset.z;
        platform::Instantiate(*effect, at, hull.rotation(), &transform());
    }

    // Sent from the tank root, so it also covers turrets and track pieces that were moved beside
    // the hull.
    Tank_Root().gameObject().BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    Mission_Hooks::Get().Tank_Destroyed(Tank_Root().gameObject());
    Add_NavMesh_Obstacle();
    StartCoroutine(Release_Constraints());
}

void Damage_Control_Center_CS::Drop_Coin() {
    platform::GameObject* coin = Mission_Hooks::Get().Coin_Template();
    // Without a template no coin is dropped.
    if (!coin) return;
    platform::GameObject* dropped =
        platform::Instantiate(*coin, transform().position() + Vector3::up(), transform().rotation());
    if (platform::Trace::enabled())
        platform::Trace::Event({{"kind", "coin"}, {"tank", Tank_Root().gameObject().name()}, {"coin", dropped->name()}});
}

void Damage_Control_Center_CS::Add_NavMesh_Obstacle() {
    // The wreck carves the navmesh so that living tanks plan around it; it may still tumble, so it
    // re-carves once it has moved a metre.
    if (GetComponent<platform::NavMeshObstacle>()) return;
    platform::Transform& hull = transform();
    // Starts as an empty box at the hull's position, which remains the obstacle's centre if no
    // solid collider is found.
    platform::Bounds box{hull.position(), Vector3::zero()};
    bool any = false;
    for (platform::Collider* c : GetComponents<platform::Collider>()) {
        if (c->isTrigger) continue;
        const platform::Bounds b = c->bounds();
        // The first collider replaces the starting box; encapsulating it instead would always
        // stretch the result to the hull's origin.
        if (!any) box = b;
        else {
            box.Encapsulate(b.min());
            box.Encapsulate(b.max());
        }
        any = true;
    }
    auto* obstacle = gameObject().AddComponent<platform::NavMeshObstacle>();
    obstacle->shape = platform::NavMeshObstacle::Capsule;
    // Collider bounds are in world space, while the obstacle's centre is relative to the hull.
    obstacle->center = hull.InverseTransformPoint(box.center);
    // Extents are half sizes: a box with extents 1.5, 1 and 3 gives a radius of 3 and a height of
    // 2. The larger horizontal half is used so that the capsule reaches the ends of the longer
    // side.
    obstacle->radius = any ? std::max(box.extents.x, box.extents.z) : 1.5f;
    obstacle->height = any ? std::max(0.5f, box.extents.y * 2) : 2.0f;
    obstacle->carvingMoveThreshold = 1.0f;
}

platform::Routine Damage_Control_Center_CS::Release_Constraints() {
    // The destruction finishes first and the constraints are released after the next physics step.
    // The rigidbody is looked up only after the wait.
    co_await platform::WaitForFixedUpdate{};
    if (auto* body = GetComponent<platform::Rigidbody>()) Constraint_Holds_CS::Release_All(*body);
}

void Damage_Control_Center_CS::Trace_Destroyed(const char* part, int index) const {
    if (!platform::Trace::enabled()) return;
    nlohmann::json event{{"kind", "destroyed"}, {"tank", Tank_Root().gameObject().name()}, {"part", part}, {"index", index}};
    // Index 0 is the left track, 1 the right one.
    if (std::string_view(part) == "track") event["side"] = index == 0 ? "left" : "right";
    platform::Trace::Event(event);
}

void Damage_Control_Center_CS::Selected(bool selected) {
    if (!selected) return;
    // The bars are searched for once and then reused; if none were found, the next selection
    // searches again.
    if (!selfHPBarsScript) {
        if (platform::Scene* scene = platform::Scene::active())
            selfHPBarsScript = Find_Component_By_Name(*scene, "UI_HP_Bars_Self_CS", "Damage_Control_Center_CS");
    }
    if (platform::Component* bars = selfHPBarsScript.get())
        bars->SendMessage(Tank_Messages::Get_Damage_Script, platform::MessageArg(static_cast<platform::Object*>(this)));
}

void Damage_Control_Center_CS::Get_Input_Type(int inputType) {
    // Any other input type leaves aiScript as it was.
    if (inputType == Input_Types::AI) aiScript = Find_Component_By_Name_Below(gameObject(), "AI_CS", "Damage_Control_Center_CS");
}

}  // namespace Varnak::Ostrak
