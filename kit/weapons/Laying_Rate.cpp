/*
 * Works out the next turn rate in two stages: pick a target rate, then move the current rate
 * toward it by at most one step. Nothing is stored here, so the caller keeps the current and
 * previous rates between fixed steps.
 */
#include "kit/weapons/Laying_Rate.h"

#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

using platform::Mathf::Abs;
using platform::Mathf::Clamp;
using platform::Mathf::Infinity;
using platform::Mathf::MoveTowards;
using platform::Mathf::Sign;

float Laying_Rate::Toward_Error(float rate, float previousRate, float error, float speedMag, float dt,
                              float accelerationTime, float decelerationTime) {
    // At 10 deg/s, full previous rate and 0.5 s of deceleration the margin is 5 deg. An error of 2
    // deg with a 0.02 s step then gives a target rate of 2 / 5.2, about 0.38.
    float margin = decelerationTime * Abs(speedMag * previousRate);
    float target = Target(error, speedMag, dt, margin);
    float step = Abs(error) > margin ? Step(dt, accelerationTime) : Step(dt, decelerationTime);
    return MoveTowards(rate, target, step);
}

float Laying_Rate::Toward_Command(float rate, float command, float dt, float accelerationTime, float decelerationTime) {
    float step = command != 0 ? Step(dt, accelerationTime) : Step(dt, decelerationTime);
    return MoveTowards(rate, command, step);
}

float Laying_Rate::Target(float error, float speedMag, float dt, float margin) {
    if (error == 0) return 0;
    float denominator = speedMag * dt + margin;
    // A zero speed with no margin would divide 0 by 0.
    if (!(denominator > 0)) return Sign(error);
    return Sign(error) * Clamp(Abs(error) / denominator, 0.0f, 1.0f);
}

// An infinite step lets MoveTowards reach the target rate at once.
float Laying_Rate::Step(float dt, float time) { return time > 0 ? dt / time : Infinity; }

}  // namespace Varnak::Ostrak
