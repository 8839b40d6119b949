/*
 * Reads a regular file whole into a string under a size cap, returning an empty string on success
 * or else a phrase worded to follow the file's name. The size is checked both before and after
 * reading, since the file can change in between.
 */
#include "platform/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Non-blocking, so opening a pipe that has no writer returns at once; fstat then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return "is larger than the limit of " + SizeText(maxBytes);
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // The file may have grown since it was measured; read on, but never past the cap.
            if (out.size() >= maxBytes + 1) break;
            // One byte beyond the cap tells a full file from an oversized one: with a limit of 10,
            // reading 11 bytes means refusal.
            out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return "cannot be read (" + why + ")";
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        out.clear();
        return "is larger than the limit of " + SizeText(maxBytes);
    }
    // Cuts off the spare room added while looking for the end.
    out.resize(got);
    return {};
}

}  // namespace platform
