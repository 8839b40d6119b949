/*
 * Evaluates a function given by keyframes that are kept sorted by time. The constructors and
 * SetKeys sort the whole list and AddKey inserts in place, so Evaluate can binary-search for the
 * two keys around t. A time outside the key range is first wrapped or clamped, then a cubic
 * Hermite blend runs on the segment found.
 */
#include "platform/math/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

Curve::Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}
Curve::Curve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void Curve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::AddKey(const Keyframe& k) {
    // Inserting after equal times keeps insertion order among them, as the stable sort in SetKeys
    // does.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    keys_.insert(it, k);
}

bool Curve::operator==(const Curve& o) const {
    if (keys_.size() != o.keys_.size() || preWrapMode != o.preWrapMode || postWrapMode != o.postWrapMode) return false;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const auto &a = keys_[i], &b = o.keys_[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
            return false;
    }
    return true;
}

float Curve::Evaluate(float t) const {
    if (keys_.empty() || !std::isfinite(t)) return keys_.empty() ? 0.0f : keys_.front().value;
    if (keys_.size() == 1) return keys_.front().value;
    float t0 = keys_.front().time, t1 = keys_.back().time, span = t1 - t0;
    if (span > 0.0f) {
        if (t < t0) {
            if (preWrapMode == WrapMode::Loop) t = t0 + Mathf::Repeat(t - t0, span);
            else if (preWrapMode == WrapMode::PingPong) t = t0 + Mathf::PingPong(t - t0, span);
        } else if (t > t1) {
            // With keys from 0 to 2, t = 2.5 becomes 0.5 under Loop and 1.5 under PingPong; Clamp
            // leaves t to the end checks below.
            if (postWrapMode == WrapMode::Loop) t = t0 + Mathf::Repeat(t - t0, span);
            else if (postWrapMode == WrapMode::PingPong) t = t0 + Mathf::PingPong(t - t0, span);
        }
    }
    if (t <= t0) return keys_.front().value;
    if (t >= t1) return keys_.back().value;
    // Here t lies strictly between the first and last times, so the search returns neither begin
    // nor end and both neighbours exist.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Tangents are slopes per unit of time; multiplying by dt fits them to s, which runs from 0 to
    // 1.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;  // stepped key
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

}  // namespace platform
