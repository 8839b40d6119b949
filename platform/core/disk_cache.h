#pragma once
// Files of work the game can always do again (navigation tiles, generated assets): one envelope for all of
// them, so every cache checks the same way and a damaged file only costs the time to make it again.
//
// A file is: magic, format version, key (64-bit), payload length, payload, checksum over all before it.
// Writes go to a temporary file renamed into place, so a reader never sees half a file and processes
// writing the same key at once do not mix their bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// 64-bit FNV-1a over bytes, continuing from `h`.
uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);
inline uint64_t Fnv1a(std::string_view text, uint64_t h = 0xcbf29ce484222325ull) { return Fnv1a(text.data(), text.size(), h); }

/// A fast 64-bit hash over bytes, eight at a time (for checksums and keys of megabytes of data); not FNV.
uint64_t Hash64(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);

/// The folder of one kind of cache: $XDG_CACHE_HOME/ostrak/<kind>, else ~/.cache/ostrak/<kind>; empty
/// when neither is known (then nothing is cached).
std::string CacheFolder(std::string_view kind);

/// What identifies one cache format: a file of another magic or version is refused.
struct CacheFormat {
    uint32_t magic = 0;          ///< four letters, little-endian
    uint32_t version = 0;        ///< bumped whenever the payload's layout changes
    size_t maxBytes = 64u << 20;  ///< larger files are refused unread
};

/// `folder/<key as 16 hex digits><extension>`; empty when the folder is.
std::string CacheFilePath(const std::string& folder, uint64_t key, std::string_view extension);

/// Reads a file written by WriteCacheFile into `payload`. False with `why` set when it cannot be used:
/// "missing" when there is no file, else what is wrong with it (bad size, other format, checksum mismatch...);
/// `payload` is then empty.
bool ReadCacheFile(const std::string& path, const CacheFormat& format, uint64_t key, std::vector<uint8_t>& payload,
                   std::string& why);

/// The envelope check of ReadCacheFile on bytes in memory: on success `bytes` is cut down to the payload;
/// on failure it is emptied and `why` says what is wrong.
bool OpenCacheBytes(std::vector<uint8_t>& bytes, const CacheFormat& format, uint64_t key, std::string& why);

/// Writes the payload under `path` (folders made as needed). False when the folder cannot be written:
/// the caller goes on without the cache.
bool WriteCacheFile(const std::string& path, const CacheFormat& format, uint64_t key, std::span<const uint8_t> payload);

/// Removes the oldest files of `folder` (by modification time) until it holds at most `maxBytes` * 3/4,
/// once it holds more than `maxBytes`. Errors are ignored: the cache is only an aid.
void TrimCacheFolder(const std::string& folder, uint64_t maxBytes);

/// Appends plain values and byte runs to a payload.
class ByteWriter {
public:
    template <class T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Bytes(const void* data, size_t size);
    template <class T>
    void Array(const std::vector<T>& values) {
        Put(static_cast<uint64_t>(values.size()));
        Bytes(values.data(), values.size() * sizeof(T));
    }
    void Text(std::string_view text);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

/// Reads what ByteWriter wrote; every read fails (returns false) rather than run past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return Bytes(&value, sizeof value);
    }
    bool Bytes(void* out, size_t size);
    /// A run written by ByteWriter::Array of at most `maxCount` elements.
    template <class T>
    bool Array(std::vector<T>& values, uint64_t maxCount) {
        uint64_t n = 0;
        if (!Get(n) || n > maxCount || n > remaining() / sizeof(T)) return false;
        values.resize(static_cast<size_t>(n));
        return Bytes(values.data(), static_cast<size_t>(n) * sizeof(T));
    }
    bool Text(std::string& text, uint64_t maxSize);
    /// A view of the next `size` bytes, skipped over; empty and false past the end.
    bool View(size_t size, std::span<const uint8_t>& out);
    size_t remaining() const { return bytes_.size() - at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace platform
