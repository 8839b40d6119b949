#pragma once
// The mission scene's handler. For now only the hint objects and the coin template that the
// kit's mission hooks touch; objectives, kills and dialogs come with the mission flow.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class DorObjectiveHandler : public platform::Component {
public:
    /// The handler of the running mission scene; reads null in any other scene.
    static inline platform::Ref<DorObjectiveHandler> instance;

    platform::Ref<platform::GameObject> arrows;                    ///< driving hint arrow
    platform::Ref<platform::GameObject> arrows1;                   ///< second driving hint arrow
    platform::Ref<platform::GameObject> arrows2;                   ///< aiming hint; carries an image
    std::vector<platform::Ref<platform::GameObject>> ControlsArray;  ///< on-screen control groups; [0] is the fire control with its pulse
    platform::Ref<platform::GameObject> slideimg;                  ///< zoom-slider hint
    std::vector<platform::Ref<platform::GameObject>> automanual;   ///< aiming-mode notices
    platform::Ref<platform::GameObject> Coin;                      ///< coin pickup template dropped in missions

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Varnak::Ostrak
