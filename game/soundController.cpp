#include "game/soundController.h"

#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<soundController> type("soundController", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Music", &soundController::Music);
    t.field("Base_Volume", &soundController::Base_Volume);
});
}  // namespace

void soundController::Awake() {
    if (instance && instance.get() != this) {
        // Back in a scene that carries the music: the one already playing goes on without a restart.
        if (Music) Music->Stop();
        platform::Destroy(&transform().root().gameObject());
        return;
    }
    instance = this;
    transform().root().gameObject().DontDestroyOnLoad();
    Update();
}

void soundController::OnDestroy() {
    if (instance == this) instance.reset();
}

float soundController::Volume_For(int percent) const {
    const float p = percent < 0 ? 0.0f : percent > 100 ? 1.0f : static_cast<float>(percent) / 100.0f;
    const float base = Base_Volume > 0.0f && Base_Volume <= 1.0f ? Base_Volume : Base_Volume > 1.0f ? 1.0f : 0.0f;
    return base * p;
}

void soundController::Update() {
    platform::AudioSource* music = Music.get();
    if (!music || instance.get() != this) return;
    const float volume = Volume_For(platform::Store::global().GetInt(Music_Volume_Key, Default_Music_Volume));
    music->volume = volume;
    music->mute = volume <= 0.0f;
}

}  // namespace Varnak::Ostrak
