/*
 * Reads, writes, tests and deletes whole files directly inside one folder, addressed by bare name.
 * Each call that touches a file checks the name with IsValidName first and builds its path through
 * PathOf, which asks for the folder anew, so a changed data folder takes effect on the next call.
 * No state is kept between calls. Writing fills a temporary neighbour and renames it over the
 * target, so whoever opens the name gets either the old content or the complete new one.
 */
#include "platform/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/services/url_text.h"
#include "platform/store/data_folder.h"

namespace platform {

namespace {

constexpr std::size_t kMaxReadBytes = 256u << 20;  // a cache file larger than this is not ours

// Returns false in every case, so a bool method can log and fail in one return statement.
bool RefuseName(std::string_view name, const char* action) {
    Log::Error(std::string("Files: refused to ") + action + " '" + services_detail::Printable(name, 100) +
               "': only plain names inside the data folder are allowed.");
    return false;
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

std::filesystem::path Files::DataFolder() { return platform::DataFolder(); }

// Two dots are refused anywhere, so "a..b" fails as well as "..", while a single leading dot as in
// ".icons" passes. The name "." would mean the folder itself. The length counts bytes, not
// characters.
bool Files::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || services_detail::IsControl(c)) return false;
    }
    return true;
}

std::filesystem::path Files::PathOf(std::string_view name) {
    if (!IsValidName(name)) return {};
    return DataFolder() / std::string(name);
}

bool Files::Exists(std::string_view name) {
    if (!IsValidName(name)) return false;
    struct stat st{};
    // lstat looks at a link itself, so a link counts as absent here, in step with ReadAllBytes,
    // which refuses to open one.
    return ::lstat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<unsigned char>> Files::ReadAllBytes(std::string_view name) {
    if (!IsValidName(name)) {
        RefuseName(name, "read");
        return std::nullopt;
    }
    const std::filesystem::path path = PathOf(name);
    // O_NOFOLLOW: a link planted in the folder cannot point the read elsewhere.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A missing file is an ordinary cache miss and returns nothing without a log line; other
        // failures are logged.
        if (errno != ENOENT) Log::Error("Files: cannot read '" + path.string() + "': " + Errno());
        return std::nullopt;
    }
    struct stat st{};
    // Checked on the open descriptor, so the answer concerns the very file being read even if the
    // name is replaced meanwhile. A folder can be opened read-only too and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxReadBytes) {
        Log::Error("Files: '" + path.string() + "' is not a regular file of a sensible size.");
        ::close(fd);
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    // The size only saves reallocations; the loop reads until end of file, so a file that shrinks
    // or grows meanwhile is still read to its actual end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error("Files: cannot read '" + path.string() + "': " + Errno());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
            Log::Error("Files: '" + path.string() + "' grew past the size limit while being read.");
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool Files::Remove(std::string_view name) {
    if (!IsValidName(name)) return RefuseName(name, "remove");
    // A file that was already gone counts as success, because the caller only needs it to be
    // absent.
    if (::unlink(PathOf(name).c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("Files: could not remove '" + PathOf(name).string() + "': " + Errno());
    return false;
}

bool Files::WriteAllBytes(std::string_view name, std::span<const unsigned char> bytes) {
    if (!IsValidName(name)) return RefuseName(name, "write");
    const std::filesystem::path path = PathOf(name);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Error("Files: cannot create the folder '" + path.parent_path().string() + "': " + ec.message());
        return false;
    }
    // In the same folder, so the rename stays within one file system and replaces the target in a
    // single step. The process id keeps two processes from writing into each other's temporary
    // file.
    const std::string temp = path.string() + ".part-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        Log::Error("Files: cannot write '" + temp + "': " + Errno());
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than offered, so done advances by what was accepted. An empty
    // span skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error("Files: cannot write '" + temp + "': " + Errno());
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the final name does not come to point at content that has not
    // reached the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Files: cannot replace '" + path.string() + "': " + Errno());
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
