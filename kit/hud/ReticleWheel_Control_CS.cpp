/*
 * Rolls a scene image to an angle that stands for the distance to the aimed point. Start finds the
 * image, camera and aiming script; LateUpdate then shows the image while the tank is selected and
 * the gun camera is on, and turns it only in that case. currentDistance carries the eased distance
 * from frame to frame. Deselection and turret loss hide the image themselves, because LateUpdate
 * does not do it for them.
 */
#include "kit/hud/ReticleWheel_Control_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<ReticleWheel_Control_CS> type("ReticleWheel_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("ReticleWheel_Name", &ReticleWheel_Control_CS::ReticleWheel_Name);
    t.field("Gun_Camera", &ReticleWheel_Control_CS::Gun_Camera);
    t.field("Speed", &ReticleWheel_Control_CS::Speed);
    t.field("Max_Distance", &ReticleWheel_Control_CS::Max_Distance);
    t.field("Multiplier", &ReticleWheel_Control_CS::Multiplier);
    t.message(Tank_Messages::Selected, &ReticleWheel_Control_CS::Selected);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &ReticleWheel_Control_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &ReticleWheel_Control_CS::Pause);
});
}  // namespace


void ReticleWheel_Control_CS::Start() {
    thisTransform = &transform();
    reticleWheelImage = HUD_Screen::Find_Image_Or_Warn(*this, ReticleWheel_Name);
    if (!reticleWheelImage) {
        platform::Destroy(this);
        // Destroy does not leave this function, and the next step dereferences the image.
        return;
    }
    reticleWheelTransform = &reticleWheelImage->transform();
    if (!Gun_Camera) Gun_Camera = GetComponent<platform::Camera>();
    aimingScript = GetComponentInParent<Aiming_Control_CS>();
    // A sight placed beside the hull rather than under it still belongs to its tank.
    if (!aimingScript) aimingScript = transform().root().gameObject().GetComponentInChildren<Aiming_Control_CS>();
}

void ReticleWheel_Control_CS::LateUpdate() {
    if (!isSelected) return;
    const bool on = Gun_Camera && Gun_Camera->enabled();
    HUD_Screen::Show(reticleWheelImage.get(), on);
    if (on) Turn_Wheel();
}

void ReticleWheel_Control_CS::Turn_Wheel() {
    if (!aimingScript || !reticleWheelTransform) return;
    const float target = (aimingScript->Target_Position - thisTransform->position()).magnitude() * Multiplier;
    if (!std::isfinite(target)) return;
    // The speed shrinks with the gap, so the wheel slows as it nears the target: a gap of 250
    // gives 250 / 500 = 0.5, half of Speed per second.
    const float step = Speed * platform::Mathf::Lerp(0.0f, 1.0f, std::fabs(target - currentDistance) / 500.0f) *
                       platform::Time::deltaTime();
    // A step that is not finite leaves the distance as it was, since a NaN stored here would carry
    // over into later frames.
    if (std::isfinite(step)) currentDistance = platform::Mathf::MoveTowards(currentDistance, target, step);
    // Max_Distance corresponds to half a turn: 1000 of 4000 rolls the wheel by 45 degrees. Only z
    // is replaced below, so the image keeps its other angles.
    const float roll = Max_Distance > 0.0f ? currentDistance / Max_Distance * 180.0f : 0.0f;
    if (!std::isfinite(roll)) return;
    platform::Vector3 angles = reticleWheelTransform->localEulerAngles();
    angles.z = roll;
    reticleWheelTransform->setLocalEulerAngles(angles);
}

void ReticleWheel_Control_CS::Selected(bool selected) {
    if (selected) {
        isSelected = true;
    } else if (isSelected) {
        isSelected = false;
        HUD_Screen::Show(reticleWheelImage.get(), false);
    }
}

void ReticleWheel_Control_CS::Turret_Destroyed_Linkage() {
    if (isSelected) HUD_Screen::Show(reticleWheelImage.get(), false);
    platform::Destroy(this);
}

void ReticleWheel_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
