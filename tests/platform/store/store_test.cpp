/*
 * Runs the SQLite-backed integer store against real files: round trips, damaged or foreign files,
 * folders it cannot write, a second process and a killed writer. The usual path is to prepare a
 * file, sometimes behind the store's back with WriteFile or RunSql, then open a Store on the
 * fixture's folder and check the values read, the messages LogCapture recorded and the copies set
 * aside beside the file. A LogCapture is built before the Store it watches, because opening
 * already reports. Tests that must save again close the earlier store first, since a second one on
 * a folder in use cannot save.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"
#include "platform/store/temp_folder.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using platform::Store;

namespace {

// Binary mode keeps every byte as stored. A path that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content; the stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file directly, bypassing the store (to build foreign or odd files).
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how the damage makers below get theirs. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // One call runs all the statements separated by semicolons and stops at the first that fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts null, so the success path needs no check.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test. The -wal and -shm companions are skipped, so a
        // database set aside together with them still counts as one copy.
        if (name.rfind("store.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Gives each test its own empty folder, removed once the test's local stores are gone.
class StoreTest : public ::testing::Test {
protected:
    // TempFolder leaves its path empty on failure. Stopping here keeps file() from becoming a
    // relative path in the working folder.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    fs::path file() const { return dir_ / Store::kFileName; }

    // Must stay declared before dir_, which is initialised from it.
    ostrak_test::TempFolder folder_{"ostrak-store"};
    const fs::path dir_ = folder_.path();
};

TEST_F(StoreTest, values_survive_closing_and_reopening) {
    {
        // The inner scope closes this store, so the checks below read what reached the file and
        // not what was held in memory.
        Store store(dir_);
        ASSERT_TRUE(store.IsOpen());
        store.SetInt("EarnCoins", 1000);
        store.SetInt("Player", 3);
        store.SetInt("player", -7);  // keys are case-sensitive
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        // The empty string is a key like any other.
        store.SetInt("", 5);
        store.SetInt("unlocked", 1);
        store.SetInt("unlocked", 2);
        store.SetInt("gone", 9);
        store.DeleteKey("gone");
    }
    Store store(dir_);
    EXPECT_EQ(store.GetInt("EarnCoins"), 1000);
    EXPECT_EQ(store.GetInt("Player"), 3);
    EXPECT_EQ(store.GetInt("player"), -7);
    EXPECT_EQ(store.GetInt("PLAYER", 42), 42);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt(""), 5);
    EXPECT_EQ(store.GetInt("unlocked"), 2);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", -1), -1);

    store.DeleteAll();
    // Opened while the first store is still alive: DeleteAll must have reached the file by the
    // time it returned.
    Store reopened(dir_);
    EXPECT_EQ(reopened.Count(), 0u);
}

TEST_F(StoreTest, writing_the_value_a_key_holds_reaches_neither_observer_nor_disk) {
    Store store(dir_);
    std::vector<std::pair<std::string, int>> seen;
    store.SetWriteObserver([&](std::string_view key, int value) { seen.emplace_back(key, value); });

    store.SetInt("Slide", 1);
    // A commit in WAL mode writes to this log, so identical bytes before and after the loop mean
    // no write reached the disk.
    const std::string log_before = ReadFile(dir_ / "store.sqlite-wal");
    for (int frame = 0; frame < 100; ++frame) store.SetInt("Slide", 1);
    EXPECT_TRUE(ReadFile(dir_ / "store.sqlite-wal") == log_before) << "an unchanged value was written";

    store.SetInt("Slide", 2);
    store.SetInt("tutorial", 0);  // a new key is a change even when it equals the default
    // The 101 calls that set Slide to 1 appear as a single entry.
    const std::vector<std::pair<std::string, int>> expected = {{"Slide", 1}, {"Slide", 2}, {"tutorial", 0}};
    EXPECT_EQ(seen, expected);
}

// One way to spoil the store's file. The name becomes the test's suffix, so it must be unique and
// hold only letters, digits and underscores.
struct DamageCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void RandomBytes(const fs::path& file) { WriteFile(file, std::string(3000, '\x5a') + "not a database"); }

void HeaderThenGarbage(const fs::path& file) {
    // The length 16 is given because the text ends in a NUL that a plain C string conversion would
    // drop. With it the file starts like a real database, and only what follows is wrong.
    WriteFile(file, std::string("SQLite format 3\0", 16) + std::string(8192, '\xff'));
}

void OverwrittenPage(const fs::path& file) {
    {
        Store store(file.parent_path());
        // Enough rows to push the file past three 4096-byte blocks. Closing the last connection
        // also folds the WAL into the main file, which is the one spoiled below.
        for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Leaves the first 4096 bytes, header included, and overwrites the next 8192 with a repeating
    // pattern: 0, 131, 6 and so on, modulo 256. The file still looks like a database until its
    // rows are read.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 131u);
    WriteFile(file, bytes);
}

void ForeignDatabase(const fs::path& file) {
    // A sound SQLite file that carries another application id and has no kv table; it must be set
    // aside just like a corrupt one.
    RunSql(file, "PRAGMA application_id=1234; CREATE TABLE t(a); INSERT INTO t VALUES(1);");
}

// The table name fits but the second column does not, so finding kv is not enough to accept a
// file.
void WrongTableShape(const fs::path& file) { RunSql(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, other TEXT);"); }

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageTest, a_damaged_file_is_kept_aside_with_a_message_naming_both_files) {
    // Runs before the LogCapture exists, so messages from a store opened by the maker are not
    // counted.
    GetParam().make(file());
    const std::string original = ReadFile(file());

    LogCapture log;
    Store store(dir_);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Count(), 0u);

    const auto copies = DamagedCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadFile(copies[0]) == original) << "the damaged file was changed";
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // The closing quote matters: the copy's path starts with the same characters, so without it a
    // message naming only the copy would match too.
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, file().string() + "'"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, copies[0].string()));

    store.SetInt("first", 1);
    store.Close();
    Store reopened(dir_);
    EXPECT_EQ(reopened.GetInt("first"), 1);
    // Still one copy: the fresh file made after the damage must open as healthy.
    EXPECT_EQ(DamagedCopies(dir_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreDamageTest,
                         ::testing::Values(DamageCase{"random_bytes", RandomBytes},
                                           DamageCase{"header_then_garbage", HeaderThenGarbage},
                                           DamageCase{"overwritten_page", OverwrittenPage},
                                           DamageCase{"foreign_database", ForeignDatabase},
                                           DamageCase{"wrong_table_shape", WrongTableShape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, a_second_damaged_file_gets_its_own_name) {
    for (int round = 0; round < 2; ++round) {
        // The bytes are the same in both rounds, so the second copy needs a new name although its
        // content matches the first.
        RandomBytes(file());
        LogCapture log;
        Store store(dir_);
        EXPECT_TRUE(store.IsOpen());
    }
    EXPECT_EQ(DamagedCopies(dir_).size(), 2u);
}

TEST_F(StoreTest, a_row_that_is_not_a_32_bit_integer_costs_only_its_key) {
    { Store store(dir_); store.SetInt("good", 4); }
    // Both inserts succeed in SQLite: the first stores text, the second a number above INT_MAX
    // (2147483647).
    RunSql(file(), "INSERT INTO kv VALUES('text', 'abc'); INSERT INTO kv VALUES('big', 5000000000);");

    LogCapture log;
    Store store(dir_);
    EXPECT_EQ(store.GetInt("good"), 4);
    EXPECT_FALSE(store.HasKey("text"));
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(DamagedCopies(dir_).empty());
}

TEST_F(StoreTest, an_unusable_folder_is_reported_and_values_live_in_memory) {
    // A regular file where a parent folder is needed, so the folder cannot be created whatever the
    // user's rights.
    WriteFile(dir_ / "plain", "x");
    LogCapture log;
    Store store(dir_ / "plain" / "sub");
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, (dir_ / "plain" / "sub").string()));
    store.SetInt("a", 3);
    store.SetInt("b", 4);
    EXPECT_EQ(store.GetInt("a"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // once, not per write
}

TEST_F(StoreTest, every_write_that_returned_survives_a_kill) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        // Keeps the child's log messages out of the test output.
        platform::Log::SetEcho(false);
        Store store(dir_);
        // _exit skips destructors and exit handlers. Returning from the test body here would run
        // the copied fixture's cleanup and delete the parent's folder.
        if (!store.IsOpen()) _exit(2);
        for (int i = 1; i <= 1000000; ++i) {
            store.SetInt("k" + std::to_string(i), i);
            store.SetInt("last", i);
            // A number is sent only after both writes returned, so whatever the parent receives
            // must be on file. A full pipe makes the child wait.
            if (write(pipe_fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
        _exit(0);
    }
    // Without this the parent would hold a write end itself, and the read loop would not see end
    // of file after the child dies.
    close(pipe_fds[1]);
    std::vector<int> returned;
    int i = 0;
    while (read(pipe_fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
        returned.push_back(i);
        // Sent once, at the 300th number. The loop goes on to collect numbers already in the pipe,
        // as those writes had returned too.
        if (returned.size() == 300) kill(child, SIGKILL);
    }
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill, status " << status;
    ASSERT_GE(returned.size(), 300u);

    Store store(dir_);
    // The kill leaves a WAL that was not closed properly; it must be recovered, not taken for
    // damage.
    ASSERT_TRUE(DamagedCopies(dir_).empty());
    for (int n : returned) ASSERT_EQ(store.GetInt("k" + std::to_string(n)), n) << "write " << n << " was lost";
    // Can be one ahead: if 412 was the last number received, the child may have stored 413 and
    // died before sending it.
    EXPECT_GE(store.GetInt("last"), returned.back());
}

TEST_F(StoreTest, the_global_store_follows_the_folder_it_is_pointed_at) {
    ASSERT_TRUE(Store::OpenGlobal(dir_));
    int calls = 0;
    Store::global().SetWriteObserver([&](std::string_view, int) { ++calls; });
    Store::global().SetInt("GlobalKill", 12);
    EXPECT_EQ(Store::global().FilePath(), file());
    EXPECT_EQ(calls, 1);

    ASSERT_TRUE(Store::OpenGlobal(dir_));  // reopening keeps the observer and reloads the file
    EXPECT_EQ(Store::global().GetInt("GlobalKill"), 12);
    Store::global().SetInt("GlobalKill", 13);
    EXPECT_EQ(calls, 2);
    // The observer refers to the local counter, and the global store outlives this test, so it
    // must be detached before returning.
    Store::global().SetWriteObserver({});
    Store::global().Close();
}

TEST(DataFolder, follows_xdg_data_home_and_the_override) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(platform::DefaultDataFolder(), fs::path("/tmp/xdg-here/ostrak"));
    // A relative value is ignored in favour of an absolute default that still ends in ostrak.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::DefaultDataFolder().filename(), "ostrak");
    EXPECT_TRUE(platform::DefaultDataFolder().is_absolute());

    platform::SetDataFolder("/tmp/chosen");
    EXPECT_EQ(platform::DataFolder(), fs::path("/tmp/chosen"));
    // An empty path removes the override.
    platform::SetDataFolder({});
    EXPECT_EQ(platform::DataFolder(), platform::DefaultDataFolder());
    // Unset and set-to-empty are different states, so the original one is restored.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace

// A file this process may not write is not damage: its values are read, nothing is set aside,
// and the game says once that progress will not be saved.
TEST_F(StoreTest, a_file_that_cannot_be_written_keeps_its_values_and_says_so_once) {
    {
        Store store(dir_);
        store.SetInt("EarnCoins", 2500);
        store.SetInt("unlocked", 3);
    }
    if (::geteuid() == 0) {
        // root writes through permissions; another process holding the folder is the same case.
        Store first(dir_);
        LogCapture log;
        Store second(dir_);
        EXPECT_FALSE(second.IsOpen());
        // The second store reads what was saved but cannot save; its single warning covers both
        // the opening and the write.
        EXPECT_EQ(second.GetInt("EarnCoins"), 2500);
        second.SetInt("EarnCoins", 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "will not be saved"));
        EXPECT_EQ(first.GetInt("EarnCoins"), 2500);
        EXPECT_TRUE(DamagedCopies(dir_).empty());
        return;
    }
    fs::permissions(file(), fs::perms::owner_read);
    // Without write permission on the folder no companion file can be created and nothing can be
    // renamed aside. Read and execute still allow listing and opening.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    Store store(dir_);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("EarnCoins"), 2500);
    EXPECT_EQ(store.GetInt("unlocked"), 3);
    store.SetInt("EarnCoins", 10);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // Write permission must be back before TempFolder deletes the contents. The checks above are
    // EXPECTs, because a failed ASSERT would return before this line.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(DamagedCopies(dir_).empty());
}

TEST_F(StoreTest, a_second_process_on_the_same_folder_reads_but_never_writes) {
    {
        Store store(dir_);
        store.SetInt("EarnCoins", 700);
    }
    // Opened before the fork and kept open, so the child finds the folder already in use.
    Store first(dir_);
    ASSERT_TRUE(first.IsOpen());
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::Log::SetEcho(false);
        Store second(dir_);
        second.SetInt("EarnCoins", 1);  // must stay in memory
        const int seen[2] = {second.IsOpen() ? 1 : 0, second.GetInt("EarnCoins", -1)};
        _exit(write(pipe_fds[1], seen, sizeof seen) == static_cast<ssize_t>(sizeof seen) ? 0 : 3);
    }
    int seen[2] = {-1, -1};
    ASSERT_EQ(read(pipe_fds[0], seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(seen[0], 0);  // not open for saving
    EXPECT_EQ(seen[1], 1);  // the write held for that run only
    // Frees the folder, so the last store reads the file itself: 700, not the child's 1.
    first.Close();
    Store after(dir_);
    EXPECT_EQ(after.GetInt("EarnCoins"), 700);
}

TEST_F(StoreTest, a_folder_in_place_of_the_file_is_an_error_naming_it) {
    fs::create_directories(file());
    LogCapture log;
    Store store(dir_);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, file().string() + "' is a folder"));
    // The folder is left in place, not moved aside like a damaged file.
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_TRUE(DamagedCopies(dir_).empty());
}

// Replays the store's fuzz corpus: each file is set aside or read, and the store then works.
TEST_F(StoreTest, every_file_of_the_fuzz_corpus_is_set_aside_or_read_and_the_store_then_works) {
    const fs::path corpus = fs::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/store";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        // Clears the last round's database, companions and copies. The store of that round was
        // destroyed at the end of the loop body.
        for (const auto& old : fs::directory_iterator(dir_)) fs::remove_all(old.path());
        WriteFile(file(), ReadFile(entry.path()));
        LogCapture log;
        Store store(dir_);
        store.SetInt("EarnCoins", 7);
        EXPECT_EQ(store.GetInt("EarnCoins"), 7) << entry.path();
        ++files;
    }
    // An empty corpus folder would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}
