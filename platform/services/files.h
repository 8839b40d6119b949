#pragma once
// Whole-file access to the persistent data folder (the icon cache), by plain file name only.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class Files {
public:
    /// The persistent data folder (`--data-dir`, else `$XDG_DATA_HOME/ostrak`).
    static std::filesystem::path DataFolder();
    /// True for a plain file name: not empty, no '/', '\\' or "..", no control characters, ≤ 255 bytes.
    static bool IsValidName(std::string_view name);
    /// `<data folder>/<name>` for a valid name, else empty.
    static std::filesystem::path PathOf(std::string_view name);
    /// True when the data folder holds a regular file of that name.
    static bool Exists(std::string_view name);
    /// The file's bytes, or nothing (logged) when the name is invalid or the file unreadable.
    static std::optional<std::vector<unsigned char>> ReadAllBytes(std::string_view name);
    /// Deletes the file of that name if it exists; false when it could not be removed (logged).
    static bool Remove(std::string_view name);
    /// Replaces the file with bytes (written aside, then renamed, so no half file is left); false on failure (logged).
    static bool WriteAllBytes(std::string_view name, std::span<const unsigned char> bytes);
};

}  // namespace platform
