#include "authoring/sprite_assets.h"

#include <stdexcept>
#include <string>

#include "authoring/asset_cache.h"
#include "authoring/render_assets.h"
#include "platform/render/asset_generators.h"

namespace authoring::sprites {

namespace {

using platform::Texture;

// A cap keeps odd data (or a fuzzer) from growing the shared set without end.
constexpr size_t kShareLimit = 256;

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
        return CachedTexture(j, kShareLimit, [&] {
            const int size = SpritePixels(j, name, "size", defaultSize);
            return spriteTexture(make(j, size), j, name);
        });
    });
}

}  // namespace authoring::sprites
