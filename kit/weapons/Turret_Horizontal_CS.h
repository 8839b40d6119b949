#pragma once
// Turret traverse: chases the aiming controller's target bearing, or follows the manual rate.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;

class Turret_Horizontal_CS : public platform::Component {
public:
    bool Limit_Flag = false;         ///< traverse limited to [Max_Left, Max_Right]
    float Max_Right = 170;           ///< deg right of the start yaw; after start, the absolute local yaw of that limit
    float Max_Left = 170;            ///< deg left of the start yaw; after start, the absolute local yaw of that limit
    float Speed_Mag = 10;            ///< traverse speed at full rate, deg/s
    float Acceleration_Time = 0.5f;  ///< s for the rate to change by 1 while speeding up
    float Deceleration_Time = 0.5f;  ///< s for the rate to change by 1 while slowing down

    platform::Ref<platform::Transform> thisTransform;    ///< own object
    platform::Ref<platform::Transform> parentTransform;  ///< frame in which the target bearing is measured
    platform::Ref<Aiming_Control_CS> aimingScript;       ///< the tank's aiming controller
    bool isTurning = false;                   ///< still has work to do
    bool isTracking = false;                  ///< true: chase the target; false: return to yaw 0
    float angleY = 0;                         ///< current local yaw, deg, not wrapped
    platform::Vector3 currentLocalAngles;     ///< local euler angles read at start, deg
    float Turn_Rate = 0;                      ///< current rate -1..1 (fraction of Speed_Mag, positive = right)
    float previousTurnRate = 0;               ///< rate of the previous automatic step
    float Bullet_Velocity = 250;              ///< muzzle velocity of the loaded shell for lead, m/s (written by the spawner)
    bool Is_Ready = true;                     ///< traverse error within the controller's OpenFire_Angle

    void Start() override;
    void FixedUpdate() override;

    void Start_Tracking();
    void Stop_Tracking();

    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

    /// Bearing of a point given in a frame's own axes: deg in (-180, 180], positive to the right; 0 straight up or down.
    static float Bearing(const platform::Vector3& local);

private:
    void Initialize();
    void Auto_Turn(const Aiming_Control_CS& aiming);
    void Manual_Turn(const Aiming_Control_CS& aiming);
    void Apply_Angle();
    float Tracking_Error(const Aiming_Control_CS& aiming) const;
    bool initialized = false;
};

}  // namespace Varnak::Ostrak
