#pragma once
// Shows the frame rate, averaged over half a second of real time.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class FPS_Counter_CS : public platform::Component {
public:
    platform::Ref<platform::Text> thisText;  ///< defaults to the text on this object
    int ignoredFrames = 0;                   ///< frames counted since the last reading
    float previousTime = 0.0f;               ///< s since start-up at the last reading
    float deltaTime = 0.0f;                  ///< s since the last reading
    static constexpr const char* textFormat = "{0} FPS";

    void Start() override;
    void Update() override;
};

}  // namespace Varnak::Ostrak
