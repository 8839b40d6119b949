#pragma once
// The tank's drive controller on the hull: per-side commands become wheel torque, brake drag and a
// speed rate every frame; parking brake, anti-spin, anti-slip, torque limiter and downforce act on
// the hull's body every fixed step.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/curve.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;
class Drive_Control_Input_00_Base_CS;

/// What the scene's speed indicator offers the drive controller; the HUD's indicator implements it.
class Speed_Indicator_Interface {
public:
    virtual ~Speed_Indicator_Interface() = default;
    virtual void Get_Drive_Script(Drive_Control_CS& driveScript, bool isManual, int currentStep) = 0;
    virtual void Get_Current_Step(int currentStep) = 0;
};

class Drive_Control_CS : public platform::Component {
public:
    // Designer-set.
    float Torque = 2000.0f;               ///< N·m per driven wheel at any non-zero command; lowered by the limiter
    float Max_Speed = 8.0f;               ///< m/s, top speed; sets the wheels' top angular speed
    float Turn_Brake_Drag = 150.0f;       ///< angular drag on the braked side at full brake-turn command
    float Pivot_Turn_Rate = 0.3f;         ///< factor the input adapters apply to a pure turn command
    bool Acceleration_Flag = false;       ///< ramp the speed rates instead of following commands at once
    float Acceleration_Time = 4.0f;       ///< s for a speed rate to ramp from 0 to 1
    float Deceleration_Time = 0.1f;       ///< s for a speed rate to ramp from 1 to 0
    bool Torque_Limitter = false;         ///< reduce torque with the hull's pitch
    float Max_Slope_Angle = 45.0f;        ///< degrees of pitch where the limited torque reaches 0
    float ParkingBrake_Velocity = 0.5f;   ///< m/s and rad/s below which the tank counts as standing
    float ParkingBrake_Lag = 0.5f;        ///< s of standing before the parking brake engages
    bool Use_AntiSlip = false;            ///< turn sideways slip towards the hull's heading
    float Ray_Distance = 1.0f;            ///< m, length of the anti-slip ground ray
    bool Use_Downforce = false;           ///< add speed-dependent downforce
    float Downforce = 25000.0f;           ///< N at curve value 1
    platform::Curve Downforce_Curve;      ///< downforce factor over Current_Velocity / Max_Speed
    int Input_Type = 0;                   ///< input scheme; set by "Get_Input_Type"

    // Commands, written by the input adapter.
    bool Stop_Flag = true;                ///< no drive command at all
    float L_Input_Rate = 0.0f;            ///< -1..1, left track, mirrored (-1 is full ahead)
    float R_Input_Rate = 0.0f;            ///< -1..1, right track (+1 is full ahead)
    float Turn_Brake_Rate = 0.0f;         ///< -1..1; positive brakes the right side, negative the left

    // Outputs.
    float Speed_Rate = 0.0f;              ///< 0..1, the larger per-side speed rate
    float L_Brake_Drag = 0.0f;            ///< 0..Turn_Brake_Drag
    float R_Brake_Drag = 0.0f;            ///< 0..Turn_Brake_Drag
    float Left_Torque = 0.0f;             ///< N·m, signed, about the left wheels' mirrored axle
    float Right_Torque = 0.0f;            ///< N·m, signed
    bool Parking_Brake = false;           ///< the parking brake holds the hull
    float Current_Velocity = 0.0f;        ///< m/s, hull speed sampled every frame

    /// Constraint bits the parking brake owns: world position X and Z, world rotation Y.
    static constexpr uint32_t Parking_Constraints =
        platform::kFreezePositionX | platform::kFreezePositionZ | platform::kFreezeRotationY;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Passes a new gear step to the speed indicator, if there is one.
    void Shift_Gear(int currentStep);
    /// Introduces this controller to the scene's speed indicator.
    void Call_Indicator();

    void Get_Input_Type(int inputType);
    void Selected(bool isSelected);
    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();

    Drive_Control_Input_00_Base_CS* Input_Script() const;
    float Left_Speed_Rate() const { return leftSpeedRate; }    ///< per-side speed rate, positive forward
    float Right_Speed_Rate() const { return rightSpeedRate; }  ///< per-side speed rate, positive forward

private:
    void Initialize();
    void Set_Speed_Rate();
    void Ramp_Speed_Rates();
    float Step_Rate(float current, float target) const;
    void Parking_Brake_Control();
    void Release_Parking_Brake();
    void Anti_Spin();
    void Anti_Slip();
    void Limit_Torque();
    void Add_Downforce();

    platform::Ref<platform::Rigidbody> thisRigidbody;
    float leftSpeedRate = 0.0f;
    float rightSpeedRate = 0.0f;
    float defaultTorque = 0.0f;
    float acceleRate = 0.0f;
    float deceleRate = 0.0f;
    float stoppingTime = 0.0f;
    platform::Ref<platform::Component> indicatorScript;
    platform::Ref<platform::Component> inputScript;
    bool isSelected = false;
    bool downforceUsable = false;
    bool limiterUsable = false;
};

}  // namespace Varnak::Ostrak
