#pragma once
// By the fire control: the player's selected shell type and whether the gun is loaded, with a bar
// that fills while it reloads.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class ID_Settings_CS;
class Cannon_Fire_CS;
class Bullet_Generator_CS;

class UI_Fire_Status_CS : public platform::Component {
public:
    platform::Ref<platform::Text> Shell_Text;    ///< "AP" or "HE"
    platform::Ref<platform::Text> State_Text;    ///< "loaded" or "reloading"
    platform::Ref<platform::Image> Reload_Bar;   ///< filled while reloading
    platform::Color Loaded_Color{0.55f, 1.0f, 0.5f, 1};
    platform::Color Reloading_Color{1.0f, 0.82f, 0.3f, 1};

    void LateUpdate() override;

private:
    bool Find_Selected();
    void Show(bool on);
    platform::Ref<ID_Settings_CS> tank;
    platform::Ref<Cannon_Fire_CS> cannon;
    platform::Ref<Bullet_Generator_CS> generator;
};

}  // namespace Varnak::Ostrak
