#pragma once
// The coin a destroyed tank leaves: the player's tank touching it adds 100 coins, once, and the
// running handler shows its notice.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class CoinsManager : public platform::Component {
public:
    static constexpr int Coin_Value = 100;  ///< coins added per pickup

    void OnTriggerEnter(platform::Collider& other) override;

private:
    // Removal waits for the frame's end, and a tank enters with several colliders in one step.
    bool collected = false;
};

}  // namespace Varnak::Ostrak
