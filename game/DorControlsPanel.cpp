/*
 * Asks the scene's input manager for its scheme at start and activates the child group whose name
 * carries that number.
 */
#include "game/DorControlsPanel.h"

#include <string>

#include "kit/input/Input_Type_Manager_CS.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorControlsPanel> type("DorControlsPanel", [](auto& t) {
    t.template base<platform::Component>();
    t.message("Show_Scheme", &DorControlsPanel::Show_Scheme);
});
}  // namespace

void DorControlsPanel::Start() {
    auto* manager = gameObject().scene().FindObjectOfType<Input_Type_Manager_CS>();
    // Without a manager in the scene, scheme 0 is shown.
    Show_Scheme(manager ? manager->Scene_Input_Type() : 0);
}

void DorControlsPanel::Show_Scheme(int inputType) {
    for (platform::Transform* child : transform().children()) {
        const std::string& name = child->gameObject().name();
        // Children without the prefix keep their state. Among the rest the whole name must match,
        // so scheme 1 does not show "Scheme_10".
        if (name.rfind("Scheme_", 0) != 0) continue;
        child->gameObject().SetActive(name == "Scheme_" + std::to_string(inputType));
    }
}

}  // namespace Varnak::Ostrak
