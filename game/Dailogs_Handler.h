#pragma once
// The free-mode scene's handler. For now only its coin template; the dialogs come with the
// mission flow.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class Dailogs_Handler : public platform::Component {
public:
    /// The handler of the running free-mode scene; reads null in any other scene.
    static inline platform::Ref<Dailogs_Handler> instance;

    platform::Ref<platform::GameObject> Coin;  ///< coin pickup template dropped in free mode

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Varnak::Ostrak
