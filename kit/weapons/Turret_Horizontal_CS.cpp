/*
 * Turns a turret in yaw on each fixed step, automatically or by hand as the aiming controller's
 * Use_Auto_Turn says. Both paths get a rate from Laying_Rate, add it to angleY and write that
 * angle to the transform. isTurning lets an idle turret skip the work, and isTracking makes the
 * automatic path chase the target bearing instead of yaw 0. Initialize has to run first, since it
 * finds the controller and turns the traverse limits into absolute yaws.
 */
#include "kit/weapons/Turret_Horizontal_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Laying_Rate.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

using platform::Mathf::Abs;
using platform::Mathf::Clamp;
using platform::Mathf::DeltaAngle;
using platform::Mathf::Sign;
using platform::Vector2;
using platform::Vector3;

namespace {
const platform::Register<Turret_Horizontal_CS> reg("Turret_Horizontal_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Limit_Flag", &Turret_Horizontal_CS::Limit_Flag);
    t.field("Max_Right", &Turret_Horizontal_CS::Max_Right);
    t.field("Max_Left", &Turret_Horizontal_CS::Max_Left);
    t.field("Speed_Mag", &Turret_Horizontal_CS::Speed_Mag);
    t.field("Acceleration_Time", &Turret_Horizontal_CS::Acceleration_Time);
    t.field("Deceleration_Time", &Turret_Horizontal_CS::Deceleration_Time);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Turret_Horizontal_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Turret_Horizontal_CS::Pause);
});
}  // namespace

// Vector2::Angle has no sign, so the side comes from x, and height is ignored: local (-1, 5, 1)
// gives -45.
float Turret_Horizontal_CS::Bearing(const Vector3& local) {
    return Vector2::Angle(Vector2(0, 1), Vector2(local.x, local.z)) * Sign(local.x);
}

void Turret_Horizontal_CS::Start() { Initialize(); }

void Turret_Horizontal_CS::Initialize() {
    // A second pass would add the start yaw to limits that are already absolute.
    if (initialized) return;
    initialized = true;
    thisTransform = &transform();
    parentTransform = transform().parent();
    aimingScript = GetComponentInParent<Aiming_Control_CS>();
    currentLocalAngles = transform().localEulerAngles();
    // The getter reads yaw in [0, 360); a turret authored at -30 must start at -30, or its limits
    // would sit a full turn away from every bearing.
    angleY = DeltaAngle(0, currentLocalAngles.y);
    // From a start yaw of -30 with 170 allowed each way, the limits become 140 and -200.
    Max_Right = angleY + Max_Right;
    Max_Left = angleY - Max_Left;
}

void Turret_Horizontal_CS::FixedUpdate() {
    const Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;  // the controller went with the hull: hold the last angle
    if (aiming->Use_Auto_Turn) Auto_Turn(*aiming);
    else Manual_Turn(*aiming);
}

float Turret_Horizontal_CS::Tracking_Error(const Aiming_Control_CS& aiming) const {
    Vector3 target = aiming.Target_Position;
    const platform::Rigidbody* body = aiming.Target_Rigidbody.get();
    if (body && aiming.Use_Auto_Lead && Bullet_Velocity > 0) {
        // Flight time is measured to the target's present position, so the lead is an estimate. At
        // 1000 m and 250 m/s it is 4 s, which moves the aim point of a 10 m/s target by 40 m.
        float flightTime = Vector3::Distance(transform().position(), target) / Bullet_Velocity;
        target += body->velocity() * flightTime;
    }
    Vector3 local = parentTransform ? parentTransform->InverseTransformPoint(target) : target;
    float bearing = Bearing(local);
    // A limited turret never takes the short way through its dead sector.
    float error = Limit_Flag ? bearing - angleY : DeltaAngle(angleY, bearing);
    // With angleY at 170 and a bearing of -170, the error is -340 for a limited turret but 20 for
    // a free one. The aim adjustment is added after that choice.
    return error + aiming.Adjust_Angle.x;
}

void Turret_Horizontal_CS::Auto_Turn(const Aiming_Control_CS& aiming) {
    if (!isTurning) return;
    const float dt = platform::Time::fixedDeltaTime();

    float error;
    if (isTracking) {
        error = Tracking_Error(aiming);
    } else {
        error = DeltaAngle(angleY, 0);
        if (Abs(error) < 0.01f) isTurning = false;  // this step still moves
    }

    Turn_Rate = Laying_Rate::Toward_Error(Turn_Rate, previousTurnRate, error, Speed_Mag, dt, Acceleration_Time,
                                          Deceleration_Time);
    previousTurnRate = Turn_Rate;

    // Full rate at 10 deg/s over a 0.02 s step adds 0.2 deg.
    angleY += Turn_Rate * Speed_Mag * dt;
    if (Limit_Flag) {
        angleY = Clamp(angleY, Max_Left, Max_Right);
        // Dropping the rate at a limit lets the turret leave it from a standstill, instead of
        // first working off the rate that pushed it there.
        if (angleY <= Max_Left || angleY >= Max_Right) Turn_Rate = 0;
    }
    Apply_Angle();
    // Judges the error measured before this step's move. Manual_Turn does not update the flag, so
    // it keeps its last value there.
    Is_Ready = Abs(error) <= aiming.OpenFire_Angle;
}

void Turret_Horizontal_CS::Manual_Turn(const Aiming_Control_CS& aiming) {
    float command = aiming.Turret_Turn_Rate;
    // A NaN would pass through the rate into angleY and stay there, so a non-finite command counts
    // as no command.
    if (!std::isfinite(command)) command = 0;
    // isTurning keeps the steps coming after the command is released, until the rate has run down
    // to 0. From full rate, 0.5 s of deceleration at 0.02 s a step takes about 25 steps.
    if (command == 0 && !isTurning) return;
    if (command != 0) isTurning = true;
    const float dt = platform::Time::fixedDeltaTime();

    Turn_Rate = Laying_Rate::Toward_Command(Turn_Rate, command, dt, Acceleration_Time, Deceleration_Time);
    if (Turn_Rate == 0) isTurning = false;

    angleY += Speed_Mag * Turn_Rate * dt;
    if (Limit_Flag) angleY = Clamp(angleY, Max_Left, Max_Right);
    Apply_Angle();
}

// Pitch and roll are rewritten with their start values, so changes made to them elsewhere do not
// last past the next turning step.
void Turret_Horizontal_CS::Apply_Angle() {
    transform().setLocalEulerAngles(Vector3(currentLocalAngles.x, angleY, currentLocalAngles.z));
}

void Turret_Horizontal_CS::Start_Tracking() {
    isTurning = true;
    isTracking = true;
}

void Turret_Horizontal_CS::Stop_Tracking() {
    // isTurning stays: an automatic turret that was laying now turns home.
    isTracking = false;
}

void Turret_Horizontal_CS::Turret_Destroyed_Linkage() { platform::Destroy(this); }

// The angle, rate and tracking flags are kept, so turning resumes from the same state.
void Turret_Horizontal_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
