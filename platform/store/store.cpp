/*
 * Keeps integers by key in memory and mirrors changes to an SQLite file. Open takes a lock file,
 * then OpenFile checks the database, prepares the write statements and loads the rows into
 * values_. From then on reads are answered from values_ alone, while SetInt and the delete methods
 * run a statement through Step before they change the map. If the file cannot be opened for
 * writing, the store carries on in memory, with the values ReadOnly could fetch, if any. Step,
 * OpenFile and ReadOnly take no lock themselves and rely on the caller's.
 */
#include "platform/store/store.h"

#include <algorithm>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"

namespace platform {

namespace {

constexpr std::int32_t kApplicationId = 0x4F53544B;  // "OSTK": marks the file as ours

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string DbError(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

// Only what the database itself calls damage condemns a file; a file we may not write, a busy
// one or a full disk keeps its values.
bool IsDamage(int rc) {
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return true;
        default: return false;
    }
}

// Runs one statement that returns at most one text row; the row (or "") goes to result.
int QueryText(sqlite3* db, const char* sql, std::string* result) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        if (result) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *result = t ? reinterpret_cast<const char*>(t) : "";
        }
        // Steps over further rows so that a late error still shows in rc. quick_check can return
        // several rows for a damaged file; only the first is kept.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves file (and its write-ahead log, which may hold committed values) to a new name beside it.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
    namespace fs = std::filesystem;
    const std::string base = file.string() + ".damaged-" + Timestamp();
    std::error_code ec;
    aside = base;
    // The names carry whole seconds, so two moves within one second would collide; the second then
    // gets "-2", the next "-3". The log's name is tested too, as a rename would silently replace
    // an existing file.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (fs::exists(file, ec)) {
        fs::rename(file, aside, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    // The log must carry the same new name as its database: SQLite finds it by name, and a log
    // left behind would sit beside the new store.
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);  // derived from the log; rebuilt on open
    return true;
}

}  // namespace

Store::Store() = default;

Store::Store(const std::filesystem::path& folder) { Open(folder); }

Store::~Store() { CloseFile(); }

bool Store::Open(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::lock_guard lock(mutex_);
    // Closing first also gives up the old lock; otherwise reopening the same folder would be
    // refused by this store's own lock.
    CloseFile();
    values_.clear();
    warned_memory_only_ = false;

    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kFileName;
    if (ec) {
        Log::Error("Store: cannot create the folder " + Quoted(folder) + " (" + ec.message() +
                   "); values will not be saved this run.");
        return false;
    }

    if (fs::is_directory(file, ec)) {
        Log::Error("Store: " + Quoted(file) + " is a folder, not a store file; move it away to keep progress. "
                   "Values will not be saved this run.");
        // Set where the user has already been told that nothing will be saved, so that Step does
        // not repeat it at the first change.
        warned_memory_only_ = true;
        return false;
    }

    std::string reason;
    // The lock comes before the database is touched. If another process holds it, OpenFile is
    // skipped, so a file in use is neither checked for damage nor moved aside, only read below.
    if (!Lock(folder)) {
        reason = "another Ostrak is using the data folder " + Quoted(folder);
    } else if (OpenResult result = OpenFile(file, reason); result == OpenResult::Ok) {
        return true;
    } else if (result == OpenResult::Damaged && fs::exists(file, ec)) {
        // Only a damaged file is moved. OpenFile has closed the database by now but the folder
        // lock is still held, so no other instance that respects the lock can step in between the
        // move and the new file.
        fs::path aside;
        std::string move_error;
        if (!MoveAside(file, aside, move_error)) {
            Log::Error("Store: " + Quoted(file) + " cannot be read (" + reason + ") and could not be moved aside (" +
                       move_error + "); it is left untouched and values will not be saved this run.");
            return false;
        }
        Log::Error("Store: " + Quoted(file) + " cannot be read (" + reason + "); it was kept as " + Quoted(aside) +
                   " and a new store was started.");
        reason.clear();
        // With the old file out of the way, SQLite creates an empty one at the same path. There is
        // no second attempt if this fails too.
        if (OpenFile(file, reason) == OpenResult::Ok) return true;
        Log::Error("Store: cannot create " + Quoted(file) + " (" + reason + "); values will not be saved this run.");
        return false;
    }
    // Not ours to write: keep its values for this run and say once that nothing will be saved.
    std::string read_reason;
    if (fs::exists(file, ec) && ReadOnly(file, read_reason)) {
        Log::Warning("Store: " + Quoted(file) + " cannot be written (" + reason +
                     "); progress is read from it but will not be saved this run.");
    } else {
        Log::Error("Store: cannot open " + Quoted(file) + " (" + reason + "); values will not be saved this run.");
    }
    warned_memory_only_ = true;
    return false;
}

bool Store::Lock(const std::filesystem::path& folder) {
    const std::filesystem::path lock = folder / "store.lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a folder we cannot write: the file's own checks decide
    // LOCK_NB makes a held lock fail at once instead of blocking startup. The kernel drops the
    // lock when the descriptor closes, even after a crash, so a leftover store.lock file does no
    // harm.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lock_fd_ = fd;
    return true;
}

// Fills values_ through a connection of its own and leaves db_ null, so later changes find no open
// file in Step and stay in memory.
bool Store::ReadOnly(const std::filesystem::path& file, std::string& reason) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?mode=ro";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* select = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const sqlite3_int64 value = sqlite3_column_int64(select, 1);
            if (key && sqlite3_column_type(select, 1) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX) {
                values_.insert_or_assign(key, static_cast<int>(value));
            }
        }
        // A finished loop ends in SQLITE_DONE; it is mapped to SQLITE_OK so that the tests below
        // serve the open, prepare and step failures alike.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) reason = DbError(db, rc);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    // A read that broke off halfway must not leave some of the keys looking like the full set.
    if (rc != SQLITE_OK) values_.clear();
    return rc == SQLITE_OK;
}

Store::OpenResult Store::OpenFile(const std::filesystem::path& file, std::string& reason) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Callers build the text before this runs, because CloseDb discards the connection that holds
    // the message. Only the database is closed, not the lock, which Open still needs for moving
    // the file or reading it.
    auto fail = [&](int code, std::string text) {
        reason = std::move(text);
        CloseDb();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc, DbError(db_, rc));
    sqlite3_extended_result_codes(db_, 1);
    // Short: one process writes a data folder (the lock file), so a busy file never stalls a frame long.
    sqlite3_busy_timeout(db_, 250);
    // SQLite falls back to read-only access when the file may not be written, and still reports
    // success. Treating that as unavailable rather than damaged sends Open on to ReadOnly.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    // Everything that can condemn the file is checked before anything is written to it, so a
    // file moved aside keeps exactly the bytes it had.
    std::string check;
    // Opening does not yet read the content, so a file that is no database at all first fails
    // here, with SQLITE_NOTADB.
    if ((rc = QueryText(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, DbError(db_, rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);

    std::string app_id;
    if ((rc = QueryText(db_, "PRAGMA application_id", &app_id)) != SQLITE_OK) return fail(rc, DbError(db_, rc));
    if (app_id != "0" && app_id != std::to_string(kApplicationId)) {
        return fail(SQLITE_NOTADB, "not a store file (application id " + app_id + ")");
    }
    std::string tables;
    rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK) return fail(rc, DbError(db_, rc));
    if (tables != "0") {
        sqlite3_stmt* probe = nullptr;
        // Preparing is enough to find out whether the table has both columns; no row is read.
        rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return fail(SQLITE_CORRUPT, "unexpected table layout: " + DbError(db_, rc));
    }

    std::string mode;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, DbError(db_, rc));
    if (mode != "wal") Log::Warning("Store: " + Quoted(file) + " runs in journal mode '" + mode + "', not WAL.");
    // FULL: in WAL mode this syncs the log on every commit, so a returned write survives power loss.
    if ((rc = QueryText(db_, "PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc, DbError(db_, rc));
    if (app_id == "0") {
        rc = QueryText(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr);
        if (rc != SQLITE_OK) return fail(rc, DbError(db_, rc));
    }

    rc = QueryText(db_,
                   "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                   "WITHOUT ROWID",
                   nullptr);
    if (rc != SQLITE_OK) return fail(rc, DbError(db_, rc));

    const char* upsert =
        "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    // These live as long as the connection and are reused for each change. If one fails to
    // prepare, the chain stops with its code in rc, and CloseDb finalizes those already made.
    if ((rc = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_one_,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db_, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &delete_all_, nullptr)) !=
            SQLITE_OK) {
        return fail(rc, DbError(db_, rc));
    }

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr)) != SQLITE_OK) {
        return fail(rc, DbError(db_, rc));
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // Asked for after the text, so it is the length of that UTF-8 text; building the string
        // from it keeps a key whole even if it contains a zero byte.
        const int key_bytes = sqlite3_column_bytes(select, 0);
        const bool integer = sqlite3_column_type(select, 1) == SQLITE_INTEGER;
        const sqlite3_int64 value = sqlite3_column_int64(select, 1);
        const std::string name = key ? std::string(key, static_cast<std::size_t>(key_bytes)) : std::string();
        // 2147483647 is loaded, but 2147483648 does not fit an int and would be changed by the
        // cast, so its key is left out and reads as unset.
        if (!integer || value < INT_MIN || value > INT_MAX) {
            // One odd row costs that key only; the row stays in the file for inspection.
            Log::Warning("Store: " + Quoted(file) + " holds a value for '" + name +
                         "' that is not a 32-bit integer; the key is ignored.");
            continue;
        }
        values_.insert_or_assign(name, static_cast<int>(value));
    }
    sqlite3_finalize(select);
    // An error partway may still turn out to be damage, after which Open calls this method again,
    // so the rows loaded so far are dropped.
    if (rc != SQLITE_DONE) {
        values_.clear();
        return fail(rc, DbError(db_, rc));
    }
    // Set only on full success, so FilePath stays empty while no store file is open.
    file_ = file;
    return OpenResult::Ok;
}

void Store::CloseFile() {
    CloseDb();
    if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock
    lock_fd_ = -1;
}

void Store::CloseDb() {
    // Statements go before their connection, which could not be fully closed while they exist.
    // Finalizing null does nothing, so this also works for a half-finished OpenFile, and the
    // pointers are reset to allow a repeated call.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_one_);
    sqlite3_finalize(delete_all_);
    upsert_ = delete_one_ = delete_all_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    file_.clear();
}

void Store::Close() {
    std::lock_guard lock(mutex_);
    CloseFile();
    values_.clear();
}

bool Store::IsOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::filesystem::path Store::FilePath() const {
    std::lock_guard lock(mutex_);
    return file_;
}

bool Store::Step(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    // Tested before statement is used, because without a connection the prepared statements are
    // null. The warning appears once for each Open.
    if (!db_) {
        if (!warned_memory_only_) {
            Log::Warning("Store: no store file is open; this and later changes are not saved.");
            warned_memory_only_ = true;
        }
        return false;
    }
    // No transaction is opened around the statement, so this step also commits it; with
    // synchronous=FULL it returns after the log has been synced.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    // BindKey lends the caller's memory to the statement, so the binding is removed before the
    // caller's key can go away.
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    // DeleteAll passes a view with a null pointer, which is worded as "every key" here.
    const std::string subject = key.data() ? "'" + std::string(key) + "'" : std::string("every key");
    Log::Error("Store: " + std::string(what) + " " + subject + " in " + Quoted(file_) +
               " failed: " + DbError(db_, rc) + "; the value holds for this run only.");
    return false;
}

namespace {
// Binds key without copying; an empty view may carry a null pointer, which would bind NULL.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

int Store::GetInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

void Store::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // Setting the value already held costs no disk write and does not call the observer.
    if (it != values_.end() && it->second == value) return;
    if (db_) {
        BindKey(upsert_, key);
        sqlite3_bind_int(upsert_, 2, value);
    }
    // The result is ignored on purpose of the design that a failed save still updates the map, so
    // the new value holds for the rest of the run.
    Step(upsert_, "writing", key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    // Called with mutex_ still held and after the map has changed, whether or not the value
    // reached the file. Deletions do not call it.
    if (observer_) observer_(key, value);
}

bool Store::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Store::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    if (db_) BindKey(delete_one_, key);
    Step(delete_one_, "deleting", key);
    values_.erase(it);
}

void Store::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    Step(delete_all_, "deleting", std::string_view());
    values_.clear();
}

std::size_t Store::Count() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

std::vector<std::pair<std::string, int>> Store::Values() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, int>> out(values_.begin(), values_.end());
    // Pairs compare by key first, so the result is in key order.
    std::sort(out.begin(), out.end());
    return out;
}

void Store::SetWriteObserver(WriteObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

namespace {
struct Global {
    Store store;
    std::mutex mutex;
    std::atomic<bool> opened{false};
};
Global& global_slot() {
    static Global g;
    return g;
}
}  // namespace

Store& Store::global() {
    Global& g = global_slot();
    // The atomic flag spares later calls the mutex. It is tested again under the lock, because
    // another thread may have opened the store while this one waited.
    if (!g.opened.load(std::memory_order_acquire)) {
        std::lock_guard lock(g.mutex);
        if (!g.opened.load(std::memory_order_relaxed)) {
            g.store.Open(DataFolder());
            // Set even if Open failed, so a store without a file is used from memory and not
            // reopened on each access.
            g.opened.store(true, std::memory_order_release);
        }
    }
    return g.store;
}

bool Store::OpenGlobal(const std::filesystem::path& folder) {
    Global& g = global_slot();
    std::lock_guard lock(g.mutex);
    // Reopens the same Store object, so references from global() remain valid but see the new
    // folder's values. Called first, it also keeps global() from opening the default folder.
    const bool ok = g.store.Open(folder);
    g.opened.store(true, std::memory_order_release);
    return ok;
}

}  // namespace platform
