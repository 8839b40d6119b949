#include "kit/hud/Reticle_Control_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/hud/HUD_Screen.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Reticle_Control_CS> type("Reticle_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Reticle_Name", &Reticle_Control_CS::Reticle_Name);
    t.field("Gun_Camera", &Reticle_Control_CS::Gun_Camera);
    t.message(Tank_Messages::Selected, &Reticle_Control_CS::Selected);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Reticle_Control_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Reticle_Control_CS::Pause);
});
}  // namespace

void Reticle_Control_CS::Start() {
    reticleImage = HUD_Screen::Find_Image_Or_Warn(*this, Reticle_Name);
    if (!reticleImage) {
        platform::Destroy(this);
        return;
    }
    if (!Gun_Camera) Gun_Camera = GetComponent<platform::Camera>();
}

void Reticle_Control_CS::LateUpdate() {
    if (isSelected) HUD_Screen::Show(reticleImage.get(), Gun_Camera && Gun_Camera->enabled());
}

void Reticle_Control_CS::Selected(bool selected) {
    if (selected) {
        isSelected = true;
    } else if (isSelected) {
        isSelected = false;
        HUD_Screen::Show(reticleImage.get(), false);
    }
}

void Reticle_Control_CS::Turret_Destroyed_Linkage() {
    if (isSelected) HUD_Screen::Show(reticleImage.get(), false);
    platform::Destroy(this);
}

void Reticle_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
