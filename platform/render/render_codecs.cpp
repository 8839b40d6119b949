/*
 * Turns JSON fields into meshes, textures, materials and height fields, reporting faults through
 * the LoadContext. The first three go through readShared, which accepts null, an inline
 * description or an asset reference and hands the description to the type's fromJson function.
 * Asset references pass through readAsset, which shares one object per file while someone holds
 * it. Height fields take a shorter path, with a small cache keyed by their description. Output
 * pointers are cleared before reading, so a failed read does not leave the previous object in
 * place.
 */
#include "platform/render/render_codecs.h"

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/render/asset_generators.h"
#include "platform/render/terrain.h"

namespace platform {

namespace {

// Reports errors of an asset file through the scene file's context, naming the asset file and its path.
class AssetFileContext : public LoadContext {
public:
    // Keeps a reference to the outer context, so it must not outlive the read that created it.
    AssetFileContext(LoadContext& outer, std::string file) : outer_(outer), file_(std::move(file)) {}
    // The position inside the asset file goes into the message, because the outer context knows
    // just its own path. A fault under the key indices ends in "(in FILE at /indices)", one at the
    // root in "(in FILE at /)".
    void Fail(std::string_view expected) override {
        std::string p;
        for (auto& s : path_) p += "/" + s;
        outer_.Fail(std::string(expected) + " (in " + file_ + " at " + (p.empty() ? "/" : p) + ")");
    }
    void Push(std::string_view key) override { path_.emplace_back(key); }
    void Push(size_t index) override { path_.push_back(std::to_string(index)); }
    void Pop() override { if (!path_.empty()) path_.pop_back(); }
    // An asset can be shared by several users, and a reference found here is reported as a fault
    // at once instead of being deferred.
    void DeferRef(std::string, std::function<bool(GameObject&)>, std::string expected) override {
        Fail("no object references in an asset file (" + expected + ")");
    }
    GameObject* Template(std::string_view asset) override { return outer_.Template(asset); }
    std::string AssetFile(std::string_view asset) override { return outer_.AssetFile(asset); }

private:
    LoadContext& outer_;
    std::string file_;
    std::vector<std::string> path_;
};

// An empty file counts as read and yields no bytes; for an asset, the JSON parser then rejects it.
bool readBytes(const std::string& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Loads an asset file once and shares it while anyone holds it.
template <class T, class Build>
void readAsset(const nlohmann::json& j, std::shared_ptr<T>& out, LoadContext& ctx, const std::string& expected, Build build) {
    const auto& a = j["asset"];
    if (!a.is_string() || a.get_ref<const std::string&>().empty()) { ctx.Fail(expected); return; }
    std::string asset = a.get<std::string>();
    // The template gives each asset type its own map, so a mesh and a texture from the same file
    // do not collide. Weak pointers let the object die with its last user, after which the next
    // read loads the file again.
    static std::map<std::string, std::weak_ptr<T>> cache;
    // The resolved file is the key, so two asset names that lead to the same file share one
    // object. The object is still labelled with the name that loaded it first.
    std::string file = ctx.AssetFile(asset);
    if (auto hit = cache[file].lock()) { out = hit; return; }
    std::vector<unsigned char> bytes;
    if (!readBytes(file, bytes)) { ctx.Fail(expected + " (asset file " + file + " cannot be read)"); return; }
    AssetFileContext inner(ctx, file);
    std::shared_ptr<T> made = build(asset, bytes, inner);
    // Failed builds are not stored, so a later reference tries the file again and reports its
    // fault again.
    if (made) cache[file] = made;
    out = std::move(made);
}

nlohmann::json parseAssetJson(const std::vector<unsigned char>& bytes, LoadContext& ctx) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which the check below reports. Callers must still test is_object before using the result.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) ctx.Fail("a JSON object");
    return doc;
}

// Null, an asset file holding the description, or the description itself.
template <class T>
void readShared(const nlohmann::json& j, std::shared_ptr<T>& out, LoadContext& ctx, const std::string& expected,
                std::shared_ptr<T> (*fromJson)(const nlohmann::json&, LoadContext&, const std::string&)) {
    // Cleared first, so null and the failure paths below all leave an empty pointer.
    out.reset();
    if (j.is_null()) return;
    // The asset key wins over any other keys beside it. The file's content goes straight to
    // fromJson and not back through here, so an asset file cannot itself be just a reference to
    // another one.
    if (j.is_object() && j.contains("asset")) {
        readAsset(j, out, ctx, expected, [fromJson](const std::string& file, const std::vector<unsigned char>& bytes, LoadContext& c) {
            nlohmann::json doc = parseAssetJson(bytes, c);
            return doc.is_object() ? fromJson(doc, c, file) : nullptr;
        });
        return;
    }
    // An inline description is built on every read and has no label, so the name comes from the
    // generator or from the description.
    out = fromJson(j, ctx, "");
}

template <class G>
std::string generatorError(const char* kind, const std::string& name, const std::vector<std::string>& known) {
    // For the name x and the known names a and b this gives: a mesh generator name ("x" is
    // unknown; known: a b).
    std::string s = std::string("a ") + kind + " generator name (\"" + name + "\" is unknown; known:";
    for (auto& k : known) s += " " + k;
    return s + ")";
}

std::shared_ptr<Mesh> meshFromJson(const nlohmann::json& j, LoadContext& ctx, const std::string& label);
std::shared_ptr<Texture> textureFromJson(const nlohmann::json& j, LoadContext& ctx, const std::string& label);

// A shape takes precedence over vertices when both are present. Faults in generated meshes come
// from exceptions, while listed vertices are checked here before the Mesh is built.
std::shared_ptr<Mesh> meshFromJson(const nlohmann::json& j, LoadContext& ctx, const std::string& label) {
    if (!j.is_object()) { ctx.Fail(FieldCodec<std::shared_ptr<Mesh>>::expected()); return nullptr; }
    if (auto s = j.find("shape"); s != j.end()) {
        if (!s->is_string()) { ctx.Fail("a generator name as a string"); return nullptr; }
        const std::string& name = s->get_ref<const std::string&>();
        const MeshGenerator* g = AssetGenerators::FindMesh(name);
        if (!g) {
            // Push and Pop put the key into the reported path; they must stay paired on each way
            // out, or later messages would name the wrong place.
            ctx.Push("shape");
            ctx.Fail(generatorError<MeshGenerator>("mesh", name, AssetGenerators::MeshNames()));
            ctx.Pop();
            return nullptr;
        }
        try {
            auto m = (*g)(j);
            // A name chosen by the generator is kept; otherwise the asset name is used, and for
            // inline descriptions the generator's name.
            if (m && m->name.empty()) m->name = label.empty() ? name : label;
            if (m && m->normals().empty()) m->RecalculateNormals();
            return m;
        } catch (const std::exception& e) {
            ctx.Fail(std::string("valid parameters: ") + e.what());
            return nullptr;
        }
    }
    if (j.contains("vertices")) {
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        // Read as signed, so that a negative index is caught below instead of wrapping to a huge
        // unsigned one.
        std::vector<int> idx;
        // A missing key leaves its list empty, which the checks below accept for normals and uvs.
        auto field = [&](const char* key, auto& into) {
            if (auto it = j.find(key); it != j.end()) {
                ctx.Push(key);
                FieldCodec<std::remove_reference_t<decltype(into)>>::read(*it, into, ctx);
                ctx.Pop();
            }
        };
        field("vertices", v);
        field("normals", n);
        field("uvs", uv);
        field("indices", idx);
        std::vector<uint32_t> indices;
        for (int i : idx) {
            // Rejects the whole mesh, where Mesh would drop just the triangle with a warning. With
            // 3 vertices, index 3 already fails. An incomplete last triangle is not caught here
            // and is left for Mesh to drop.
            if (i < 0 || static_cast<size_t>(i) >= v.size()) {
                ctx.Push("indices");
                ctx.Fail("indices from 0 to the vertex count - 1");
                ctx.Pop();
                return nullptr;
            }
            indices.push_back(static_cast<uint32_t>(i));
        }
        // The sizes are compared before the lists are moved into the Mesh and lose their contents.
        if (!n.empty() && n.size() != v.size()) { ctx.Fail("as many normals as vertices"); return nullptr; }
        if (!uv.empty() && uv.size() != v.size()) { ctx.Fail("as many uvs as vertices"); return nullptr; }
        auto m = std::make_shared<Mesh>(label, std::move(v), std::move(n), std::move(uv), std::move(indices));
        // Comes after construction because the normals are computed from the mesh's stored
        // triangles.
        if (m->normals().empty()) m->RecalculateNormals();
        return m;
    }
    ctx.Fail(FieldCodec<std::shared_ptr<Mesh>>::expected());
    return nullptr;
}

std::shared_ptr<Texture> textureFromJson(const nlohmann::json& j, LoadContext& ctx, const std::string& label) {
    if (!j.is_object() || !j.contains("generate")) { ctx.Fail(FieldCodec<std::shared_ptr<Texture>>::expected()); return nullptr; }
    const auto& g = j["generate"];
    if (!g.is_string()) { ctx.Fail("a generator name as a string"); return nullptr; }
    const TextureGenerator* gen = AssetGenerators::FindTexture(g.get_ref<const std::string&>());
    if (!gen) {
        ctx.Push("generate");
        ctx.Fail(generatorError<TextureGenerator>("texture", g.get<std::string>(), AssetGenerators::TextureNames()));
        ctx.Pop();
        return nullptr;
    }
    // Generators report bad parameters by throwing; the message becomes a load fault here, so the
    // exception does not leave the codec.
    try {
        auto t = (*gen)(j);
        if (t && t->name.empty()) t->name = label.empty() ? g.get<std::string>() : label;
        return t;
    } catch (const std::exception& e) {
        ctx.Fail(std::string("valid parameters: ") + e.what());
        return nullptr;
    }
}

}  // namespace

std::string FieldCodec<std::shared_ptr<Mesh>>::expected() {
    return "a mesh: {\"shape\": generator, ...}, {\"vertices\": [...], \"indices\": [...]}, {\"asset\": name} or null";
}

void FieldCodec<std::shared_ptr<Mesh>>::read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx) {
    readShared(j, out, ctx, expected(), meshFromJson);
}

std::string FieldCodec<std::shared_ptr<Texture>>::expected() {
    return "a texture: {\"generate\": generator, ...}, {\"asset\": name} or null";
}

void FieldCodec<std::shared_ptr<Texture>>::read(const nlohmann::json& j, std::shared_ptr<Texture>& out, LoadContext& ctx) {
    readShared(j, out, ctx, expected(), textureFromJson);
}

std::string FieldCodec<std::shared_ptr<Material>>::expected() {
    return "a material: {\"shader\", \"color\", \"texture\", \"textureScale\", \"textureOffset\", \"detailTexture\", "
           "\"detailScale\", \"detailStrength\", \"name\"}, "
           "{\"asset\": name} or null";
}

namespace {
std::shared_ptr<Material> materialFromJson(const nlohmann::json& j, LoadContext& ctx, const std::string& label) {
    if (!j.is_object()) { ctx.Fail(FieldCodec<std::shared_ptr<Material>>::expected()); return nullptr; }
    auto m = std::make_shared<Material>();
    // Set before the loop, so a name key in the description replaces the asset name.
    m->name = label;
    // A fault does not end the loop, so several bad keys are reported in one pass. An unknown
    // shader or key makes the result null.
    bool ok = true;
    // This JSON type iterates its keys in alphabetical order, not in file order, so color is
    // applied before shader and shader before texture.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        ctx.Push(k);
        if (k == "shader") {
            const Shader* s = it->is_string() ? Shader::Find(it->get_ref<const std::string&>()) : nullptr;
            if (s) m->setShader(*s);
            else {
                std::string names;
                for (auto& n : Shader::Names()) names += " \"" + n + "\"";
                ctx.Fail("a shader name, one of" + names);
                ok = false;
            }
        } else if (k == "color") {
            FieldCodec<Color>::read(*it, m->color, ctx);
        } else if (k == "texture") {
            // Goes through the texture codec, so a material, even one from an asset file, can
            // refer to a texture asset and share it.
            FieldCodec<std::shared_ptr<Texture>>::read(*it, m->mainTexture, ctx);
        } else if (k == "textureScale" || k == "textureOffset") {
            // Starts from the neutral values, a scale of 1 and an offset of 0, in case the codec
            // leaves v untouched.
            Vector2 v = k == "textureScale" ? Vector2{1, 1} : Vector2{};
            FieldCodec<Vector2>::read(*it, v, ctx);
            if (k == "textureScale") m->setMainTextureScale(v);
            else m->setMainTextureOffset(v);
        } else if (k == "detailTexture") {
            std::shared_ptr<Texture> t;
            FieldCodec<std::shared_ptr<Texture>>::read(*it, t, ctx);
            m->SetTexture("_DetailTex", std::move(t));
        } else if (k == "detailScale") {
            Vector2 v{1, 1};
            FieldCodec<Vector2>::read(*it, v, ctx);
            m->SetTextureScale("_DetailTex", v);
        } else if (k == "detailStrength") {
            float v = 1;
            FieldCodec<float>::read(*it, v, ctx);
            m->SetFloat("_DetailStrength", v);
        } else if (k == "name") {
            FieldCodec<std::string>::read(*it, m->name, ctx);
        } else {
            ctx.Fail("one of \"shader\", \"color\", \"texture\", \"textureScale\", \"textureOffset\", \"detailTexture\", "
                     "\"detailScale\", \"detailStrength\", \"name\"");
            ok = false;
        }
        ctx.Pop();
    }
    return ok ? m : nullptr;
}
}  // namespace

void FieldCodec<std::shared_ptr<Material>>::read(const nlohmann::json& j, std::shared_ptr<Material>& out, LoadContext& ctx) {
    readShared(j, out, ctx, expected(), materialFromJson);
}

std::string FieldCodec<std::shared_ptr<const HeightField>>::expected() {
    return "a height field: {\"generate\": generator, ...} or null";
}

void FieldCodec<std::shared_ptr<const HeightField>>::read(const nlohmann::json& j, std::shared_ptr<const HeightField>& out,
                                                          LoadContext& ctx) {
    // Null and every failure below leave out empty.
    out.reset();
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("generate") || !j["generate"].is_string()) { ctx.Fail(expected()); return; }
    const std::string& name = j["generate"].get_ref<const std::string&>();
    const HeightFieldGenerator* gen = AssetGenerators::FindHeightField(name);
    if (!gen) {
        ctx.Push("generate");
        ctx.Fail(generatorError<HeightFieldGenerator>("height field", name, AssetGenerators::HeightFieldNames()));
        ctx.Pop();
        return;
    }
    // Reloading a scene (or a test loading it again) reuses the last fields instead of generating anew.
    static std::vector<std::pair<std::string, std::shared_ptr<const HeightField>>> recent;
    // The dump writes keys in sorted order, so descriptions that differ just in key order or
    // spacing share an entry. Any changed parameter gives a new one.
    std::string key = j.dump();
    for (auto& [k, f] : recent)
        if (k == key) { out = f; return; }
    try {
        std::shared_ptr<HeightField> made = (*gen)(j);
        if (!made) return;
        // Thrown into the handler below, so a faulty field is reported like bad parameters and
        // reaches neither out nor the cache.
        if (std::string fault = made->check(); !fault.empty()) throw std::invalid_argument(fault);
        out = made;
        recent.emplace_back(std::move(key), out);
        // Drops the entry added first, which bounds the memory at four fields. A hit does not move
        // its entry, so the order is by creation, not by last use.
        if (recent.size() > 4) recent.erase(recent.begin());
    } catch (const std::exception& e) {
        ctx.Fail(std::string("valid parameters: ") + e.what());
    }
}

}  // namespace platform
