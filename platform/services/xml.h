#pragma once
// A small, safe XML reader for documents from the network: elements and their attributes only.
// Document type declarations are refused (no entity can expand), only the five predefined
// entities and character references are decoded, and size and depth are capped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// Limits for one document.
struct XmlLimits {
    std::size_t max_bytes = 256u << 10;  ///< largest document accepted, in bytes
    int max_depth = 32;                  ///< deepest element nesting accepted
    std::size_t max_elements = 4096;     ///< most elements accepted
};

/// One element, without its children (they follow it in document order).
struct XmlElement {
    std::string name;                                         ///< tag name
    int depth = 0;                                            ///< 0 for the root
    std::vector<std::pair<std::string, std::string>> attributes;  ///< in document order, values decoded
    /// The first attribute of that name, if any.
    std::optional<std::string_view> attribute(std::string_view key) const;
};

/// Every element of a document in document order, or an error.
struct XmlDocument {
    std::vector<XmlElement> elements;  ///< empty on error
    std::string error;                 ///< empty when the document was read
    bool ok() const { return error.empty(); }
};

/// Reads text under the limits; anything malformed, oversized or with a DOCTYPE is an error.
XmlDocument ReadXml(std::string_view text, const XmlLimits& limits = {});

}  // namespace platform
