/*
 * Reads JSON values into fields and reports a mismatch to the load context together with what was
 * expected. Records look up their registered description and hand each key to that field's reader,
 * which may lead back here for nested records. References by path are only queued, since their
 * target may not exist yet, while template references are resolved on the spot. The array-based
 * readers parse into locals first and assign on success, so a bad value leaves the old one in
 * place.
 */
#include "platform/core/describe.h"

#include <cstdlib>

namespace platform {

namespace detail {

bool readNumber(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        double d = j.get<double>();
        if (!std::isfinite(d)) return false;
        // A double such as 1e39 is finite but too large for a float; it becomes an infinity and is
        // accepted, and callers that need finite values check again.
        out = static_cast<float>(d);
        return std::isfinite(out) || std::isinf(out);
    }
    if (j.is_string()) {  // JSON has no infinity; designers write it as text
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Infinity" || s == "inf") { out = INFINITY; return true; }
        if (s == "-Infinity" || s == "-inf") { out = -INFINITY; return true; }
    }
    return false;
}

void readRecord(std::type_index type, void* self, const nlohmann::json& j, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) { ctx.Fail("a record of an undescribed type"); return; }
    if (!j.is_object()) { ctx.Fail("an object with the fields of " + info->name); return; }
    // The walk follows the JSON's keys, not the type's fields, so a field left out keeps its value
    // and a misspelt key is an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const TypeInfo::Field* f = info->findField(it.key());
        ctx.Push(it.key());
        if (!f) ctx.Fail("a field of " + info->name);
        else f->read(self, it.value(), ctx);
        ctx.Pop();
    }
}

void remapRecord(std::type_index type, void* self, const CloneContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return;
    for (auto& f : info->fields) f.remap(self, ctx);
}

void readRefJson(const nlohmann::json& j, LoadContext& ctx, const std::string& expected,
                 std::function<bool(GameObject&)> assign) {
    if (j.is_null()) return;
    if (!j.is_object()) { ctx.Fail(expected); return; }
    // With both keys present `ref` wins and `asset` is not looked at.
    if (auto r = j.find("ref"); r != j.end()) {
        if (!r->is_string()) { ctx.Fail(expected); return; }
        ctx.DeferRef(r->get<std::string>(), std::move(assign), expected);
        return;
    }
    if (auto a = j.find("asset"); a != j.end()) {
        if (!a->is_string()) { ctx.Fail(expected); return; }
        GameObject* root = ctx.Template(a->get<std::string>());
        // A null root adds no failure here; only a template lacking the wanted kind does.
        if (root && !assign(*root)) ctx.Fail(expected);
        return;
    }
    ctx.Fail(expected);
}

}  // namespace detail

void FieldCodec<int>::read(const nlohmann::json& j, int& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) { ctx.Fail("an integer in 32 bits"); return; }
        out = static_cast<int>(v);
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>()) &&
               std::fabs(j.get<double>()) < 2147483648.0) {
        // A whole float such as 3.0 is stored as 3 while 3.5 fails; the size test comes first
        // because casting an out-of-range double to int is undefined.
        out = static_cast<int>(j.get<double>());
    } else {
        ctx.Fail(expected());
    }
}

namespace {
// The length must match exactly, and an infinity written as text fails here although `readNumber`
// takes it. `out` may be partly filled on failure.
bool readFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!detail::readNumber(j[i], out[i]) || !std::isfinite(out[i])) return false;
    }
    return true;
}
}  // namespace

void FieldCodec<Vector2>::read(const nlohmann::json& j, Vector2& out, LoadContext& ctx) {
    float f[2];
    if (readFloats(j, f, 2)) out = {f[0], f[1]}; else ctx.Fail(expected());
}

void FieldCodec<Vector3>::read(const nlohmann::json& j, Vector3& out, LoadContext& ctx) {
    float f[3];
    if (readFloats(j, f, 3)) out = {f[0], f[1], f[2]}; else ctx.Fail(expected());
}

void FieldCodec<Quaternion>::read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx) {
    float f[3];
    if (readFloats(j, f, 3)) out = Quaternion::Euler(f[0], f[1], f[2]); else ctx.Fail(expected());
}

void FieldCodec<Rect>::read(const nlohmann::json& j, Rect& out, LoadContext& ctx) {
    float f[4];
    if (readFloats(j, f, 4)) out = {f[0], f[1], f[2], f[3]}; else ctx.Fail(expected());
}

void FieldCodec<Color>::read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // For "#ff8000" the pairs at 1, 3 and 5 give 255, 128 and 0, so 1, about 0.502 and 0;
            // seven characters mean alpha 1.
            auto byte = [&](size_t i) { return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return;
        }
        ctx.Fail(expected());
        return;
    }
    float f[4] = {1, 1, 1, 1};
    // The size test guards the four-element buffer, as `readFloats` writes as many values as it is
    // told.
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && readFloats(j, f, j.size())) {
        out = {f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f};
        return;
    }
    ctx.Fail(expected());
}

void FieldCodec<Curve>::read(const nlohmann::json& j, Curve& out, LoadContext& ctx) {
    const nlohmann::json* keys = &j;
    WrapMode pre = WrapMode::Clamp, post = WrapMode::Clamp;
    auto wrap = [&](const nlohmann::json& w, WrapMode& m) {
        // A value that is not a string compares unequal to all three names and is refused.
        if (w == "clamp") m = WrapMode::Clamp;
        else if (w == "loop") m = WrapMode::Loop;
        else if (w == "pingpong") m = WrapMode::PingPong;
        else return false;
        return true;
    };
    if (j.is_object()) {
        auto k = j.find("keys");
        if (k == j.end()) { ctx.Fail("{\"keys\": [...]} with optional \"pre\"/\"post\" wrap modes"); return; }
        keys = &*k;
        if (auto p = j.find("pre"); p != j.end() && !wrap(*p, pre)) { ctx.Fail("a wrap mode: clamp, loop or pingpong"); return; }
        if (auto p = j.find("post"); p != j.end() && !wrap(*p, post)) { ctx.Fail("a wrap mode: clamp, loop or pingpong"); return; }
    }
    if (!keys->is_array()) { ctx.Fail(expected()); return; }
    std::vector<Keyframe> list;
    for (size_t i = 0; i < keys->size(); ++i) {
        float f[4] = {0, 0, 0, 0};
        const auto& k = (*keys)[i];
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
        // Time and value must be finite, but a slope may be infinite, so [0, 1, "Infinity", 0] is
        // a valid key. With two entries both slopes stay 0.
        for (size_t c = 0; ok && c < k.size(); ++c) ok = detail::readNumber(k[c], f[c]) && (c >= 2 || std::isfinite(f[c]));
        if (!ok) {
            ctx.Push(i);
            ctx.Fail("a key [time, value] or [time, value, inSlope, outSlope]");
            ctx.Pop();
            return;
        }
        list.push_back({f[0], f[1], f[2], f[3]});
    }
    out = Curve(std::move(list));
    out.preWrapMode = pre;
    out.postWrapMode = post;
}

}  // namespace platform
