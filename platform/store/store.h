#pragma once
// Integers by string key, kept in `<data folder>/store.sqlite` and read from memory.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// Key-value store of 32-bit integers. Keys are case-sensitive.
/// Every write that changes a value is committed to disk before the call returns;
/// writing the value a key already holds touches neither the disk nor the observer.
/// A file that cannot be read is moved aside (never reset in place) and a fresh one started.
class Store {
public:
    /// Called after each SetInt that changed a value (or created the key).
    using WriteObserver = std::function<void(std::string_view key, int value)>;

    static constexpr const char* kFileName = "store.sqlite";  ///< file name inside the folder

    /// A closed store: reads give defaults, writes stay in memory until Open.
    Store();
    /// Opens `<folder>/store.sqlite` (see Open).
    explicit Store(const std::filesystem::path& folder);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Closes any open file, then opens or creates `<folder>/store.sqlite`, creating the folder.
    /// Returns false when no file could be used for saving; the store then works in memory only,
    /// starting from the file's values when it could still read them (a file it may not write, or
    /// one that another game process is using). Only a file the database reports as corrupt is
    /// moved aside as damaged.
    bool Open(const std::filesystem::path& folder);
    /// Closes the file and forgets the in-memory values; the observer stays.
    void Close();
    /// True while a file backs the store.
    bool IsOpen() const;
    /// The file in use, empty when closed.
    std::filesystem::path FilePath() const;

    /// The value of key, or def when absent. Served from memory without allocating.
    int GetInt(std::string_view key, int def = 0) const;
    /// Sets key to value; durable on return when the value changed, free when it did not.
    void SetInt(std::string_view key, int value);
    /// True when key holds a value.
    bool HasKey(std::string_view key) const;
    /// Removes key (no observer call).
    void DeleteKey(std::string_view key);
    /// Removes every key (no observer call).
    void DeleteAll();
    /// Number of keys held.
    std::size_t Count() const;
    /// Every key with its value, sorted by key (what a replay starts from, and its state hash).
    std::vector<std::pair<std::string, int>> Values() const;

    /// Replaces the write observer (an empty function removes it).
    void SetWriteObserver(WriteObserver observer);

    /// The process-wide store, opened on first use in DataFolder().
    static Store& global();
    /// Reopens the process-wide store in folder (`--data-dir`, tests); keeps its observer.
    static bool OpenGlobal(const std::filesystem::path& folder);

private:
    /// Hash that accepts std::string and std::string_view alike, so lookups never build a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult OpenFile(const std::filesystem::path& file, std::string& reason);
    /// Reads the values of a file this process may not write; false when even that fails.
    bool ReadOnly(const std::filesystem::path& file, std::string& reason);
    /// Holds `<folder>/store.lock` for this process; false when another process holds it.
    bool Lock(const std::filesystem::path& folder);
    void CloseFile();
    void CloseDb();
    bool Step(sqlite3_stmt* statement, std::string_view what, std::string_view key);

    // Recursive so that the observer, called under the lock, may read the store.
    mutable std::recursive_mutex mutex_;
    Map values_;                          ///< the in-memory copy, authoritative for reads
    std::filesystem::path file_;          ///< empty when closed
    sqlite3* db_ = nullptr;               ///< open connection or null
    sqlite3_stmt* upsert_ = nullptr;      ///< INSERT .. ON CONFLICT DO UPDATE
    sqlite3_stmt* delete_one_ = nullptr;  ///< DELETE one key
    sqlite3_stmt* delete_all_ = nullptr;  ///< DELETE every key
    bool warned_memory_only_ = false;     ///< the "not saved" warning is given once per open
    int lock_fd_ = -1;                    ///< the held lock file, or -1
    WriteObserver observer_;
};

}  // namespace platform
