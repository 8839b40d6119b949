#pragma once
// The battle setup's control scheme and automatic lead. It outlives the menu and hands both to the
// input type manager of every scene that follows.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class Dropdown;
class Toggle;
}  // namespace platform

namespace Varnak::Ostrak {

class Option_Manager_CS : public platform::Component {
public:
    int Input_Type = 0;           ///< player control scheme, 0 to 5
    bool Use_Auto_Lead = false;   ///< player tanks lead moving targets
    platform::Ref<platform::Dropdown> Input_Dropdown;  ///< lists the schemes in number order, optional
    platform::Ref<platform::Toggle> Lead_Toggle;       ///< optional

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnSceneLoaded();

    void On_Value_Changed_Input(int value);
    void On_Value_Changed_Lead(bool value);

private:
    void Hand_Over();
    void Show();
};

}  // namespace Varnak::Ostrak
