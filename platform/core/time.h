#pragma once
// Game, fixed, unscaled and real time of the running engine.

namespace platform {

struct TimeState {
    float deltaTime = 0;            ///< scaled frame time, s
    float unscaledDeltaTime = 0;    ///< real frame time after the clamp, s
    float fixedDeltaTime = 0.02f;   ///< fixed step, s
    // Sums are kept in double: in float an hour of 1/60 s frames drifts by seconds.
    double time = 0;                ///< scaled time since start, s
    double fixedTime = 0;           ///< scaled time of the last fixed step, s
    double unscaledTime = 0;        ///< unscaled time since start, s
    double realtime = 0;            ///< real time since start-up, s (not paused)
    float timeScale = 1;            ///< 0 pauses game time
    int frameCount = 0;             ///< frames begun
    bool inFixedStep = false;       ///< inside the fixed-step loop
    float maximumDeltaTime = 1.0f / 3.0f;  ///< real frame time clamp, s
};

class Time {
public:
    /// In fixed-step code this is the fixed delta.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static double time();
    static double fixedTime();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static int frameCount();
    static float timeScale();
    static void setTimeScale(float s);
    static TimeState& state();
};

}  // namespace platform
