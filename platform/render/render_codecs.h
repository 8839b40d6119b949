#pragma once
// Data-file codecs of the render types: enums by name, and shared mesh, material and texture assets.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/describe.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace platform {

struct HeightField;

/// Names of an enum's values as written in data files.
template <class E> struct EnumNames;
template <> struct EnumNames<CameraClearFlags> {
    static constexpr std::array<std::pair<std::string_view, CameraClearFlags>, 4> values{{
        {"Skybox", CameraClearFlags::Skybox}, {"SolidColor", CameraClearFlags::SolidColor},
        {"Depth", CameraClearFlags::Depth}, {"Nothing", CameraClearFlags::Nothing}}};
};
template <> struct EnumNames<LightType> {
    static constexpr std::array<std::pair<std::string_view, LightType>, 3> values{{
        {"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}}};
};
template <> struct EnumNames<LightShadows> {
    static constexpr std::array<std::pair<std::string_view, LightShadows>, 3> values{{
        {"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}}};
};
template <> struct EnumNames<FogMode> {
    static constexpr std::array<std::pair<std::string_view, FogMode>, 3> values{{
        {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
        {"ExponentialSquared", FogMode::ExponentialSquared}}};
};
template <> struct EnumNames<ParticleShape> {
    static constexpr std::array<std::pair<std::string_view, ParticleShape>, 5> values{{
        {"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}, {"Hemisphere", ParticleShape::Hemisphere},
        {"Box", ParticleShape::Box}, {"Point", ParticleShape::Point}}};
};
template <> struct EnumNames<ParticleBlend> {
    static constexpr std::array<std::pair<std::string_view, ParticleBlend>, 2> values{{
        {"Additive", ParticleBlend::Additive}, {"Alpha", ParticleBlend::Alpha}}};
};

/// An enum written as one of its names (or, as older files do, its number).
template <class E>
struct NamedEnumCodec {
    static std::string expected() {
        std::string s = "one of";
        for (auto& [name, v] : EnumNames<E>::values) s += " \"" + std::string(name) + "\"";
        return s;
    }
    static void read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        for (auto& [name, v] : EnumNames<E>::values) {
            if (j.is_string() && name == j.get_ref<const std::string&>()) { out = v; return; }
            if (j.is_number_integer() && j.get<int64_t>() == static_cast<int64_t>(v)) { out = v; return; }
        }
        ctx.Fail(expected());
    }
    static void remap(E&, const CloneContext&) {}
};
template <> struct FieldCodec<CameraClearFlags> : NamedEnumCodec<CameraClearFlags> {};
template <> struct FieldCodec<LightType> : NamedEnumCodec<LightType> {};
template <> struct FieldCodec<LightShadows> : NamedEnumCodec<LightShadows> {};
template <> struct FieldCodec<FogMode> : NamedEnumCodec<FogMode> {};
template <> struct FieldCodec<ParticleShape> : NamedEnumCodec<ParticleShape> {};
template <> struct FieldCodec<ParticleBlend> : NamedEnumCodec<ParticleBlend> {};

/// Meshes: {"shape": "box", ...generator parameters}, {"vertices": [...], "indices": [...], "normals",
/// "uvs"}, or {"asset": "meshes/x"} (a file holding either, loaded once and shared).
template <> struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string expected();
    static void read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx);
    static void remap(std::shared_ptr<Mesh>&, const CloneContext&) {}
};
/// Textures: {"generate": "grid", ...parameters}, or {"asset": "textures/x"} (such a file, loaded once and shared).
template <> struct FieldCodec<std::shared_ptr<Texture>> {
    static std::string expected();
    static void read(const nlohmann::json& j, std::shared_ptr<Texture>& out, LoadContext& ctx);
    static void remap(std::shared_ptr<Texture>&, const CloneContext&) {}
};
/// Materials: {"shader": name, "color": c, "texture": t, "textureScale": [u, v], "textureOffset": [u, v],
/// "detailTexture": t, "detailScale": [u, v], "detailStrength": 0..1 (a grey texture multiplied in at its own tiling),
/// "name": s}, or {"asset": "materials/x"} (such a file, loaded once and shared).
template <> struct FieldCodec<std::shared_ptr<Material>> {
    static std::string expected();
    static void read(const nlohmann::json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
    static void remap(std::shared_ptr<Material>&, const CloneContext&) {}
};

/// Height fields: {"generate": generator, ...parameters}; the same parameters give the same shared field.
template <> struct FieldCodec<std::shared_ptr<const HeightField>> {
    static std::string expected();
    static void read(const nlohmann::json& j, std::shared_ptr<const HeightField>& out, LoadContext& ctx);
    static void remap(std::shared_ptr<const HeightField>&, const CloneContext&) {}
};

}  // namespace platform
