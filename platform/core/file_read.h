#pragma once
// Reading a whole data file (scene, template, input script) with a size cap: a device, a pipe or
// a runaway file must not stall or exhaust the game.
#include <cstddef>
#include <string>

namespace platform {

/// Largest scene, template or input file read, in bytes.
constexpr std::size_t kMaxDataFileBytes = 32u << 20;

/// Reads a regular file of at most `maxBytes` into `out`. Returns an empty string on success,
/// else what went wrong, ready to follow the file name ("is not a regular file", ...).
std::string ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxDataFileBytes);

}  // namespace platform
