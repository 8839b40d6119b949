#pragma once
// A frame-time overlay in the top-left corner.
#include <string>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class fpsDisplay : public platform::Component {
public:
    float deltaTime = 0;  ///< s, the smoothed frame time

    void Update() override;
    void OnGUI() override;
    /// "20.0 ms (50 fps)" for the smoothed time; 0 fps until a frame was measured.
    std::string Label() const;
};

}  // namespace Varnak::Ostrak
