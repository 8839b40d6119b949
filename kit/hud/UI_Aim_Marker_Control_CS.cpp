#include "kit/hud/UI_Aim_Marker_Control_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_animation.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Aim_Marker_Control_CS> type("UI_Aim_Marker_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Aim_Marker_Name", &UI_Aim_Marker_Control_CS::Aim_Marker_Name);
    t.message(Tank_Messages::Selected, &UI_Aim_Marker_Control_CS::Selected);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &UI_Aim_Marker_Control_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &UI_Aim_Marker_Control_CS::Pause);
});

/// The marker and its lock brackets (the first child) show and hide together.
void show(const platform::Ref<platform::Image>& marker, bool on) {
    HUD_Screen::Show(marker.get(), on);
    if (!marker || marker->transform().childCount() == 0) return;
    HUD_Screen::Show(marker->transform().GetChild(0)->gameObject().GetComponent<platform::Image>(), on);
}
}  // namespace

void UI_Aim_Marker_Control_CS::Start() {
    if (Aim_Marker_Name.empty()) return;
    markerImage = HUD_Screen::Find_Image_Or_Warn(*this, Aim_Marker_Name);
    if (!markerImage) {
        platform::Destroy(this);
        return;
    }
    markerTransform = &markerImage->transform();
    aimingScript = GetComponent<Aiming_Control_CS>();
    if (!aimingScript) {
        platform::Log::Warning("'Aiming_Control_CS' cannot be found in the MainBody.");
        platform::Destroy(this);
    }
}

void UI_Aim_Marker_Control_CS::LateUpdate() {
    if (isSelected && aimingScript && markerTransform) Marker_Control();
}

void UI_Aim_Marker_Control_CS::Marker_Control() {
    switch (aimingScript->Mode) {
        case Aiming_Control_CS::Mode_Home:
            show(markerImage, false);
            // A diagnostic line; once per entry into the mode, not every frame.
            if (!loggedHome) platform::Log::Line("case0");
            loggedHome = true;
            return;
        case Aiming_Control_CS::Mode_Free:
        case Aiming_Control_CS::Mode_Locked:
            show(markerImage, true);
            Set_Lock_Look(static_cast<bool>(aimingScript->Target_Transform));
            break;
        default: break;
    }
    loggedHome = false;
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    const platform::Vector3 p = camera->WorldToScreenPoint(aimingScript->Target_Position);
    if (!(p.z >= 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        show(markerImage, false);
        return;
    }
    markerTransform->setPosition(p);
}

void UI_Aim_Marker_Control_CS::Set_Lock_Look(bool locked) {
    const platform::Color c = locked ? platform::Color::red() : platform::Color::white();
    if (markerImage) markerImage->color = c;
    if (markerTransform->childCount() == 0) return;
    platform::GameObject& first = markerTransform->GetChild(0)->gameObject();
    if (auto* image = first.GetComponent<platform::Image>()) image->color = c;
    if (auto* tween = first.GetComponent<platform::RotationTween>(); tween && tween->enabled() != locked) tween->setEnabled(locked);
}

void UI_Aim_Marker_Control_CS::Selected(bool selected) {
    if (selected) {
        isSelected = true;
    } else if (isSelected) {
        isSelected = false;
        show(markerImage, false);
    }
}

void UI_Aim_Marker_Control_CS::MainBody_Destroyed_Linkage() {
    if (isSelected) show(markerImage, false);
    platform::Destroy(this);
}

void UI_Aim_Marker_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
