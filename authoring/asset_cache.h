#pragma once
// Generated assets made once: shared in memory by equal parameters within a run, and kept on disk
// between runs ($XDG_CACHE_HOME/ostrak/assets) when making them takes long enough to be worth a file.
// An entry is keyed by the generator's parameters (its name and seed among them) and a hash of the
// generators' own code, so a changed parameter, seed or generator never reads an old entry. A damaged
// or foreign file is refused with one warning naming it, made again and written anew; a cache folder
// that cannot be written only costs the time to generate.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>

namespace platform {
class Texture;
class AudioClip;
struct HeightField;
}  // namespace platform

namespace authoring {

/// Hash of the generators' sources, made by the build.
const char* GeneratorFingerprint();

/// How an asset cache behaves; tests point it elsewhere or make every entry worth a file.
struct AssetCacheSettings {
    std::string folder;                  ///< where files go; empty: nothing on disk
    double worthSeconds = 0.002;         ///< generation shorter than this is not written to disk, s
    uint64_t maxFolderBytes = 256u << 20;  ///< the oldest files go once the folder holds more
};
/// The settings in use; the folder defaults to CacheFolder("assets"), read at first use.
AssetCacheSettings& AssetCache();
/// Forgets what this run shares in memory, so the next request reads the disk (tests).
void ForgetSharedAssets();

/// The asset `params` describe: shared from memory, read from disk, or made by `make` (then kept).
/// `shareLimit` caps the entries kept in memory for this kind (0: never shared in memory).
std::shared_ptr<platform::Texture> CachedTexture(const nlohmann::json& params, size_t shareLimit,
                                                 const std::function<std::shared_ptr<platform::Texture>()>& make);
std::shared_ptr<platform::HeightField> CachedHeightField(const nlohmann::json& params, size_t shareLimit,
                                                         const std::function<std::shared_ptr<platform::HeightField>()>& make);
std::shared_ptr<platform::AudioClip> CachedClip(const nlohmann::json& params, size_t shareLimit,
                                                const std::function<std::shared_ptr<platform::AudioClip>()>& make);

/// Reads the payload of a cache file (what follows the envelope) as whichever asset it holds, and drops
/// it: true when it is a whole, usable asset, else false with `why` (the fuzz target and its corpus).
bool DecodeCachedAsset(std::span<const uint8_t> payload, std::string& why);

}  // namespace authoring
