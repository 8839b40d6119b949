#pragma once
// Events of widgets: bindings authored in data files (target object, component type, method and an
// optional int or object argument) and listeners added by code.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace platform {

struct ClickBinding {
    enum class Arg { None, Int, Object };
    Ref<GameObject> target;     ///< the object whose component is called
    std::string component;      ///< registered component type on the target
    std::string method;         ///< registered message of that type
    Arg arg = Arg::None;        ///< None passes the event's own value (if any)
    int intArg = 0;
    Ref<GameObject> objectArg;  ///< null once destroyed: the method then gets null
};

/// Calls a binding; `value` is the event's own value (none for a click). Problems are logged with
/// the sender's name, never thrown.
void InvokeBinding(const ClickBinding& b, const MessageArg& value, const Component& sender);

template <class... A>
class UiEvent {
public:
    std::vector<ClickBinding> bindings;   ///< from data

    UiEvent() = default;
    /// Copies keep the authored bindings only, as clones of an object do.
    UiEvent(const UiEvent& o) : bindings(o.bindings) {}
    UiEvent& operator=(const UiEvent& o) { bindings = o.bindings; return *this; }

    void AddListener(std::function<void(A...)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(const Component& sender, A... a) {
        MessageArg value = toArg(a...);
        for (const ClickBinding& b : bindings) InvokeBinding(b, value, sender);
        auto copy = listeners_;  // listeners may add or remove listeners
        for (auto& f : copy) f(a...);
    }

private:
    static MessageArg toArg() { return {}; }
    template <class V>
    static MessageArg toArg(V v) { return MessageArg(v); }
    std::vector<std::function<void(A...)>> listeners_;
};

template <> struct FieldCodec<ClickBinding> {
    static std::string expected() {
        return "{\"target\": {\"ref\": path}, \"component\": type, \"method\": name} with an optional \"int\" or \"object\"";
    }
    static void read(const nlohmann::json& j, ClickBinding& out, LoadContext& ctx);
    static void remap(ClickBinding& b, const CloneContext& ctx) {
        FieldCodec<Ref<GameObject>>::remap(b.target, ctx);
        FieldCodec<Ref<GameObject>>::remap(b.objectArg, ctx);
    }
};

template <class... A> struct FieldCodec<UiEvent<A...>> {
    static std::string expected() { return "an array of " + FieldCodec<ClickBinding>::expected(); }
    /// Reads each binding in its final place: the targets resolve after the whole file is read.
    static void read(const nlohmann::json& j, UiEvent<A...>& out, LoadContext& ctx) {
        if (!j.is_array()) { ctx.Fail(expected()); return; }
        out.bindings.clear();
        out.bindings.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            FieldCodec<ClickBinding>::read(j[i], out.bindings[i], ctx);
            ctx.Pop();
        }
    }
    static void remap(UiEvent<A...>& e, const CloneContext& ctx) { FieldCodec<std::vector<ClickBinding>>::remap(e.bindings, ctx); }
};

}  // namespace platform
