#pragma once
// The one seedable generator of the game; deterministic across platforms.
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Uniform in [0, 1], both ends included.
    float value();
    /// Uniform float in [a, b] (inclusive); reversed bounds allowed.
    float Range(float a, float b);
    /// Uniform int in [a, b) (exclusive upper); a when a == b; reversed bounds give (b, a].
    int Range(int a, int b);
    uint32_t NextU32();

    /// The global generator the game draws from.
    static Random& global();

private:
    uint64_t state_ = 0;
};

}  // namespace platform
