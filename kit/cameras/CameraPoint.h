#pragma once
// One camera mount of a tank with the view settings applied when the rig arrives at it.
#include "platform/core/object.h"

namespace platform {
class Transform;
}

namespace Varnak::Ostrak {

struct CameraPoint {
    /// How the view turns at a point.
    enum Rotation { Fixed = 0, Third_Person = 1, First_Person = 2 };

    platform::Ref<platform::Transform> Camera_Point;  ///< mount on the tank; the rig is re-parented to it
    float FOV = 30.0f;                   ///< field of view applied on arrival, degrees
    float Clipping_Planes_Near = 0.3f;   ///< near clipping plane applied on arrival, m
    int Rotation_Type = Third_Person;    ///< 0 fixed view, 1 third-person orbit, 2 first-person
    bool Enable_Zooming = true;          ///< zoom allowed at this point
    bool Enable_Auto_Look = true;        ///< the view may be swung to a target by code
    bool Enable_PopUp = true;            ///< pop-up allowed (third-person only)
    bool Enable_Avoid_Obstacle = true;   ///< obstacle avoidance allowed (third-person only)
};

}  // namespace Varnak::Ostrak
