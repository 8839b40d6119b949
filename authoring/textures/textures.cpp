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
    return std::max(1, static_cast<int>(std::lround(std::min(width, height) / cellSize)));
}

// Field value such that `share` of the samples lie above it.
float threshold_for_share(std::vector<float> values, float share) {
    if (values.empty()) return 0.5f;
    const auto k = static_cast<size_t>(std::clamp(1.0f - share, 0.0f, 1.0f) * static_cast<float>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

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
            const float u = (x + 0.5f) * period / width, v = (y + 0.5f) * period / height;
            values[static_cast<size_t>(y) * width + x] = fractal_noise(u, v, seed, octaves, 0.5f, period);
        }
    }
    return values;
}

}  // namespace

Image grid(int width, int height, int cellPixels, int lineWidth, const Color& background, const Color& line) {
    require(cellPixels >= 1, "grid: cellPixels must be at least 1, got " + std::to_string(cellPixels));
    require(lineWidth >= 0 && lineWidth <= cellPixels,
            "grid: lineWidth must lie in [0, cellPixels], got " + std::to_string(lineWidth));
    require(finite_color(background) && finite_color(line), "grid: colours must be finite");
    Image image = Image::filled(width, height, background);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x % cellPixels < lineWidth || y % cellPixels < lineWidth) image.set(x, y, line);
        }
    }
    return image;
}

Image noise(int width, int height, const NoiseSettings& s) {
    require(std::isfinite(s.cellSize) && s.cellSize >= 1.0f, "noise: cellSize must be at least 1 pixel");
    require(s.octaves >= 1 && s.octaves <= 16, "noise: octaves must lie in [1, 16], got " + std::to_string(s.octaves));
    require(s.persistence >= 0.0f && s.persistence <= 1.0f, "noise: persistence must lie in [0, 1]");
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
    require(colors.size() >= 2 && colors.size() <= 8,
            "camouflage: needs 2 to 8 colours, got " + std::to_string(colors.size()));
    for (const Color& c : colors) require(finite_color(c), "camouflage: colours must be finite");
    require(std::isfinite(blotchSize) && blotchSize >= 2.0f, "camouflage: blotchSize must be at least 2 pixels");
    Image image = Image::filled(width, height, colors[0]);
    std::vector<Color> pixels(static_cast<size_t>(width) * height, colors[0]);
    for (size_t k = 1; k < colors.size(); ++k) {
        // Layer k is painted over the ones below it and covers 1/(k+1) of the area, so every colour ends
        // up with about the same share.
        const std::vector<float> f = field(width, height, blotchSize * 1.5f, 3, seed * 131 + k);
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
    const std::vector<float> grain = field(width, height, 3.0f, 2, s.seed + 7);
    const float threshold = threshold_for_share(patches, s.dirtShare);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const float t = std::clamp((patches[i] - threshold) / 0.04f + 0.5f, 0.0f, 1.0f);
            Color c = mix(s.grass, s.dirt, t);
            const float shade = 1.0f + s.detail * (grain[i] - 0.5f) * 2.0f;
            image.set(x, y, {c.r * shade, c.g * shade, c.b * shade, 1.0f});
        }
    }
    return image;
}

}  // namespace authoring::textures
