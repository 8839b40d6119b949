#pragma once
// The start-up screen: the title and a bar that fills while it is up, then the main menu. The menu
// is opened at a fixed time rather than when a background load happens to finish, so a run with
// a fixed frame time (and its input script) meets the menu at the same moment on every machine.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorSplash : public platform::Component {
public:
    std::string Scene_Name = "DorMainMenu";      ///< scene opened after the title
    float Minimum_Seconds = 1.5f;                ///< s the title stays up (real time)
    platform::Ref<platform::Image> progressBar;  ///< fills over that time
    platform::Ref<platform::Text> progressText;  ///< status line under the bar

    void Start() override;

private:
    platform::Routine Load();
};

}  // namespace Varnak::Ostrak
