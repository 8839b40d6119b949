#pragma once
// How physics values read from data files; every file that describes a field of these types
// includes this, so all of them use the same reading.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/describe.h"
#include "platform/physics/collider.h"

namespace platform {

/// Unsigned 32-bit values: freeze bits and mesh indices.
template <>
struct FieldCodec<uint32_t> {
    static std::string expected() { return "an integer 0..4294967295"; }
    static void read(const nlohmann::json& j, uint32_t& out, LoadContext& ctx) {
        if (j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0)) {
            uint64_t v = j.get<uint64_t>();
            if (v <= 0xffffffffull) {
                out = static_cast<uint32_t>(v);
                return;
            }
        }
        ctx.Fail(expected());
    }
    static void remap(uint32_t&, const CloneContext&) {}
};

/// A combine rule by name ("Average", "Minimum", "Multiply", "Maximum") or by its number 0..3.
template <>
struct FieldCodec<PhysicMaterialCombine> {
    static std::string expected() { return "\"Average\", \"Minimum\", \"Multiply\", \"Maximum\" or 0..3"; }
    static void read(const nlohmann::json& j, PhysicMaterialCombine& out, LoadContext& ctx) {
        static constexpr const char* kNames[] = {"Average", "Minimum", "Multiply", "Maximum"};
        if (j.is_string()) {
            for (int i = 0; i < 4; ++i)
                if (j.get<std::string>() == kNames[i]) {
                    out = static_cast<PhysicMaterialCombine>(i);
                    return;
                }
        } else if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= 3) {
            out = static_cast<PhysicMaterialCombine>(j.get<int>());
            return;
        }
        ctx.Fail(expected());
    }
    static void remap(PhysicMaterialCombine&, const CloneContext&) {}
};

/// A surface written inline ({"dynamicFriction": 0.8, ...}); clones share it, as authored colliders do.
template <>
struct FieldCodec<std::shared_ptr<PhysicMaterial>> {
    static std::string expected() { return "an object with the fields of PhysicMaterial, or null"; }
    static void read(const nlohmann::json& j, std::shared_ptr<PhysicMaterial>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        auto m = std::make_shared<PhysicMaterial>();
        FieldCodec<PhysicMaterial>::read(j, *m, ctx);
        out = std::move(m);
    }
    static void remap(std::shared_ptr<PhysicMaterial>&, const CloneContext&) {}
};

}  // namespace platform
