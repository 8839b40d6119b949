/*
 * Generates a repeatable sequence from one 64-bit state. Each draw, whether float or integer,
 * advances that state through NextU32, so the order and number of calls decide later results.
 */
#include "platform/math/random.h"

namespace platform {

void Random::Seed(uint64_t seed) {
    // Clearing the state first makes the sequence depend on the seed alone; the two discarded
    // steps mix the seed in.
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

// PCG32: small, fast and identical on every platform.
uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

// Keeps 24 bits, which a float holds exactly; the largest, 16777215, gives exactly 1.
float Random::value() { return static_cast<float>(NextU32() >> 8) / 16777215.0f; }

float Random::Range(float a, float b) {
    float v = a + (b - a) * value();
    // Rounding may step a hair outside; keep the draw inside the closed range.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        // Widened because b - a can overflow int. Range(2, 5) has span 3 and yields 2, 3 or 4;
        // Range(5, 2) yields 5, 4 or 3.
        auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
        return static_cast<int>(a + static_cast<int64_t>(NextU32() % span));
    }
    auto span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
    return static_cast<int>(a - static_cast<int64_t>(NextU32() % span));
}

Random& Random::global() {
    static Random r;
    return r;
}

}  // namespace platform
