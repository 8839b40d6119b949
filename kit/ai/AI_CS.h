#pragma once
// The brain of a computer-driven tank: patrols its waypoints or escorts a tank, attacks the target
// the headquarters (or its commander) offers once it can see it, and drives through a navmesh agent
// kept on a leash in front of the hull. It turns everything into Speed_Order and Turn_Order for the
// AI drive and steering adapters and OpenFire_Flag for the fire adapter; the aiming control lays the
// guns on the target it is given.
#include <vector>

#include "kit/hud/HUD_AI_State.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace platform {
class NavMeshAgent;
}

namespace Varnak::Ostrak {

class AI_Settings_CS;
class AI_Hand_CS;
class AI_Headquaters_CS;
class AI_Headquaters_Helper_CS;
class Aiming_Control_CS;
class Bullet_Generator_CS;
class Drive_Control_CS;

class AI_CS : public platform::Component, public HUD_AI_State {
public:
    static constexpr float followDistance = 15;     ///< m, an escort holds inside this
    static constexpr float searchingInterval = 1;   ///< s between sight checks

    // Designer-set tuning.
    float WayPoint_Radius = 10;             ///< m, a waypoint counts as reached inside this
    float Pivot_Turn_Angle = 45;            ///< deg, beyond this heading error the tank turns on the spot
    float Min_Target_Angle = 2.5f;          ///< deg, within this heading error the tank drives straight
    float Min_Turn_Rate = 0;                ///< turn command at 0 deg error
    float Max_Turn_Rate = 1;                ///< turn command at Pivot_Turn_Angle
    float Min_Speed_Rate = 0;               ///< lowest speed command while moving
    float Max_Speed_Rate = 1;               ///< highest speed command
    float SlowDown_Range = 15;              ///< m to the next corner below which the tank slows
    platform::Ref<platform::GameObject> NavMeshAgent_Prefab;  ///< optional template of the agent object
    float Agent_Distance = 5;               ///< m, base leash length
    float Agent_Additional_Distance = 5;    ///< m, extra leash at full speed
    platform::Ref<platform::GameObject> Obstacle_Prefab;      ///< carving obstacle placed when stuck
    float Stuck_Count = 2;                  ///< s of contact before an escape is tried; twice that
                                            ///< of driving without moving (hung on a rock or a wreck) before it backs off
    float Fire_Angle = 2;                   ///< deg, the aiming control's OpenFire_Angle
    bool Direct_Fire = true;                ///< fire only along a clear line of sight
    float Fire_Count = 0.5f;                ///< s the guns stay laid before each shot

    // Run-time state.
    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<platform::Transform> eyeTransform;
    platform::Ref<platform::NavMeshAgent> navAgent;
    platform::Ref<platform::Transform> navAgentTransform;
    platform::Ref<Aiming_Control_CS> aimingScript;
    platform::Ref<AI_Settings_CS> Settings_Script;
    platform::Ref<AI_Headquaters_CS> headquatersScript;
    platform::Ref<AI_Hand_CS> handScript;
    platform::Ref<Drive_Control_CS> driveControlScript;
    std::vector<platform::Ref<Bullet_Generator_CS>> bulletGeneratorScripts;
    float navAgentDistance = 0;
    float updateDestinationCount = 0;
    float updateDestinationPeriod = 0.5f;
    bool Is_Sharing_Target = false;
    platform::Ref<platform::Transform> Target_Transform;
    platform::Ref<platform::Transform> targetRootTransform;
    float targetUpperOffset = 0;
    int Action_Type = 0;                    ///< 0 defensive ("Patrol"), 1 offensive
    int defensiveType = 0;                  ///< 0 waypoint patrol, 1 escort
    std::vector<platform::Ref<platform::Transform>> wayPoints;
    int nextWayPoint = -1;
    platform::Vector3 lookAtPosition;
    bool isStaying = false;
    platform::Ref<platform::Transform> followBodyTransform;
    float searchingCount = 0;
    float targetDistance = 0;
    bool Detect_Flag = false;
    float Losing_Count = 0;
    bool disableDeadAngle = false;
    int disableDeadAngleTimerID = 0;
    bool OpenFire_Flag = false;
    bool GunsCanAim = false;
    float castRayCount = 0;
    bool hasApproached = false;
    bool isEscapingFromStuck = false;
    float drivingTargetAngle = 0;
    float drivingTargetDistance = 0;
    float drivingNextCornerAngle = 0;
    float Speed_Order = 0;
    float Turn_Order = 0;
    float currentMaxSpeedRate = 1;
    float blockedCount = 0;                 ///< s ordered ahead while the hull stands still
    float reversingCount = 0;               ///< s of backing off left
    float reversingTurn = 0;                ///< turn order while backing off
    platform::Vector3 blockedAt;            ///< where the hull ran into what stopped it

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Set_Target(AI_Headquaters_Helper_CS* targetAIHelperScript);
    bool Check_for_Assigning(AI_Headquaters_Helper_CS* targetAIHelperScript);
    void Lost_Target();
    void Reset_Settings();
    void Escape_From_Stuck();
    platform::Routine Disable_Dead_Angle_Timer();
    platform::Routine Create_NavMeshObstacle_Object();
    void MainBody_Destroyed_Linkage();
    void Pause(bool isPaused);

    /// Signed 2-D angle to a world point in the brain's frame, deg, positive to the right; 0 for a
    /// point straight above or below.
    float Calculate_2D_Angle(const platform::Vector3& point) const;
    /// Turns the driving target into Speed_Order and Turn_Order.
    void Auto_Drive();
    /// A hull that does not move while ordered ahead is hung on something the touch sensor does not
    /// feel (a rock, a wreck, a bank): it backs off, turning, and then plans its way again.
    void Back_Off_When_Blocked();
    /// Whether the brain holds a live target now.
    bool Has_Target() const { return static_cast<bool>(Target_Transform); }

    // What the HUD's markers and state labels read.
    int HUD_Action_Type() const override { return Action_Type; }
    bool HUD_Detect_Flag() const override { return Detect_Flag; }
    float HUD_Losing_Count() const override { return Losing_Count; }
    std::string* HUD_Tank_Name() override;

private:
    void Initialize();
    void Get_Follow_Transform();
    void Set_WayPoints();
    void Update_Next_WayPoint();
    void Set_Agent_Destination(const platform::Vector3& p);
    void Reset_Agent_Path();
    void Warp_Agent_To_Brain();
    int Agent_Corner_Count() const;
    void Control_Agent();
    void Set_Driving_Target_Angle_And_Distance();
    void WayPoint_Mode();
    void Follow_Mode();
    void Replan_Toward(const platform::Vector3& goal, float period);
    void Chase_Mode();
    void Breakthrough_Mode();
    bool Set_Can_Aim();
    void Search_Target();
    bool Cast_Line_For_Searching(const platform::Vector3& point);
    bool Line_Reaches(const platform::Vector3& from, const platform::Vector3& to, const platform::Transform* root) const;
    platform::Transform& Tank_Root() const;

    platform::Ref<platform::GameObject> generatedWayPoint;  ///< the "Waypoint (1)" made without a pack
    bool initialized = false;
};

}  // namespace Varnak::Ostrak
