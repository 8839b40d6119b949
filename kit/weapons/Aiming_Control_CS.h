#pragma once
// The one aiming controller of a tank: owns the aiming mode and the target, recomputes the aimed
// point every fixed step, and chooses targets by screen ray, sphere cast or automatic lock.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/physics/collision.h"
#include "platform/render/camera.h"

namespace platform {
class Rigidbody;
}

namespace Varnak::Ostrak {

class Turret_Horizontal_CS;
class Cannon_Vertical_CS;
class Aiming_Control_Input_00_Base_CS;

class Aiming_Control_CS : public platform::Component {
public:
    static constexpr int Mode_Home = 0;    ///< guns sent home
    static constexpr int Mode_Free = 1;    ///< free aiming at a point
    static constexpr int Mode_Locked = 2;  ///< locked on a target part or a fixed point

    float Aiming_Sensibility = 0.2f;        ///< sensitivity factor of the input adapters
    float OpenFire_Angle = 180;             ///< laying error within which turret and gun report ready, deg
    bool Use_Auto_Elevation_Angle = true;   ///< a locked gun uses the ballistic elevation
    int Input_Type = 0;                     ///< input scheme of the tank (10 = AI)
    bool Use_Auto_Lead = false;             ///< turrets lead a moving locked target
    std::vector<platform::Ref<Turret_Horizontal_CS>> turretHorizontalScripts;  ///< every turret of the tank
    std::vector<platform::Ref<Cannon_Vertical_CS>> cannonVerticalScripts;      ///< every gun of the tank
    bool Use_Auto_Turn = false;             ///< true: automatic laying on Target_Position; false: manual rates
    int Mode = Mode_Home;                   ///< 0 home, 1 free aiming, 2 locked
    platform::Ref<platform::Transform> rootTransform;      ///< root of this tank
    platform::Vector3 Target_Position;                      ///< world point the turrets and guns lay on, m
    platform::Ref<platform::Transform> Target_Transform;   ///< locked target part
    platform::Vector3 targetOffset;                         ///< offset along the target's right, up, forward, m
    platform::Ref<platform::Rigidbody> Target_Rigidbody;   ///< body of the locked target, for lead
    platform::Vector3 Adjust_Angle;                         ///< x: extra yaw, y: extra elevation, deg
    float spherecastRadius = 1.0f;          ///< radius of the sphere casts, m
    platform::Ray ray;                      ///< the last screen ray cast
    float Turret_Turn_Rate = 0;             ///< manual traverse command -1..1
    float Cannon_Turn_Rate = 0;             ///< manual elevation command -1..1
    platform::Ref<platform::Component> targetHPBarsScript;           ///< the scene's target hit-point bars
    platform::Ref<Aiming_Control_Input_00_Base_CS> inputScript;      ///< this tank's aiming adapter
    bool Is_Selected = false;               ///< this is the player's current tank

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void Switch_Mode();
    void Cast_Ray_Lock(const platform::Vector3& screenPos);
    void Cast_Ray_Sphere_Lock(const platform::Vector3& screenPos);
    void Cast_Ray_Sphere_Free(const platform::Vector3& screenPos);
    void Cast_Ray_Free(const platform::Vector3& screenPos);
    /// direction 0: next target to the left, 1: to the right, 2: nearest to the view centre.
    void Auto_Lock(int direction, int thisRelationship);
    void AI_Lock_On(platform::Transform* tempTransform);
    void AI_Lock_Off();
    void AI_Random_Offset();

    void Get_Input_Type(int inputType);
    void Selected(bool isSelected);
    void MainBody_Destroyed_Linkage();
    void Pause(bool isPaused);

    /// Bearing of a world point as seen from a camera, deg in (-180, 180], positive to the right.
    static float Bearing_From(const platform::Transform& camera, const platform::Vector3& point);

private:
    void Update_Target_Position();
    void Clear_Target();
    bool Is_Own_Tank(const platform::Transform& t) const;
    /// The body of the nearest live tank part (not this tank's) the sphere along `ray` touches.
    platform::Rigidbody* Sphere_Cast_Body() const;
    /// The main camera, or null without one or for a screen point that is not a number.
    static platform::Camera* Casting_Camera(const platform::Vector3& screenPos);
    platform::Routine Look_At_Target_Later();

    mutable std::vector<platform::RaycastHit> sweepHits;  ///< reused by every sphere cast leg
};

}  // namespace Varnak::Ostrak
