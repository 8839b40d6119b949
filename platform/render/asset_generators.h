#pragma once
// Named generators that data files use to make meshes, textures and height fields from parameters.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Mesh;
class Texture;
struct HeightField;

/// A generator reads its parameters from the JSON object (its own key included) and throws
/// std::invalid_argument with a sentence naming the bad parameter.
using MeshGenerator = std::function<std::shared_ptr<Mesh>(const nlohmann::json& params)>;
using TextureGenerator = std::function<std::shared_ptr<Texture>(const nlohmann::json& params)>;
using HeightFieldGenerator = std::function<std::shared_ptr<HeightField>(const nlohmann::json& params)>;

class AssetGenerators {
public:
    static void AddMesh(std::string name, MeshGenerator g);
    static void AddTexture(std::string name, TextureGenerator g);
    static void AddHeightField(std::string name, HeightFieldGenerator g);
    static const MeshGenerator* FindMesh(std::string_view name);
    static const TextureGenerator* FindTexture(std::string_view name);
    static const HeightFieldGenerator* FindHeightField(std::string_view name);
    static std::vector<std::string> MeshNames();
    static std::vector<std::string> TextureNames();
    static std::vector<std::string> HeightFieldNames();
};

/// Reading generator parameters: the value under `key`, `fallback` when absent; throws
/// std::invalid_argument "<what>: <key> must be ..." for a wrong type.
float ParamFloat(const nlohmann::json& j, const char* what, const char* key, float fallback);
int ParamInt(const nlohmann::json& j, const char* what, const char* key, int fallback);
std::string ParamString(const nlohmann::json& j, const char* what, const char* key, std::string fallback);
std::vector<float> ParamFloats(const nlohmann::json& j, const char* what, const char* key, std::vector<float> fallback);

}  // namespace platform
