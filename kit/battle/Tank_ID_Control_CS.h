#pragma once
// A plain record of a tank's identity, respawn and AI settings kept on a scene object for
// authoring; nothing reads it at run time.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class Text;
}

namespace Varnak::Ostrak {

class Tank_ID_Control_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> This_Prefab;          ///< tank template
    int Tank_ID = 1;                                          ///< selectable number
    int Relationship = 0;                                     ///< 0 friendly, 1 hostile, 2 landmark
    int ReSpawn_Times = 0;                                    ///< respawns allowed
    float ReSpawn_Interval = 10.0f;                           ///< s between destruction and respawn
    float Attack_Multiplier = 1.0f;                           ///< factor on the damage it deals
    int Input_Type = 0;                                       ///< control scheme
    bool Auto_Lead = false;                                   ///< aim with automatic lead
    std::string Marker_Name = "Pos_Marker";                   ///< position-marker template name
    platform::Ref<platform::GameObject> WayPoint_Pack;        ///< parent of the patrol waypoints
    int Patrol_Type = 1;                                      ///< waypoint order
    platform::Ref<platform::Transform> Follow_Target;         ///< object to escort
    bool No_Attack = false;                                   ///< never opens fire
    bool Breakthrough = false;                                ///< keeps driving under fire
    float Visibility_Radius = 512.0f;                         ///< m it sees
    float Approach_Distance = 256.0f;                         ///< m it closes to
    float OpenFire_Distance = 512.0f;                         ///< m it fires from
    float Lost_Count = 20.0f;                                 ///< s before a lost target is given up
    bool Face_Enemy = false;                                  ///< turns its front to the target
    float Face_Offest_Angle = 0.0f;                           ///< degrees off the target it faces
    platform::Ref<platform::Text> AI_State_Text;              ///< label of the brain's state
    std::string Tank_Name;                                    ///< name shown for the tank
    float Remove_Time = 30.0f;                                ///< s before a wreck is removed
    platform::Ref<platform::GameObject> Camera_Pivot_Prefab;  ///< camera rig template
};

}  // namespace Varnak::Ostrak
