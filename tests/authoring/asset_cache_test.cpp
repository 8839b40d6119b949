// Generated assets kept on disk: a cached load gives what a fresh one makes, any change of parameter,
// seed or generator reads no old entry, and a damaged or hostile file is refused by name and made again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "authoring/asset_cache.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/disk_cache.h"
#include "platform/core/log.h"
#include "platform/render/asset_generators.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Every test here runs against a folder of its own and a memory with nothing shared. The cache
// settings are process-wide, so they are copied before being changed and put back afterwards;
// without that, later tests would use a folder that has been deleted.
class AssetCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ostrak_asset_cache_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        saved = authoring::AssetCache();
        authoring::AssetCache().folder = dir.string();
        authoring::AssetCache().worthSeconds = 0;  // every entry worth a file here
        // An asset shared by an earlier test with equal parameters would otherwise be handed back
        // without the new folder being touched, and the file counts would be wrong.
        authoring::ForgetSharedAssets();
    }
    void TearDown() override {
        authoring::AssetCache() = saved;
        authoring::ForgetSharedAssets();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Lists the top level of the test's folder in no particular order, so tests count entries and
    // take files()[0] only when exactly one exists.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
    // A run that starts again: nothing shared in memory, only the disk.
    static void newRun() { authoring::ForgetSharedAssets(); }

    fs::path dir;
    authoring::AssetCacheSettings saved;
};

// Byte i is (i * 7 + shade) mod 256, so shade 9 starts 9, 16, 23, 30. Two shades differ in every
// byte, which makes a mix-up of entries visible. The wrap and filter modes are set explicitly on
// the texture as well.
std::shared_ptr<platform::Texture> checker(int side, uint8_t shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7 + shade) & 0xff);
    auto t = std::make_shared<platform::Texture>("checker", side, side, rgba);
    t->wrapMode = platform::TextureWrapMode::Clamp;
    t->filterMode = platform::FilterMode::Point;
    return t;
}

// Width and depth differ so that swapping them in the stored form would show up. The seed is the
// one value callers vary.
json smallTerrain(int seed) {
    return {{"generate", "terrain"}, {"width", 33}, {"depth", 25}, {"cellSize", 2.0}, {"seed", seed},
            {"hillHeight", 6.0}, {"roughness", 0.5}, {"paint", {{"texelsPerMetre", 1.0}}}};
}

// Goes through the registry as a scene load would, so the caching wrapped around the generator is
// tested too. An unregistered name gives null, which callers must assert on before use.
std::shared_ptr<platform::HeightField> makeTerrain(const json& j) {
    const platform::HeightFieldGenerator* g = platform::AssetGenerators::FindHeightField("terrain");
    return g ? (*g)(j) : nullptr;
}

}  // namespace

TEST_F(AssetCacheTest, a_cached_terrain_sprite_and_clip_equal_what_a_fresh_run_makes) {
    const json terrain = smallTerrain(7);
    // The folder is empty at this point, so this call has to generate. The heights and the colours
    // together leave a single file.
    auto fresh = makeTerrain(terrain);
    ASSERT_TRUE(fresh && fresh->colors);
    ASSERT_EQ(files().size(), 1u);
    newRun();
    auto cached = makeTerrain(terrain);
    ASSERT_TRUE(cached && cached->colors);
    EXPECT_NE(cached.get(), fresh.get());  // read back, not shared
    EXPECT_EQ(cached->width, fresh->width);
    EXPECT_EQ(cached->depth, fresh->depth);
    EXPECT_EQ(cached->cellSize, fresh->cellSize);
    EXPECT_EQ(cached->heights, fresh->heights);
    EXPECT_EQ(cached->colors->pixels(), fresh->colors->pixels());
    EXPECT_EQ(cached->colors->wrapMode, fresh->colors->wrapMode);

    // The same steps for a sprite: generate, forget what memory shares, then load from disk. The
    // pointers must differ, or the comparison would be of an object with itself.
    const json sprite = {{"generate", "sprites/hud_range_wheel"}, {"size", 128}, {"ticks", 20}, {"major", 5}};
    const platform::TextureGenerator* tg = platform::AssetGenerators::FindTexture("sprites/hud_range_wheel");
    ASSERT_NE(tg, nullptr);
    auto spriteFresh = (*tg)(sprite);
    newRun();
    auto spriteCached = (*tg)(sprite);
    ASSERT_TRUE(spriteFresh && spriteCached);
    EXPECT_NE(spriteCached.get(), spriteFresh.get());
    EXPECT_EQ(spriteCached->pixels(), spriteFresh->pixels());
    EXPECT_EQ(spriteCached->name, spriteFresh->name);
    EXPECT_EQ(spriteCached->filterMode, spriteFresh->filterMode);

    const json clip = {{"generate", "sounds/cannon_shot"}, {"seed", 3}};
    const platform::AudioClipGenerator* cg = platform::AudioClipGenerators::Find("sounds/cannon_shot");
    ASSERT_NE(cg, nullptr);
    auto clipFresh = (*cg)(clip);
    newRun();
    auto clipCached = (*cg)(clip);
    ASSERT_TRUE(clipFresh && clipCached);
    EXPECT_NE(clipCached.get(), clipFresh.get());
    EXPECT_EQ(clipCached->data(), clipFresh->data());
    EXPECT_EQ(clipCached->frequency(), clipFresh->frequency());
    // One file each for the terrain, the sprite and the clip: the three cached loads added none.
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(AssetCacheTest, generators_are_deterministic_so_the_same_seed_gives_the_same_bytes) {
    // TearDown removes the folder through dir, so clearing the setting does not stop the clean-up.
    // The newRun calls below matter as well: without them b would be the object a points to and
    // the comparison would prove nothing.
    authoring::AssetCache().folder.clear();  // no disk: both made from scratch
    auto a = makeTerrain(smallTerrain(11));
    newRun();
    auto b = makeTerrain(smallTerrain(11));
    newRun();
    auto other = makeTerrain(smallTerrain(12));
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(a->heights, b->heights);
    EXPECT_EQ(a->colors->pixels(), b->colors->pixels());
    EXPECT_NE(a->heights, other->heights);
}

TEST_F(AssetCacheTest, a_changed_parameter_or_seed_makes_a_new_entry_and_equal_ones_share) {
    // Counts how often a generator really ran, which is how the test tells a cached result from a
    // new one.
    int made = 0;
    auto make = [&](uint8_t shade) {
        // The shade is captured by value because the outer parameter is gone by the time the cache
        // calls the returned function; the counter is captured by reference so that all the
        // functions share it.
        return [&made, shade] {
            ++made;
            return checker(8, shade);
        };
    };
    const json a = {{"generate", "test"}, {"seed", 1}};
    const json b = {{"generate", "test"}, {"seed", 2}};
    auto first = authoring::CachedTexture(a, 8, make(1));
    EXPECT_EQ(authoring::CachedTexture(a, 8, make(1)).get(), first.get());  // shared within the run
    auto second = authoring::CachedTexture(b, 8, make(2));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(files().size(), 2u);
    newRun();
    // The generator is still passed but must not run. Counting up to here: one run for a, none for
    // its repeat, one for b, so made stays at 2.
    EXPECT_EQ(authoring::CachedTexture(a, 8, make(1))->pixels(), first->pixels());
    EXPECT_EQ(authoring::CachedTexture(b, 8, make(2))->pixels(), second->pixels());
    EXPECT_EQ(made, 2);  // both read from disk
    // Not shared in memory when asked not to, but still read from disk.
    newRun();
    auto x = authoring::CachedTexture(a, 0, make(1));
    auto y = authoring::CachedTexture(a, 0, make(1));
    EXPECT_NE(x.get(), y.get());
    EXPECT_EQ(made, 2);
}

// Damages one good entry in six ways. After each, the load must regenerate the same pixels, log
// one warning with the path and the reason, and leave a good file behind for the following run.
TEST_F(AssetCacheTest, a_damaged_or_hostile_file_is_refused_by_name_then_made_again_and_rewritten) {
    const json params = {{"generate", "test"}, {"seed", 5}};
    int made = 0;
    auto make = [&] {
        ++made;
        return checker(16, 9);
    };
    const auto good = authoring::CachedTexture(params, 8, make);
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    std::vector<char> original;
    {
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The file's stem is its key in hexadecimal. The forged files need that same key to get past
    // the envelope and reach the later checks.
    const uint64_t key = std::stoull(file.stem().string(), nullptr, 16);
    // These values have to match the ones the cache reads with; otherwise the forged files would
    // be refused as another format before their payload was looked at.
    const platform::CacheFormat format{0x4153534f, 1, 256u << 20};
    // A payload with a valid envelope: the key text, then a texture claiming 100000 × 100000 pixels.
    auto hostile = [&] {
        platform::ByteWriter w;
        // Drops the 24 bytes before the payload and the 8 after it, leaving the key text at the
        // front. Reusing the real key text lets the forged entry pass the key check, so the
        // refusal has to come from the texture's size.
        std::vector<uint8_t> payload(original.begin() + 24, original.end() - 8);
        platform::ByteReader r(payload);
        std::string keyText;
        r.Text(keyText, payload.size());
        w.Text(keyText);
        w.Text("x");
        w.Put(uint8_t{0});
        w.Put(uint8_t{0});
        // 100000 × 100000 is 10,000,000,000 pixels, more than a 32-bit int can hold, and at four
        // bytes each 40 GB, while the payload brings 16 bytes.
        w.Put(int32_t{100000});
        w.Put(int32_t{100000});
        w.Put(uint64_t{16});
        w.Bytes("0123456789abcdef", 16);
        platform::WriteCacheFile(file.string(), format, key, w.bytes());
    };
    // Models two entries whose numeric keys collide: the file name, key and checksum fit, but the
    // stored text belongs to something else. Serving it would return the wrong asset.
    auto wrongKeyText = [&] {
        platform::ByteWriter w;
        w.Text("some other entry");
        platform::WriteCacheFile(file.string(), format, key, w.bytes());
    };
    // The last field is a fragment the warning must contain, so a file refused for the wrong
    // reason fails the test.
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* says;
    };
    auto writeBytes = [&](std::vector<char> bytes) {
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // The cases work from the saved original bytes or write a new file, so no damage carries over
    // from the case before. The flips use XOR with a non-zero mask, which is certain to change the
    // byte.
    const std::vector<Case> cases = {
        {"truncated", [&] { writeBytes({original.begin(), original.begin() + static_cast<long>(original.size() / 2)}); },
         "truncated"},
        {"one byte flipped", [&] { auto b = original; b[b.size() / 2] ^= 0x40; writeBytes(b); }, "checksum"},
        {"another format version", [&] { auto b = original; b[4] ^= 0x7f; writeBytes(b); }, "another format"},
        {"empty", [&] { writeBytes({}); }, "bad size"},
        {"impossible texture behind a valid checksum", hostile, "impossible size"},
        {"another entry's key behind a valid checksum", wrongKeyText, "another entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // Has to follow the damage: while the asset is still shared in memory, the load below
        // would not open the file.
        newRun();
        platform::LogCapture log;
        const int before = made;
        auto again = authoring::CachedTexture(params, 8, make);
        ASSERT_TRUE(again);
        EXPECT_EQ(made, before + 1);
        EXPECT_EQ(again->pixels(), good->pixels());
        // Exactly one entry, so writing the replacement file must not log anything either.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, platform::LogLevel::Warning);
        EXPECT_NE(log.entries()[0].text.find(file.string()), std::string::npos) << log.entries()[0].text;
        EXPECT_NE(log.entries()[0].text.find(c.says), std::string::npos) << log.entries()[0].text;
        // Rewritten: the next run reads it without a word.
        newRun();
        // A second capture, so the warning already held in the first is not counted. The load's
        // result is ignored; the unchanged counter shows it came from disk.
        platform::LogCapture quiet;
        authoring::CachedTexture(params, 8, make);
        EXPECT_EQ(made, before + 1);
        EXPECT_TRUE(quiet.entries().empty());
    }
}

TEST_F(AssetCacheTest, a_folder_that_cannot_be_written_only_costs_the_time_to_generate) {
    // A path below a regular file cannot be created by any user, whereas a folder without write
    // permission would still accept files from root.
    const fs::path blocker = dir / "not_a_folder";
    std::ofstream(blocker) << "x";
    authoring::AssetCache().folder = (blocker / "assets").string();
    int made = 0;
    auto make = [&] {
        ++made;
        return checker(4, 1);
    };
    platform::LogCapture log;
    for (int run = 0; run < 2; ++run) {
        newRun();
        auto t = authoring::CachedTexture({{"generate", "test"}}, 8, make);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 4);
    }
    // Nothing could be stored and memory was forgotten before each run, so both runs had to
    // generate.
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AssetCacheTest, quick_generators_are_not_written_but_slow_ones_are) {
    // The setting is compared with the time generation took. An hour is far more than a 4 × 4
    // checker needs, while zero makes any duration enough. The two calls use different parameters,
    // so the second is not answered from memory.
    authoring::AssetCache().worthSeconds = 3600;
    authoring::CachedTexture({{"generate", "quick"}}, 8, [] { return checker(4, 2); });
    EXPECT_TRUE(files().empty());
    authoring::AssetCache().worthSeconds = 0;
    authoring::CachedTexture({{"generate", "slow"}}, 8, [] { return checker(4, 2); });
    EXPECT_EQ(files().size(), 1u);
}

// Replays the cache reader's fuzz corpus: every payload gives an asset or a reason, never a crash.
TEST(AssetCacheCorpus, every_seed_decodes_or_is_refused_with_a_reason) {
    const fs::path corpus = fs::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/asset_cache";
    int files = 0, decoded = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        std::string why;
        // The bytes go straight to the decoder, past the checksum that would stop most altered
        // files, so the decoder has to cope with any content by itself.
        const bool ok = authoring::DecodeCachedAsset(bytes, why);
        EXPECT_TRUE(ok || !why.empty()) << entry.path();
        decoded += ok;
        ++files;
    }
    // Without a lower bound an emptied corpus folder would pass, because the loop would check
    // nothing.
    EXPECT_GE(files, 4);
    EXPECT_GE(decoded, 2);  // the 1×1 texture and the two-sample clip are whole assets
}
