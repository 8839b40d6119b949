#include "game/soundController.h"

#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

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
    if (Music) Music->volume = Base_Volume > 0.0f && Base_Volume <= 1.0f ? Base_Volume : 0.25f;
}

void soundController::OnDestroy() {
    if (instance == this) instance.reset();
}

}  // namespace Varnak::Ostrak
