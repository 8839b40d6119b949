#pragma once
// Battle scenes hold one inactive tank per tank number; this wakes the one the player chose in the
// garage before anything in the scene starts.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class DorChosenTank : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> CurrentPlayer;  ///< one inactive tank per tank number
    platform::Ref<platform::GameObject> obj;                         ///< the tank activated

    void Awake() override;
};

}  // namespace Varnak::Ostrak
