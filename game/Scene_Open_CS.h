#pragma once
// A button that opens another scene: it freezes every button of the screen first, so nothing
// else can be pressed while the scene changes.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class Scene_Open_CS : public platform::Component {
public:
    std::string Scene_Name;  ///< scene to open, by name

    void Button_Push();

private:
    platform::Routine Open();
    std::vector<platform::Ref<platform::Component>> frozen_;  ///< switched off by the push
};

}  // namespace Varnak::Ostrak
