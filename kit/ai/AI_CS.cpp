/*
 * Runs a computer-driven tank frame by frame. Start gathers the tank's parts, creates a navmesh
 * agent and picks a route. Each Update then paces the agent, checks sight of the current target,
 * lets one mode (patrol, escort, chase or breakthrough) set a heading error and distance, and
 * turns those into Speed_Order and Turn_Order. Targets arrive through Set_Target, but Action_Type
 * becomes 1 only once Search_Target has seen them; Lost_Target undoes this. The modes share the
 * agent's path, and an empty path is their cue to plan again.
 */
#include "kit/ai/AI_CS.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ai/AI_Hand_CS.h"
#include "kit/ai/AI_Headquaters_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/ai/AI_Share_Target_CS.h"
#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace Varnak::Ostrak {

using platform::Time;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
using platform::Mathf::Abs;
using platform::Mathf::Clamp01;
using platform::Mathf::Lerp;
using platform::Mathf::SafeRatio;
using platform::Mathf::Sign;

namespace {

constexpr float kAgentAcceleration = 120;   // m/s²
constexpr float kAgentTopSpeed = 128;       // m/s, near the tank
constexpr float kChaseReplanPeriod = 5;     // s
constexpr float kStayMargin = 5;            // m beyond the radius a guard post holds
constexpr float kFollowRelease = 20;        // m, an escort drives again beyond this
constexpr float kLookAhead = 100;           // m along a waypoint's or escorted tank's forward
constexpr float kDeadAngleTime = 5;         // s after a hit
constexpr float kObstacleTime = 20;         // s an escape lasts
constexpr float kLineOfFirePeriod = 2;      // accumulated fixed-step time between line-of-fire tests
constexpr float kBlockedSpeed = 0.3f;       // m/s, slower than this while ordered ahead is standing still
constexpr float kReverseTime = 2.5f;        // s of backing off
constexpr float kReverseRate = 0.7f;        // speed order while backing off
constexpr float kReverseTurn = 0.6f;        // turn order while backing off
constexpr float kBlockedAhead = 3.5f;       // m ahead of the brain where the blocking thing is marked
constexpr const char* kFinishTag = "Finish";
constexpr const char* kLabelClass = "UI_AIState_Control_CS";

// The strings are the names used at run time: StartCoroutine("Create_NavMeshObstacle_Object")
// further down has to match the routine name given here, so a rename must cover both.
const platform::Register<AI_CS> reg("AI_CS", [](auto& t) {
    using C = AI_CS;
    t.template base<platform::Component>();
    t.field("WayPoint_Radius", &C::WayPoint_Radius);
    t.field("Pivot_Turn_Angle", &C::Pivot_Turn_Angle);
    t.field("Min_Target_Angle", &C::Min_Target_Angle);
    t.field("Min_Turn_Rate", &C::Min_Turn_Rate);
    t.field("Max_Turn_Rate", &C::Max_Turn_Rate);
    t.field("Min_Speed_Rate", &C::Min_Speed_Rate);
    t.field("Max_Speed_Rate", &C::Max_Speed_Rate);
    t.field("SlowDown_Range", &C::SlowDown_Range);
    t.field("NavMeshAgent_Prefab", &C::NavMeshAgent_Prefab);
    t.field("Agent_Distance", &C::Agent_Distance);
    t.field("Agent_Additional_Distance", &C::Agent_Additional_Distance);
    t.field("Obstacle_Prefab", &C::Obstacle_Prefab);
    t.field("Stuck_Count", &C::Stuck_Count);
    t.field("Fire_Angle", &C::Fire_Angle);
    t.field("Direct_Fire", &C::Direct_Fire);
    t.field("Fire_Count", &C::Fire_Count);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &C::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &C::Pause);
    t.routine("Disable_Dead_Angle_Timer", &C::Disable_Dead_Angle_Timer);
    t.routine("Create_NavMeshObstacle_Object", &C::Create_NavMeshObstacle_Object);
});

// A tank counts as dead once its root object carries the Finish tag. The const_cast is there
// because the call to root() is made on a non-const Transform.
bool isDead(const Transform& t) { return const_cast<Transform&>(t).root().gameObject().CompareTag(kFinishTag); }

/// The first component of a class known only by its registered name, on one object.
platform::Component* componentByName(platform::GameObject& go, const char* className) {
    // Going through the type registry lets the class be absent from the build: the lookup then
    // gives null, and so does this function.
    const platform::TypeInfo* wanted = platform::TypeRegistry::Find(className);
    if (!wanted) return nullptr;
    // Components already being destroyed are passed over, and isA also accepts classes derived
    // from the wanted one.
    for (const auto& c : go.components())
        if (c && !c->isDestroying() && c->typeInfo() && c->typeInfo()->isA(*wanted)) return c.get();
    return nullptr;
}

}  // namespace

Transform& AI_CS::Tank_Root() const { return const_cast<AI_CS*>(this)->transform().root(); }

// ---- start ----

void AI_CS::Start() { Initialize(); }

// Collects what the other methods rely on. Without settings it returns before initialized is set,
// so Update stays idle. Headquarters, hand, aiming and drive control may each be absent; their
// users test the references.
void AI_CS::Initialize() {
    thisTransform = &transform();
    Settings_Script = GetComponentInParent<AI_Settings_CS>();
    if (!Settings_Script) {
        platform::Log::Error("'AI_CS' requires 'AI_Settings_CS' in the top object.");
        platform::Destroy(this);
        return;
    }
    if (platform::Scene* scene = platform::Scene::active()) headquatersScript = scene->FindObjectOfType<AI_Headquaters_CS>();
    aimingScript = GetComponentInParent<Aiming_Control_CS>();
    eyeTransform = transform().Find("AI_Eye");
    if (!eyeTransform) {
        platform::Log::Error("'AI_Eye' can not be found. ");
        platform::Destroy(this);
    }
    handScript = GetComponentInChildren<AI_Hand_CS>();
    bulletGeneratorScripts.clear();
    // The guns are looked for from the brain's parent downward, because they sit beside the brain
    // rather than below it. A brain without a parent gets an empty list.
    if (Transform* body = transform().parent())
        for (Bullet_Generator_CS* b : body->gameObject().GetComponentsInChildren<Bullet_Generator_CS>())
            bulletGeneratorScripts.emplace_back(b);

    // The agent is placed under the tank's root, not under the brain, so destroying the brain's
    // object does not take it along; MainBody_Destroyed_Linkage and OnDestroy remove it
    // themselves.
    Transform& root = Tank_Root();
    platform::GameObject* agentObject = nullptr;
    if (platform::GameObject* prefab = NavMeshAgent_Prefab.get())
        agentObject = platform::Instantiate(*prefab, transform().position(), transform().rotation(), &root);
    else {
        agentObject = gameObject().scene().CreateGameObject("AI_NavMeshAgent_Object", &root);
        agentObject->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    }
    // A prefab may bring its own agent component; one is added only if it does not. Speed starts
    // at 0 and Control_Agent sets it from the first Update on.
    platform::NavMeshAgent* agent = agentObject->GetComponent<platform::NavMeshAgent>();
    if (!agent) agent = agentObject->AddComponent<platform::NavMeshAgent>();
    agent->acceleration = kAgentAcceleration;
    agent->speed = 0;
    navAgent = agent;
    navAgentTransform = &agentObject->transform();

    Losing_Count = Settings_Script->Lost_Count;
    // The route is chosen only after navAgent is set, since Set_Agent_Destination does nothing
    // without an agent and the first destination would be lost.
    if (Settings_Script->Follow_Target) Get_Follow_Transform();
    else {
        Set_WayPoints();
        Update_Next_WayPoint();
    }

    if (platform::GameObject* text = Settings_Script->AI_State_Text.get()) {
        // The label lives with the HUD; a build without it just shows nothing.
        platform::Component* label = componentByName(*text, kLabelClass);
        // The label is added only when its class is registered, so a missing HUD does not lead to
        // a failed add.
        if (!label && platform::TypeRegistry::Find(kLabelClass)) label = Add_Component_By_Name(*text, kLabelClass, "AI_CS");
        if (label) text->SendMessage("Get_AI_Script", platform::MessageArg(static_cast<platform::Object*>(this)));
    }
    if (Settings_Script->Commander) {
        auto* link = gameObject().AddComponent<AI_Share_Target_CS>();
        link->AI_Script = this;
    }
    driveControlScript = GetComponentInParent<Drive_Control_CS>();
    currentMaxSpeedRate = Max_Speed_Rate * Settings_Script->Patrol_Speed_Rate;
    initialized = true;
}

// ---- route ----

void AI_CS::Get_Follow_Transform() {
    // Chooses between escort and patrol. The escort tracks the first rigidbody found in the
    // followed object, not that object's own transform. With no object, or none with a rigidbody,
    // the brain falls back to its waypoints.
    Transform* follow = Settings_Script ? Settings_Script->Follow_Target.get() : nullptr;
    if (follow) {
        if (platform::Rigidbody* body = follow->gameObject().GetComponentInChildren<platform::Rigidbody>()) {
            defensiveType = 1;
            followBodyTransform = &body->transform();
            return;
        }
        platform::Log::Error("'Follow Target' has no rigidbody. AI cannot follow the target tank.");
    }
    defensiveType = 0;
    followBodyTransform.reset();
    isStaying = false;
    Set_WayPoints();
    Update_Next_WayPoint();
}

void AI_CS::Set_WayPoints() {
    wayPoints.clear();
    if (platform::GameObject* pack = Settings_Script ? Settings_Script->WayPoint_Pack.get() : nullptr)
        for (Transform* child : pack->transform().children()) wayPoints.emplace_back(child);
    // A missing pack and an empty pack end the same way: the list gets one generated point, which
    // WayPoint_Mode treats as a post to guard.
    if (!wayPoints.empty()) return;
    // Guard the spot: one waypoint where the brain is now, made once and moved on later calls.
    platform::GameObject* point = generatedWayPoint.get();
    if (!point) {
        point = gameObject().scene().CreateGameObject("Waypoint (1)", &Tank_Root());
        generatedWayPoint = point;
    }
    point->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    wayPoints.emplace_back(&point->transform());
}

void AI_CS::Update_Next_WayPoint() {
    const int n = static_cast<int>(wayPoints.size());
    if (n == 0) return;
    const int type = Settings_Script ? Settings_Script->Patrol_Type : 0;
    // Type 0 goes round in order: with three points, 0, 1, 2, then 0 again, and the initial -1
    // leads to 0. Type 1 draws at random and may draw the same point twice. With another type the
    // index stays, apart from the range check below.
    if (type == 0) nextWayPoint = nextWayPoint + 1 >= n ? 0 : nextWayPoint + 1;
    else if (type == 1) nextWayPoint = platform::Random::global().Range(0, n);
    if (nextWayPoint < 0 || nextWayPoint >= n) nextWayPoint = 0;
    if (Transform* wp = wayPoints[static_cast<size_t>(nextWayPoint)].get()) Set_Agent_Destination(wp->position());
}

// ---- the agent ----

void AI_CS::Set_Agent_Destination(const Vector3& p) {
    if (platform::NavMeshAgent* a = navAgent.get()) a->SetDestination(p);
}

void AI_CS::Reset_Agent_Path() {
    if (platform::NavMeshAgent* a = navAgent.get()) a->ResetPath();
}

void AI_CS::Warp_Agent_To_Brain() {
    if (platform::NavMeshAgent* a = navAgent.get()) a->Warp(transform().position());
}

// A missing agent reads as 0 corners, the same as an agent without a path.
int AI_CS::Agent_Corner_Count() const {
    const platform::NavMeshAgent* a = navAgent.get();
    return a ? a->cornerCount() : 0;
}

// Keeps the agent a short way ahead of the hull by slowing it as it draws away. With a leash of 5
// m and a standing tank, an agent 2.5 m off gets half of 128, so 64 m/s, and at 5 m it gets 0.
void AI_CS::Control_Agent() {
    platform::NavMeshAgent* agent = navAgent.get();
    if (!agent || !navAgentTransform) return;
    navAgentDistance = Vector3::Distance(navAgentTransform->position(), transform().position());
    // Past the longest possible leash, 10 m with the defaults, slowing no longer helps, so the
    // agent is put back at the brain and gets its next speed in the following frame.
    if (navAgentDistance > Agent_Distance + Agent_Additional_Distance) {
        Warp_Agent_To_Brain();
        return;
    }
    float r = 0;
    if (const Drive_Control_CS* drive = driveControlScript.get()) {
        // Squaring makes the leash grow late and ignores the sign of the velocity: at half speed r
        // is 0.25, which gives 5 + 0.25 * 5 = 6.25 m.
        const float v = SafeRatio(drive->Current_Velocity, drive->Max_Speed);
        r = Clamp01(v * v);
    }
    const float leash = Agent_Distance + r * Agent_Additional_Distance;
    agent->speed = Lerp(kAgentTopSpeed, 0, SafeRatio(navAgentDistance, leash));
}

// ---- per frame ----

void AI_CS::Update() {
    if (!initialized || isDestroying()) return;
    Control_Agent();
    // Sight comes before the mode is chosen, so a target seen or lost in this frame already
    // decides which mode runs. Testing both references still brings a target whose body has
    // vanished to Lost_Target.
    if (targetRootTransform || Target_Transform) Search_Target();

    if (Action_Type == 1) {
        if (!Target_Transform || !targetRootTransform) {
            Lost_Target();
            return;
        }
        if (Settings_Script->Breakthrough) Breakthrough_Mode();
        else Chase_Mode();
    } else if (defensiveType == 1) {
        Follow_Mode();
    } else {
        WayPoint_Mode();
    }
    // A distance of 0 makes Auto_Drive order no speed at any heading error, yet the tank can still
    // turn while the hand is working.
    if (const AI_Hand_CS* hand = handScript.get(); hand && hand->Is_Working) drivingTargetDistance = 0;
    // Auto_Drive must run first: Back_Off_When_Blocked reads the Speed_Order it wrote and, while
    // reversing, overwrites both orders.
    Auto_Drive();
    Back_Off_When_Blocked();
}

void AI_CS::Back_Off_When_Blocked() {
    const float dt = Time::deltaTime();
    // While the timer runs, the orders just computed are replaced, whatever the mode wanted.
    if (reversingCount > 0) {
        reversingCount -= dt;
        Speed_Order = -kReverseRate;
        Turn_Order = reversingTurn;
        if (reversingCount <= 0) {
            // Paths lead round the spot from now on, for as long as an escape lasts.
            if (platform::GameObject* prefab = Obstacle_Prefab.get())
                platform::Destroy(platform::Instantiate(*prefab, blockedAt, transform().rotation()), kObstacleTime);
            // With the obstacle in place, the agent returns to the hull and its path is dropped.
            // The mode then finds no corners in the next frame and asks for a new route.
            Warp_Agent_To_Brain();
            Reset_Agent_Path();
        }
        return;
    }
    const Drive_Control_CS* drive = driveControlScript.get();
    // Only an unbroken spell counts: one frame of movement, or of a speed order below 0.1, starts
    // the count again. This keeps a tank that is holding or pivoting from backing off.
    if (!drive || Speed_Order < 0.1f || Abs(drive->Current_Velocity) > kBlockedSpeed) {
        blockedCount = 0;
        return;
    }
    blockedCount += dt;
    // With the default Stuck_Count of 2 the tank must stand still under orders for 4 s before it
    // reverses.
    if (blockedCount < 2 * Stuck_Count) return;
    blockedCount = 0;
    // The spot is marked now, before the hull moves back, so the obstacle placed when reversing
    // ends lies on what stopped the tank and not where the tank ends up.
    blockedAt = transform().position() + transform().forward() * kBlockedAhead;
    reversingCount = kReverseTime;
    reversingTurn = platform::Random::global().Range(0, 2) == 0 ? -kReverseTurn : kReverseTurn;
}

float AI_CS::Calculate_2D_Angle(const Vector3& point) const {
    // Height is dropped and the angle measured from straight ahead: a point 10 m ahead and 10 m
    // right gives 45, the same to the left gives -45, and one exactly behind gives 180.
    const Vector3 local = const_cast<AI_CS*>(this)->transform().InverseTransformPoint(point);
    const Vector2 flat(local.x, local.z);
    const float angle = Vector2::Angle(Vector2(0, 1), flat);
    return local.x >= 0 ? angle : -angle;
}

void AI_CS::Set_Driving_Target_Angle_And_Distance() {
    const platform::NavMeshAgent* agent = navAgent.get();
    const int n = agent ? agent->cornerCount() : 0;
    // Without a path both values are 0, which Auto_Drive turns into standing still.
    if (n == 0) {
        drivingTargetAngle = 0;
        drivingTargetDistance = 0;
        return;
    }
    const Vector3* c = agent->corners();
    const Vector3 here = transform().position();
    // The hull steers at the agent, but its distance is measured to the next corner, c[1], because
    // c[0] is where the path starts.
    drivingTargetAngle = Calculate_2D_Angle(navAgentTransform ? navAgentTransform->position() : c[0]);
    drivingTargetDistance = Vector3::Distance(here, n == 1 ? c[0] : c[1]);
    if (n >= 3) {
        const Vector3 a = here - c[1];
        const Vector3 b = c[2] - c[1];
        // This is how sharply the path bends at the next corner: 0 for straight on, 90 for a right
        // angle. The 180 used for shorter paths treats the last corner as the sharpest bend, so
        // the tank slows for its arrival.
        drivingNextCornerAngle = 180 - Vector3::Angle(a, b);
    } else {
        drivingNextCornerAngle = 180;
    }
}

void AI_CS::WayPoint_Mode() {
    const int n = static_cast<int>(wayPoints.size());
    if (n == 0) {
        drivingTargetAngle = 0;
        drivingTargetDistance = 0;
        return;
    }
    if (nextWayPoint < 0 || nextWayPoint >= n) nextWayPoint = 0;
    Transform* wp = wayPoints[static_cast<size_t>(nextWayPoint)].get();
    if (!wp) {
        // A waypoint removed from the pack: go on to the next one.
        Update_Next_WayPoint();
        drivingTargetDistance = 0;
        return;
    }
    // Asks again as long as the agent has no path, for instance after Back_Off_When_Blocked has
    // cleared it.
    if (Agent_Corner_Count() == 0) {
        Reset_Agent_Path();
        Set_Agent_Destination(wp->position());
    }
    const float d = Vector3::Distance(transform().position(), wp->position());
    if (n >= 2) {
        if (d < WayPoint_Radius) {
            Update_Next_WayPoint();
            return;
        }
        Set_Driving_Target_Angle_And_Distance();
        return;
    }
    // A lone waypoint is a post, with different limits for arriving and leaving so that the tank
    // does not hunt at the edge: with a radius of 10 m it stops inside 10 and drives back only
    // beyond 15. While holding, it turns toward the point fixed on arrival.
    bool hold = false;
    if (!isStaying) {
        if (d < WayPoint_Radius) {
            lookAtPosition = wp->position() + wp->forward() * kLookAhead;
            isStaying = true;
            hold = true;
        }
    } else if (d <= WayPoint_Radius + kStayMargin) {
        hold = true;
    } else {
        isStaying = false;
    }
    if (hold) {
        drivingTargetAngle = Calculate_2D_Angle(lookAtPosition);
        drivingTargetDistance = 0;
    } else {
        Set_Driving_Target_Angle_And_Distance();
    }
}

// A path is planned at once when there is none, then renewed every `period` seconds toward a
// goal that moves.
void AI_CS::Replan_Toward(const Vector3& goal, float period) {
    if (Agent_Corner_Count() == 0) {
        Reset_Agent_Path();
        Set_Agent_Destination(goal);
        return;
    }
    updateDestinationCount += Time::deltaTime();
    // Search_Target sets this counter to infinity when an attack starts, so this test passes at
    // once and the path turns to the target without waiting out the period.
    if (updateDestinationCount > period) {
        Set_Agent_Destination(goal);
        updateDestinationCount = 0;
    }
}

void AI_CS::Follow_Mode() {
    Transform* body = followBodyTransform.get();
    // When the escorted body has gone, the settings are read again, which either finds a new body
    // or switches to patrol for the next frame.
    if (!body) {
        Get_Follow_Transform();
        return;
    }
    Replan_Toward(body->position(), updateDestinationPeriod);
    const float d = Vector3::Distance(transform().position(), body->position());
    bool hold = false;
    // Holding begins inside 15 m and ends at 20 m, so small moves of the escorted tank do not set
    // this one off.
    if (!isStaying) {
        if (d < followDistance) {
            isStaying = true;
            lookAtPosition = body->position() + body->forward() * kLookAhead;
            hold = true;
        }
    } else if (d < kFollowRelease) {
        lookAtPosition = body->position() + body->forward() * kLookAhead;
        // The destination keeps being renewed while the tank holds, so the agent is brought back
        // each frame and cannot run on ahead.
        Warp_Agent_To_Brain();
        hold = true;
    } else {
        isStaying = false;
    }
    if (hold) {
        drivingTargetAngle = Calculate_2D_Angle(lookAtPosition);
        drivingTargetDistance = 0;
        return;
    }
    Set_Driving_Target_Angle_And_Distance();
    if (Agent_Corner_Count() <= 2) {
        drivingNextCornerAngle = 180;
        // On the last leg the distance is counted to the edge of the 15 m ring, not to the
        // escorted tank: at 40 m it becomes 25, and at 22 m only 7, which is already inside the
        // default slow-down range.
        drivingTargetDistance -= followDistance;
    }
}

void AI_CS::Chase_Mode() {
    Transform* target = Target_Transform.get();
    if (!target) return;
    Replan_Toward(target->position(), kChaseReplanPeriod);
    if (!Detect_Flag) {
        OpenFire_Flag = false;
        GunsCanAim = false;
    } else {
        // targetDistance is renewed only by Search_Target's checks, so it can be about a second
        // old here.
        OpenFire_Flag = targetDistance < Settings_Script->OpenFire_Distance;
        if (!OpenFire_Flag) {
            GunsCanAim = false;
        } else if (!Direct_Fire) {
            // Without Direct_Fire no clear line is asked for; range alone is enough.
            GunsCanAim = true;
        } else {
            castRayCount += Time::fixedDeltaTime();
            // Between tests GunsCanAim keeps its last result, which spares a ray per gun in every
            // frame.
            if (castRayCount > kLineOfFirePeriod) {
                castRayCount = 0;
                GunsCanAim = Set_Can_Aim();
            }
        }
    }
    const float approach = Settings_Script->Approach_Distance;
    // Being close enough is not sufficient: with a finite approach distance the tank drives on
    // until a gun can bear. An infinite one makes both tests false, so the tank fights from where
    // it stands.
    if (targetDistance >= approach || (!GunsCanAim && std::isfinite(approach))) {
        hasApproached = false;
        Set_Driving_Target_Angle_And_Distance();
    } else {
        hasApproached = true;
        drivingTargetDistance = 0;
        const float a = Calculate_2D_Angle(target->position());
        // The hull is turned to stand at an angle to the target rather than square on. With an
        // offset of 20 and the target 30 to the right, the error is 10, and it reaches 0 when the
        // target lies 20 to the right.
        drivingTargetAngle = a - Settings_Script->Face_Offest_Angle * Sign(a);
    }
}

void AI_CS::Breakthrough_Mode() {
    // The route goes on as if there were no target; only the firing flags follow the enemy.
    if (defensiveType == 1) Follow_Mode();
    else WayPoint_Mode();
    if (!Detect_Flag) {
        OpenFire_Flag = false;
        return;
    }
    OpenFire_Flag = targetDistance < Settings_Script->OpenFire_Distance;
    if (OpenFire_Flag && Direct_Fire) {
        castRayCount += Time::fixedDeltaTime();
        if (castRayCount > kLineOfFirePeriod) {
            castRayCount = 0;
            // Here only the guns' own Can_Aim flags are refreshed, and GunsCanAim is left as it
            // was.
            Set_Can_Aim();
        }
    }
}

// Tests each gun from its own position, so one blocked gun does not hold back the others. A line
// is good if it meets nothing, or if the first thing met belongs to the target's tank. Without an
// aiming control the flags are not changed, only read.
bool AI_CS::Set_Can_Aim() {
    const Aiming_Control_CS* aiming = aimingScript.get();
    bool any = false;
    for (auto& ref : bulletGeneratorScripts) {
        Bullet_Generator_CS* gen = ref.get();
        if (!gen) continue;
        if (aiming) {
            platform::RaycastHit hit;
            if (!platform::Physics::Linecast(gen->transform().position(), aiming->Target_Position, hit,
                                             Layer_Settings_CS::Layer_Mask))
                gen->Can_Aim = true;
            else
                gen->Can_Aim = targetRootTransform && hit.transform() && &hit.transform()->root() == targetRootTransform.get();
        }
        any = any || gen->Can_Aim;
    }
    return any;
}

void AI_CS::Auto_Drive() {
    const float s = Sign(drivingTargetAngle);
    const float a = Abs(drivingTargetAngle);
    // From here the field holds only the size of the error; s carries the side into Turn_Order.
    drivingTargetAngle = a;
    // The cap first, then the floor: a designer minimum above the cap wins.
    auto limit = [this](float v) { return std::max(Min_Speed_Rate, std::min(v, currentMaxSpeedRate)); };
    // Speed blends from a corner speed toward Max_Speed_Rate with distance. With the defaults, a
    // 15 degree bend gives a corner speed of 0.5, and 7.5 m from the corner the result is 0.75
    // before the cap.
    if (a <= Min_Target_Angle) {
        Turn_Order = 0;
        // A stop is written directly instead of through limit, because a Min_Speed_Rate above 0
        // would otherwise keep a holding tank creeping.
        if (drivingTargetDistance == 0) Speed_Order = 0;
        else
            Speed_Order = limit(Lerp(Lerp(Max_Speed_Rate, Min_Speed_Rate, SafeRatio(drivingNextCornerAngle, 30)),
                                     Max_Speed_Rate, SafeRatio(drivingTargetDistance, SlowDown_Range)));
    } else if (a <= Pivot_Turn_Angle) {
        // The turn grows with the error: with the defaults, 22.5 of 45 degrees gives half a turn
        // order.
        const float t = Lerp(Min_Turn_Rate, Max_Turn_Rate, SafeRatio(a, Pivot_Turn_Angle));
        Turn_Order = s * t;
        if (drivingTargetDistance == 0) Speed_Order = 0;
        else
            Speed_Order = limit((1 - Turn_Order) * Lerp(Lerp(Max_Speed_Rate, Min_Speed_Rate, SafeRatio(drivingNextCornerAngle, 45)),
                                                        Max_Speed_Rate, SafeRatio(drivingTargetDistance, SlowDown_Range)));
    } else {
        // Past Pivot_Turn_Angle the tank turns on the spot at full order until the error is small
        // enough to drive.
        Turn_Order = s;
        Speed_Order = 0;
    }
    // An infinite or undefined result becomes a stop instead of reaching the drive.
    if (!std::isfinite(Speed_Order)) Speed_Order = 0;
    if (!std::isfinite(Turn_Order)) Turn_Order = 0;
}

// ---- sight ----

bool AI_CS::Line_Reaches(const Vector3& from, const Vector3& to, const Transform* root) const {
    platform::RaycastHit hit;
    if (!platform::Physics::Linecast(from, to, hit, Layer_Settings_CS::Layer_Mask)) return true;
    // With a null root only a completely free line counts.
    return root && hit.transform() && &hit.transform()->root() == root;
}

bool AI_CS::Cast_Line_For_Searching(const Vector3& point) {
    // The blind sector lies behind the hull and applies only before an attack. With a Dead_Angle
    // of 60, a point at 150 degrees is 30 from dead astern and goes unseen, while one at 100 is 80
    // away and passes.
    if (Action_Type == 0 && !disableDeadAngle && 180 - Abs(Calculate_2D_Angle(point)) < Settings_Script->Dead_Angle)
        return false;
    const Transform* eye = eyeTransform.get();
    return eye && Line_Reaches(eye->position(), point, targetRootTransform.get());
}

void AI_CS::Search_Target() {
    searchingCount -= Time::deltaTime();
    if (searchingCount > 0) return;
    searchingCount = searchingInterval;
    Transform* target = Target_Transform.get();
    // A target that was destroyed or has died is dropped here rather than left to run down
    // Losing_Count.
    if (!target || !targetRootTransform || isDead(*targetRootTransform)) {
        Lost_Target();
        return;
    }
    const Transform* eye = eyeTransform.get();
    if (!eye) return;
    // The sight point is raised along the body's own up axis, so it tilts with the tank.
    const Vector3 point = target->position() + target->up() * targetUpperOffset;
    targetDistance = Vector3::Distance(eye->position(), point);
    if (targetDistance < Settings_Script->Visibility_Radius && Cast_Line_For_Searching(point)) {
        Detect_Flag = true;
        // During an attack a sighting only refills the countdown; the steps below belong to the
        // change from patrol to attack.
        if (Action_Type == 1) {
            Losing_Count = Settings_Script->Lost_Count;
            return;
        }
        Action_Type = 1;
        if (!Settings_Script->Breakthrough) {
            isStaying = false;
            Warp_Agent_To_Brain();
            updateDestinationCount = std::numeric_limits<float>::infinity();
            currentMaxSpeedRate = Max_Speed_Rate * Settings_Script->Combat_Speed_Rate;
        }
        if (Aiming_Control_CS* aiming = aimingScript.get()) aiming->AI_Lock_On(target);
        return;
    }
    Detect_Flag = false;
    if (Action_Type == 1) {
        // This runs once per check, so the 1 stands for the searchingInterval just waited and has
        // to change with it. With a Lost_Count of 3 the value drops below 0 on the third check
        // without sight.
        Losing_Count -= Time::deltaTime() + 1;
        if (Losing_Count < 0) Lost_Target();
    }
}

// Tests the line alone, without range or blind sector; Search_Target applies those once the target
// is set.
bool AI_CS::Check_for_Assigning(AI_Headquaters_Helper_CS* helper) {
    const Transform* eye = eyeTransform.get();
    Transform* body = helper ? helper->Body_Transform.get() : nullptr;
    if (!eye || !body) return false;
    const Vector3 point = body->position() + body->up() * helper->Visibility_Upper_Offset;
    return Line_Reaches(eye->position(), point, &helper->transform().root());
}

void AI_CS::Set_Target(AI_Headquaters_Helper_CS* helper) {
    Transform* body = helper ? helper->Body_Transform.get() : nullptr;
    // Offering the current target again changes nothing, so repeated offers do not restart a
    // running attack.
    if (!body || !Settings_Script || Target_Transform == body) return;
    // Must come before the assignments, since it clears both target references. It also zeroes
    // searchingCount, so the new target is checked in the next Update without delay.
    Lost_Target();
    Target_Transform = body;
    targetRootTransform = &body->root();
    targetUpperOffset = helper->Visibility_Upper_Offset;
}

void AI_CS::Lost_Target() {
    if (!Settings_Script) return;
    // A breakthrough never left its route, so its agent may stay where it is.
    if (!Settings_Script->Breakthrough) Warp_Agent_To_Brain();
    Action_Type = 0;
    updateDestinationCount = 0;
    searchingCount = 0;
    Detect_Flag = false;
    OpenFire_Flag = false;
    hasApproached = false;
    isStaying = false;
    Target_Transform.reset();
    targetRootTransform.reset();
    Losing_Count = Settings_Script->Lost_Count;
    currentMaxSpeedRate = Max_Speed_Rate * Settings_Script->Patrol_Speed_Rate;
    if (Aiming_Control_CS* aiming = aimingScript.get()) aiming->AI_Lock_Off();
    // Sends the agent back to the waypoint it was heading for. An escort needs no such step, as
    // Follow_Mode renews its own goal.
    if (defensiveType == 0 && !wayPoints.empty()) {
        if (nextWayPoint < 0 || nextWayPoint >= static_cast<int>(wayPoints.size())) nextWayPoint = 0;
        if (Transform* wp = wayPoints[static_cast<size_t>(nextWayPoint)].get()) Set_Agent_Destination(wp->position());
    }
}

void AI_CS::Reset_Settings() {
    if (!Settings_Script) return;
    if (!Settings_Script->Follow_Target) {
        defensiveType = 0;
        followBodyTransform.reset();
        isStaying = false;
        Set_WayPoints();
        // Starting from -1 makes an ordered patrol begin at its first point.
        nextWayPoint = -1;
        Update_Next_WayPoint();
    } else {
        Get_Follow_Transform();
    }
    // Comes last because it directs the agent to the waypoint just chosen and reads the patrol
    // speed and Lost_Count from the changed settings.
    Lost_Target();
}

// ---- stuck ----

void AI_CS::Escape_From_Stuck() {
    if (!Settings_Script) return;
    Warp_Agent_To_Brain();
    auto& random = platform::Random::global();
    if (Action_Type == 1 && !Settings_Script->Breakthrough) {
        // In an attack, half the calls place an obstacle to force another path; the rest only get
        // the warp above, as do calls during an escape.
        if (!isEscapingFromStuck && random.Range(0, 2) == 0) StartCoroutine("Create_NavMeshObstacle_Object");
        return;
    }
    if (defensiveType != 0) return;
    // On patrol two calls in three skip to another waypoint and one places an obstacle. During an
    // escape it is always the waypoint, so obstacles do not pile up.
    if (isEscapingFromStuck || random.Range(0, 3) != 0) Update_Next_WayPoint();
    else StartCoroutine("Create_NavMeshObstacle_Object");
}

platform::Routine AI_CS::Create_NavMeshObstacle_Object() {
    platform::GameObject* prefab = Obstacle_Prefab.get();
    // Leaves before the flag is set, so a tank without an obstacle prefab is not marked as
    // escaping.
    if (!prefab) co_return;
    isEscapingFromStuck = true;
    platform::Instantiate(*prefab, transform().position(), transform().rotation());
    co_await platform::WaitForSeconds{kObstacleTime};
    isEscapingFromStuck = false;
}

platform::Routine AI_CS::Disable_Dead_Angle_Timer() {
    disableDeadAngle = true;
    // Each run takes a new number and an older run quits when it sees the change, so the latest
    // start decides the end: runs begun at 0 s and 3 s end the wide view at about 8 s, not 5.
    const int id = ++disableDeadAngleTimerID;
    float elapsed = 0;
    while (elapsed < kDeadAngleTime) {
        co_await platform::NextFrame{};
        if (disableDeadAngleTimerID != id) co_return;
        elapsed += Time::deltaTime();
    }
    disableDeadAngleTimerID = 0;
    disableDeadAngle = false;
}

// ---- messages ----

void AI_CS::MainBody_Destroyed_Linkage() {
    if (Transform* agent = navAgentTransform.get()) platform::Destroy(&agent->gameObject());
    platform::Destroy(&gameObject());
}

void AI_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void AI_CS::OnDestroy() {
    // A brain removed for bad authoring takes its agent along.
    if (Transform* agent = navAgentTransform.get()) platform::Destroy(&agent->gameObject());
}

// Hands out the settings' own string rather than a copy, so a caller that writes to it renames the
// tank. It is null when no settings were found.
std::string* AI_CS::HUD_Tank_Name() { return Settings_Script ? &Settings_Script->Tank_Name : nullptr; }

}  // namespace Varnak::Ostrak
