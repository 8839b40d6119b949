#pragma once
// The start-up screen: the title and a bar that follows the main menu's background load; the menu
// opens once it is loaded and the title was on screen for a moment.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorSplash : public platform::Component {
public:
    std::string Scene_Name = "DorMainMenu";      ///< scene opened after the title
    float Minimum_Seconds = 1.5f;                ///< s the title stays up at least
    platform::Ref<platform::Image> progressBar;  ///< fill amount follows the load
    platform::Ref<platform::Text> progressText;  ///< status line under the bar

    void Start() override;

private:
    platform::Routine Load();
};

}  // namespace Varnak::Ostrak
