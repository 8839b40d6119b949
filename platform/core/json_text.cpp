/*
 * Parses JSON text with stricter checks than the library and turns faults into messages with a
 * line and column where a position is known. The text is searched for a NUL byte first, then
 * handed to the library through an iterator that records how far reading has got. A parser
 * callback uses that record to place a repeated key, which it reports by throwing out of the
 * parse. The output is assigned only when the parse succeeds.
 */
#include "platform/core/json_text.h"

#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

using json = nlohmann::json;

// Walks the text for the parser, so a fault found in a callback knows where the parser is, and
// publishes how far it got every 64 KiB.
class PlaceIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    PlaceIterator() = default;
    PlaceIterator(const char* p, const char* base, const char** reached, std::atomic<std::size_t>* consumed)
        : p_(p), base_(base), reached_(reached), consumed_(consumed) {}
    reference operator*() const { return *p_; }
    PlaceIterator& operator++() {
        ++p_;
        // Copies of the iterator share this variable, so it only moves forward; a copy that lags
        // behind cannot pull it back.
        if (reached_ && p_ > *reached_) *reached_ = p_;
        if (consumed_ && ((p_ - base_) & 0xFFFF) == 0) consumed_->store(static_cast<std::size_t>(p_ - base_));
        return *this;
    }
    PlaceIterator operator++(int) { PlaceIterator c = *this; ++*this; return c; }
    bool operator==(const PlaceIterator& o) const { return p_ == o.p_; }
    bool operator!=(const PlaceIterator& o) const { return p_ != o.p_; }

private:
    const char* p_ = nullptr;
    const char* base_ = nullptr;
    const char** reached_ = nullptr;
    std::atomic<std::size_t>* consumed_ = nullptr;
};

// Thrown by the callback to stop the parse. The byte is how far the parser had read, which lies
// past the key, not at its start.
struct DuplicateKey {
    std::string key;
    std::size_t byte;
};

std::string at(std::string_view text, std::size_t byte, const std::string& what) {
    TextPlace p = PlaceOfByte(text, byte);
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " + what;
}

}  // namespace

TextPlace PlaceOfByte(std::string_view text, std::size_t byte) {
    TextPlace p;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') { ++p.line; p.column = 1; } else ++p.column;
    }
    return p;
}

std::string ParseJsonText(std::string_view text, json& out, std::atomic<std::size_t>* consumed) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        return at(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
                  "a NUL byte: this is not a text file");
    const char* base = text.data();
    const char* reached = base;
    // One set of keys per open object; arrays push nothing, their objects push their own.
    std::vector<std::unordered_set<std::string>> keys;
    // Only the innermost open object's set is consulted, so the same key may appear in an outer
    // and a nested object, while {"a":1,"a":2} throws at the second key. Returning true keeps
    // every parsed value.
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start: keys.emplace_back(); break;
        case json::parse_event_t::object_end: keys.pop_back(); break;
        case json::parse_event_t::key:
            if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
                throw DuplicateKey{parsed.get<std::string>(), static_cast<std::size_t>(reached - base)};
            break;
        default: break;
        }
        return true;
    };
    try {
        out = json::parse(PlaceIterator(base, base, &reached, consumed),
                          PlaceIterator(base + text.size(), base, &reached, consumed), check);
    } catch (const DuplicateKey& d) {
        // The parser has read the key and at most the separator after it.
        std::size_t byte = d.byte;
        while (byte > 0 && text[byte - 1] != '"') --byte;
        // The offset now sits just past the closing quote, and the 2 covers both quotes. With
        // offset 9 and the key ab, 9 - 2 - 2 = 5 is the opening quote.
        const std::size_t start = byte >= d.key.size() + 2 ? byte - d.key.size() - 2 : 0;
        return at(text, start, "the key \"" + d.key + "\" is given twice in one object");
    } catch (const json::parse_error& e) {
        // The library's text starts with its own prefix and position, which are cut so that the
        // place is not given twice. Its byte count is 1-based, hence the subtraction.
        std::string what = e.what();
        auto pos = what.find("syntax error");
        return at(text, e.byte > 0 ? e.byte - 1 : 0, pos != std::string::npos ? what.substr(pos) : what);
    } catch (const json::exception& e) {  // e.g. a number too large for a double
        // This exception carries no byte offset, so the message has no line or column.
        return std::string("not valid JSON: ") + e.what();
    }
    // The iterator publishes only at multiples of 65536, so a text of 100000 bytes would otherwise
    // stop at 65536.
    if (consumed) consumed->store(text.size());
    return {};
}

}  // namespace platform
