/*
 * Keeps one table per generator kind, from name to function, and reads typed parameters out of a
 * JSON object. The public Add, Find and Names functions forward to three templates that pick the
 * table by generator type, so the three kinds share code but not names. The tables live until the
 * program ends. The Param functions stand apart: called on a generator's JSON object, they return
 * the fallback for an absent key and throw through bad() for a value of the wrong kind.
 */
#include "platform/render/asset_generators.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform {

namespace {
// A static inside the function is built on first use, so a generator can be added while other
// globals are still being initialised. The transparent less<> lets find() search by string_view
// without making a string.
template <class G>
std::map<std::string, G, std::less<>>& table() {
    static std::map<std::string, G, std::less<>> t;
    return t;
}
template <class G>
const G* find(std::string_view name) {
    auto& t = table<G>();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}
template <class G>
std::vector<std::string> names() {
    std::vector<std::string> v;
    for (auto& [k, g] : table<G>()) v.push_back(k);
    return v;
}
[[noreturn]] void bad(const char* what, const char* key, const char* must) {
    throw std::invalid_argument(std::string(what) + ": " + key + " must be " + must);
}
}  // namespace

// Adding a name again replaces the generator in place; a pointer got earlier from FindMesh then
// leads to the new one, since map entries do not move.
void AssetGenerators::AddMesh(std::string name, MeshGenerator g) { table<MeshGenerator>()[std::move(name)] = std::move(g); }
void AssetGenerators::AddTexture(std::string name, TextureGenerator g) {
    table<TextureGenerator>()[std::move(name)] = std::move(g);
}
const MeshGenerator* AssetGenerators::FindMesh(std::string_view name) { return find<MeshGenerator>(name); }
const TextureGenerator* AssetGenerators::FindTexture(std::string_view name) { return find<TextureGenerator>(name); }
std::vector<std::string> AssetGenerators::MeshNames() { return names<MeshGenerator>(); }
std::vector<std::string> AssetGenerators::TextureNames() { return names<TextureGenerator>(); }
void AssetGenerators::AddHeightField(std::string name, HeightFieldGenerator g) {
    table<HeightFieldGenerator>()[std::move(name)] = std::move(g);
}
const HeightFieldGenerator* AssetGenerators::FindHeightField(std::string_view name) { return find<HeightFieldGenerator>(name); }
std::vector<std::string> AssetGenerators::HeightFieldNames() { return names<HeightFieldGenerator>(); }

float ParamFloat(const nlohmann::json& j, const char* what, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>())) bad(what, key, "a finite number");
    return it->get<float>();
}

int ParamInt(const nlohmann::json& j, const char* what, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The bounds are tested in 64 bits before the value is narrowed, so 3000000000 throws instead
    // of wrapping in an int.
    if (!it->is_number_integer() || it->get<int64_t>() < -1000000000 || it->get<int64_t>() > 1000000000)
        bad(what, key, "an integer");
    return it->get<int>();
}

std::string ParamString(const nlohmann::json& j, const char* what, const char* key, std::string fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) bad(what, key, "a string");
    return it->get<std::string>();
}

std::vector<float> ParamFloats(const nlohmann::json& j, const char* what, const char* key, std::vector<float> fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() > 1000000) bad(what, key, "an array of numbers");
    std::vector<float> v;
    for (auto& e : *it) {
        if (!e.is_number() || !std::isfinite(e.get<double>())) bad(what, key, "an array of finite numbers");
        v.push_back(e.get<float>());
    }
    return v;
}

}  // namespace platform
