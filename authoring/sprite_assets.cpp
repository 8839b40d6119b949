#include "authoring/sprite_assets.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "authoring/render_assets.h"
#include "platform/render/asset_generators.h"

namespace authoring::sprites {

namespace {

using platform::Texture;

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
    auto t = platform::TextureFromImage(image, std::string("sprites/") + what);
    t->wrapMode = platform::TextureWrapMode::Clamp;
    const std::string filter = platform::ParamString(j, what, "filter", "bilinear");
    if (filter != "bilinear" && filter != "point")
        throw std::invalid_argument(std::string(what) + ": filter must be \"bilinear\" or \"point\"");
    t->filterMode = filter == "point" ? platform::FilterMode::Point : platform::FilterMode::Bilinear;
    return t;
}

// UI sprites never need more; a larger request in a data file would only stall the load.
constexpr int kMaxSpritePixels = 1024;

}  // namespace

int SpritePixels(const nlohmann::json& j, const char* what, const char* key, int fallback) {
    const int n = platform::ParamInt(j, what, key, fallback);
    if (n > kMaxSpritePixels)
        throw std::invalid_argument(std::string(what) + ": " + key + " must be at most " + std::to_string(kMaxSpritePixels) + " pixels");
    return n;
}

void AddSprite(const char* name, int defaultSize, ImageMaker make) {
    platform::AssetGenerators::AddTexture(std::string("sprites/") + name, [name, defaultSize, make](const nlohmann::json& j) {
        return cached(j, [&] {
            const int size = SpritePixels(j, name, "size", defaultSize);
            return spriteTexture(make(j, size), j, name);
        });
    });
}

}  // namespace authoring::sprites
