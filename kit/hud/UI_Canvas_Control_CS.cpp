#include "kit/hud/UI_Canvas_Control_CS.h"

#include "platform/core/describe.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Canvas_Control_CS> type("UI_Canvas_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.message("Button_Push", &UI_Canvas_Control_CS::Button_Push);
});
}  // namespace

void UI_Canvas_Control_CS::Start() {
    thisCanvas = GetComponent<platform::Canvas>();
    isEnabled = thisCanvas && thisCanvas->enabled();
}

void UI_Canvas_Control_CS::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Delete)) Button_Push();
}

void UI_Canvas_Control_CS::Button_Push() {
    isEnabled = !isEnabled;
    if (thisCanvas) thisCanvas->setEnabled(isEnabled);
}

}  // namespace Varnak::Ostrak
