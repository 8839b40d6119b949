#pragma once
// Adding a component whose class lives in another part of the kit, by its registered name, so a
// controller needs no compile-time knowledge of the adapters that plug into it.
#include <string_view>

#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

/// The new component, or null when no creatable class of that name is registered; that is logged
/// as an error naming the class and `caller` (the asking class), once per pair.
platform::Component* Add_Component_By_Name(platform::GameObject& go, std::string_view typeName,
                                           std::string_view caller);

}  // namespace Varnak::Ostrak
