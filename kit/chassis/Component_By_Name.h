#pragma once
// Components whose class lives in another part of the kit, reached by its registered name, so a
// controller needs no compile-time knowledge of the adapters and panels that plug into it.
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace platform { class Scene; }

namespace Varnak::Ostrak {

/// The registered class of that name; null when there is none, which is logged as an error
/// naming the class and `caller` (the asking class), once per pair.
const platform::TypeInfo* Registered_Type(std::string_view typeName, std::string_view caller);

/// The new component, or null when no creatable class of that name is registered (told as above).
platform::Component* Add_Component_By_Name(platform::GameObject& go, std::string_view typeName,
                                           std::string_view caller);

/// The first component of that class (or a subclass) on an active object of the scene, in creation
/// order, not being removed; null when there is none (an unregistered name is told as above).
platform::Component* Find_Component_By_Name(const platform::Scene& scene, std::string_view typeName,
                                            std::string_view caller);

/// The same on `go` and below it, depth first.
platform::Component* Find_Component_By_Name_Below(const platform::GameObject& go, std::string_view typeName,
                                                  std::string_view caller);

}  // namespace Varnak::Ostrak
