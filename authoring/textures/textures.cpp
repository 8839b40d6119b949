/*
 * Generates images by computing a colour for every pixel from its position, mostly through value
 * noise. Generators check their parameters, allocate the image, then blend colours in floating
 * point and let Image::set clamp and round them. The pixel-sized noise textures share a helper
 * that fits whole noise periods to the image, while the ground map samples noise in metres across
 * a height field. Random layers use different offsets from one seed, so they vary independently
 * yet repeat exactly.
 */
#include "authoring/textures/textures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "authoring/textures/noise.h"

namespace authoring::textures {

using platform::Color;

namespace {

void require(bool ok, const std::string& message) {
    if (!ok) throw std::invalid_argument(message);
}

// Whole lattice periods across the image, so the texture repeats without a seam.
int period_for(int width, int height, float cellSize) {
    // The shorter side decides the count and both axes use it, so cells stretch along the longer
    // side. A 256 x 256 image with 72-pixel cells gives 3.56, rounded to 4 periods of 64 pixels.
    // At least one period is kept because 0 would switch wrapping off.
    return std::max(1, static_cast<int>(std::lround(std::min(width, height) / cellSize)));
}

// Field value such that `share` of the samples lie above it.
float threshold_for_share(std::vector<float> values, float share) {
    if (values.empty()) return 0.5f;
    // The index counts from the smallest value: five values with a share of 0.5 give k = 2,
    // leaving two places above it.
    const auto k = static_cast<size_t>(std::clamp(1.0f - share, 0.0f, 1.0f) * static_cast<float>(values.size() - 1));
    // This reorders the values, which is why the vector is taken by copy: callers still need
    // theirs in pixel order. A full sort is not needed for one rank.
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

// Linear blend, a at t = 0 and b at t = 1; t is not clamped here, so callers do it.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool finite_color(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// A fractal field over the image in lattice units, wrapped to tile.
std::vector<float> field(int width, int height, float cellSize, int octaves, uint64_t seed) {
    const int period = period_for(width, height, cellSize);
    std::vector<float> values(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Samples sit at pixel centres. With width 256 and period 8, x = 0 maps to 0.015625,
            // and x = 256 would map to 8.015625, which wraps to the same point.
            const float u = (x + 0.5f) * period / width, v = (y + 0.5f) * period / height;
            values[static_cast<size_t>(y) * width + x] = fractal_noise(u, v, seed, octaves, 0.5f, period);
        }
    }
    return values;
}

}  // namespace

Image grid(int width, int height, int cellPixels, int lineWidth, const Color& background, const Color& line) {
    require(cellPixels >= 1, "grid: cellPixels must be at least 1, got " + std::to_string(cellPixels));
    // Zero draws no lines, and a width equal to cellPixels covers the whole image.
    require(lineWidth >= 0 && lineWidth <= cellPixels,
            "grid: lineWidth must lie in [0, cellPixels], got " + std::to_string(lineWidth));
    require(finite_color(background) && finite_color(line), "grid: colours must be finite");
    Image image = Image::filled(width, height, background);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With cells of 32 and lines of 2, columns 0, 1, 32, 33 and so on are painted, and
            // rows likewise.
            if (x % cellPixels < lineWidth || y % cellPixels < lineWidth) image.set(x, y, line);
        }
    }
    return image;
}

Image noise(int width, int height, const NoiseSettings& s) {
    require(std::isfinite(s.cellSize) && s.cellSize >= 1.0f, "noise: cellSize must be at least 1 pixel");
    require(s.octaves >= 1 && s.octaves <= 16, "noise: octaves must lie in [1, 16], got " + std::to_string(s.octaves));
    // NaN fails both comparisons, so it is rejected without a separate finite test.
    require(s.persistence >= 0.0f && s.persistence <= 1.0f, "noise: persistence must lie in [0, 1]");
    // Must come before field(), which sizes its array from width and height without checking them.
    Image image = Image::filled(width, height);
    const std::vector<float> values = field(width, height, s.cellSize, s.octaves, s.seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float v = values[static_cast<size_t>(y) * width + x];
            image.set(x, y, {v, v, v, 1.0f});
        }
    }
    return image;
}

std::vector<Color> woodland_colors() {
    return {{0.33f, 0.37f, 0.22f, 1.0f}, {0.22f, 0.25f, 0.14f, 1.0f}, {0.42f, 0.34f, 0.22f, 1.0f},
            {0.10f, 0.10f, 0.08f, 1.0f}};
}

Image camouflage(int width, int height, const std::vector<Color>& colors, float blotchSize, uint64_t seed) {
    // Also guards the colors[0] reads below.
    require(colors.size() >= 2 && colors.size() <= 8,
            "camouflage: needs 2 to 8 colours, got " + std::to_string(colors.size()));
    for (const Color& c : colors) require(finite_color(c), "camouflage: colours must be finite");
    require(std::isfinite(blotchSize) && blotchSize >= 2.0f, "camouflage: blotchSize must be at least 2 pixels");
    Image image = Image::filled(width, height, colors[0]);
    // Layers are blended as floats and converted once at the end, so rounding does not build up
    // from layer to layer.
    std::vector<Color> pixels(static_cast<size_t>(width) * height, colors[0]);
    for (size_t k = 1; k < colors.size(); ++k) {
        // Layer k is painted over the ones below it and covers 1/(k+1) of the area, so every colour ends
        // up with about the same share.
        const std::vector<float> f = field(width, height, blotchSize * 1.5f, 3, seed * 131 + k);
        // With four colours the layers cover 1/2, 1/3 and 1/4. The ground keeps about 1/2 x 2/3 x
        // 3/4 = 1/4, the same share as the last layer.
        const float threshold = threshold_for_share(f, 1.0f / static_cast<float>(k + 1));
        for (size_t i = 0; i < f.size(); ++i) {
            // A narrow ramp instead of a hard step keeps the blotch edges from stair-stepping.
            const float t = std::clamp((f[i] - threshold) / 0.01f + 0.5f, 0.0f, 1.0f);
            pixels[i] = mix(pixels[i], colors[k], t);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color c = pixels[static_cast<size_t>(y) * width + x];
            c.a = 1.0f;
            image.set(x, y, c);
        }
    }
    return image;
}

Image terrain(int width, int height, const TerrainTextureSettings& s) {
    require(finite_color(s.grass) && finite_color(s.dirt), "terrain: colours must be finite");
    require(std::isfinite(s.patchSize) && s.patchSize >= 2.0f, "terrain: patchSize must be at least 2 pixels");
    require(s.dirtShare >= 0.0f && s.dirtShare <= 1.0f, "terrain: dirtShare must lie in [0, 1]");
    require(s.detail >= 0.0f && s.detail <= 1.0f, "terrain: detail must lie in [0, 1]");
    Image image = Image::filled(width, height);
    const std::vector<float> patches = field(width, height, s.patchSize, 5, s.seed);
    // A separate seed offset keeps the three-pixel grain from following the patch outlines.
    const std::vector<float> grain = field(width, height, 3.0f, 2, s.seed + 7);
    const float threshold = threshold_for_share(patches, s.dirtShare);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // The blend is half dirt at the threshold and runs from 0.02 below it to 0.02 above, a
            // softer edge than the camouflage blotches have.
            const float t = std::clamp((patches[i] - threshold) / 0.04f + 0.5f, 0.0f, 1.0f);
            Color c = mix(s.grass, s.dirt, t);
            // Grain of 0.5 leaves the colour unchanged; with detail 0.12 the factor runs from 0.88
            // to 1.12.
            const float shade = 1.0f + s.detail * (grain[i] - 0.5f) * 2.0f;
            image.set(x, y, {c.r * shade, c.g * shade, c.b * shade, 1.0f});
        }
    }
    return image;
}

Image ground_colors(const platform::HeightField& f, const GroundPaint& p) {
    // An empty string from check() means the field is usable, and the sampling below relies on
    // that.
    require(f.check().empty(), "ground colours: " + f.check());
    for (const Color* c : {&p.grass, &p.meadow, &p.dirt, &p.rock, &p.snow})
        require(finite_color(*c), "ground colours: colours must be finite");
    require(std::isfinite(p.dirtSlope) && std::isfinite(p.rockSlope) && p.dirtSlope > 0 && p.rockSlope > p.dirtSlope &&
                p.rockSlope < 90,
            "ground colours: slopes must satisfy 0 < dirtSlope < rockSlope < 90 degrees");
    // Infinity is allowed: a positive one clamps the snow blend to 0 everywhere.
    require(!std::isnan(p.snowLine), "ground colours: snowLine must be a number");
    require(std::isfinite(p.patchSize) && p.patchSize >= 1.0f, "ground colours: patchSize must be at least 1 metre");
    require(std::isfinite(p.texelsPerMetre) && p.texelsPerMetre > 0 && p.texelsPerMetre <= 16,
            "ground colours: texelsPerMetre must lie in (0, 16]");
    // One extra pixel puts samples on both edges, so 100 metres at 1 texel per metre gives 101
    // pixels. The minimum of 2 keeps the divisions by w - 1 and h - 1 from dividing by zero.
    const int w = std::clamp(static_cast<int>(std::lround(f.sizeX() * p.texelsPerMetre)) + 1, 2, 4096);
    const int h = std::clamp(static_cast<int>(std::lround(f.sizeZ() * p.texelsPerMetre)) + 1, 2, 4096);
    float lowest = f.heights.front();
    for (float v : f.heights) lowest = std::min(lowest, v);
    // Slopes are compared as cosines, which shrink as the ground steepens: 14 degrees is about
    // 0.970 and 28 degrees about 0.883. Hence the tests below subtract the normal's y from the
    // limit.
    const float dirtCos = std::cos(p.dirtSlope * platform::kDeg2Rad), rockCos = std::cos(p.rockSlope * platform::kDeg2Rad);
    Image image = Image::filled(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float mx = f.sizeX() * static_cast<float>(x) / static_cast<float>(w - 1);
            // Flipped because row 0 is the far edge: y = 0 gives sizeZ and the last row gives 0.
            const float mz = f.sizeZ() * (1.0f - static_cast<float>(y) / static_cast<float>(h - 1));
            const float up = f.normal(mx, mz).y;  // cosine of the slope
            const float patch = fractal_noise(mx / p.patchSize, mz / p.patchSize, p.seed, 4, 0.5f);
            const float grain = value_noise(mx * 1.3f, mz * 1.3f, p.seed + 3);
            // Meadow begins at a patch value of 0.45 and is complete at 0.70. The later blends
            // paint over this in order: dirt, rock, then snow.
            Color c = mix(p.grass, p.meadow, std::clamp((patch - 0.45f) * 4.0f, 0.0f, 1.0f));
            // Worn patches on the flat too, and more dirt the steeper it gets.
            const float worn = std::clamp((0.32f - patch) * 6.0f, 0.0f, 1.0f);
            // The factor 1.5 completes the dirt two thirds of the way, in cosine, to the rock
            // limit, about 24 degrees with the default slopes. The lower bound on the divisor
            // matters when the two slopes nearly coincide.
            const float slopeDirt = std::clamp((dirtCos - up) / std::max(dirtCos - rockCos, 1e-3f) * 1.5f, 0.0f, 1.0f);
            c = mix(c, p.dirt, std::max(worn * 0.8f, slopeDirt));
            // Grain shifts the boundary to roughen it. At medium grain and the default slopes,
            // rock starts at 28 degrees and is complete near 34.
            const float rockT = std::clamp((rockCos - up) / 0.05f + (grain - 0.5f), 0.0f, 1.0f);
            c = mix(c, p.rock, rockT);
            const float height = f.sample(mx, mz) - lowest;
            // Level ground gains 0.2 and steep faces lose cover, so snow clings to the flats. At
            // medium grain, level ground starts whitening 0.8 metres below the line and is fully
            // white 3.2 metres above it.
            const float snowT = std::clamp((height - p.snowLine) / 4.0f + (grain - 0.5f) + (up - 0.8f), 0.0f, 1.0f);
            c = mix(c, p.snow, snowT);
            const float shade = 0.92f + 0.16f * grain;
            image.set(x, y, {c.r * shade, c.g * shade, c.b * shade, 1.0f});
        }
    }
    return image;
}

Image ground_detail(int size, uint64_t seed) {
    require(size >= 8 && size <= 2048, "ground detail: size must lie in 8..2048 pixels");
    Image image = Image::filled(size, size);
    // These serve as both frequency and period. For size 256 they are 8 and 64, giving cells of 32
    // and 4 pixels. Small sizes would divide to 0 and lose the wrapping, hence the minimum of 1.
    const int coarse = std::max(1, size / 32), fine = std::max(1, size / 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(size), fy = static_cast<float>(y) / static_cast<float>(size);
            // Clumps, blades and grit at three scales, each repeating over the image.
            const float clumps = fractal_noise(fx * coarse, fy * coarse, seed, 3, 0.5f, coarse);
            const float blades = value_noise(fx * fine, fy * fine, seed + 1, fine);
            const float grit = value_noise(fx * size * 0.5f, fy * size * 0.5f, seed + 2, size / 2);
            // Each layer is centred on zero before weighting, and the weights add up to 0.5, so
            // the result stays within 0.25..0.75.
            const float v = 0.5f + 0.22f * (clumps - 0.5f) + 0.18f * (blades - 0.5f) + 0.10f * (grit - 0.5f);
            image.set(x, y, {v, v, v, 1.0f});
        }
    }
    return image;
}

Image palette() {
    // Position in this table fixes the cell in the image, so reordering entries changes what
    // existing texture coordinates read.
    static const Color kCells[16] = {
        {0.80f, 0.76f, 0.66f, 1}, {0.70f, 0.66f, 0.57f, 1}, {0.55f, 0.25f, 0.18f, 1}, {0.36f, 0.31f, 0.29f, 1},  // plaster x2, tiles x2
        {0.11f, 0.13f, 0.16f, 1}, {0.50f, 0.38f, 0.24f, 1}, {0.30f, 0.22f, 0.14f, 1}, {0.55f, 0.53f, 0.49f, 1},  // glass, wood x2, stone
        {0.38f, 0.36f, 0.33f, 1}, {0.23f, 0.33f, 0.13f, 1}, {0.30f, 0.38f, 0.15f, 1}, {0.28f, 0.22f, 0.16f, 1},  // dark stone, leaves x2, bark
        {0.16f, 0.26f, 0.14f, 1}, {0.40f, 0.26f, 0.17f, 1}, {0.5f, 0.5f, 0.5f, 1},    {0.5f, 0.5f, 0.5f, 1}};    // needles, rust, spare
    Image image = Image::filled(32, 32);
    // Integer division picks the cell: pixel (20, 10) lies in column 2 of row 1, entry 6.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.set(x, y, kCells[(y / 8) * 4 + x / 8]);
    return image;
}

}  // namespace authoring::textures
