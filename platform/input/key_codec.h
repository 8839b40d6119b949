/*
 * Reads a KeyCode field from JSON, by name or by number.
 */
#pragma once
// KeyCode fields in data files: a key name ("Space", "W", "LeftShift") or its number.
#include <nlohmann/json.hpp>

#include "platform/core/describe.h"
#include "platform/input/input.h"

namespace platform {

template <> struct FieldCodec<KeyCode> {
    static std::string expected() { return "a key name such as \"Space\", \"W\" or \"LeftShift\""; }
    static void read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx) {
        if (j.is_string()) {
            KeyCode k = KeyFromName(j.get_ref<const std::string&>());
            // None can also be the answer for an unknown name, so the text itself is compared to
            // accept a deliberate "None".
            if (k != KeyCode::None || j.get_ref<const std::string&>() == "None") { out = k; return; }
        } else if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            // 0 is None and passes without a name check.
            if (v == 0 || (v > 0 && v < kKeyCodeLimit && !KeyName(static_cast<KeyCode>(v)).empty())) {
                out = static_cast<KeyCode>(v);
                return;
            }
        }
        // On bad input `out` keeps its earlier value.
        ctx.Fail(expected());
    }
    static void remap(KeyCode&, const CloneContext&) {}
};

}  // namespace platform
