/*
 * Drives a circle image, found by name in the scene, from the loading state of the gun on the same
 * object. Start resolves both and removes the component if either is missing. From then on
 * LateUpdate works only while the tank is selected: it shows the images during a reload, updates
 * the fill and hides them once the gun is loaded. Tank messages select, pause or end the
 * component.
 */
#include "kit/hud/UI_Reloading_Circle_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Reloading_Circle_CS> type("UI_Reloading_Circle_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Reloading_Circle_Name", &UI_Reloading_Circle_CS::Reloading_Circle_Name);
    t.message(Tank_Messages::Selected, &UI_Reloading_Circle_CS::Selected);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &UI_Reloading_Circle_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &UI_Reloading_Circle_CS::Pause);
});
}  // namespace

void UI_Reloading_Circle_CS::Start() {
    cannonFireScript = GetComponent<Cannon_Fire_CS>();
    if (!cannonFireScript) {
        platform::Log::Warning("'Cannon_Fire_CS' script cannot be found.");
        platform::Destroy(this);
        return;
    }
    if (!Reloading_Circle_Name.empty()) {
        if (platform::GameObject* circle = gameObject().scene().Find(Reloading_Circle_Name)) {
            reloadingCircle = circle->GetComponent<platform::Image>();
            if (!reloadingCircle) platform::Log::Warning("'" + Reloading_Circle_Name + "' does not have an Image in it.");
        } else {
            platform::Log::Warning("'" + Reloading_Circle_Name + "' is not found in the scene.");
        }
    }
    // An empty name, a missing object and an object without an Image all end here, the first of
    // them without a warning.
    if (!reloadingCircle) {
        platform::Destroy(this);
        return;
    }
    reloadingCircleImages.clear();
    for (platform::Image* image : reloadingCircle->gameObject().GetComponentsInChildren<platform::Image>(true))
        reloadingCircleImages.emplace_back(image);
}

// imagesEnabled starts out true, so the first pass with a loaded gun hides a circle that was
// visible in the scene.
void UI_Reloading_Circle_CS::LateUpdate() {
    if (!isSelected || !cannonFireScript) return;
    if (cannonFireScript->Is_Loaded) {
        if (imagesEnabled) Enable_Images(false);
        return;
    }
    if (!imagesEnabled) Enable_Images(true);
    const float reloadTime = cannonFireScript->Reload_Time;
    // A reload time of zero or less shows a full circle and never reaches the ratio.
    if (reloadingCircle)
        reloadingCircle->setFillAmount(reloadTime > 0.0f ? HUD_Screen::Fill_Ratio(cannonFireScript->Loading_Count, reloadTime) : 1.0f);
}

void UI_Reloading_Circle_CS::Enable_Images(bool on) {
    imagesEnabled = on;
    for (auto& image : reloadingCircleImages) HUD_Screen::Show(image.get(), on);
}

// Guns that name the same circle share its images. A deselect therefore hides them only if this
// gun was selected, or it could blank the circle of the gun now in use.
void UI_Reloading_Circle_CS::Selected(bool selected) {
    if (selected) {
        isSelected = true;
    } else if (isSelected) {
        isSelected = false;
        Enable_Images(false);
    }
}

// The images belong to the scene and outlive this component, so they are hidden before it goes.
void UI_Reloading_Circle_CS::Turret_Destroyed_Linkage() {
    if (isSelected) Enable_Images(false);
    platform::Destroy(this);
}

void UI_Reloading_Circle_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
