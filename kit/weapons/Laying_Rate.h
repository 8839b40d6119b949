#pragma once
// The turn rate of a laid part (turret traverse, gun elevation): a value -1..1 of its top speed
// that changes by at most one acceleration or deceleration step per fixed step.

namespace Varnak::Ostrak {

struct Laying_Rate {
    /// The rate after one step of `dt` s toward an angle error of `error` deg (positive: the rate
    /// goes up). It brakes itself: inside the distance the previous rate needs to stop, it aims at
    /// a rate that reaches the error and changes at the deceleration step.
    static float Toward_Error(float rate, float previousRate, float error, float speedMag, float dt,
                              float accelerationTime, float decelerationTime);
    /// The rate after one step toward a manual command -1..1 (0 decelerates to a stop).
    static float Toward_Command(float rate, float command, float dt, float accelerationTime, float decelerationTime);

    /// Self-braking rate target -1..1 for an error of `error` deg with braking margin `margin` deg.
    static float Target(float error, float speedMag, float dt, float margin);
    /// Largest rate change in one step of `dt` s for a change time of `time` s; unlimited when time <= 0.
    static float Step(float dt, float time);
};

}  // namespace Varnak::Ostrak
