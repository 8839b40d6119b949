#pragma once
// Value noise, shared by the textures and the terrain. Deterministic for a seed on every platform.
#include <cstdint>

namespace authoring {

/// Value noise in [0, 1] at (x, y) in lattice cells. With a period above 0 the noise repeats every
/// `period` cells on both axes, so a texture spanning whole periods tiles without a seam.
float value_noise(float x, float y, uint64_t seed, int period = 0);

/// Sum of `octaves` (1..16) value noises, each at twice the frequency and `persistence` times the
/// amplitude of the one before; rescaled to [0, 1]. The period doubles with each octave as well.
float fractal_noise(float x, float y, uint64_t seed, int octaves = 4, float persistence = 0.5f, int period = 0);

}  // namespace authoring
