#pragma once
// Scalar helpers with the engine's exact semantics.
#include <cmath>
#include <limits>

namespace platform::Mathf {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// +1 for zero and positive values, -1 for negative ones.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Abs(float v) { return std::fabs(v); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// 0 when a == b instead of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
/// t wrapped into [0, length).
inline float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
/// Shortest signed angle from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
/// Returns the target itself (not wrapped) once within reach.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline bool IsFinite(float v) { return std::isfinite(v); }
/// x / d for a designer divisor that may be zero or negative: then 1 for a positive x, else 0
/// (the values a clamped lerp would reach), so no NaN or infinity leaves a ratio.
inline float SafeRatio(float x, float d) {
    if (d > 0.0f && std::isfinite(d)) return x / d;
    if (d > 0.0f) return 0.0f;  // an infinite divisor
    return x > 0.0f ? 1.0f : 0.0f;
}
/// `v`, or `fallback` when `v` is NaN or infinite: for designer-set or computed inputs that must stay finite.
inline float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace platform::Mathf
