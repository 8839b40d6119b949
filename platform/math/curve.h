#pragma once
// Keyed float function: cubic Hermite between keys, wrap modes outside them.
#include <cstddef>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;        ///< key position
    float value = 0;       ///< value at the key
    float inTangent = 0;   ///< slope arriving at the key
    float outTangent = 0;  ///< slope leaving the key
};

enum class WrapMode { Clamp, Loop, PingPong };

class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<Keyframe> keys);
    explicit Curve(std::vector<Keyframe> keys);

    /// Value at t; 0 for a curve with no keys; the key value for a single key.
    float Evaluate(float t) const;
    int length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(const Keyframe& k);
    void SetKeys(std::vector<Keyframe> keys);
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }

    WrapMode preWrapMode = WrapMode::Clamp;   ///< before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  ///< after the last key

    bool operator==(const Curve& o) const;

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace platform
