#pragma once
// The battle music: one object that outlives scene loads, playing a quiet loop whose loudness
// follows the player's music setting (0 mutes it). A second one made by a later scene goes at once.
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
    /// The store key of the music setting, % 0..100 (absent: Default_Music_Volume).
    static constexpr const char* Music_Volume_Key = "SettingsMusicVolume";
    static constexpr int Default_Music_Volume = 80;

    platform::Ref<platform::AudioSource> Music;  ///< the looping source
    float Base_Volume = 0.25f;                   ///< volume at a music setting of 100 %

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// The source volume for a music setting of `percent` (outside 0..100 held at the ends).
    float Volume_For(int percent) const;
};

}  // namespace Varnak::Ostrak
