#pragma once
// Sound settings kept with a tank for tools; nothing reads them at run time.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Rigidbody;
}

namespace Varnak::Ostrak {

class Sound_Control_CS : public platform::Component {
public:
    int Type = 0;                   ///< which sound the settings are for
    float Min_Engine_Pitch = 1.0f;  ///< engine pitch standing still
    float Max_Engine_Pitch = 2.0f;  ///< engine pitch at top speed
    float Min_Engine_Volume = 0.1f; ///< engine volume standing still
    float Max_Engine_Volume = 0.3f; ///< engine volume at top speed
    float Max_Velocity = 7.0f;      ///< m/s, top speed of the scale
    platform::Ref<platform::Rigidbody> Left_Wheel_Rigidbody;   ///< a left drive wheel
    platform::Ref<platform::Rigidbody> Right_Wheel_Rigidbody;  ///< a right drive wheel
    float Min_Impact = 0.25f;        ///< weakest jolt heard
    float Max_Impact = 0.5f;         ///< jolt at full strength
    float Min_Impact_Pitch = 0.3f;   ///< pitch of the weakest thump
    float Max_Impact_Pitch = 1.0f;   ///< pitch of a full thump
    float Min_Impact_Volume = 0.1f;  ///< volume of the weakest thump
    float Max_Impact_Volume = 0.5f;  ///< volume of a full thump
    float Max_Motor_Volume = 0.5f;   ///< turret motor volume at full rate
};

}  // namespace Varnak::Ostrak
