#pragma once
// Shows its overlay ("Paused") while the game's time stands still and no menu of the shell covers it.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class UI_Pause_Overlay_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> Overlay;  ///< shown while the time scale is 0

    void Update() override;
};

}  // namespace Varnak::Ostrak
