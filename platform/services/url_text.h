#pragma once
// Small text checks shared by the services that take addresses and names from outside.
#include <string>
#include <string_view>

namespace platform::services_detail {

/// True when text starts with prefix, ignoring ASCII case in text (prefix is lower case).
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

/// True for an ASCII control character (including DEL).
inline bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

/// Text fit for a log line: controls and non-ASCII bytes become '?', long text is cut.
inline std::string Printable(std::string_view text, std::size_t max = 200) {
    std::string out;
    for (char c : text.substr(0, max)) out += (IsControl(c) || static_cast<unsigned char>(c) >= 0x80) ? '?' : c;
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace platform::services_detail
