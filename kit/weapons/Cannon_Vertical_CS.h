#pragma once
// Gun elevation: chases the line-of-sight or ballistic elevation of the aimed point, or follows the manual rate.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;

class Cannon_Vertical_CS : public platform::Component {
public:
    float Max_Elevation = 13;        ///< deg above the start pitch; after start, the lowest allowed local pitch
    float Max_Depression = 7;        ///< deg below the start pitch; after start, the highest allowed local pitch
    float Speed_Mag = 5;             ///< elevation speed at full rate, deg/s
    float Acceleration_Time = 0.1f;  ///< s for the rate to change by 1 while speeding up
    float Deceleration_Time = 0.1f;  ///< s for the rate to change by 1 while slowing down
    bool Upper_Course = false;       ///< ballistic solution on the high (lobbed) trajectory

    platform::Ref<platform::Transform> thisTransform;        ///< own object
    platform::Ref<platform::Transform> turretBaseTransform;  ///< parent ("Turret_Base" after assembly)
    platform::Ref<Aiming_Control_CS> aimingScript;           ///< the tank's aiming controller
    bool isTurning = false;                ///< still has work to do
    bool isTracking = false;               ///< true: chase the target; false: return to pitch 0
    float angleX = 0;                      ///< current local pitch, deg (positive = muzzle down)
    platform::Vector3 currentLocalAngles;  ///< local euler angles read at start, deg
    float Turn_Rate = 0;                   ///< current rate -1..1 (positive = muzzle down)
    float previousTurnRate = 0;            ///< rate of the previous automatic step
    bool useAutoElevationAngle = false;    ///< tracking uses the ballistic elevation instead of the line of sight
    float Bullet_Velocity = 250;           ///< muzzle velocity for the ballistic solution, m/s (written by the spawner)
    bool Is_Ready = false;                 ///< elevation error within the controller's OpenFire_Angle

    void Start() override;
    void FixedUpdate() override;

    void Start_Tracking(bool allowUsingAutoElevationAngle);
    void Stop_Tracking();

    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

    /// Elevation of the straight line from the gun to `target`, deg (positive = up) in the turret base's frame.
    float Line_Of_Sight_Elevation(const platform::Vector3& target) const;
    /// Elevation that lands a drag-free shell on `target`, deg above the turret base's horizontal; 45 out of reach.
    float Ballistic_Elevation(const platform::Vector3& target) const;

private:
    void Initialize();
    void Auto_Turn(const Aiming_Control_CS& aiming);
    void Manual_Turn(const Aiming_Control_CS& aiming);
    void Apply_Angle();
    bool initialized = false;
};

}  // namespace Varnak::Ostrak
