/*
 * Elevates the gun, one physics step at a time. FixedUpdate follows the aiming controller:
 * Auto_Turn drives towards a line-of-sight or ballistic elevation, or back to level after
 * Stop_Tracking, and Manual_Turn follows a commanded rate. Both change angleX, clamp it and write
 * it out through Apply_Angle. angleX is a local pitch that grows downward, whereas the elevation
 * helpers return angles that grow upward, so the signs flip where they meet.
 */
#include "kit/weapons/Cannon_Vertical_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Laying_Rate.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"

namespace Varnak::Ostrak {

using platform::Mathf::Abs;
using platform::Mathf::Clamp;
using platform::Mathf::DeltaAngle;
using platform::Mathf::Rad2Deg;
using platform::Vector3;

namespace {
const platform::Register<Cannon_Vertical_CS> reg("Cannon_Vertical_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Max_Elevation", &Cannon_Vertical_CS::Max_Elevation);
    t.field("Max_Depression", &Cannon_Vertical_CS::Max_Depression);
    t.field("Speed_Mag", &Cannon_Vertical_CS::Speed_Mag);
    t.field("Acceleration_Time", &Cannon_Vertical_CS::Acceleration_Time);
    t.field("Deceleration_Time", &Cannon_Vertical_CS::Deceleration_Time);
    t.field("Upper_Course", &Cannon_Vertical_CS::Upper_Course);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Cannon_Vertical_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Cannon_Vertical_CS::Pause);
});

constexpr float kOutOfReachElevation = 45;  // deg
}  // namespace

void Cannon_Vertical_CS::Start() { Initialize(); }

void Cannon_Vertical_CS::Initialize() {
    // The bounds below are rewritten in place from the authored limits, so a second run would
    // shift them again.
    if (initialized) return;
    initialized = true;
    thisTransform = &transform();
    turretBaseTransform = transform().parent();
    aimingScript = GetComponentInParent<Aiming_Control_CS>();
    currentLocalAngles = transform().localEulerAngles();
    // The getter reads pitch in [0, 90] or [270, 360); bounds and errors are taken in (-180, 180].
    angleX = DeltaAngle(0, currentLocalAngles.x);
    // The limits turn from amounts of travel into absolute pitch bounds around the starting angle.
    // With a start of -5, an elevation of 15 and a depression of 10, the range becomes -20 to 5.
    Max_Elevation = angleX - Max_Elevation;
    Max_Depression = angleX + Max_Depression;
}

void Cannon_Vertical_CS::FixedUpdate() {
    const Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;  // the controller went with the hull: hold the last angle
    if (aiming->Use_Auto_Turn) Auto_Turn(*aiming);
    else Manual_Turn(*aiming);
}

void Cannon_Vertical_CS::Auto_Turn(const Aiming_Control_CS& aiming) {
    if (!isTurning) return;
    const float dt = platform::Time::fixedDeltaTime();

    float error;  // positive: the muzzle must go up
    if (isTracking) {
        float wanted = useAutoElevationAngle ? Ballistic_Elevation(aiming.Target_Position)
                                             : Line_Of_Sight_Elevation(aiming.Target_Position);
        // angleX is negative when the muzzle is raised, so adding it subtracts the present
        // elevation: 5 degrees wanted at a pitch of -3 leaves an error of 2, before the aiming
        // adjustment.
        error = wanted + DeltaAngle(0, angleX) + aiming.Adjust_Angle.y;
    } else {
        // Home is a local pitch of 0, not the starting angle. At a pitch of -5 the way home is 5
        // and the error -5, so the muzzle goes down.
        float toHome = DeltaAngle(angleX, 0);
        error = -toHome;
        if (Abs(toHome) < 0.01f) isTurning = false;  // this step still moves
    }

    // A positive rate lowers the muzzle (the pitch angle grows downward).
    Turn_Rate = Laying_Rate::Toward_Error(Turn_Rate, previousTurnRate, -error, Speed_Mag, dt, Acceleration_Time,
                                          Deceleration_Time);

    angleX += Turn_Rate * Speed_Mag * dt;
    previousTurnRate = Turn_Rate;
    // The rate is kept at a bound: only the angle stops.
    angleX = Clamp(angleX, Max_Elevation, Max_Depression);
    Apply_Angle();
    // Judged by the error measured before this step's movement.
    Is_Ready = Abs(error) <= aiming.OpenFire_Angle;
}

void Cannon_Vertical_CS::Manual_Turn(const Aiming_Control_CS& aiming) {
    float command = aiming.Cannon_Turn_Rate;
    // A NaN or infinite command would spoil the rate and then the angle for good, so it counts as
    // no command.
    if (!std::isfinite(command)) command = 0;
    if (command != 0) isTurning = true;
    const float dt = platform::Time::fixedDeltaTime();

    Turn_Rate = Laying_Rate::Toward_Command(Turn_Rate, command, dt, Acceleration_Time, Deceleration_Time);
    if (Turn_Rate == 0) isTurning = false;

    angleX += Speed_Mag * Turn_Rate * dt;
    angleX = Clamp(angleX, Max_Elevation, Max_Depression);
    Apply_Angle();
}

void Cannon_Vertical_CS::Apply_Angle() {
    // Only the pitch is driven; yaw and roll are written back as they were read in Initialize.
    transform().setLocalEulerAngles(Vector3(angleX, currentLocalAngles.y, currentLocalAngles.z));
}

// Works in the turret base's frame, so a tilted hull is already accounted for. A target 3 up and 4
// along gives asin(3 / 5), about 36.9 degrees.
float Cannon_Vertical_CS::Line_Of_Sight_Elevation(const Vector3& target) const {
    const platform::Transform* base = turretBaseTransform.get();
    Vector3 local = base ? base->InverseTransformPoint(target) : target;
    Vector3 gun = base ? base->InverseTransformPoint(transform().position()) : transform().position();
    Vector3 toTarget = local - gun;
    float distance = toTarget.magnitude();
    // Written as a negated comparison so that a NaN distance also returns 0.
    if (!(distance > platform::kEpsilon)) return 0;
    // Rounding can push the ratio just past 1.
    return std::asin(Clamp(toTarget.y / distance, -1.0f, 1.0f)) * Rad2Deg;
}

// Solves the drag-free trajectory for the tangent t of the launch angle: h = d * t + a * (1 +
// t^2), with a negative under normal gravity. A level target at 1000 m with 500 m/s and gravity of
// -9.81 gives a = -19.62 and p about -51, so the low root is about 1.1 degrees and the high one
// about 88.9.
float Cannon_Vertical_CS::Ballistic_Elevation(const Vector3& target) const {
    const Vector3 gun = transform().position();
    const float dx = target.x - gun.x;
    const float dz = target.z - gun.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float h = target.y - gun.y;
    const float g = platform::Physics::gravity().y;
    const float v = Bullet_Velocity;

    // Stays in force when there is no shell velocity or no solution, so the gun still gets a
    // usable angle.
    float theta = kOutOfReachElevation;
    if (v > 0) {
        const float a = d * d * g / (2 * v * v);
        if (a == 0 && d > 0) {
            theta = std::atan2(h, d) * Rad2Deg;  // no gravity: the shell flies straight
        } else {
            const float p = d / a;
            const float q = (a - h) / a;
            const float D = p * p / 4 - q;
            // D is NaN straight above or below the gun (d = 0), negative out of reach.
            if (D >= 0) {
                // p is negative under downward gravity, so the plus sign gives the steeper,
                // plunging course and the minus sign the flat one.
                float tanTheta = Upper_Course ? -p / 2 + std::sqrt(D) : -p / 2 - std::sqrt(D);
                float solved = std::atan(tanTheta) * Rad2Deg;
                if (std::isfinite(solved)) theta = solved;
            }
        }
    }

    Vector3 f = turretBaseTransform ? turretBaseTransform->forward() : Vector3::forward();
    float tilt = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * Rad2Deg;
    // theta is measured from the world horizon but the gun turns relative to its base: with the
    // base pitched up by 3 degrees, an angle of 5 needs only 2 from the gun.
    return theta - tilt;
}

void Cannon_Vertical_CS::Start_Tracking(bool allowUsingAutoElevationAngle) {
    isTurning = true;
    isTracking = true;
    useAutoElevationAngle = allowUsingAutoElevationAngle;
}

// isTurning stays set, so Auto_Turn goes on until the gun is within 0.01 degrees of level and then
// clears it.
void Cannon_Vertical_CS::Stop_Tracking() {
    isTurning = true;
    isTracking = false;
}

void Cannon_Vertical_CS::Turret_Destroyed_Linkage() {
    Initialize();  // the bounds are needed even when the turret dies before its first step
    // Drops the gun to its lowest angle. It has to be applied here, because the component is
    // destroyed next and no later step will move the gun.
    angleX = Max_Depression;
    Apply_Angle();
    platform::Destroy(this);
}

void Cannon_Vertical_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
