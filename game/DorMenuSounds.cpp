#include "game/DorMenuSounds.h"

#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/ui/selectable.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorMenuSounds> type("DorMenuSounds", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Volume", &DorMenuSounds::Volume);
});
}  // namespace

// Listeners rather than bindings, so the scene's click lists stay about what a button does.
void DorMenuSounds::Start() {
    platform::Ref<platform::AudioSource> source = GetComponent<platform::AudioSource>();
    if (!source) return;
    const float volume = Volume;
    for (platform::Button* button : GetComponentsInChildren<platform::Button>(true)) {
        button->onClick.AddListener([source, volume] {
            if (source && source->clip) source->PlayOneShot(source->clip, volume);
        });
        ++buttons_;
    }
}

}  // namespace Varnak::Ostrak
