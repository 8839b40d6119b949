#include "kit/chassis/Component_By_Name.h"

#include "platform/core/registry.h"

namespace Varnak::Ostrak {

platform::Component* Add_Component_By_Name(platform::GameObject& go, std::string_view typeName) {
    const platform::TypeInfo* info = platform::TypeRegistry::Find(typeName);
    if (!info || !info->create) return nullptr;
    return go.AddComponent(info->create(), info, info->hooks);
}

}  // namespace Varnak::Ostrak
