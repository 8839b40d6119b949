#pragma once
// Reading the JSON of the game's own data files (scenes, templates, input scripts) more strictly
// than the JSON library does: a key given twice in one object is an error (the library keeps the
// last and the first is silently lost), and so is a NUL byte (the library takes it for the end of
// the text, so a binary file read as "unexpected end of input" and anything after a NUL was ignored).
#include <atomic>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

/// Where a fault is in a text: 1-based line and column.
struct TextPlace {
    int line = 1;
    int column = 1;
};
TextPlace PlaceOfByte(std::string_view text, std::size_t byte);

/// Parses `text` into `out`. On failure returns "line L, column C: what", else an empty string.
/// `consumed`, when given, is advanced while parsing (for a loading bar) and ends at text.size().
std::string ParseJsonText(std::string_view text, nlohmann::json& out, std::atomic<std::size_t>* consumed = nullptr);

}  // namespace platform
