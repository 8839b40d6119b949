#pragma once
// Procedural textures, deterministic for a seed. All are opaque and tile seamlessly when repeated.
// Bad parameters throw std::invalid_argument naming the generator and the parameter.
#include <cstdint>
#include <vector>

#include "authoring/textures/image.h"

namespace authoring::textures {

/// Lines of `lineWidth` pixels along the top and left edge of every cell of `cellPixels` pixels.
Image grid(int width, int height, int cellPixels = 32, int lineWidth = 2,
           const platform::Color& background = {0.55f, 0.55f, 0.55f, 1.0f},
           const platform::Color& line = {0.25f, 0.25f, 0.25f, 1.0f});

struct NoiseSettings {
    float cellSize = 32.0f;     ///< pixels per lattice cell of the coarsest octave
    int octaves = 4;            ///< layers of finer noise (1..16)
    float persistence = 0.5f;   ///< amplitude ratio of each octave to the previous (0..1)
    uint64_t seed = 1;          ///< same seed, same image
};
/// Grey fractal value noise, black 0 to white 1.
Image noise(int width, int height, const NoiseSettings& settings = {});

/// Blotches of 2..8 colours in roughly equal shares, the first colour as the ground;
/// `blotchSize` is the typical blotch width in pixels.
Image camouflage(int width, int height, const std::vector<platform::Color>& colors, float blotchSize = 48.0f,
                 uint64_t seed = 1);
/// The usual three-colour woodland scheme.
std::vector<platform::Color> woodland_colors();

struct TerrainTextureSettings {
    platform::Color grass{0.30f, 0.46f, 0.17f, 1.0f};  ///< dominant ground colour
    platform::Color dirt{0.46f, 0.37f, 0.25f, 1.0f};   ///< patch colour
    float patchSize = 96.0f;    ///< typical dirt patch width, pixels
    float dirtShare = 0.35f;    ///< fraction of the area that is dirt (0..1)
    float detail = 0.12f;       ///< brightness variation of the fine grain (0..1)
    uint64_t seed = 1;          ///< same seed, same image
};
/// Grass with patches of dirt and a fine grain.
Image terrain(int width, int height, const TerrainTextureSettings& settings = {});

}  // namespace authoring::textures
