/*
 * Keeps generated textures, height fields and audio clips so that they need not be made again, in
 * memory as shared objects and on disk as files. The three Cached functions go through one
 * template, cached, which tries memory, then the file, then the caller's generator; a Kind struct
 * supplies the asset type, its tag and its reading and writing. The memory map and settings live
 * in one State behind a mutex, which is not held during file access or generation. What is read
 * from disk is checked field by field, and a file that fails is reported and replaced.
 */
#include "authoring/asset_cache.h"

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/core/disk_cache.h"
#include "platform/core/log.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"

namespace authoring {

namespace {

using platform::ByteReader;
using platform::ByteWriter;

constexpr platform::CacheFormat kFormat{0x4153534f /* "OSSA" */, 1, 256u << 20};
constexpr uint64_t kMaxName = 4096;
constexpr uint64_t kMaxSide = 16384;

// ---- payloads: what each kind of asset is, and the checks a read one must pass ----

void putTexture(ByteWriter& w, const platform::Texture& t) {
    w.Text(t.name);
    w.Put(static_cast<uint8_t>(t.wrapMode));
    w.Put(static_cast<uint8_t>(t.filterMode));
    w.Put(static_cast<int32_t>(t.width()));
    w.Put(static_cast<int32_t>(t.height()));
    w.Array(t.pixels());
}

// Returns null and sets why when the data is cut short or contradicts itself. The texture is built
// only after the checks have passed.
std::shared_ptr<platform::Texture> getTexture(ByteReader& r, std::string& why) {
    std::string name;
    uint8_t wrap = 0, filter = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The limits on name and pixels bound how much a damaged length field can make the reader
    // accept; for pixels that is 16384 x 16384 x 4 bytes.
    if (!r.Text(name, kMaxName) || !r.Get(wrap) || !r.Get(filter) || !r.Get(width) || !r.Get(height) ||
        !r.Array(rgba, kMaxSide * kMaxSide * 4)) {
        why = "has a truncated texture";
        return nullptr;
    }
    // Only 0 and 1 may be cast to the enums below. The byte count must fit the size exactly: 256 x
    // 128 pixels need 131072 bytes.
    if (wrap > 1 || filter > 1 || width < 1 || height < 1 || width > static_cast<int32_t>(kMaxSide) ||
        height > static_cast<int32_t>(kMaxSide) || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        why = "has a texture of impossible size or sampling";
        return nullptr;
    }
    auto t = std::make_shared<platform::Texture>(std::move(name), width, height, std::move(rgba));
    t->wrapMode = static_cast<platform::TextureWrapMode>(wrap);
    t->filterMode = static_cast<platform::FilterMode>(filter);
    return t;
}

struct TextureKind {
    using Asset = platform::Texture;
    static constexpr char kTag = 't';  ///< first letter of the key
    static void put(ByteWriter& w, const Asset& t) { putTexture(w, t); }
    static std::shared_ptr<Asset> get(ByteReader& r, std::string& why) { return getTexture(r, why); }
};

struct HeightFieldKind {
    using Asset = platform::HeightField;
    static constexpr char kTag = 'h';
    static void put(ByteWriter& w, const Asset& f) {
        w.Put(static_cast<int32_t>(f.width));
        w.Put(static_cast<int32_t>(f.depth));
        w.Put(f.cellSize);
        w.Array(f.heights);
        // The flag tells the reader whether a texture follows.
        w.Put(static_cast<uint8_t>(f.colors ? 1 : 0));
        if (f.colors) putTexture(w, *f.colors);
    }
    static std::shared_ptr<Asset> get(ByteReader& r, std::string& why) {
        auto f = std::make_shared<Asset>();
        int32_t width = 0, depth = 0;
        uint8_t hasColors = 0;
        if (!r.Get(width) || !r.Get(depth) || !r.Get(f->cellSize) || !r.Array(f->heights, kMaxSide * kMaxSide) ||
            !r.Get(hasColors) || hasColors > 1) {
            why = "has a truncated height field";
            return nullptr;
        }
        f->width = width;
        f->depth = depth;
        // Negative sizes are turned away first, as they would become huge when cast. The product
        // is taken in size_t because two int32 values such as 65536 x 65536 overflow their own
        // type.
        if (width < 0 || depth < 0 || f->heights.size() != static_cast<size_t>(width) * static_cast<size_t>(depth)) {
            why = "has a height field of impossible size";
            return nullptr;
        }
        // The size can be right and the field still unusable, so its own check has the last word
        // on the values.
        if (std::string fault = f->check(); !fault.empty()) {
            why = "has an unusable height field (" + fault + ")";
            return nullptr;
        }
        // On failure why already holds the texture's message.
        if (hasColors && !(f->colors = getTexture(r, why))) return nullptr;
        return f;
    }
};

struct ClipKind {
    using Asset = platform::AudioClip;
    static constexpr char kTag = 'c';
    static void put(ByteWriter& w, const Asset& c) {
        w.Text(c.name());
        w.Put(static_cast<int32_t>(c.frequency()));
        w.Put(static_cast<int32_t>(c.channels()));
        w.Array(c.data());
    }
    static std::shared_ptr<Asset> get(ByteReader& r, std::string& why) {
        std::string name;
        int32_t frequency = 0, channels = 0;
        std::vector<int16_t> samples;
        if (!r.Text(name, kMaxName) || !r.Get(frequency) || !r.Get(channels) || !r.Array(samples, 64u << 20)) {
            why = "has a truncated clip";
            return nullptr;
        }
        auto c = platform::AudioClip::FromPcm(std::move(name), frequency, channels, std::move(samples));
        // FromPcm does the judging here: it gives null for a format it does not accept, and that
        // null is passed on.
        if (!c) why = "has a clip of impossible rate or channels";
        return c;
    }
};

// The asset of a payload: its key text first (compared with `key` unless that is null), then the asset,
// then nothing.
template <class Kind>
std::shared_ptr<typename Kind::Asset> decode(std::span<const uint8_t> payload, const std::string* key, std::string& why) {
    // Reads back what cached wrote. Failure at any stage gives null with the reason in why, worded
    // to follow the file's path in the warning.
    ByteReader r(payload);
    std::string stored;
    if (!r.Text(stored, payload.size())) {
        why = "has no key";
        return nullptr;
    }
    // Two different keys can have the same hash and so the same file; comparing the full text
    // keeps one asset from being returned for the other.
    if (key && stored != *key) {
        why = "holds another entry";
        return nullptr;
    }
    std::shared_ptr<typename Kind::Asset> a = Kind::get(r, why);
    // Leftover bytes mean that the data was not written in this layout, even if the part read
    // looked plausible.
    if (a && !r.atEnd()) {
        why = "has trailing bytes";
        return nullptr;
    }
    return a;
}

// ---- the cache ----

struct State {
    std::mutex mutex;
    std::optional<AssetCacheSettings> settings;
    // The asset type is erased here. The tag at the front of the key tells what it was, so the
    // cast back in cached is valid.
    std::map<std::string, std::shared_ptr<void>> shared;  // kind + parameters -> asset
    std::map<char, size_t> sharedCount;
    bool trimmed = false;
};

State& state() {
    // Created at first use, and C++ guarantees a single initialisation even when threads arrive
    // together.
    static State s;
    return s;
}

// The caller must hold the mutex. The default folder is looked up only if no settings exist yet,
// and the copy returned can be used after unlocking.
AssetCacheSettings settingsLocked(State& s) {
    if (!s.settings) s.settings = AssetCacheSettings{platform::CacheFolder("assets")};
    return *s.settings;
}

template <class Kind>
std::shared_ptr<typename Kind::Asset> cached(const nlohmann::json& params, size_t shareLimit,
                                             const std::function<std::shared_ptr<typename Kind::Asset>()>& make) {
    using Asset = typename Kind::Asset;
    State& s = state();
    // What decides the output: the kind, the code that makes it and every parameter (generator name,
    // seed and size among them). The text is kept in the file too, so even equal hashes cannot mix.
    const std::string key = std::string(1, Kind::kTag) + GeneratorFingerprint() + params.dump();
    AssetCacheSettings settings;
    {
        std::lock_guard lock(s.mutex);
        // Runs whatever the shareLimit, so a caller that shares nothing itself can still get an
        // object shared earlier.
        if (auto it = s.shared.find(key); it != s.shared.end()) return std::static_pointer_cast<Asset>(it->second);
        settings = settingsLocked(s);
    }
    // Adds to memory until the kind has shareLimit entries; later assets are then left out and
    // none is evicted. If another thread stored the same key first, its entry stays and the count
    // does not rise.
    auto share = [&](const std::shared_ptr<Asset>& a) {
        if (!a || shareLimit == 0) return;
        std::lock_guard lock(s.mutex);
        if (s.sharedCount[Kind::kTag] < shareLimit && s.shared.emplace(key, a).second) ++s.sharedCount[Kind::kTag];
    };

    const uint64_t hash = platform::Hash64(key.data(), key.size());
    const std::string path = platform::CacheFilePath(settings.folder, hash, ".asset");
    std::string why;
    std::vector<uint8_t> payload;
    if (!path.empty() && platform::ReadCacheFile(path, kFormat, hash, payload, why)) {
        if (std::shared_ptr<Asset> a = decode<Kind>(payload, &key, why)) {
            share(a);
            return a;
        }
    }
    if (!path.empty() && why != "missing") platform::Log::Warning("cache file " + path + " " + why + "; made again");

    const auto start = std::chrono::steady_clock::now();
    // Made without the lock, so other assets are not held up. Two threads asking for the same key
    // may therefore both make it, and each returns its own object.
    std::shared_ptr<Asset> made = make();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed generation is not remembered, so the next call tries again.
    if (!made) return made;
    share(made);
    // Quickly made assets are not worth a file. A file that exists but was rejected is replaced
    // regardless, or it would bring the same warning next time.
    if (!path.empty() && (seconds >= settings.worthSeconds || why != "missing")) {
        ByteWriter w;
        w.Text(key);
        Kind::put(w, *made);
        if (platform::WriteCacheFile(path, kFormat, hash, w.bytes())) {
            bool trim = false;
            {
                std::lock_guard lock(s.mutex);
                // The first successful write in the process claims the trimming under the lock;
                // later writes skip it. The folder work itself happens after unlocking.
                trim = !s.trimmed;
                s.trimmed = true;
            }
            if (trim) platform::TrimCacheFolder(settings.folder, settings.maxFolderBytes);
        }
    }
    return made;
}

}  // namespace

// Fills in the defaults first, so the optional holds a value when it is dereferenced.
AssetCacheSettings& AssetCache() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    settingsLocked(s);
    return *s.settings;
}

// Drops the cache's own references; assets still held elsewhere live on. The counts are cleared
// with the map, or the share limits would stay used up. Files on disk are not touched.
void ForgetSharedAssets() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.shared.clear();
    s.sharedCount.clear();
}

// Checks a payload without knowing its key: the tag picks the decoder, and the null key skips the
// comparison. The decoded asset is thrown away.
bool DecodeCachedAsset(std::span<const uint8_t> payload, std::string& why) {
    // The key text starts with the kind's tag.
    const char tag = payload.size() > 8 ? static_cast<char>(payload[8]) : '\0';
    bool ok = false;
    if (tag == TextureKind::kTag) ok = decode<TextureKind>(payload, nullptr, why) != nullptr;
    else if (tag == HeightFieldKind::kTag) ok = decode<HeightFieldKind>(payload, nullptr, why) != nullptr;
    else if (tag == ClipKind::kTag) ok = decode<ClipKind>(payload, nullptr, why) != nullptr;
    else why = "holds no known kind of asset";
    return ok;
}

std::shared_ptr<platform::Texture> CachedTexture(const nlohmann::json& params, size_t shareLimit,
                                                 const std::function<std::shared_ptr<platform::Texture>()>& make) {
    return cached<TextureKind>(params, shareLimit, make);
}

std::shared_ptr<platform::HeightField> CachedHeightField(const nlohmann::json& params, size_t shareLimit,
                                                         const std::function<std::shared_ptr<platform::HeightField>()>& make) {
    return cached<HeightFieldKind>(params, shareLimit, make);
}

std::shared_ptr<platform::AudioClip> CachedClip(const nlohmann::json& params, size_t shareLimit,
                                                const std::function<std::shared_ptr<platform::AudioClip>()>& make) {
    return cached<ClipKind>(params, shareLimit, make);
}

}  // namespace authoring
