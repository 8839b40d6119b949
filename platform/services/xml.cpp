/*
 * Parses XML with pugixml and flattens the tree into a list of elements in document order, each
 * with its depth and attributes. ReadXml tests size and forbidden declarations on the raw text
 * before parsing, then applies the depth and element limits during the walk. Each failure returns
 * a fresh document from Failed, so elements gathered so far are not handed out.
 */
#include "platform/services/xml.h"

#include <pugixml.hpp>

namespace platform {

namespace {

XmlDocument Failed(std::string why) {
    XmlDocument doc;
    doc.error = std::move(why);
    return doc;
}

// Only text is folded to upper case, so needle must be given in upper case: "<!doctype" then
// matches "<!DOCTYPE".
bool ContainsNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        for (; k < needle.size(); ++k) {
            char c = text[i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != needle[k]) break;
        }
        if (k == needle.size()) return true;
    }
    return false;
}

}  // namespace

// The view points into this element's own string and is valid only while the element exists
// unchanged.
std::optional<std::string_view> XmlElement::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
        if (k == key) return std::string_view(v);
    }
    return std::nullopt;
}

XmlDocument ReadXml(std::string_view text, const XmlLimits& limits) {
    if (text.size() > limits.max_bytes) {
        return Failed("document of " + std::to_string(text.size()) + " bytes is over the limit of " +
                      std::to_string(limits.max_bytes));
    }
    // The reader never expands declared entities, but a declaration has no business in our
    // documents and refusing it outright keeps any other reader of the text safe too.
    if (ContainsNoCase(text, "<!DOCTYPE") || ContainsNoCase(text, "<!ENTITY")) {
        return Failed("document type declarations are not accepted");
    }
    pugi::xml_document doc;
    // Escapes decode the predefined entities and character references only; no DTD, no PIs kept.
    const unsigned options = pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_eol;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        return Failed(std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": " +
                      parsed.description());
    }
    if (!doc.document_element()) return Failed("no root element");

    XmlDocument out;
    // Walk without recursion, so the depth cap is ours and not the stack's.
    pugi::xml_node node = doc.document_element();
    int depth = 0;
    // For <a><b/><c/></a> the walk records a at depth 0, then b and c at depth 1. c has no next
    // sibling, so it climbs to a at depth 0 and on to the document at depth -1, which ends it.
    while (node) {
        if (node.type() == pugi::node_element) {
            // Depth counts from 0, so a max_depth of 32 accepts depths 0 to 31.
            if (depth >= limits.max_depth) return Failed("elements nested deeper than " + std::to_string(limits.max_depth));
            if (out.elements.size() >= limits.max_elements) {
                return Failed("more than " + std::to_string(limits.max_elements) + " elements");
            }
            XmlElement& e = out.elements.emplace_back();
            e.name = node.name();
            e.depth = depth;
            for (pugi::xml_attribute a : node.attributes()) e.attributes.emplace_back(a.name(), a.value());
            // Text nodes are stepped through like elements but not recorded, so the depth must
            // rise even when the first child is text.
            if (node.first_child()) {
                node = node.first_child();
                ++depth;
                continue;
            }
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (depth < 0) {
                node = {};
                break;
            }
        }
        if (node) node = node.next_sibling();
    }
    return out;
}

}  // namespace platform
