/*
 * Runs the remote view of whichever tank is selected. LateUpdate first settles the target, then
 * reads input, then decides which camera shows: the tank's open sight comes first, then the remote
 * view if wanted, otherwise the tank's main camera. Only when the remote view shows does it pick a
 * position, zoom and aim, in that order, because a new position overwrites the rotation that
 * aiming then sets. The target's rig, hull and cameras are kept between frames and looked up again
 * when the rig is no longer selected.
 */
#include "kit/cameras/RC_Camera_CS.h"

#include <cmath>

#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "kit/cameras/Fov_Zoom.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/RC_Camera_Input_CS.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;
using platform::Transform;
using platform::Vector3;

namespace {
const platform::Register<RC_Camera_CS> type("RC_Camera_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("RC_Camera", &RC_Camera_CS::RC_Camera);
    t.field("Horizontal_Speed", &RC_Camera_CS::Horizontal_Speed);
    t.field("Vertical_Speed", &RC_Camera_CS::Vertical_Speed);
    t.field("Min_FOV", &RC_Camera_CS::Min_FOV);
    t.field("Max_FOV", &RC_Camera_CS::Max_FOV);
    t.field("Position_Pack", &RC_Camera_CS::Position_Pack);
    t.field("Is_Enabled", &RC_Camera_CS::Is_Enabled);
    t.field("Use_Analog_Stick", &RC_Camera_CS::Use_Analog_Stick);
    t.field("inputType", &RC_Camera_CS::inputType);
    t.message("Switch_RC_Camera", &RC_Camera_CS::Switch_RC_Camera);
    t.message(Tank_Messages::Pause, &RC_Camera_CS::Pause);
});

void enable(platform::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

}  // namespace

void RC_Camera_CS::Start() {
    if (!RC_Camera) RC_Camera = GetComponent<platform::Camera>();
    rcListener = GetComponent<platform::AudioListener>();
    if (!rcListener) rcListener = gameObject().AddComponent<platform::AudioListener>();
    if (!Fov_Zoom::Is_Range(Min_FOV, Max_FOV)) {
        Min_FOV = 1.0f;
        Max_FOV = 50.0f;
    }
    // Without a camera both stay at their earlier values, and LateUpdate returns before using
    // them.
    if (platform::Camera* camera = RC_Camera.get()) targetFOV = currentFOV = camera->fieldOfView;
    // The scene starts with the tank's own view, even if the remote camera was saved as enabled.
    // LateUpdate turns it on when wanted.
    Set_Remote_View(false);

    cameraPositions.clear();
    if (Transform* pack = Position_Pack.get()) {
        for (Transform* child : pack->children()) cameraPositions.emplace_back(child);
        // An empty pack gets one position at the camera's present pose, so the nearest search has
        // something to find. With no pack at all the list stays empty and the camera is not moved.
        if (cameraPositions.empty()) {
            platform::GameObject* only = gameObject().scene().CreateGameObject("RC_Camera_Position (1)", pack);
            const Transform& from = RC_Camera ? RC_Camera->transform() : transform();
            only->transform().SetPositionAndRotation(from.position(), from.rotation());
            cameraPositions.emplace_back(&only->transform());
        }
    }

    if (auto* manager = gameObject().scene().FindObjectOfType<Input_Type_Manager_CS>())
        inputType = manager->Scene_Input_Type();
    // Comes after the manager's answer, because the adapter is picked by inputType at this call
    // and not again.
    inputScript = Input_Adapter_Table::Add<RC_Camera_Input_00_Base_CS>(gameObject(), Input_Family::RC_Camera, inputType);
    if (inputScript) inputScript->Prepare(*this);
}

void RC_Camera_CS::LateUpdate() {
    // With no selected tank nothing below runs, so the cameras keep the state of the last frame.
    if (!RC_Camera || !Find_Target()) return;
    // Read even while the remote view is off, so a change to Is_Enabled made by the adapter counts
    // in the same frame.
    if (inputScript) inputScript->Get_Input();

    const platform::Camera* sight = targetGunCamera.get();
    const bool sightOn = sight && sight->enabled();
    // The main camera is written every frame: on when the remote view is off and the sight closed,
    // off in the other cases. Switching it elsewhere therefore lasts only until this runs.
    if (!Is_Enabled) {
        Set_Remote_View(false);
        enable(targetMainCamera.get(), !sightOn);
        enable(targetMainListener.get(), !sightOn);
        return;
    }
    enable(targetMainCamera.get(), false);
    enable(targetMainListener.get(), false);
    if (sightOn) {
        // The sight wins while it is open; the remote view comes back once it closes.
        Set_Remote_View(false);
        return;
    }
    Set_Remote_View(true);
    if (Position_Pack) Take_Nearest_Position();
    Zoom();
    Aim();
}

bool RC_Camera_CS::Find_Target() {
    Camera_Points_Manager_CS* rig = targetRig.get();
    // A rig that is still selected is reused, which spares the scene search on most frames.
    if (!rig || !rig->Is_Selected) {
        targetRig.reset();
        targetBody.reset();
        rig = gameObject().scene().FindObjectOfType<Camera_Points_Manager_CS>(
            [](const Camera_Points_Manager_CS* candidate) { return candidate->Is_Selected; });
        if (!rig || !rig->Is_Selected) return false;
        targetRig = rig;
        targetMainCamera = rig->Main_Camera;
        targetMainListener = rig->Main_AudioListener;
        // The old tank's sight must be forgotten here, as the new tank may have none and would
        // then be judged by the wrong camera.
        targetGunCamera.reset();
    }
    if (!targetBody) {
        // Until the rig sits on its hull there is nothing to follow.
        platform::Rigidbody* body = rig->GetComponentInParent<platform::Rigidbody>();
        // Returning false keeps the rig, so the next frame retries only the search for the hull.
        if (!body) return false;
        targetBody = &body->transform();
        // Takes the first camera below the hull other than the main one as the sight. If there is
        // none, the sight counts as closed. The search is not repeated while the hull is known.
        for (platform::Camera* c : body->gameObject().GetComponentsInChildren<platform::Camera>())
            if (c != targetMainCamera.get()) {
                targetGunCamera = c;
                break;
            }
    }
    return true;
}

void RC_Camera_CS::Set_Remote_View(bool on) {
    gameObject().setTag(on ? "MainCamera" : "Untagged");
    enable(RC_Camera.get(), on);
    enable(rcListener.get(), on);
}

void RC_Camera_CS::Take_Nearest_Position() {
    const Vector3 body = targetBody->position();
    int nearest = -1;
    float best = Mathf::Infinity;
    for (size_t i = 0; i < cameraPositions.size(); ++i) {
        const Transform* p = cameraPositions[i].get();
        if (!p) continue;
        // Squared distances order the same way as plain ones and need no root: 30 m and 40 m
        // compare as 900 and 1600.
        const float d = (p->position() - body).sqrMagnitude();
        if (d < best) {  // the first of equal distances stays
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    // Leaving an unchanged position alone matters for mouse turning: setting the pose again each
    // frame would undo the angles built up so far.
    if (nearest < 0 || nearest == currentPosIndex) return;
    currentPosIndex = nearest;
    const Transform& position = *cameraPositions[static_cast<size_t>(nearest)];
    lookAtUp = position.up();
    RC_Camera->transform().SetPositionAndRotation(position.position(), position.rotation());
}

void RC_Camera_CS::Zoom() {
    // Half the main camera's step: the remote view is narrow and looks far.
    if (!Fov_Zoom::Step(currentFOV, targetFOV, Zoom_Input, Min_FOV, Max_FOV, 0.5f)) return;
    // Step clamps the target but not the shown view. A lens starting at 60 with a maximum of 50
    // would step to 57.64; this brings it to 50 at once.
    currentFOV = Mathf::Clamp(currentFOV, Min_FOV, Max_FOV);
    RC_Camera->fieldOfView = currentFOV;
}

void RC_Camera_CS::Aim() {
    Transform& camera = RC_Camera->transform();
    const Vector3 target = targetBody->position();
    // A non-finite input would spoil the rotation, and mouse mode would carry it into the next
    // frames.
    const float h = Mathf::FiniteOr(Horizontal_Input, 0.0f);
    const float v = Mathf::FiniteOr(Vertical_Input, 0.0f);
    // Mouse turning adds to the camera's present angles, so the view stays where it was turned to.
    // Stick turning starts again from the line to the tank each frame, so a centred stick looks at
    // the tank; the two speeds have no effect there.
    if (!Is_Turning) {
        camera.LookAt(target, lookAtUp);
    } else if (!Use_Analog_Stick) {
        const Vector3 local = camera.localEulerAngles();
        currentAngles = Vector3(local.x - v * Vertical_Speed, local.y + h * Horizontal_Speed, local.z);
        camera.setEulerAngles(currentAngles);
    } else {
        // A full deflection looks 90 degrees above or below, or 180 degrees beside, the line to the tank.
        camera.LookAt(target, Vector3::up());
        const Vector3 world = camera.eulerAngles();
        currentAngles = Vector3(world.x - 90.0f * v, world.y + 180.0f * h, 0.0f);
        camera.setEulerAngles(currentAngles);
    }
}

// Flips the wish only; the cameras follow at the next LateUpdate.
void RC_Camera_CS::Switch_RC_Camera() { Is_Enabled = !Is_Enabled; }

void RC_Camera_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
