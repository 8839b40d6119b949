#pragma once
// Test-only: once armed (its key, or set in data), destroys every hostile tank a fixed time after it
// appears, and again after each respawn, so a scripted battle runs its chain without a player.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

class Damage_Control_Center_CS;

class Event_Test_Command_CS : public platform::Component {
public:
    float Destroy_Delay = 10.0f;                    ///< s from a hostile tank's appearance to its destruction
    platform::KeyCode Key = platform::KeyCode::F9;  ///< arms the command
    bool Armed = false;                             ///< destroying tanks

    void Update() override;

private:
    struct Seen {
        platform::Ref<Damage_Control_Center_CS> hull;  // a rebuilt tank has a new centre: a new appearance
        float time = 0.0f;
    };
    std::vector<Seen> seen;
};

}  // namespace Varnak::Ostrak
