/*
 * Keeps a fixed table of shaders and stores a material's settings by property name. A material
 * holds a pointer to its shader rather than a copy, and copied materials share their textures.
 * "_MainTex" and "_Color" live in plain members, so the setters and getters for textures and
 * colours check for those names before looking in the maps. Setters create missing entries;
 * getters leave the maps alone and return a default.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"

namespace platform {

namespace {
// Built on first use and never changed, so pointers to its entries stay valid while the program
// runs.
const std::vector<Shader>& shaders() {
    static const std::vector<Shader> all = {
        {"Standard", ShaderKind::Lit},
        {"Unlit", ShaderKind::Unlit},
        {"Sprites/Default", ShaderKind::Sprite},
        {"Particles/Additive", ShaderKind::ParticleAdditive},
        {"Particles/Alpha Blended", ShaderKind::ParticleAlpha},
    };
    return all;
}
constexpr std::string_view kMainTex = "_MainTex";
constexpr std::string_view kColor = "_Color";
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : shaders())
        if (s.name == name) return &s;
    return nullptr;
}

// Relies on "Standard" being the first entry of the table.
const Shader& Shader::Lit() { return shaders()[0]; }

std::vector<std::string> Shader::Names() {
    std::vector<std::string> v;
    for (const Shader& s : shaders()) v.push_back(s.name);
    return v;
}

Material::Material() : shader_(&Shader::Lit()) {}

// Keeps the address of the shader, which must therefore outlive the material.
Material::Material(const Shader& shader, Color c) : color(c), shader_(&shader) {}

bool Material::SetShader(std::string_view shaderName) {
    if (const Shader* s = Shader::Find(shaderName)) {
        shader_ = s;
        return true;
    }
    Log::Warning("Material '" + name + "': no shader named '" + std::string(shaderName) + "'; kept '" + shader_->name + "'");
    return false;
}

Material::TextureSlot& Material::slot(std::string_view property) {
    // main_ supplies offset and scale only; the main texture itself is in mainTexture.
    if (property == kMainTex) return main_;
    auto it = textures_.find(property);
    // Map nodes do not move, so the returned reference survives later insertions.
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

const Material::TextureSlot* Material::findSlot(std::string_view property) const {
    if (property == kMainTex) return &main_;
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : &it->second;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    // Checked before slot() runs, so a rejected value creates no entry.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning("Material '" + name + "': non-finite texture offset for '" + std::string(property) + "' ignored");
        return;
    }
    slot(property).offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    return s ? s->offset : Vector2{};
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y)) {
        Log::Warning("Material '" + name + "': non-finite texture scale for '" + std::string(property) + "' ignored");
        return;
    }
    slot(property).scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    // A scale of 1 leaves the coordinates as they are; 0 would collapse the texture to a single
    // point.
    return s ? s->scale : Vector2{1, 1};
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (property == kMainTex) mainTexture = std::move(texture);
    else slot(property).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (property == kMainTex) return mainTexture;
    const TextureSlot* s = findSlot(property);
    return s ? s->texture : nullptr;
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == kColor) color = c;
    else colors_[std::string(property)] = c;
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    // 0 is also a value that can be set; HasProperty is the way to ask whether the name is known.
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    // A texture entry counts even when its texture is null, for instance after only an offset was
    // set.
    return property == kMainTex || property == kColor || textures_.count(property) || colors_.count(property) ||
           floats_.count(property);
}

}  // namespace platform
