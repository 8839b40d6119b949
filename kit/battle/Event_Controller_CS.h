#pragma once
// One per event object of a scripted battle: a designer-filled record of when the event fires (its
// trigger) and what it does (its event). At start it builds one trigger and one event component on
// its own object; starting the event can remove pointless events and wake events placed disabled.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace platform {
class Text;
}

namespace Varnak::Ostrak {

class Artillery_Fire_CS;
class Event_Event_00_Base_CS;
class Event_Trigger_00_Base_CS;
class Trigger_Collider_CS;

class Event_Controller_CS : public platform::Component {
public:
    /// Trigger_Type values.
    static constexpr int Timer = 0, Destruction = 1, Volume = 2;
    /// Event_Type values.
    static constexpr int Spawn_Tank = 0, Show_Message = 1, Change_AI = 2, Remove_Tank = 3, Artillery_Fire = 4,
                         Destroy_Tank = 5;

    // When it fires.
    int Trigger_Type = 0;                 ///< 0 timer, 1 destruction of tanks, 2 trigger volumes
    float Trigger_Time = 0.0f;            ///< s after start (timer)
    int Trigger_Setting_Type = 0;         ///< volumes: 0 listed tanks, 1 any hostile, 2 any friendly, 3 any tank
    int Trigger_Num = 1;                  ///< designer count of Trigger_Tanks (the list governs)
    std::vector<platform::Ref<platform::Transform>> Trigger_Tanks;  ///< watched tanks or spawn events
    int Operator_Type = 0;                ///< 0 AND, 1 OR
    bool All_Trigger_Flag = true;         ///< AND: all listed tanks (else Necessary_Num of them)
    int Necessary_Num = 1;                ///< threshold of the "necessary" AND variants
    int Trigger_Collider_Num = 1;         ///< designer count of Trigger_Collider_Scripts
    std::vector<platform::Ref<Trigger_Collider_CS>> Trigger_Collider_Scripts;  ///< volumes reporting here
    bool Trigger_Itself_Flag = true;      ///< volume + kinds 2, 3, 5: the entering tank is the target
    bool Wait_For_All_Triggers = true;    ///< with the above: keep firing for later tanks

    // Chaining.
    int Useless_Event_Num = 0;            ///< designer count of Useless_Events
    std::vector<platform::Ref<Event_Controller_CS>> Useless_Events;  ///< destroyed when this event starts
    int Disabled_Event_Num = 0;           ///< designer count of Disabled_Events
    std::vector<platform::Ref<Event_Controller_CS>> Disabled_Events;  ///< enabled when this event starts

    // What it does.
    int Event_Type = 0;                   ///< 0 spawn, 1 message, 2 AI change, 3 removal, 4 artillery, 5 destruction
    std::string Key_Name;                 ///< spawn: key under which the battle setup replaces the tank
    platform::Ref<platform::GameObject> Prefab_Object;  ///< spawn: the tank template
    int Tank_ID = 1;                      ///< spawn: the new tank's number
    int Relationship = 0;                 ///< spawn: the new tank's side
    float Attack_Multiplier = 1.0f;       ///< spawn: into the new tank's special settings
    float Defence_Multiplier = 1.0f;
    int Respawn_Times = 0;                ///< spawn: into the new tank's respawn controller
    float Auto_Respawn_Interval = 10.0f;  ///< s
    bool Remove_After_Death = false;
    float Remove_Interval = INFINITY;     ///< s; copied only with Remove_After_Death
    platform::Ref<platform::Transform> Respawn_Point_Pack;
    platform::Ref<platform::Transform> Respawn_Target;

    // Spawn: the new tank's AI settings.
    platform::Ref<platform::GameObject> WayPoint_Pack;  ///< its children are the patrol waypoints
    int Patrol_Type = 1;                  ///< 0 in order, 1 random
    platform::Ref<platform::Transform> Follow_Target;  ///< a tank to escort
    bool No_Attack = false;
    bool Breakthrough = false;
    platform::Ref<platform::Transform> Commander;  ///< a tank whose target it adopts
    float Visibility_Radius = 512.0f;     ///< m
    float Approach_Distance = 256.0f;     ///< m
    float OpenFire_Distance = 512.0f;     ///< m
    float Lost_Count = 20.0f;
    float Face_Offest_Angle = 0.0f;       ///< deg
    float Dead_Angle = 30.0f;             ///< deg
    float Patrol_Speed_Rate = 1.0f;
    float Combat_Speed_Rate = 1.0f;
    platform::Ref<platform::GameObject> AI_State_Text;  ///< text widget that gets an AI-state label
    std::string Tank_Name;

    // Message.
    platform::Ref<platform::Text> Event_Text;       ///< where the message shows
    platform::Ref<platform::GameObject> CompletePanel;  ///< shown when ispanel
    platform::Ref<platform::GameObject> Objective;  ///< shown otherwise
    bool ispanel = false;
    std::string Event_Message;
    platform::Color Event_Message_Color = platform::Color::white();
    float Event_Message_Time = 3.0f;      ///< s it stays

    // AI change, removal, destruction.
    int Target_Num = 1;                   ///< designer count of Target_Tanks
    std::vector<platform::Ref<platform::Transform>> Target_Tanks;  ///< tanks or spawn events acted on
    platform::Ref<platform::GameObject> New_WayPoint_Pack;
    int New_Patrol_Type = 1;
    platform::Ref<platform::Transform> New_Follow_Target;
    bool New_No_Attack = false;
    bool New_Breakthrough = false;
    float New_Visibility_Radius = 512.0f;
    float New_Approach_Distance = 256.0f;
    float New_OpenFire_Distance = 512.0f;
    float New_Lost_Count = 20.0f;
    float New_Face_Offest_Angle = 0.0f;
    float New_Dead_Angle = 30.0f;

    // Artillery.
    platform::Ref<Artillery_Fire_CS> Artillery_Script;  ///< the battery
    platform::Ref<platform::Transform> Artillery_Target;
    int Artillery_Num = 0;                ///< shells

    platform::Ref<Event_Trigger_00_Base_CS> Trigger_Script;  ///< none once the trigger has finished
    platform::Ref<Event_Event_00_Base_CS> eventScript;

    void Start() override;
    void Update() override;

    void Initialize();
    void Start_Event();
    void Destroy_Useless_Events();
    void Enable_Disabled_Events();
    /// Takes the new AI values of a change event, so the tank this event spawns starts with them.
    void Overwrite_Values(const Event_Controller_CS& eventScript);

    /// "spawn", "message", ... for logs and the trace; empty for an unknown kind.
    static const char* Event_Kind_Name(int eventType);
};

}  // namespace Varnak::Ostrak
