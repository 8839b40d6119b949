#pragma once
// The designer's AI parameters of one tank, on its root beside ID_Settings_CS. Scripted events may
// overwrite them at run time and then call Changed_By_Event().
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

class AI_Settings_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> WayPoint_Pack;   ///< its children, in order, are the patrol waypoints
    int Patrol_Type = 0;                                 ///< 0 in order, wrapping; 1 random; others keep the waypoint
    platform::Ref<platform::Transform> Follow_Target;    ///< a tank to escort instead of patrolling
    bool No_Attack = false;                              ///< the headquarters never assigns this tank a target
    bool Breakthrough = false;                           ///< attack on the move along the patrol or escort course
    platform::Ref<platform::Transform> Commander;        ///< a tank whose locked target this tank adopts
    float Visibility_Radius = 512;                       ///< m, sight range
    float Approach_Distance = 256;                       ///< m, a chase stops closing in here (Infinity: never approach)
    float OpenFire_Distance = 512;                       ///< m, longest firing range
    float Lost_Count = 20;                               ///< failed sight checks (about 1 s each) before giving up
    float Face_Offest_Angle = 0;                         ///< deg, target held this far off the nose while holding
    float Dead_Angle = 30;                               ///< deg, half-width of the blind sector behind while patrolling
    float Patrol_Speed_Rate = 1;                         ///< factor on Max_Speed_Rate while patrolling or escorting
    float Combat_Speed_Rate = 1;                         ///< factor on Max_Speed_Rate while attacking
    platform::Ref<platform::GameObject> AI_State_Text;   ///< text widget that gets an AI-state label
    std::string Tank_Name;                               ///< shown by the AI-state label

    /// Re-reads the parameters into the tank's brain after an event changed them.
    void Changed_By_Event();
};

}  // namespace Varnak::Ostrak
