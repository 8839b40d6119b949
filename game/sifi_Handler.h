#pragma once
// The camera swipe hint's trigger volume in the mission scene: the first time anything enters it
// ever, the swipe hint and the camera controls show; it goes away on any entry.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class sifi_Handler : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool entered = false;  // several colliders may enter before the removal lands
};

}  // namespace Varnak::Ostrak
