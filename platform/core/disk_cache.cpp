/*
 * Stores payloads as checksummed files and reads them back. WriteCacheFile wraps a payload using
 * ByteWriter and renames a temporary file over the target; ReadCacheFile loads a file whole and
 * passes it to OpenCacheBytes, which checks the envelope and strips it in place. Both sides depend
 * on the same header offsets and on Hash64, so changing either makes existing files fail their
 * checks. Values are stored in the machine's own byte order.
 */
#include "platform/core/disk_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kHeaderBytes = 4 + 4 + 8 + 8;
constexpr size_t kChecksumBytes = 8;

}  // namespace

// Chainable: hashing "a" and then "b" with the first result as `h` gives the same value as hashing
// "ab". Size zero returns `h` unchanged.
uint64_t Fnv1a(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Not chainable like Fnv1a: each call seeds its lanes anew and folds in its own size, so hashing
// in pieces differs from hashing the whole.
uint64_t Hash64(const void* data, size_t size, uint64_t h) {
    // Four independent lanes of multiply-xorshift over 8-byte words, folded at the end: byte-wise FNV
    // takes tens of milliseconds over a navigation cache, this a few.
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t lane[4] = {h, h ^ 0x9e3779b97f4a7c15ull, h ^ 0xbf58476d1ce4e5b9ull, h ^ 0x94d049bb133111ebull};
    auto mix = [](uint64_t a, uint64_t w) {
        a ^= w;
        a *= 0x9fb21c651e98df25ull;
        return a ^ (a >> 29);
    };
    // For 45 bytes, one 32-byte round feeds all four lanes, one 8-byte word goes to lane 0 and the
    // last 5 bytes go to lane 1.
    size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = mix(lane[k], w);
        }
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        lane[0] = mix(lane[0], w);
    }
    if (i < size) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, size - i);
        // The tail is zero-padded, so its length (1 to 7) goes into the top bits; otherwise the
        // tails 01 and 01 00 would mix in the same word.
        lane[1] = mix(lane[1], w ^ (static_cast<uint64_t>(size - i) << 59));
    }
    uint64_t out = static_cast<uint64_t>(size);
    for (uint64_t l : lane) out = mix(out, l);
    return out;
}

std::string CacheFolder(std::string_view kind) {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "ostrak" / kind).string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".cache" / "ostrak" / kind).string();
    return {};
}

std::string CacheFilePath(const std::string& folder, uint64_t key, std::string_view extension) {
    if (folder.empty()) return {};
    // Room for 16 digits and the terminator. Key 0x2a gives 000000000000002a; the extension is
    // appended as it is, so it must bring its own dot.
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return (std::filesystem::path(folder) / (std::string(name) + std::string(extension))).string();
}

bool ReadCacheFile(const std::string& path, const CacheFormat& format, uint64_t key, std::vector<uint8_t>& payload,
                   std::string& why) {
    payload.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "missing";
        return false;
    }
    // The limit counts the 32 bytes of envelope too. A file of exactly 32 bytes passes here as an
    // empty payload.
    if (size < kHeaderBytes + kChecksumBytes || size > format.maxBytes) {
        why = "has a bad size (" + std::to_string(size) + " bytes)";
        return false;
    }
    // Read straight into the caller's buffer; the envelope is cut off in place once it checks out.
    payload.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(size))) {
        payload.clear();
        why = "is unreadable";
        return false;
    }
    return OpenCacheBytes(payload, format, key, why);
}

bool OpenCacheBytes(std::vector<uint8_t>& bytes, const CacheFormat& format, uint64_t key, std::string& why) {
    auto refuse = [&](std::string reason) {
        why = std::move(reason);
        bytes.clear();
        return false;
    };
    // Also protects the subtractions below: with at least 32 bytes, the expected length cannot
    // wrap around.
    if (bytes.size() < kHeaderBytes + kChecksumBytes || bytes.size() > format.maxBytes)
        return refuse("has a bad size (" + std::to_string(bytes.size()) + " bytes)");
    uint32_t magic = 0, version = 0;
    uint64_t fileKey = 0, length = 0, sum = 0;
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    std::memcpy(&fileKey, bytes.data() + 8, 8);
    std::memcpy(&length, bytes.data() + 16, 8);
    std::memcpy(&sum, bytes.data() + bytes.size() - kChecksumBytes, kChecksumBytes);
    if (magic != format.magic || version != format.version) return refuse("is of another format");
    if (length != bytes.size() - kHeaderBytes - kChecksumBytes) return refuse("is truncated or has trailing bytes");
    if (Hash64(bytes.data(), bytes.size() - kChecksumBytes) != sum) return refuse("fails its checksum");
    // Compared after the checksum, so this reason points to an intact file stored under another
    // key, not to a damaged key field.
    if (fileKey != key) return refuse("holds another entry");
    bytes.resize(bytes.size() - kChecksumBytes);
    bytes.erase(bytes.begin(), bytes.begin() + kHeaderBytes);
    return true;
}

bool WriteCacheFile(const std::string& path, const CacheFormat& format, uint64_t key, std::span<const uint8_t> payload) {
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    ByteWriter w;
    w.bytes().reserve(kHeaderBytes + payload.size() + kChecksumBytes);
    w.Put(format.magic);
    w.Put(format.version);
    w.Put(key);
    w.Put(static_cast<uint64_t>(payload.size()));
    w.Bytes(payload.data(), payload.size());
    // The hash is computed before Put appends it, so it covers the header and payload but not
    // itself.
    w.Put(Hash64(w.bytes().data(), w.bytes().size()));

    std::error_code ec;
    const fs::path file(path);
    fs::create_directories(file.parent_path(), ec);
    static std::atomic<unsigned> serial{0};
    // Kept in the target's folder because a rename cannot cross file systems. The process id
    // separates processes, the atomic counter separates calls and threads within one.
    fs::path temp = file;
    temp += ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
    {
        // The inner block closes the stream, flushing its buffer, before the rename.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        if (!o || !o.write(reinterpret_cast<const char*>(w.bytes().data()), static_cast<std::streamsize>(w.bytes().size()))) {
            o.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void TrimCacheFolder(const std::string& folder, uint64_t maxBytes) {
    namespace fs = std::filesystem;
    if (folder.empty()) return;
    struct Entry {
        fs::file_time_type time;
        uint64_t size;
        fs::path path;
    };
    std::vector<Entry> files;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code per entry, so one that cannot be queried is skipped without ending
        // the walk.
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        const uint64_t size = it->file_size(e);
        if (e) continue;
        const auto time = it->last_write_time(e);
        if (e) continue;
        files.push_back({time, size, it->path()});
        total += size;
    }
    if (total <= maxBytes) return;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& f : files) {
        // Trimming below the limit leaves room for new files before the next trim: with a limit of
        // 100 and 120 stored, files go until 75 or less remain. Dividing first avoids overflow.
        if (total <= maxBytes / 4 * 3) break;
        std::error_code e;
        // A file that is not removed stays in the total, so newer files may go instead.
        if (fs::remove(f.path, e)) total -= f.size;
    }
}

void ByteWriter::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void ByteWriter::Text(std::string_view text) {
    Put(static_cast<uint64_t>(text.size()));
    Bytes(text.data(), text.size());
}

bool ByteReader::Bytes(void* out, size_t size) {
    if (remaining() < size) return false;
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return true;
}

bool ByteReader::Text(std::string& text, uint64_t maxSize) {
    uint64_t n = 0;
    // The count is checked as 64 bits, before it is narrowed or any text is allocated.
    if (!Get(n) || n > maxSize || n > remaining()) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return true;
}

bool ByteReader::View(size_t size, std::span<const uint8_t>& out) {
    if (remaining() < size) {
        out = {};
        return false;
    }
    // No copy is made: `out` is valid only as long as the bytes the reader was given.
    out = bytes_.subspan(at_, size);
    at_ += size;
    return true;
}

}  // namespace platform
