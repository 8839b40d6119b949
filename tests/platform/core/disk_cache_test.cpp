// The envelope every disk cache shares: what is written reads back, anything else is refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/disk_cache.h"

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder for the length of one test and deletes it with everything in it when it goes
// out of scope. The path is empty if the folder could not be made.
struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/ostrak_disk_cache_XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable array, and
        // it returns null on failure.
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        // With an error code passed in, a failed removal is not thrown out of the destructor,
        // which would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The last value caps the payload at 1 MiB, far above what these tests write, so only a format
// made with a smaller cap refuses on size.
constexpr platform::CacheFormat kFormat{0x54534554 /* "TEST" */, 3, 1u << 20};

}  // namespace

TEST(DiskCache, a_written_payload_reads_back_and_a_wrong_key_format_or_size_is_refused) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Neither "deep" nor "er" exists yet. The key becomes 16 hex digits, so 0xabc gets 13 leading
    // zeros.
    const std::string file = platform::CacheFilePath((dir.path / "deep" / "er").string(), 0xabcull, ".bin");
    EXPECT_EQ(fs::path(file).filename(), "0000000000000abc.bin");
    std::vector<uint8_t> payload(1000);
    // The cast keeps the low byte: i = 9 gives 279, stored as 23. As 31 is odd, the pattern
    // repeats only after 256 bytes, so data shifted by less than that compares unequal.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31);
    ASSERT_TRUE(platform::WriteCacheFile(file, kFormat, 0xabc, payload));  // folders made as needed

    std::vector<uint8_t> back;
    std::string why;
    ASSERT_TRUE(platform::ReadCacheFile(file, kFormat, 0xabc, back, why)) << why;
    EXPECT_EQ(back, payload);

    // Each refusal from here on changes one thing from the read that worked, which ties the reason
    // to that change.
    EXPECT_FALSE(platform::ReadCacheFile(file, kFormat, 0xabd, back, why));
    EXPECT_EQ(why, "holds another entry");
    EXPECT_FALSE(platform::ReadCacheFile(file, {kFormat.magic, kFormat.version + 1, kFormat.maxBytes}, 0xabc, back, why));
    EXPECT_EQ(why, "is of another format");
    // The stored 1000 bytes are over this reader's cap of 100, though the file itself is intact.
    EXPECT_FALSE(platform::ReadCacheFile(file, {kFormat.magic, kFormat.version, 100}, 0xabc, back, why));
    EXPECT_NE(why.find("bad size"), std::string::npos);
    EXPECT_FALSE(platform::ReadCacheFile(file + ".none", kFormat, 0xabc, back, why));
    EXPECT_EQ(why, "missing");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), fs::directory_iterator{}), 1);
}

TEST(DiskCache, a_flipped_bit_anywhere_in_a_file_is_caught) {
    TempDir dir;
    const std::string file = (dir.path / "f.bin").string();
    const std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    ASSERT_TRUE(platform::WriteCacheFile(file, kFormat, 7, payload));
    std::vector<char> original;
    {
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Flips one bit in each byte of the file, header included, and the position rotates with the
    // index: byte 0 gets bit 0, byte 9 gets bit 1. Stepping by 8 ends the inner loop after one
    // pass.
    for (size_t byte = 0; byte < original.size(); ++byte)
        for (int bit = static_cast<int>(byte % 8); bit < 8; bit += 8) {
            // Starts from the intact bytes each time, so exactly one bit is wrong per read.
            auto bytes = original;
            bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
            {
                // The inner block closes the stream, which flushes the damaged bytes to disk
                // before the read below.
                std::ofstream o(file, std::ios::binary | std::ios::trunc);
                o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            std::vector<uint8_t> back;
            std::string why;
            EXPECT_FALSE(platform::ReadCacheFile(file, kFormat, 7, back, why)) << "byte " << byte << " bit " << bit;
        }
}

TEST(DiskCache, hash64_sees_every_byte_and_the_length) {
    // 77 is 9 * 8 + 5, so a hash that works in eight-byte words also has a tail to cover.
    std::vector<uint8_t> a(77, 0);
    const uint64_t h = platform::Hash64(a.data(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        auto b = a;
        b[i] = 1;
        EXPECT_NE(platform::Hash64(b.data(), b.size()), h) << i;
    }
    // Every byte is zero, so the shorter input differs in nothing but its length.
    EXPECT_NE(platform::Hash64(a.data(), a.size() - 1), h);
    EXPECT_NE(platform::Hash64(a.data(), 0), platform::Hash64(a.data(), 1));
}

TEST(DiskCache, a_reader_never_runs_past_the_end) {
    platform::ByteWriter w;
    w.Put(int32_t{5});
    w.Text("abc");
    w.Array(std::vector<float>{1.0f, 2.0f});
    platform::ByteReader r(w.bytes());
    int32_t i = 0;
    std::string s;
    std::vector<float> f;
    // Values come back in the order they were put. The second argument is the longest length the
    // caller accepts.
    ASSERT_TRUE(r.Get(i) && r.Text(s, 10) && r.Array(f, 10));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(f, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.Get(i));

    // A count larger than the bytes left (or the cap) is refused before anything is allocated.
    platform::ByteWriter huge;
    huge.Put(uint64_t{1} << 60);
    platform::ByteReader h(huge.bytes());
    // The cap is the largest possible value here, so only the check against the bytes left can
    // refuse the count of 2^60.
    EXPECT_FALSE(h.Array(f, ~uint64_t{0}));
    platform::ByteReader capped(w.bytes());
    // Steps over the integer so that the text comes next; its 3 characters are over the cap of 2.
    capped.Get(i);
    EXPECT_FALSE(capped.Text(s, 2));
}

TEST(DiskCache, trimming_a_full_folder_removes_the_oldest_files_first) {
    TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 8; ++i) {
        const fs::path f = dir.path / ("f" + std::to_string(i));
        std::ofstream(f) << std::string(100, 'x');
        // Times are set by hand because files written this quickly could share one. f0 becomes 8
        // hours old and f7 one hour.
        fs::last_write_time(f, now - std::chrono::hours(8 - i));  // f0 oldest
    }
    platform::TrimCacheFolder(dir.path.string(), 1000);  // under the cap: nothing goes
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 8);
    // The folder holds 800 bytes. Four files would still be 400, over 375, so five go and 300
    // bytes stay.
    platform::TrimCacheFolder(dir.path.string(), 500);  // over: down to 375 bytes, oldest first
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"f5", "f6", "f7"}));
}

TEST(DiskCache, the_folder_follows_the_cache_home) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. After that, `old` only
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", "/some/where", 1);
    EXPECT_EQ(platform::CacheFolder("nav"), "/some/where/ostrak/nav");
    if (old) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}
