#include "kit/chassis/Component_By_Name.h"

#include <set>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace Varnak::Ostrak {

platform::Component* Add_Component_By_Name(platform::GameObject& go, std::string_view typeName,
                                           std::string_view caller) {
    const platform::TypeInfo* info = platform::TypeRegistry::Find(typeName);
    if (info && info->create) return go.AddComponent(info->create(), info, info->hooks);
    // Every tank of a scene asks again: one line says it, not one per tank and frame.
    static std::set<std::pair<std::string, std::string>, std::less<>> told;
    if (told.emplace(std::string(typeName), std::string(caller)).second)
        platform::Log::Error("'" + std::string(caller) + "' asked for '" + std::string(typeName) + "' on '" + go.name() +
                             "', which is not " + (info ? "a creatable component" : "a registered component") +
                             "; it goes without it");
    return nullptr;
}

}  // namespace Varnak::Ostrak
