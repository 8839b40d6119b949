#include "kit/hud/UI_Fire_Status_CS.h"

#include "kit/battle/ID_Settings_CS.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Fire_Status_CS> type("UI_Fire_Status_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Shell_Text", &UI_Fire_Status_CS::Shell_Text);
    t.field("State_Text", &UI_Fire_Status_CS::State_Text);
    t.field("Reload_Bar", &UI_Fire_Status_CS::Reload_Bar);
    t.field("Loaded_Color", &UI_Fire_Status_CS::Loaded_Color);
    t.field("Reloading_Color", &UI_Fire_Status_CS::Reloading_Color);
});
}  // namespace

bool UI_Fire_Status_CS::Find_Selected() {
    if (tank && tank->Is_Selected && cannon) return true;
    tank = nullptr;
    cannon = nullptr;
    generator = nullptr;
    if (ID_Settings_CS* id =
            gameObject().scene().FindObjectOfType<ID_Settings_CS>([](const ID_Settings_CS* i) { return i->Is_Selected; })) {
        tank = id;
        cannon = id->GetComponentInChildren<Cannon_Fire_CS>();
        generator = id->GetComponentInChildren<Bullet_Generator_CS>();
    }
    return static_cast<bool>(cannon);
}

void UI_Fire_Status_CS::Show(bool on) {
    if (Shell_Text && Shell_Text->enabled() != on) Shell_Text->setEnabled(on);
    if (State_Text && State_Text->enabled() != on) State_Text->setEnabled(on);
    HUD_Screen::Show(Reload_Bar.get(), on);
}

void UI_Fire_Status_CS::LateUpdate() {
    if (!Find_Selected()) {
        Show(false);
        return;
    }
    Show(true);
    const bool loaded = cannon->Is_Loaded;
    const platform::Color& c = loaded ? Loaded_Color : Reloading_Color;
    if (Shell_Text) Shell_Text->text = generator && generator->bulletType == 1 ? "HE" : "AP";
    if (State_Text) {
        State_Text->text = loaded ? "loaded" : "reloading";
        State_Text->color = c;
    }
    if (Reload_Bar) {
        Reload_Bar->setFillAmount(loaded ? 1.0f : HUD_Screen::Fill_Ratio(cannon->Loading_Count, cannon->Reload_Time));
        Reload_Bar->color = c;
    }
}

}  // namespace Varnak::Ostrak
