#pragma once
// The engine note of a tank: pitch and volume follow the speed of a left and a right drive wheel,
// rising quickly and falling slowly, as an engine takes load and runs down.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class AudioSource;
class Rigidbody;
}

namespace Varnak::Ostrak {

class Drive_Control_CS;

class Sound_Control_Engine_CS : public platform::Component {
public:
    float Min_Engine_Pitch = 1.0f;   ///< pitch standing still
    float Max_Engine_Pitch = 2.0f;   ///< pitch at top speed
    float Min_Engine_Volume = 0.5f;  ///< volume standing still (0..1)
    float Max_Engine_Volume = 1.0f;  ///< volume at top speed (0..1)
    platform::Ref<platform::Rigidbody> Left_Reference_Rigidbody;   ///< a left drive wheel; found by name when unset
    platform::Ref<platform::Rigidbody> Right_Reference_Rigidbody;  ///< a right drive wheel; found by name when unset
    std::string Reference_Name_L;         ///< the left wheel's object name
    std::string Reference_Name_R;         ///< the right wheel's object name
    std::string Reference_Parent_Name_L;  ///< its parent's name, below this object's parent
    std::string Reference_Parent_Name_R;  ///< its parent's name, below this object's parent
    float Left_Velocity = 0.0f;           ///< m/s of the left wheel, read-out
    float Right_Velocity = 0.0f;          ///< m/s of the right wheel, read-out
    bool Has_Changed = false;             ///< authoring flag, no behaviour
    float currentRate = 0.0f;             ///< 0..1 (and above when over speed), what is heard
    float targetRate = 0.0f;              ///< the wheels' speed over top speed
    float accelerationRate = 8.0f;        ///< rate units per second the note may rise
    float decelerationRate = 4.0f;        ///< rate units per second the note may fall
    platform::Ref<Drive_Control_CS> driveScript;  ///< the tank's drive control, found upward at start

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();

private:
    platform::Rigidbody* Find_Reference(const std::string& parentName, const std::string& name) const;
    platform::Ref<platform::AudioSource> thisAudioSource;
};

}  // namespace Varnak::Ostrak
