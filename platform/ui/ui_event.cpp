#include "platform/ui/ui_event.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace platform {

void FieldCodec<ClickBinding>::read(const nlohmann::json& j, ClickBinding& out, LoadContext& ctx) {
    out = ClickBinding{};
    if (!j.is_object()) { ctx.Fail(expected()); return; }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "method" && k != "int" && k != "object") {
            ctx.Push(k);
            ctx.Fail("one of \"target\", \"component\", \"method\", \"int\", \"object\"");
            ctx.Pop();
        }
    }
    auto target = j.find("target");
    ctx.Push("target");
    if (target == j.end() || target->is_null()) ctx.Fail("{\"ref\": path} to the object to call");
    else FieldCodec<Ref<GameObject>>::read(*target, out.target, ctx);
    ctx.Pop();

    const TypeInfo* type = nullptr;
    auto comp = j.find("component");
    ctx.Push("component");
    if (comp == j.end() || !comp->is_string()) ctx.Fail("the name of a component type");
    else {
        out.component = comp->get<std::string>();
        type = TypeRegistry::Find(out.component);
        if (!type || !type->self) { ctx.Fail("a registered component type"); type = nullptr; }
    }
    ctx.Pop();

    auto method = j.find("method");
    ctx.Push("method");
    if (method == j.end() || !method->is_string()) ctx.Fail("the name of a method");
    else {
        out.method = method->get<std::string>();
        if (type && !type->findMessage(out.method)) ctx.Fail("a method that " + out.component + " registers");
    }
    ctx.Pop();

    auto i = j.find("int");
    auto o = j.find("object");
    if (i != j.end() && o != j.end()) {
        ctx.Push("object");
        ctx.Fail("either \"int\" or \"object\", not both");
        ctx.Pop();
    } else if (i != j.end()) {
        ctx.Push("int");
        FieldCodec<int>::read(*i, out.intArg, ctx);
        ctx.Pop();
        out.arg = ClickBinding::Arg::Int;
    } else if (o != j.end()) {
        ctx.Push("object");
        FieldCodec<Ref<GameObject>>::read(*o, out.objectArg, ctx);
        ctx.Pop();
        out.arg = ClickBinding::Arg::Object;
    }
}

void InvokeBinding(const ClickBinding& b, const MessageArg& value, const Component& sender) {
    GameObject* target = b.target.get();
    if (!target) {
        Log::Warning("'" + sender.name() + "': the target of its " + b.component + "." + b.method + " binding no longer exists");
        return;
    }
    const TypeInfo* type = TypeRegistry::Find(b.component);
    Component* receiver = nullptr;
    if (type)
        for (auto& c : target->components())
            if (c->typeInfo() && c->typeInfo()->isA(*type)) { receiver = c.get(); break; }
    if (!receiver) {
        Log::Warning("'" + sender.name() + "': '" + target->name() + "' has no " + b.component + " to call " + b.method + " on");
        return;
    }
    const TypeInfo::Handler* h = receiver->typeInfo()->findMessage(b.method);
    if (!h) {
        Log::Warning("'" + sender.name() + "': " + b.component + " has no method " + b.method);
        return;
    }
    MessageArg arg = value;
    if (b.arg == ClickBinding::Arg::Int) arg = MessageArg(b.intArg);
    else if (b.arg == ClickBinding::Arg::Object)
        arg = b.objectArg ? MessageArg(static_cast<Object*>(b.objectArg.get())) : MessageArg();  // gone: the method gets null
    if (!(*h)(*receiver, arg))
        Log::Error("'" + sender.name() + "': " + b.component + "." + b.method + " does not take the bound argument");
}

}  // namespace platform
