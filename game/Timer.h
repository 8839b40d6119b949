#pragma once
// A countdown text "m:s": the minutes whole, the seconds rounded, with no leading zeros. At zero
// it starts again from ten seconds.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Text;
}

namespace Varnak::Ostrak {

class Timer : public platform::Component {
public:
    static constexpr float Restart_Time = 10.0f;  ///< s the countdown restarts from at zero

    platform::Ref<platform::Text> timerText;  ///< where the countdown shows
    float time = 0.0f;                        ///< s left
    std::string minutes;                      ///< the last texts shown
    std::string seconds;

    void Update() override;
    /// "m:s" for `t` seconds left.
    static std::string Format(float t, std::string* minutes = nullptr, std::string* seconds = nullptr);
};

}  // namespace Varnak::Ostrak
