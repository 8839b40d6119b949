/*
 * Hashes integer lattice points to pseudo-random values and blends the four corners around a
 * sample smoothly. fractal_noise sums value_noise layers at doubling frequency and divides by the
 * total amplitude. There is no shared state, so a result depends on the arguments alone.
 */
#include "authoring/textures/noise.h"

#include <algorithm>
#include <cmath>

namespace authoring {

namespace {

// SplitMix64 finaliser over the lattice point: cheap and well mixed, no table to share.
float lattice(int64_t ix, int64_t iy, uint64_t seed) {
    uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(ix) * 0xBF58476D1CE4E5B9ull ^
                 static_cast<uint64_t>(iy) * 0x94D049BB133111EBull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    // The top 24 bits fit a float exactly, so the quotient spans 0 to 1 with both ends included.
    return static_cast<float>(h >> 40) / static_cast<float>((1ull << 24) - 1);
}

// Slope and curvature are zero at t = 0 and t = 1, which hides the cell borders.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

int64_t wrap(int64_t i, int period) {
    if (period <= 0) return i;
    // The remainder keeps the sign of i: with period 8, -1 gives -1 and is moved to 7.
    int64_t m = i % period;
    return m < 0 ? m + period : m;
}

}  // namespace

float value_noise(float x, float y, uint64_t seed, int period) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    const float a = lattice(wrap(ix, period), wrap(iy, period), seed);
    // The neighbour is wrapped after adding 1, so with period 8 cell 7 blends towards point 0.
    const float b = lattice(wrap(ix + 1, period), wrap(iy, period), seed);
    const float c = lattice(wrap(ix, period), wrap(iy + 1, period), seed);
    const float d = lattice(wrap(ix + 1, period), wrap(iy + 1, period), seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractal_noise(float x, float y, uint64_t seed, int octaves, float persistence, int period) {
    octaves = std::clamp(octaves, 1, 16);
    // NaN would pass through clamp unchanged, so it is replaced first.
    if (!std::isfinite(persistence)) persistence = 0.5f;
    persistence = std::clamp(persistence, 0.0f, 1.0f);
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed so the layers do not line up at the origin.
        sum += amplitude * value_noise(x * frequency, y * frequency, seed + 0x51ED27ull * static_cast<uint64_t>(o + 1),
                                       period > 0 ? period << o : 0);
        norm += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    // With two octaves at persistence 0.5, norm is 1.5, which brings the sum back to 0..1.
    return norm > 0.0f ? sum / norm : 0.5f;
}

}  // namespace authoring
