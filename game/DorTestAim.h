#pragma once
// Test-only: once armed (its key, or set in data), keeps the player's gun locked on the nearest
// living hostile tank, so an input script that only holds the trigger can win a mission through
// the real shells, damage and events. Its second key destroys the player's tank, for the lost path.
#include "platform/core/component.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

class DorTestAim : public platform::Component {
public:
    platform::KeyCode Key = platform::KeyCode::F10;  ///< arms the helper
    bool Armed = false;                              ///< locking the player's gun
    platform::KeyCode Destroy_Key = platform::KeyCode::F11;  ///< destroys the player's tank

    void Update() override;
};

}  // namespace Varnak::Ostrak
