/*
 * Turns mouse, keyboard and gamepad input into commands for a tank's Aiming_Control_CS. The
 * adapters form two families. Those built on type 01 lay the gun on a point: they cast a ray for
 * the target, nudge the aim off it, lock on and switch modes. Those built on type 04 set the
 * turret and gun turn rates straight from the axes. In both, Prepare collects what the adapter
 * needs and Get_Input reads one frame of input. A reporter for headless runs writes the resulting
 * aim state to the trace.
 */
#include "kit/input/Aiming_Control_Input_CS.h"

#include <nlohmann/json.hpp>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Mission_Hooks.h"
#include "kit/cameras/Gun_Camera_CS.h"
#include "kit/input/Look_Sensitivity.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace Varnak::Ostrak {

using platform::Input;
using platform::KeyCode;
using platform::Vector3;

namespace {
// Each registration names the direct base, matching the C++ hierarchy: 02 and 03 derive from 01,
// and 05 from 04.
const platform::Register<Aiming_Control_Input_01_Mouse_Keyboard_CS> mouseKeyboard(
    "Aiming_Control_Input_01_Mouse_Keyboard_CS", [](auto& t) { t.template base<Aiming_Control_Input_00_Base_CS>(); });
const platform::Register<Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS> legacy(
    "Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS",
    [](auto& t) { t.template base<Aiming_Control_Input_01_Mouse_Keyboard_CS>(); });
const platform::Register<Aiming_Control_Input_03_For_Single_Stick_Drive_CS> singleStick(
    "Aiming_Control_Input_03_For_Single_Stick_Drive_CS",
    [](auto& t) { t.template base<Aiming_Control_Input_01_Mouse_Keyboard_CS>(); });
const platform::Register<Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS> twinSticks(
    "Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS", [](auto& t) { t.template base<Aiming_Control_Input_00_Base_CS>(); });
const platform::Register<Aiming_Control_Input_05_For_Triggers_Drive_CS> triggers(
    "Aiming_Control_Input_05_For_Triggers_Drive_CS",
    [](auto& t) { t.template base<Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS>(); });

using Spawners = std::vector<platform::Ref<Bullet_Generator_CS>>;

// Collects the spawners once, at Prepare. They are held as references that can become empty later,
// so users check each one.
Spawners spawnersBelow(const platform::Component& adapter) {
    Spawners found;
    for (Bullet_Generator_CS* g : adapter.GetComponentsInChildren<Bullet_Generator_CS>()) found.emplace_back(g);
    return found;
}

// All barrels switch together; a spawner that no longer exists is skipped.
void switchShellType(const Spawners& spawners) {
    for (const auto& g : spawners)
        if (g) g->Switch_Bullet_Type();
}

/// While the nudge control is held the aim moves off the laid point; releasing it snaps back.
void nudge(Aiming_Control_CS& aiming, bool held, float dx, float dy) {
    // The offset is cleared on every frame without the control, not just on release.
    if (!held) {
        aiming.Adjust_Angle = Vector3::zero();
        return;
    }
    // The offset adds up over the frames: three frames with dx = 0.5 and a sensibility of 2 give x
    // = 3.
    aiming.Adjust_Angle.x += dx * aiming.Aiming_Sensibility;
    aiming.Adjust_Angle.y += dy * aiming.Aiming_Sensibility;
}

// Mode has to be set first, as Switch_Mode gets no argument to tell it the new mode.
void setMode(Aiming_Control_CS& aiming, int mode) {
    aiming.Mode = mode;
    aiming.Switch_Mode();
}

// Every mode other than free, a lock included, goes to free; only free goes to home.
int toggledMode(int mode) { return mode == Aiming_Control_CS::Mode_Free ? Aiming_Control_CS::Mode_Home : Aiming_Control_CS::Mode_Free; }

nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

/// What the player's aiming input commands, and where each muzzle points, for headless runs.
void reportAimInput(nlohmann::json& frame) {
    // Without an active scene the frame gets no "aim_input" entry at all. With a scene but no
    // selected tank it gets an empty list.
    platform::Scene* scene = platform::Scene::active();
    if (!scene) return;
    nlohmann::json list = nlohmann::json::array();
    for (Aiming_Control_CS* aiming : scene->FindObjectsOfType<Aiming_Control_CS>()) {
        const Aiming_Control_Input_00_Base_CS* adapter = aiming->inputScript.get();
        // Only selected tanks with an input adapter are reported, so AI tanks without one stay out
        // of the trace.
        if (!aiming->Is_Selected || !adapter) continue;
        nlohmann::json muzzles = nlohmann::json::array();
        for (Bullet_Generator_CS* g : aiming->GetComponentsInChildren<Bullet_Generator_CS>())
            muzzles.push_back({{"position", vec(g->transform().position())}, {"forward", vec(g->transform().forward())},
                               {"shell", g->bulletType}});
        list.push_back({{"tank", aiming->transform().root().gameObject().name()},
                        {"adapter", adapter->typeInfo() ? adapter->typeInfo()->name : std::string()},
                        {"Adjust_Angle", vec(aiming->Adjust_Angle)},
                        {"Turret_Turn_Rate", aiming->Turret_Turn_Rate},
                        {"Cannon_Turn_Rate", aiming->Cannon_Turn_Rate},
                        {"muzzles", std::move(muzzles)}});
    }
    frame["aim_input"] = std::move(list);
}

// The constant exists for its initialiser, which adds the reporter during static initialisation,
// before any code here is called.
const bool reporterAdded = [] {
    platform::Trace::AddReporter("aim_input", reportAimInput);
    return true;
}();
}  // namespace

// ---- types 0 and 1 ----

void Aiming_Control_Input_01_Mouse_Keyboard_CS::Prepare(Aiming_Control_CS& aiming) {
    Aiming_Control_Input_00_Base_CS::Prepare(aiming);
    bulletGeneratorScripts = spawnersBelow(*this);
    // This family gives a point to aim at and leaves the turning to the aiming control. Type 04
    // sets the flag to false because it supplies the turn rates itself.
    aiming.Use_Auto_Turn = true;
    const ID_Settings_CS* id = GetComponentInParent<ID_Settings_CS>();
    // The own side is passed with each automatic lock. Without an identity above this object it
    // counts as 0.
    thisRelationship = id ? id->Relationship : 0;
    // The sight may not have started yet, so its camera is taken from its object when unset.
    if (const Gun_Camera_CS* sight = transform().root().gameObject().GetComponentInChildren<Gun_Camera_CS>())
        gunCamera = sight->Gun_Camera ? sight->Gun_Camera.get() : sight->GetComponent<platform::Camera>();
}

// A narrow sight slows the nudge, so a small hand movement does not throw the magnified view off
// target. A field of view of 5 gives Lerp(0.05, 1, 0.5) = 0.525, and 10 gives the full 1. Without
// a sight camera the factor is 1 as well.
float Aiming_Control_Input_01_Mouse_Keyboard_CS::Nudge_Scale() const {
    const platform::Camera* sight = gunCamera.get();
    return Look_Sensitivity::Aim * (sight ? platform::Mathf::Lerp(0.05f, 1.0f, sight->fieldOfView / 10.0f) : 1.0f);
}

// Writes the starting mode directly, without a call to Switch_Mode here.
void Aiming_Control_Input_01_Mouse_Keyboard_CS::Start() {
    if (Aiming_Control_CS* aiming = aimingScript.get()) aiming->Mode = Aiming_Control_CS::Mode_Free;
}

// The free aim goes through a fixed point above the screen centre: on a 1920 by 1080 screen it is
// (960, 756).
Vector3 Aiming_Control_Input_01_Mouse_Keyboard_CS::Aim_Point() {
    return Vector3(platform::RenderScreen::width() * 0.5f, platform::RenderScreen::height() * 0.7f, 0.0f);
}

void Aiming_Control_Input_01_Mouse_Keyboard_CS::Switch_Bullet_Type() { switchShellType(bulletGeneratorScripts); }

// The nudge and the free ray are handled first, so they still take effect in a frame that a lock
// or home command then ends.
void Aiming_Control_Input_01_Mouse_Keyboard_CS::Get_Input() {
    Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;
    const bool nudging = Input::GetKey(KeyCode::Space);
    const float k = Nudge_Scale();
    nudge(*aiming, nudging, k * Input::GetAxis("Mouse X"), k * Input::GetAxis("Mouse Y"));
    // No ray is cast while nudging. The laid point stays put and the offset is measured from it; a
    // new ray each frame would move the point underneath.
    if (aiming->Mode == Aiming_Control_CS::Mode_Free && !nudging) {
        screenCenter = Aim_Point();
        aiming->Cast_Ray_Sphere_Free(screenCenter);
    }

    // A lock or the home command ends this frame's input: R and V wait for a later press.
    if (Input::GetKeyDown(KeyCode::Q)) {
        Mission_Hooks::Get().Auto_Lock();
        aiming->Auto_Lock(0, thisRelationship);
        return;
    }
    if (Input::GetKeyDown(KeyCode::E)) {
        aiming->Auto_Lock(1, thisRelationship);
        return;
    }
    // The right button locks when it is released, while the keys act when pressed.
    if (Input::GetMouseButtonUp(1)) {
        aiming->Auto_Lock(2, thisRelationship);
        return;
    }
    if (Input::GetMouseButtonDown(2)) {
        setMode(*aiming, Aiming_Control_CS::Mode_Home);
        return;
    }

    // Checked apart from the slider lines below, as a press both frees the aim and shows the
    // slider, but a release only hides the slider.
    if (Input::GetKeyDown(KeyCode::R)) {
        Mission_Hooks::Get().Free_Aiming();
        setMode(*aiming, Aiming_Control_CS::Mode_Free);
    }
    if (Input::GetKeyDown(KeyCode::R)) Mission_Hooks::Get().Zoom_Slider_Shown(true);
    else if (Input::GetKeyUp(KeyCode::R)) Mission_Hooks::Get().Zoom_Slider_Shown(false);
    if (Input::GetKeyDown(KeyCode::V)) Switch_Bullet_Type();
}

// ---- type 2 ----

void Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS::Get_Input() {
    // Differs from type 01 in its target: the rays go through the mouse pointer and not through
    // the fixed aim point.
    Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;
    const bool nudging = Input::GetKey(KeyCode::Space);
    const float k = Nudge_Scale();
    nudge(*aiming, nudging, k * Input::GetAxis("Mouse X"), k * Input::GetAxis("Mouse Y"));
    if (aiming->Mode == Aiming_Control_CS::Mode_Free && !nudging) aiming->Cast_Ray_Sphere_Free(Input::mousePosition());

    // The middle button locks on what lies under the pointer. Like the two automatic locks below,
    // it ends the frame's input, so R cannot change the mode in the same frame.
    if (Input::GetMouseButtonDown(2)) {
        aiming->Cast_Ray_Lock(Input::mousePosition());
        return;
    }
    if (Input::GetKeyDown(KeyCode::Q)) {
        aiming->Auto_Lock(0, thisRelationship);
        return;
    }
    if (Input::GetKeyDown(KeyCode::E)) {
        aiming->Auto_Lock(1, thisRelationship);
        return;
    }
    // A single key serves both ways here: from free to home, and from home or a lock back to free.
    if (Input::GetKeyDown(KeyCode::R)) setMode(*aiming, toggledMode(aiming->Mode));
    if (Input::GetKeyDown(KeyCode::V)) Switch_Bullet_Type();
}

// ---- type 3 ----

void Aiming_Control_Input_03_For_Single_Stick_Drive_CS::Get_Input() {
    Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;
    const bool nudging = Input::GetButton("Bumper L");
    const float k = Nudge_Scale();
    // The vertical stick counts half: full deflection on both axes with k = 1 nudges by 1 sideways
    // and 0.5 up.
    nudge(*aiming, nudging, k * Input::GetAxis("Horizontal2"), k * Input::GetAxis("Vertical2") * 0.5f);
    if (aiming->Mode == Aiming_Control_CS::Mode_Free && !nudging) {
        screenCenter = Aim_Point();
        aiming->Cast_Ray_Sphere_Free(screenCenter);
    }

    // From here on the first button found wins. Locks come before home, and only a frame without
    // any of them reaches the mode toggle and the shell switch.
    if (Input::GetButtonDown("Fire3")) {
        aiming->Auto_Lock(0, thisRelationship);
        return;
    }
    if (Input::GetButtonDown("Fire2")) {
        aiming->Auto_Lock(1, thisRelationship);
        return;
    }
    if (Input::GetButtonDown("Jump")) {
        aiming->Auto_Lock(2, thisRelationship);
        return;
    }
    // "Fire1" answers the left mouse button too; the input layer keeps clicks on on-screen controls out of it.
    if (Input::GetButtonDown("Fire1")) {
        setMode(*aiming, Aiming_Control_CS::Mode_Home);
        return;
    }

    if (Input::GetButtonDown("Stick Press L")) setMode(*aiming, toggledMode(aiming->Mode));
    if (Input::GetButtonDown("Back")) Switch_Bullet_Type();
}

// ---- types 4 and 5 ----

void Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS::Prepare(Aiming_Control_CS& aiming) {
    // No sight camera or side is looked up, because this family neither nudges nor locks.
    Aiming_Control_Input_00_Base_CS::Prepare(aiming);
    bulletGeneratorScripts = spawnersBelow(*this);
    aiming.Use_Auto_Turn = false;
}

void Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS::Switch_Bullet_Type() { switchShellType(bulletGeneratorScripts); }

void Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS::Get_Input() {
    Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;
    // The right stick turns the turret only while the bumper is held.
    if (Input::GetButton("Bumper L")) {
        aiming->Turret_Turn_Rate = Input::GetAxis("Horizontal2");
        aiming->Cannon_Turn_Rate = -Input::GetAxis("Vertical2");
    } else {
        // The rates keep their last value in the aiming control, so they must be zeroed or the
        // turret would go on turning after the bumper is released.
        aiming->Turret_Turn_Rate = 0.0f;
        aiming->Cannon_Turn_Rate = 0.0f;
    }
    if (Input::GetButtonDown("Back")) Switch_Bullet_Type();
}

// Needs no button held. Both rates are written every frame, so centring the stick brings them back
// to 0 and no separate stop is needed.
void Aiming_Control_Input_05_For_Triggers_Drive_CS::Get_Input() {
    Aiming_Control_CS* aiming = aimingScript.get();
    if (!aiming) return;
    // A positive gun rate lowers the muzzle, so pushing up raises it.
    aiming->Turret_Turn_Rate = Input::GetAxis("Horizontal");
    aiming->Cannon_Turn_Rate = -Input::GetAxis("Vertical");
    if (Input::GetButtonDown("Back")) Switch_Bullet_Type();
}

}  // namespace Varnak::Ostrak
