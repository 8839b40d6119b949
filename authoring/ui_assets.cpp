// The UI sprites as named texture generators, so data files write {"generate": "sprites/circle", "size": 128}
// and on-screen controls find their default look by name. Each parameter set is generated once and shared.
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "authoring/render_assets.h"
#include "authoring/sprites/sdf.h"
#include "authoring/sprites/sprites.h"
#include "platform/render/asset_generators.h"

namespace platform {

namespace {

using authoring::Image;
namespace sp = authoring::sprites;

// Keeps the shared textures; a cap keeps odd data (or a fuzzer) from growing it without end.
constexpr size_t kCacheLimit = 256;

std::shared_ptr<Texture> cached(const nlohmann::json& params, const std::function<std::shared_ptr<Texture>()>& make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    const std::string key = params.dump();
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    std::shared_ptr<Texture> t = make();
    std::lock_guard lock(mutex);
    if (cache.size() < kCacheLimit) cache.emplace(key, t);
    return t;
}

// Sprites are drawn stretched and tinted: clamped at the edges so no opposite edge bleeds in.
std::shared_ptr<Texture> spriteTexture(const Image& image, const nlohmann::json& j, const char* what) {
    auto t = TextureFromImage(image, std::string("sprites/") + what);
    t->wrapMode = TextureWrapMode::Clamp;
    const std::string filter = ParamString(j, what, "filter", "bilinear");
    if (filter != "bilinear" && filter != "point")
        throw std::invalid_argument(std::string(what) + ": filter must be \"bilinear\" or \"point\"");
    t->filterMode = filter == "point" ? FilterMode::Point : FilterMode::Bilinear;
    return t;
}

// A faint disc inside a ring: the pad an on-screen stick moves over.
Image stickBase(int size, float ringThickness, float fillAlpha) {
    if (!(fillAlpha >= 0 && fillAlpha <= 1)) throw std::invalid_argument("stick_base: fill must lie in [0, 1]");
    Image ring = sp::ring(size, ringThickness);
    const Image disc = sp::circle(size);
    for (size_t i = 3; i < ring.rgba.size(); i += 4)
        ring.rgba[i] = std::max(ring.rgba[i], authoring::to_byte(disc.rgba[i] / 255.0f * fillAlpha));
    return ring;
}

// A tick mark for toggles.
Image checkMark(int size) {
    if (size < 8 || size > 4096) throw std::invalid_argument("check: size must lie in [8, 4096] pixels");
    const float s = static_cast<float>(size);
    const std::vector<Vector2> points{{0.2f * s, 0.52f * s}, {0.42f * s, 0.73f * s}, {0.8f * s, 0.28f * s}};
    return sp::rasterise(size, size, [&](Vector2 p) { return sp::sd_polyline(p, points, 0.075f * s); });
}

// UI sprites never need more; a larger request in a data file would only stall the load.
constexpr int kMaxSpritePixels = 1024;

int spritePixels(const nlohmann::json& j, const char* what, const char* key, int fallback) {
    const int n = ParamInt(j, what, key, fallback);
    if (n > kMaxSpritePixels)
        throw std::invalid_argument(std::string(what) + ": " + key + " must be at most " + std::to_string(kMaxSpritePixels) + " pixels");
    return n;
}

using ImageMaker = std::function<Image(const nlohmann::json&, int size)>;

void addSprite(const char* name, int defaultSize, ImageMaker make) {
    AssetGenerators::AddTexture(std::string("sprites/") + name, [name, defaultSize, make](const nlohmann::json& j) {
        return cached(j, [&] {
            const int size = spritePixels(j, name, "size", defaultSize);
            return spriteTexture(make(j, size), j, name);
        });
    });
}

const bool registered = [] {
    addSprite("circle", 128, [](const nlohmann::json&, int n) { return sp::circle(n); });
    addSprite("ring", 128, [](const nlohmann::json& j, int n) { return sp::ring(n, ParamFloat(j, "ring", "thickness", n * 0.08f)); });
    addSprite("rounded_box", 64, [](const nlohmann::json& j, int n) {
        const int w = spritePixels(j, "rounded_box", "width", n), h = spritePixels(j, "rounded_box", "height", n);
        return sp::rounded_box(w, h, ParamFloat(j, "rounded_box", "radius", std::min(w, h) * 0.25f),
                               ParamFloat(j, "rounded_box", "border", 0));
    });
    addSprite("arrow", 128, [](const nlohmann::json&, int n) { return sp::arrow(n); });
    addSprite("crosshair", 128, [](const nlohmann::json& j, int n) {
        return sp::crosshair(n, ParamFloat(j, "crosshair", "thickness", std::max(1.0f, n / 48.0f)));
    });
    addSprite("padlock", 128, [](const nlohmann::json&, int n) { return sp::padlock(n); });
    addSprite("coin", 128, [](const nlohmann::json&, int n) { return sp::coin(n); });
    addSprite("tank_top", 128, [](const nlohmann::json&, int n) { return sp::tank_top(n); });
    addSprite("tank_side", 128, [](const nlohmann::json&, int n) { return sp::tank_side(n); });
    addSprite("gear_step", 128, [](const nlohmann::json& j, int n) { return sp::gear_step(ParamInt(j, "gear_step", "step", 0), n); });
    addSprite("fire_button", 256, [](const nlohmann::json&, int n) { return sp::fire_button(n); });
    addSprite("stick_base", 256, [](const nlohmann::json& j, int n) {
        return stickBase(n, ParamFloat(j, "stick_base", "thickness", n * 0.035f), ParamFloat(j, "stick_base", "fill", 0.3f));
    });
    addSprite("stick_knob", 128, [](const nlohmann::json&, int n) { return sp::circle(n); });
    addSprite("check", 64, [](const nlohmann::json&, int n) { return checkMark(n); });
    return true;
}();

}  // namespace
}  // namespace platform
