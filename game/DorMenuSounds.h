#pragma once
// Every button under this object clicks audibly when pressed, through the audio source on this object.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class DorMenuSounds : public platform::Component {
public:
    float Volume = 0.8f;  ///< 0..1, scale of the click

    void Start() override;
    /// Number of buttons that click (for tests).
    int Buttons() const { return buttons_; }

private:
    int buttons_ = 0;
};

}  // namespace Varnak::Ostrak
