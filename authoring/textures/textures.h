#pragma once
// Procedural textures, deterministic for a seed. All are opaque and tile seamlessly when repeated.
// Bad parameters throw std::invalid_argument naming the generator and the parameter.
#include <cstdint>
#include <vector>

#include "authoring/textures/image.h"
#include "platform/render/terrain.h"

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

struct GroundPaint {
    platform::Color grass{0.29f, 0.36f, 0.17f, 1.0f};     ///< level ground
    platform::Color meadow{0.41f, 0.43f, 0.23f, 1.0f};    ///< drier patches mixed into the grass
    platform::Color dirt{0.38f, 0.33f, 0.25f, 1.0f};      ///< gentle slopes and worn patches
    platform::Color rock{0.44f, 0.43f, 0.41f, 1.0f};      ///< steep faces
    platform::Color snow{0.92f, 0.93f, 0.96f, 1.0f};      ///< above the snow line
    float dirtSlope = 14.0f;     ///< degrees where dirt starts to show through the grass
    float rockSlope = 28.0f;     ///< degrees where rock takes over
    float snowLine = 1e9f;       ///< metres above the field's lowest point where snow lies (huge: none)
    float patchSize = 40.0f;     ///< typical meadow and dirt patch width, metres
    float texelsPerMetre = 1.0f; ///< resolution of the map (the image is at most 4096 pixels a side)
    uint64_t seed = 1;           ///< same seed, same patches
};
/// Colours of the ground over a whole height field by slope and height, with patches; row 0 is the
/// field's far (+Z) edge, so the image maps onto uvs that run 0..1 over the grid.
Image ground_colors(const platform::HeightField& field, const GroundPaint& paint = {});

/// Grey grain around mid-grey that repeats seamlessly: multiplied into the ground colours at a fine
/// tiling, it gives the ground texture up close and shows its motion at speed.
Image ground_detail(int size, uint64_t seed = 1);

/// The colours of the scenery palette, one 8 × 8-pixel cell each, four cells to a row, in the order of
/// authoring::Paint (cell centres read exactly through bilinear filtering and every mip level down to 4 × 4).
Image palette();

}  // namespace authoring::textures
