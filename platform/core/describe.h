/*
 * Turns a class's member pointers into type-erased readers, copiers, remappers and callers stored
 * in its registry entry. A static `Register<T>` adds the entry and runs the describing function on
 * a `TypeBuilder`, and each `field` call picks the `FieldCodec` for the member's type at compile
 * time. Loading then goes from JSON through the stored reader to the codec, while cloning runs the
 * stored copy and then the remap. The stored field functions take `void*` and cast it to `T*`, so
 * callers must first convert a component through the entry's `self`.
 */
#pragma once
// Describing a class once for data files, cloning and messages:
//   const platform::Register<Drive_Control_CS> reg("Drive_Control_CS", [](auto& t) {
//       t.field("Max_Speed", &Drive_Control_CS::Max_Speed);
//       t.message("Pause", &Drive_Control_CS::Pause);
//   });
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/math/curve.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

/// How a field type is read from JSON and re-pointed after a clone. Specialise for new types.
/// The primary template handles records registered with Register<T>.
template <class T, class Enable = void>
struct FieldCodec {
    static std::string expected() { return "an object of " + std::string(typeid(T).name()); }
    static void read(const nlohmann::json& j, T& out, LoadContext& ctx);
    static void remap(T& v, const CloneContext& ctx);
};

namespace detail {
bool readNumber(const nlohmann::json& j, float& out);
void readRecord(std::type_index type, void* self, const nlohmann::json& j, LoadContext& ctx);
void remapRecord(std::type_index type, void* self, const CloneContext& ctx);
const std::string& recordName(std::type_index type);
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// Only the type's identity and address go on; the fields come from the registry, so T needs to be
// registered by the time a value is read, not when this is compiled.
template <class T, class E>
void FieldCodec<T, E>::read(const nlohmann::json& j, T& out, LoadContext& ctx) { detail::readRecord(typeid(T), &out, j, ctx); }
template <class T, class E>
void FieldCodec<T, E>::remap(T& v, const CloneContext& ctx) { detail::remapRecord(typeid(T), &v, ctx); }

template <> struct FieldCodec<bool> {
    static std::string expected() { return "true or false"; }
    static void read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>(); else ctx.Fail(expected());
    }
    static void remap(bool&, const CloneContext&) {}
};
template <> struct FieldCodec<float> {
    static std::string expected() { return "a number"; }
    static void read(const nlohmann::json& j, float& out, LoadContext& ctx) {
        if (!detail::readNumber(j, out)) ctx.Fail(expected());
    }
    static void remap(float&, const CloneContext&) {}
};
template <> struct FieldCodec<int> {
    static std::string expected() { return "an integer"; }
    static void read(const nlohmann::json& j, int& out, LoadContext& ctx);
    static void remap(int&, const CloneContext&) {}
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string expected() { return "an integer"; }
    static void read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        // Goes through the integer codec, so names are not accepted and the 32-bit limit applies;
        // the number is not checked against the enumerators.
        int v = 0;
        FieldCodec<int>::read(j, v, ctx);
        out = static_cast<T>(v);
    }
    static void remap(T&, const CloneContext&) {}
};
template <> struct FieldCodec<std::string> {
    static std::string expected() { return "a string"; }
    static void read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>(); else ctx.Fail(expected());
    }
    static void remap(std::string&, const CloneContext&) {}
};
template <> struct FieldCodec<Vector2> {
    static std::string expected() { return "an array of 2 numbers"; }
    static void read(const nlohmann::json& j, Vector2& out, LoadContext& ctx);
    static void remap(Vector2&, const CloneContext&) {}
};
template <> struct FieldCodec<Vector3> {
    static std::string expected() { return "an array of 3 numbers"; }
    static void read(const nlohmann::json& j, Vector3& out, LoadContext& ctx);
    static void remap(Vector3&, const CloneContext&) {}
};
template <> struct FieldCodec<Quaternion> {
    static std::string expected() { return "an array of 3 euler angles in degrees"; }
    static void read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx);
    static void remap(Quaternion&, const CloneContext&) {}
};
template <> struct FieldCodec<Color> {
    static std::string expected() { return "an array of 3 or 4 numbers 0..1, or \"#rrggbb\""; }
    static void read(const nlohmann::json& j, Color& out, LoadContext& ctx);
    static void remap(Color&, const CloneContext&) {}
};
template <> struct FieldCodec<Rect> {
    static std::string expected() { return "an array of 4 numbers (x, y, width, height)"; }
    static void read(const nlohmann::json& j, Rect& out, LoadContext& ctx);
    static void remap(Rect&, const CloneContext&) {}
};
template <> struct FieldCodec<Curve> {
    static std::string expected() { return "an array of keys [time, value, inSlope, outSlope]"; }
    static void read(const nlohmann::json& j, Curve& out, LoadContext& ctx);
    static void remap(Curve&, const CloneContext&) {}
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string expected() { return "an array of " + FieldCodec<T>::expected(); }
    static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) { ctx.Fail(expected()); return; }
        // Elements are read in place: references resolved later point at the element itself.
        out.clear();
        // Clearing first gives every element its default, so keys missing from a record do not
        // inherit an old element's values. The size is final before any read, because growing
        // later would move the elements that deferred references point at.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            FieldCodec<T>::read(j[i], out[i], ctx);
            ctx.Pop();
        }
    }
    static void remap(std::vector<T>& v, const CloneContext& ctx) {
        for (auto& e : v) FieldCodec<T>::remap(e, ctx);
    }
};

namespace detail {
/// Turns a resolved object into the target of a Ref<T>: the object, its transform or a component.
template <class T>
bool assignRef(Ref<T>& out, GameObject& go) {
    // An object always yields itself or its transform, so only the component case can fail; a
    // missing component also leaves `out` empty.
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        out = Ref<T>(&go);
        return true;
    } else if constexpr (std::is_same_v<T, Transform>) {
        out = Ref<T>(&go.transform());
        return true;
    } else {
        T* c = go.GetComponent<T>();
        out = Ref<T>(c);
        return c != nullptr;
    }
}
void readRefJson(const nlohmann::json& j, LoadContext& ctx, const std::string& expected,
                 std::function<bool(GameObject&)> assign);
}  // namespace detail

/// {"ref": "Root/Child"} (optionally {"component": "Type"}), {"asset": "templates/x"} or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string expected() {
        if constexpr (std::is_same_v<T, GameObject>) return "{\"ref\": path} or {\"asset\": name} or null";
        else return "{\"ref\": path} to an object with the referenced kind, or null";
    }
    static void read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        // JSON null returns without calling the setter, so this reset is what makes it mean no
        // reference.
        out.reset();
        // The setter may run after this call has returned, so the slot must stay at this address
        // until deferred references are resolved.
        Ref<T>* slot = &out;
        detail::readRefJson(j, ctx, expected(), [slot](GameObject& go) { return detail::assignRef(*slot, go); });
    }
    static void remap(Ref<T>& v, const CloneContext& ctx) {
        if constexpr (std::is_same_v<T, Transform>) {
            if (Transform* t = v.get()) {
                // A transform is reached through its object, which a clone enters in its map. The
                // cast holds because the map pairs game objects with game objects, or returns the
                // same one when it lies outside the tree.
                auto* m = static_cast<GameObject*>(ctx.Map(&t->gameObject()));
                v = Ref<T>(&m->transform());
            }
        } else {
            if (T* p = v.get()) v = Ref<T>(dynamic_cast<T*>(ctx.Map(p)));
        }
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// The registered base class whose fields and receivers this class inherits.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // Only the type's identity is kept, so the base may be registered later than this class;
        // static initialisers in different source files run in no fixed order.
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class F, class C>
    TypeBuilder& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        TypeInfo::Field f;
        f.name = name;
        f.expected = FieldCodec<F>::expected();
        // `self` must have been a `T*` before it became `void*`; with a base at another offset, a
        // raw `Component*` would address the wrong memory.
        f.read = [member](void* self, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T*>(self)->*member, ctx);
        };
        f.copy = [member](const void* from, void* to) {
            // Plain assignment, so a copied reference still names the original's target until
            // `remap` runs.
            static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
        };
        f.remap = [member](void* self, const CloneContext& ctx) { FieldCodec<F>::remap(static_cast<T*>(self)->*member, ctx); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A field whose value must also pass `valid` (a sign, a bound): a value that reads but fails
    /// is a load error naming `expected`, and the field keeps its default.
    template <class F, class C, class V>
    TypeBuilder& field(const char* name, F C::*member, V valid, const char* expected) {
        // The plain overload sets up all three functions and only `read` is replaced, so copying
        // between instances does not run `valid`.
        field(name, member);
        info_.fields.back().read = [member, valid, expected](void* self, const nlohmann::json& j, LoadContext& ctx) {
            // Reads into a local so the member changes only when all checks pass. It starts from
            // the current value, so parts a record leaves out are kept and judged too. A type
            // holding a `Ref` does not fit this overload: its deferred setter would keep the
            // address of this local.
            F value = static_cast<T*>(self)->*member;
            CountingLoadContext counted(ctx);
            FieldCodec<F>::read(j, value, counted);
            // A failed read stops here, so one bad value is not also reported as out of bounds.
            if (counted.failures > 0) return;
            if (!valid(value)) {
                ctx.Fail(expected);
                return;
            }
            static_cast<T*>(self)->*member = value;
        };
        return *this;
    }

    template <class C>
    TypeBuilder& message(const char* name, void (C::*fn)()) {
        // The argument is ignored, so the message is accepted whatever was sent with it.
        info_.messages[name] = [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); return true; };
        return *this;
    }
    template <class C, class A>
    TypeBuilder& message(const char* name, void (C::*fn)(A)) {
        // The returned bool tells whether the argument suited the parameter; on false the method
        // was not called. References and const are stripped first, so a `const int&` parameter is
        // matched as int.
        info_.messages[name] = [fn](Component& c, const MessageArg& arg) {
            using V = std::remove_cvref_t<A>;
            if constexpr (std::is_same_v<V, int>) {
                if (auto v = arg.asInt()) { (static_cast<T&>(c).*fn)(*v); return true; }
            } else if constexpr (std::is_same_v<V, bool>) {
                if (auto v = arg.asBool()) { (static_cast<T&>(c).*fn)(*v); return true; }
            } else if constexpr (std::is_same_v<V, float>) {
                if (auto v = arg.asFloat()) { (static_cast<T&>(c).*fn)(*v); return true; }
                // Whole numbers widen, so sending 3 reaches a float parameter as 3.0.
                if (auto i = arg.asInt()) { (static_cast<T&>(c).*fn)(static_cast<float>(*i)); return true; }
            } else if constexpr (std::is_pointer_v<V>) {
                using P = std::remove_cv_t<std::remove_pointer_t<V>>;
                if constexpr (std::is_base_of_v<Object, P>) {
                    // No argument means a null pointer here, so the method must accept null; an
                    // object of another class is refused instead.
                    if (arg.isNone()) { (static_cast<T&>(c).*fn)(nullptr); return true; }
                    if (auto p = dynamic_cast<P*>(arg.asObject())) { (static_cast<T&>(c).*fn)(p); return true; }
                } else if (auto v = arg.asValue<P>()) {
                    (static_cast<T&>(c).*fn)(const_cast<V>(v));
                    return true;
                }
            } else {
                if (auto v = arg.asValue<V>()) { (static_cast<T&>(c).*fn)(*v); return true; }
            }
            return false;
        };
        return *this;
    }

    template <class C>
    TypeBuilder& routine(const char* name, Routine (C::*fn)()) {
        info_.routines[name] = [fn](Component& c, const MessageArg&) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class C, class A>
    TypeBuilder& routine(const char* name, Routine (C::*fn)(A)) {
        info_.routines[name] = [fn](Component& c, const MessageArg& arg) {
            // An argument that is not a number leaves the zero value. A float is cut toward zero
            // for an integer parameter: 2.9 arrives as 2.
            A v{};
            if (auto f = arg.asFloat()) v = static_cast<A>(*f);
            else if (auto i = arg.asInt()) v = static_cast<A>(*i);
            return (static_cast<T&>(c).*fn)(v);
        };
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

/// Registers T under `name` at static-initialisation time.
template <class T>
class Register {
public:
    template <class Describe>
    Register(const char* name, Describe describe) {
        TypeInfo& info = TypeRegistry::Add(name, std::type_index(typeid(T)));
        if constexpr (std::is_base_of_v<Component, T>) {
            // The cast to `T*` before `void*` applies any base offset, which the field functions
            // rely on when they cast back.
            info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
            info.hooks = detail::hookBits<T>();
            // An abstract class, or one without a default constructor, is registered without
            // `create`; cloning skips a component whose type has none and logs a warning.
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        TypeBuilder<T> b(info);
        describe(b);
    }
};

}  // namespace platform
