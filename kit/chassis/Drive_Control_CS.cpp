/*
 * Turns the driver's commands into wheel torque, brake drag and speed rates, and steadies the
 * hull. Each frame Update lets the adapter write the commands, derives the two speed rates from
 * them, then the outputs, and samples the hull's speed. Each fixed step FixedUpdate works from
 * those rates and that sampled speed: parking brake first, then spin, slip, torque limit and
 * downforce. The limiter closes a loop, because the Torque it writes is what the next Update turns
 * into the per-side torques. Start must run first, since it finds the body, the ramp rates and the
 * adapter.
 */
#include "kit/chassis/Drive_Control_CS.h"

#include <cmath>
#include <string>

#include "kit/chassis/Constraint_Holds_CS.h"
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"

namespace Varnak::Ostrak {

using platform::Mathf::Abs;
using platform::Mathf::Sign;
using platform::Vector3;

namespace {
}  // namespace

// The adapter is held as a plain Component, so the cast gives null both when there is none and
// when it is of another type; callers test for that.
Drive_Control_Input_00_Base_CS* Drive_Control_CS::Input_Script() const {
    return dynamic_cast<Drive_Control_Input_00_Base_CS*>(inputScript.get());
}

void Drive_Control_CS::Start() { Initialize(); }

void Drive_Control_CS::Initialize() {
    thisRigidbody = GetComponent<platform::Rigidbody>();
    // A missing body is not fatal: Update still computes torques and drags, while FixedUpdate
    // returns at once.
    if (!thisRigidbody)
        platform::Log::Error("Drive_Control_CS on '" + name() + "' has no Rigidbody; the hull corrections are off.");
    else
        Constraint_Holds_CS::Of(*thisRigidbody);  // the parking brake's holder made now, not at the first stop
    // Keeps the designer's torque before Limit_Torque begins to overwrite Torque; every limited
    // value is worked out from this copy.
    defaultTorque = Torque;
    if (Acceleration_Flag) {
        // A time of 0 means "at once": an infinite rate makes Step_Rate jump to the target.
        acceleRate = Acceleration_Time > 0.0f ? 1.0f / Acceleration_Time : platform::Mathf::Infinity;
        // Both rates are fixed here, so changing the times later has no effect. With the defaults,
        // 4 s gives 0.25 per second and 0.1 s gives 10 per second.
        deceleRate = Deceleration_Time > 0.0f ? 1.0f / Deceleration_Time : platform::Mathf::Infinity;
    }
    // The adapter is picked from Input_Type here and nowhere else. A later Get_Input_Type message
    // changes the number but not the adapter.
    if (!inputScript)
        inputScript = Input_Adapter_Table::Add<Drive_Control_Input_00_Base_CS>(gameObject(), Input_Family::Drive_Control,
                                                                               Input_Type);
    // Prepare hands the adapter its controller, so it has to come before the first Drive_Input in
    // Update.
    if (auto* adapter = Input_Script()) adapter->Prepare(*this);

    // Fewer than two keys cannot describe a slope, so a default rising from 0 at standstill to 1
    // at Max_Speed takes over.
    if (Use_Downforce && Downforce_Curve.length() < 2) {
        platform::Log::Warning("'Downforce Curve' is not set correctly in 'Drive_Control_CS'.");
        Downforce_Curve = platform::Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    }
    // Add_Downforce divides by Max_Speed, so a zero, negative or non-finite value turns the
    // feature off here instead of being tested in every step.
    downforceUsable = Use_Downforce && Max_Speed > 0.0f && std::isfinite(Max_Speed);
    if (Use_Downforce && !downforceUsable)
        platform::Log::Warning("Drive_Control_CS on '" + name() + "': 'Max_Speed' must be positive; downforce is off.");
    // The same guard for Limit_Torque, which divides by Max_Slope_Angle.
    limiterUsable = Torque_Limitter && Max_Slope_Angle > 0.0f && std::isfinite(Max_Slope_Angle);
    if (Torque_Limitter && !limiterUsable)
        platform::Log::Warning("Drive_Control_CS on '" + name() +
                               "': 'Max_Slope_Angle' must be positive; the torque limiter is off.");
}

void Drive_Control_CS::Update() {
    // An unselected tank that is not computer-driven gets no new input, so the commands last
    // written stay in force.
    if (isSelected || Input_Type == Input_Types::AI)
        if (auto* adapter = Input_Script()) adapter->Drive_Input();
    // A broken adapter must not push NaN into the wheels.
    L_Input_Rate = platform::Mathf::FiniteOr(L_Input_Rate, 0.0f);
    R_Input_Rate = platform::Mathf::FiniteOr(R_Input_Rate, 0.0f);
    Turn_Brake_Rate = platform::Mathf::FiniteOr(Turn_Brake_Rate, 0.0f);
    Set_Speed_Rate();
    // The fixed-step methods read this sample, not the live speed, so several fixed steps within
    // one frame see the same value.
    if (thisRigidbody) Current_Velocity = thisRigidbody->velocity().magnitude();
}

// Order matters: the rates come first, as Speed_Rate and both torques are derived from them. The
// left command is mirrored, so L -1 and R +1 give a rate of +1 on both sides, then Left_Torque
// -2000 and Right_Torque +2000 at the default Torque.
void Drive_Control_CS::Set_Speed_Rate() {
    if (Acceleration_Flag) {
        Ramp_Speed_Rates();
    } else {
        leftSpeedRate = -L_Input_Rate;
        rightSpeedRate = R_Input_Rate;
    }
    Speed_Rate = Abs(leftSpeedRate) > Abs(rightSpeedRate) ? Abs(leftSpeedRate) : Abs(rightSpeedRate);
    // The two clamps split one signed command between the sides. With a drag of 150, a rate of 0.5
    // gives 75 on the right, and the left's -75 is clamped to 0.
    L_Brake_Drag = platform::Mathf::Clamp(-Turn_Brake_Drag * Turn_Brake_Rate, 0.0f, Turn_Brake_Drag);
    R_Brake_Drag = platform::Mathf::Clamp(Turn_Brake_Drag * Turn_Brake_Rate, 0.0f, Turn_Brake_Drag);
    // Every non-zero rate gives full torque; the rate itself caps the wheels' speed.
    Left_Torque = -(Torque * Sign(leftSpeedRate) * std::ceil(Abs(leftSpeedRate)));
    // The ceiling lifts a rate such as 0.3 to 1 and leaves 0 at 0, so a side at rest gets no
    // torque.
    Right_Torque = Torque * Sign(rightSpeedRate) * std::ceil(Abs(rightSpeedRate));
}

void Drive_Control_CS::Ramp_Speed_Rates() {
    // L == -R also holds when both are 0, so Stop_Flag keeps a stopping tank out of this branch
    // and each side runs down from its own rate. Otherwise the larger rate wins: 0.2 and 0.6 both
    // become 0.6 before stepping.
    if (!Stop_Flag && L_Input_Rate == -R_Input_Rate) {
        // Straight travel: both tracks run in step.
        float common = Abs(leftSpeedRate) > Abs(rightSpeedRate) ? leftSpeedRate : rightSpeedRate;
        leftSpeedRate = common;
        rightSpeedRate = common;
    }
    leftSpeedRate = Step_Rate(leftSpeedRate, -L_Input_Rate);
    rightSpeedRate = Step_Rate(rightSpeedRate, R_Input_Rate);
}

// Acceleration applies only when the target lies further from 0 on the same side; slowing down and
// reversing use the deceleration rate. From 0.5 towards 1 at 0.25 per second, a 0.02 s frame adds
// 0.005.
float Drive_Control_CS::Step_Rate(float current, float target) const {
    float rate = (Sign(target) == Sign(current) && Abs(target) > Abs(current)) ? acceleRate : deceleRate;
    if (!std::isfinite(rate)) return target;
    return platform::Mathf::MoveTowards(current, target, rate * platform::Time::deltaTime());
}

void Drive_Control_CS::FixedUpdate() {
    if (!thisRigidbody) return;
    Parking_Brake_Control();
    Anti_Spin();
    if (Use_AntiSlip) Anti_Slip();
    if (limiterUsable) Limit_Torque();
    if (downforceUsable) Add_Downforce();
}

// Engages after the hull has been slow in both speed and spin, with no drive command, for longer
// than ParkingBrake_Lag. Once engaged, it lets go when a command arrives or when either value
// rises above the threshold, for example after a hard push.
void Drive_Control_CS::Parking_Brake_Control() {
    platform::Rigidbody& body = *thisRigidbody;
    if (Stop_Flag) {
        float v = Current_Velocity;
        float w = body.angularVelocity().magnitude();
        if (Parking_Brake) {
            if (v > ParkingBrake_Velocity || w > ParkingBrake_Velocity) Release_Parking_Brake();
        } else if (v < ParkingBrake_Velocity && w < ParkingBrake_Velocity) {
            stoppingTime += platform::Time::fixedDeltaTime();
            if (stoppingTime > ParkingBrake_Lag) {
                Parking_Brake = true;
                Constraint_Holds_CS::Hold(body, Constraint_Holds_CS::Holder::Parking_Brake, Parking_Constraints);
                // Clears what is left of a ramp, so the held hull is not still being driven by its
                // wheels.
                leftSpeedRate = 0.0f;
                rightSpeedRate = 0.0f;
            }
        }
    } else if (Parking_Brake) {
        Release_Parking_Brake();
    }
}

void Drive_Control_CS::Release_Parking_Brake() {
    // Only the parking brake's own hold is released, so constraints held under another holder are
    // not this method's concern. Clearing the timer makes the next engagement wait the full lag
    // again.
    Parking_Brake = false;
    if (thisRigidbody) Constraint_Holds_CS::Release(*thisRigidbody, Constraint_Holds_CS::Holder::Parking_Brake);
    stoppingTime = 0.0f;
}

void Drive_Control_CS::Anti_Spin() {
    // Straight-travel commands only: a standstill and a pivot have equal rates, a brake turn a brake.
    if (L_Input_Rate != R_Input_Rate && Turn_Brake_Rate == 0.0f) {
        Vector3 w = thisRigidbody->angularVelocity();
        // Damps yaw about the world's vertical axis by a tenth per fixed step; after ten steps
        // about 35% is left. Pitch and roll are untouched.
        w.y *= 0.9f;
        thisRigidbody->setAngularVelocity(w);
    }
}

void Drive_Control_CS::Anti_Slip() {
    platform::Transform& hull = transform();
    platform::RaycastHit hit;
    // Without ground within Ray_Distance below the hull, the velocity is left alone, so a tank in
    // the air is not steered.
    if (!platform::Physics::Raycast(hull.position(), -hull.up(), hit, Ray_Distance,
                                    Layer_Settings_CS::Anti_Slipping_Layer_Mask))
        return;
    Vector3 v = thisRigidbody->velocity();
    // At standstill horizontal movement fades by a tenth per step; y is left out so that falling
    // is not slowed.
    if (leftSpeedRate == 0.0f && rightSpeedRate == 0.0f) {
        v.x *= 0.9f;
        v.z *= 0.9f;
    } else {
        float d;
        if (leftSpeedRate == rightSpeedRate) {
            // At equal rates this small the drive direction is too weak a guide to where the hull
            // should go, so nothing is corrected.
            if (Abs(leftSpeedRate) < 0.2f) return;
            d = Sign(leftSpeedRate);
        } else if (leftSpeedRate == -rightSpeedRate) {
            d = 1.0f;
        } else {
            d = Sign(leftSpeedRate + rightSpeedRate);
        }
        Vector3 target = hull.forward() * (d * Current_Velocity);
        // The target has the sampled speed along the hull's heading, so mainly the direction
        // changes. The step is capped at 32 m/s², which is 0.64 m/s in a 0.02 s step.
        v = Vector3::MoveTowards(v, target, 32.0f * platform::Time::fixedDeltaTime());
    }
    thisRigidbody->setVelocity(v);
}

void Drive_Control_CS::Limit_Torque() {
    // Euler angles may come as 350 for ten degrees of nose-up pitch; DeltaAngle turns that into
    // +10.
    float p = platform::Mathf::DeltaAngle(transform().eulerAngles().x, 0.0f);  // nose up is positive
    float r = p / Max_Slope_Angle;
    // Driving ahead, a climb means nose up; in other cases the sign is flipped, so that reversing
    // up a slope counts as a climb. At 22.5 of 45 degrees, r is 0.5 and 2000 becomes 1000.
    if (leftSpeedRate > 0.0f && rightSpeedRate > 0.0f)
        Torque = platform::Mathf::Lerp(defaultTorque, 0.0f, r);
    else
        Torque = platform::Mathf::Lerp(defaultTorque, 0.0f, -r);
}

void Drive_Control_CS::Add_Downforce() {
    float c = Downforce_Curve.Evaluate(Current_Velocity / Max_Speed);
    // A curve can yield a non-finite value, which must not reach the body as a force.
    if (!std::isfinite(c)) return;
    // The force acts along the hull's own down axis, so on a slope it presses the tank against the
    // slope.
    thisRigidbody->AddRelativeForce(Vector3(0.0f, -c * Downforce, 0.0f));
}

// Uses the indicator cached by Call_Indicator, and does nothing until one has been found.
void Drive_Control_CS::Shift_Gear(int currentStep) {
    if (auto* indicator = dynamic_cast<Speed_Indicator_Interface*>(indicatorScript.get()))
        indicator->Get_Current_Step(currentStep);
}

void Drive_Control_CS::Call_Indicator() {
    if (!indicatorScript) {
        for (platform::Component* c : gameObject().scene().components()) {
            // Takes the first active indicator in the scene and keeps it; if none turns up, the
            // next call searches again.
            if (c && c->gameObject().activeInHierarchy() && dynamic_cast<Speed_Indicator_Interface*>(c)) {
                indicatorScript = c;
                break;
            }
        }
    }
    auto* indicator = dynamic_cast<Speed_Indicator_Interface*>(indicatorScript.get());
    if (!indicator) return;
    bool isManual = Input_Type == Input_Types::Keyboard_Stepwise || Input_Type == Input_Types::Mouse_Legacy;
    auto* adapter = Input_Script();
    // Selection may come before Start has made the adapter, in which case step 0 is reported.
    int currentStep = adapter ? adapter->Send_Current_Step() : 0;
    indicator->Get_Drive_Script(*this, isManual, currentStep);
}

void Drive_Control_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

// Only gaining the selection contacts the indicator; losing it just stops the input of a
// player-driven tank.
void Drive_Control_CS::Selected(bool selected) {
    isSelected = selected;
    if (selected) Call_Indicator();
}

void Drive_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

void Drive_Control_CS::MainBody_Destroyed_Linkage() {
    // The adapter was added by this controller, so it goes with it.
    if (inputScript) platform::Destroy(inputScript.get());
    platform::Destroy(this);
}

namespace {
// Publishes the designer-set fields and binds the tank messages; commands and outputs are left
// out, being rewritten at run time.
const platform::Register<Drive_Control_CS> reg("Drive_Control_CS", [](platform::TypeBuilder<Drive_Control_CS>& t) {
    t.base<platform::Component>();
    t.field("Torque", &Drive_Control_CS::Torque);
    t.field("Max_Speed", &Drive_Control_CS::Max_Speed);
    t.field("Turn_Brake_Drag", &Drive_Control_CS::Turn_Brake_Drag);
    t.field("Pivot_Turn_Rate", &Drive_Control_CS::Pivot_Turn_Rate);
    t.field("Acceleration_Flag", &Drive_Control_CS::Acceleration_Flag);
    t.field("Acceleration_Time", &Drive_Control_CS::Acceleration_Time);
    t.field("Deceleration_Time", &Drive_Control_CS::Deceleration_Time);
    t.field("Torque_Limitter", &Drive_Control_CS::Torque_Limitter);
    t.field("Max_Slope_Angle", &Drive_Control_CS::Max_Slope_Angle);
    t.field("ParkingBrake_Velocity", &Drive_Control_CS::ParkingBrake_Velocity);
    t.field("ParkingBrake_Lag", &Drive_Control_CS::ParkingBrake_Lag);
    t.field("Use_AntiSlip", &Drive_Control_CS::Use_AntiSlip);
    t.field("Ray_Distance", &Drive_Control_CS::Ray_Distance);
    t.field("Use_Downforce", &Drive_Control_CS::Use_Downforce);
    t.field("Downforce", &Drive_Control_CS::Downforce);
    t.field("Downforce_Curve", &Drive_Control_CS::Downforce_Curve);
    t.field("Input_Type", &Drive_Control_CS::Input_Type);
    t.message(Tank_Messages::Get_Input_Type, &Drive_Control_CS::Get_Input_Type);
    t.message(Tank_Messages::Selected, &Drive_Control_CS::Selected);
    t.message(Tank_Messages::Pause, &Drive_Control_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Drive_Control_CS::MainBody_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
