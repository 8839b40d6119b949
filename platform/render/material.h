#pragma once
// Shaders by name and materials: colour, textures with offset and scale by property name.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/texture.h"

namespace platform {

/// How the backend draws a material.
enum class ShaderKind {
    Lit,               ///< opaque, sun with shadows, lights, ambient, fog
    Unlit,             ///< opaque, colour × texture, fog
    Sprite,            ///< alpha blended, unlit, both faces, no depth write
    ParticleAdditive,  ///< added to the picture, no depth write
    ParticleAlpha,     ///< alpha blended, no depth write
};

class Shader {
public:
    std::string name;
    ShaderKind kind = ShaderKind::Lit;
    bool transparent() const { return kind != ShaderKind::Lit && kind != ShaderKind::Unlit; }

    /// "Standard" (lit), "Unlit", "Sprites/Default", "Particles/Additive", "Particles/Alpha Blended";
    /// null for any other name.
    static const Shader* Find(std::string_view name);
    static const Shader& Lit();
    /// Every shader name Find knows (for error messages).
    static std::vector<std::string> Names();
};

class Material {
public:
    Material();
    explicit Material(const Shader& shader, Color color = Color::white());
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;          ///< "(Instance)" is appended to per-renderer copies
    Color color;               ///< "_Color", multiplies the texture
    std::shared_ptr<Texture> mainTexture;  ///< "_MainTex"; null draws white

    const Shader& shader() const { return *shader_; }
    void setShader(const Shader& s) { shader_ = &s; }
    /// Selects a shader by name; an unknown name keeps the current one and warns.
    bool SetShader(std::string_view shaderName);

    /// Offsets grow without bound; textures repeat, so the backend wraps them into 0..1.
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureScale(std::string_view property) const;
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }

    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset;
        Vector2 scale{1, 1};
    };
    TextureSlot& slot(std::string_view property);
    const TextureSlot* findSlot(std::string_view property) const;
    const Shader* shader_;
    TextureSlot main_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace platform
