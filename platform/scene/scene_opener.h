#pragma once
// Opens another scene when it starts (the start-up scene uses it).
#include <string>

#include "platform/core/component.h"

namespace platform {

class SceneOpener : public Component {
public:
    std::string Scene_Name;  ///< scene to open, by name
    float Delay = 0;         ///< s of game time before opening
    void Start() override;

private:
    Routine Open();
};

}  // namespace platform
