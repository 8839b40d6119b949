#pragma once
// A label spelling out an AI tank's state: "<name> = Patrol", "Attack", "Lost <n>", "Dead", "Respawn".
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class Respawn_Controller_CS;
class HUD_AI_State;

class UI_AIState_Control_CS : public platform::Component {
public:
    platform::Color Patrol_Color = platform::Color::white();
    platform::Color Attack_Color = platform::Color::red();
    platform::Color Lost_Color{1, 0, 1, 1};
    platform::Color Dead_Color = platform::Color::black();
    platform::Color Respawn_Color = platform::Color::black();
    std::string Patrol_Text = "Patrol";
    std::string Attack_Text = "Attack";
    std::string Lost_Text = "Lost";
    std::string Dead_Text = "Dead";
    std::string Respawn_Text = "Respawn";

    platform::Ref<platform::Text> thisText;
    platform::Ref<platform::Component> aiScript;             ///< the brain (a HUD_AI_State)
    platform::Ref<Respawn_Controller_CS> respawnScript;
    platform::Ref<platform::Transform> aiRootTransform;      ///< the brain's tank
    std::string textFormat;                                  ///< "<name> = {0} {1}"

    void Start() override;
    void LateUpdate() override;

    /// The brain calls this at its start with itself.
    void Get_AI_Script(platform::Component* ai);

private:
    void Show(const std::string& state, const std::string& detail, const platform::Color& color);
};

}  // namespace Varnak::Ostrak
