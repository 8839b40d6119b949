/*
 * Turns a class name into a component, either by creating one on an object or by finding the first
 * match in a scene or below an object. Both searches resolve the name through Registered_Type,
 * while creation does its own lookup because it must also refuse types that cannot be created.
 * Every failure to resolve or create gives null and is reported through one shared record.
 */
#include "kit/chassis/Component_By_Name.h"

#include <set>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
// Every tank of a scene asks again: one line says it, not one per tank and frame.
void tellOnce(std::string_view typeName, std::string_view caller, const std::string& what) {
    static std::set<std::pair<std::string, std::string>, std::less<>> told;
    // The insertion succeeds only for a new pair, so a second failure of the same class and caller
    // stays silent, even if its message would differ.
    if (told.emplace(std::string(typeName), std::string(caller)).second)
        platform::Log::Error("'" + std::string(caller) + "' asked for '" + std::string(typeName) + "'" + what);
}

bool isA(const platform::Component& c, const platform::TypeInfo& type) { return c.typeInfo() && c.typeInfo()->isA(type); }
}  // namespace

const platform::TypeInfo* Registered_Type(std::string_view typeName, std::string_view caller) {
    const platform::TypeInfo* info = platform::TypeRegistry::Find(typeName);
    if (!info) tellOnce(typeName, caller, ", which is not a registered component");
    return info;
}

platform::Component* Add_Component_By_Name(platform::GameObject& go, std::string_view typeName,
                                           std::string_view caller) {
    const platform::TypeInfo* info = platform::TypeRegistry::Find(typeName);
    // A class can be registered without a create function; it can then be searched for but not
    // added.
    if (info && info->create) return go.AddComponent(info->create(), info, info->hooks);
    tellOnce(typeName, caller,
             " on '" + go.name() + "', which is not " + (info ? "a creatable component" : "a registered component") +
                 "; it goes without it");
    return nullptr;
}

platform::Component* Find_Component_By_Name(const platform::Scene& scene, std::string_view typeName,
                                            std::string_view caller) {
    const platform::TypeInfo* type = Registered_Type(typeName, caller);
    if (!type) return nullptr;
    for (platform::Component* c : scene.components())
        if (c && !c->isDestroying() && c->gameObject().activeInHierarchy() && isA(*c, *type)) return c;
    // Nothing is logged here: a known class with no live component is an ordinary answer.
    return nullptr;
}

platform::Component* Find_Component_By_Name_Below(const platform::GameObject& go, std::string_view typeName,
                                                  std::string_view caller) {
    const platform::TypeInfo* type = Registered_Type(typeName, caller);
    if (!type) return nullptr;
    for (platform::Component* c : go.GetComponentsInChildren<platform::Component>())
        if (isA(*c, *type)) return c;
    return nullptr;
}

}  // namespace Varnak::Ostrak
