/*
 * Switches one tank between its main view and its gun sight, and sets the sight's field of view.
 * Start finds both cameras, gives each a listener and adds the input adapter; after that Update
 * works only while the tank is selected. Each frame the adapter runs first, then the stepped zoom,
 * then the scene's slider, which has the last word on the camera. Switch_Mode does the switching
 * for buttons, deselection and turret loss alike, so cameras, listeners and tag change together.
 */
#include "kit/cameras/Gun_Camera_CS.h"

#include <cmath>

#include "kit/battle/Mission_Hooks.h"
#include "kit/cameras/Fov_Zoom.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Gun_Camera_Input_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/ui/slider.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Gun_Camera_CS> type("Gun_Camera_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Gun_Camera", &Gun_Camera_CS::Gun_Camera);
    t.field("Main_Camera", &Gun_Camera_CS::Main_Camera);
    t.field("Min_FOV", &Gun_Camera_CS::Min_FOV);
    t.field("Max_FOV", &Gun_Camera_CS::Max_FOV);
    t.field("Input_Type", &Gun_Camera_CS::Input_Type);
    t.field("Sight_Mount", &Gun_Camera_CS::Sight_Mount);
    t.message("Switch_Mode", &Gun_Camera_CS::Switch_Mode);
    t.message("OnZoomButton", &Gun_Camera_CS::OnZoomButton);
    t.message("OffZoomButton", &Gun_Camera_CS::OffZoomButton);
    t.message(Tank_Messages::Get_Input_Type, &Gun_Camera_CS::Get_Input_Type);
    t.message(Tank_Messages::Selected, &Gun_Camera_CS::Selected);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Gun_Camera_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Gun_Camera_CS::Pause);
});

// The test is strict: 39.9 counts as zoomed in, 40 does not.
constexpr float kTutorialZoomedIn = 40.0f;  // degrees: a slider below this counts as zoomed in

platform::AudioListener* listenerOn(platform::GameObject& go) {
    auto* listener = go.GetComponent<platform::AudioListener>();
    return listener ? listener : go.AddComponent<platform::AudioListener>();
}

// Accepts null, so Switch_Mode can run when a camera or listener has not been found.
void enable(platform::Component* c, bool on) {
    if (c) c->setEnabled(on);
}
}  // namespace

void Gun_Camera_CS::Awake() {
    // Done in Awake because Start looks for the main camera from the root above this object, so
    // the sight must already hang under its mount by then.
    if (platform::Transform* mount = Sight_Mount.get()) transform().SetParent(mount, false);
}

void Gun_Camera_CS::Start() {
    if (!Gun_Camera) Gun_Camera = GetComponent<platform::Camera>();
    platform::Camera* sight = Gun_Camera.get();
    if (!sight) {
        platform::Log::Warning("'Gun_Camera_CS' on '" + name() + "' cannot find the gun camera.");
        // Only this component goes; the object stays. Without a main camera, further down, the
        // whole sight object is removed instead.
        platform::Destroy(this);
        return;
    }
    sight->rect = platform::Rect{0, 0, 1, 1};
    sight->setEnabled(false);
    // Wanted and shown view start equal, so a lens already within the range stays still until zoom
    // input arrives.
    targetFOV = currentFOV = sight->fieldOfView;
    if (!Fov_Zoom::Is_Range(Min_FOV, Max_FOV)) {
        platform::Log::Warning("'Gun_Camera_CS' on '" + name() + "': 'Min_FOV' and 'Max_FOV' are not a range; 0.1 to 50 is used.");
        Min_FOV = 0.1f;
        Max_FOV = 50.0f;
    }

    gunListener = listenerOn(gameObject());
    gunListener->setEnabled(false);
    gameObject().setTag("Untagged");

    // Takes the first camera anywhere under the tank's root that is not the sight itself.
    if (!Main_Camera)
        for (platform::Camera* c : transform().root().gameObject().GetComponentsInChildren<platform::Camera>())
            if (c != sight) {
                Main_Camera = c;
                break;
            }
    if (!Main_Camera) {
        platform::Log::Warning("'Gun_Camera_CS' cannot find the main camera.");
        platform::Destroy(&gameObject());
        return;
    }
    mainListener = listenerOn(Main_Camera->gameObject());

    // The adapter is chosen once, here. Get_Input_Type merely stores its number, so a message that
    // comes after this line does not change the adapter.
    inputScript = Input_Adapter_Table::Add<Gun_Camera_Input_00_Base_CS>(gameObject(), Input_Family::Gun_Camera, Input_Type);
    if (inputScript) inputScript->Prepare(*this);
}

void Gun_Camera_CS::Update() {
    if (!isSelected) return;
    if (inputScript) inputScript->Get_Input();
    platform::Camera* sight = Gun_Camera.get();
    if (!sight) return;
    // The stepped zoom rests while the sight is closed, but the slider is still followed, so the
    // sight opens at the slider's value.
    if (sight->enabled()) Zoom();
    Follow_Zoom_Slider();
}

void Gun_Camera_CS::Zoom() {
    if (Fov_Zoom::Step(currentFOV, targetFOV, Zoom_Input, Min_FOV, Max_FOV)) Gun_Camera->fieldOfView = currentFOV;
}

bool Gun_Camera_CS::Zoom_Slider_Decides() const {
    return Mission_Hooks::Get().Zoom_Slider() != nullptr;
}

void Gun_Camera_CS::Follow_Zoom_Slider() {
    // What the player sees is the slider's value, whatever the adapter's zoom did this frame.
    platform::Slider* slider = Mission_Hooks::Get().Zoom_Slider();
    if (!slider) return;
    const float value = slider->value();
    // A non-finite value is dropped and the camera keeps the view it had.
    if (!std::isfinite(value)) return;
    Gun_Camera->fieldOfView = value;  // the camera keeps it within a drawable range
    if (value < kTutorialZoomedIn) Mission_Hooks::Get().Zoom();
}

void Gun_Camera_CS::Switch_Mode(int mode) {
    // Checked before anything is touched, so an unknown number leaves the current view intact.
    if (mode < Mode_Off || mode > Mode_Sight) return;
    const bool mainOn = mode == Mode_Main;
    const bool sightOn = mode == Mode_Sight;
    enable(Main_Camera.get(), mainOn);
    enable(mainListener.get(), mainOn);
    enable(Gun_Camera.get(), sightOn);
    enable(gunListener.get(), sightOn);
    gameObject().setTag(sightOn ? "MainCamera" : "Untagged");
}

void Gun_Camera_CS::OnZoomButton() {
    Switch_Mode(Mode_Sight);
    platform::Log::Line("working Aim");
}

void Gun_Camera_CS::OffZoomButton() { Switch_Mode(Mode_Main); }

void Gun_Camera_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

void Gun_Camera_CS::Selected(bool selected) {
    if (selected) {
        isSelected = true;
    } else if (isSelected) {
        // Acts only on a change from selected to not selected; a repeated or early deselect must
        // not switch off cameras. Selecting sets the flag alone and leaves the view to others.
        isSelected = false;
        Switch_Mode(Mode_Off);
    }
}

void Gun_Camera_CS::Turret_Destroyed_Linkage() {
    // The main view must return before the sight object goes, or the player would be left without
    // a picture. An unselected tank is skipped, since its main camera would otherwise come on
    // beside the player's.
    if (isSelected) Switch_Mode(Mode_Main);
    platform::Destroy(&gameObject());
}

void Gun_Camera_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
