#pragma once
// The battle music: one object that outlives scene loads, playing a quiet loop on the music channel
// (whose volume setting, 0 muting it, the audio layer applies). A second one made by a later scene
// goes at once.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class AudioSource;
}

namespace Varnak::Ostrak {

class soundController : public platform::Component {
public:
    /// The music object alive, if any.
    static inline platform::Ref<soundController> instance;

    platform::Ref<platform::AudioSource> Music;  ///< the looping source
    float Base_Volume = 0.25f;                   ///< the loop's own volume, under the music channel's

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Varnak::Ostrak
