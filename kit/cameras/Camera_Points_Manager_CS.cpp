/*
 * Moves the rig from mount to mount and turns its camera and listener on or off with the
 * selection. Start looks up the two, records the camera's third-person place, applies the stored
 * selection, makes the first switch and only then adds the input adapter. Each switch ends with a
 * broadcast from which the rig's other components take their mode and view. Their frame steps
 * return early while the camera is disabled, so Is_Selected governs them without a message of its
 * own.
 */
#include "kit/cameras/Camera_Points_Manager_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Camera_Points_Manager_Input_00_Base_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Camera_Points_Manager_CS> type("Camera_Points_Manager_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Main_Camera", &Camera_Points_Manager_CS::Main_Camera);
    t.field("Main_AudioListener", &Camera_Points_Manager_CS::Main_AudioListener);
    t.field("Camera_Points", &Camera_Points_Manager_CS::Camera_Points);
    t.message(Tank_Messages::Selected, &Camera_Points_Manager_CS::Selected);
    t.message(Tank_Messages::Get_Input_Type, &Camera_Points_Manager_CS::Get_Input_Type);
    t.message(Tank_Messages::Pause, &Camera_Points_Manager_CS::Pause);
});
}  // namespace

void Camera_Points_Manager_CS::Start() {
    if (!Main_Camera) Main_Camera = GetComponentInChildren<platform::Camera>();
    if (!Main_AudioListener) Main_AudioListener = GetComponentInChildren<platform::AudioListener>();
    if (platform::Camera* camera = Main_Camera.get()) {
        camera->gameObject().setTag("MainCamera");
        // Taken before the first switch, since a point that is not third-person moves the camera
        // to the pivot's origin and this offset would be lost.
        cameraTPVLocalPos = camera->transform().localPosition();
    } else {
        platform::Log::Error("'Camera_Points_Manager_CS' cannot find the main camera.");
    }
    // "Selected" may have come before this start; the camera follows the stored state.
    Apply_Selection();
    if (Camera_Points.empty())
        platform::Log::Error("'Camera_Points_Manager_CS' on '" + name() + "' has no camera points.");
    else
        Switch_Camera_Point();
    // inputType picks the adapter here once, so Get_Input_Type has to arrive before Start to have
    // an effect.
    inputScript = Input_Adapter_Table::Add<Camera_Points_Manager_Input_00_Base_CS>(
        gameObject(), Input_Family::Camera_Points_Manager, inputType);
    if (inputScript) inputScript->Prepare(*this);
}

void Camera_Points_Manager_CS::Update() {
    const platform::Camera* camera = Main_Camera.get();
    if (Is_Selected && camera && camera->enabled() && inputScript) inputScript->Get_Input();
}

void Camera_Points_Manager_CS::Switch_Camera_Point() {
    const int count = static_cast<int>(Camera_Points.size());
    // A point without a mount is skipped; a list of such points changes nothing.
    for (int tries = 0; tries < count; ++tries) {
        // The index starts at -1, so three points give 0, 1, 2 and then 0 again.
        index = index + 1 >= count ? 0 : index + 1;
        const CameraPoint& point = Camera_Points[static_cast<size_t>(index)];
        platform::Transform* mount = point.Camera_Point.get();
        if (!mount) continue;
        transform().SetParent(mount, true);
        transform().setLocalPosition(platform::Vector3::zero());
        if (platform::Camera* camera = Main_Camera.get())
            camera->transform().setLocalPosition(point.Rotation_Type == CameraPoint::Third_Person ? cameraTPVLocalPos
                                                                                                  : platform::Vector3::zero());
        // Sent last because receivers read the new placement: the obstacle avoidance takes its
        // distance from the camera's local x, and the rotation reads the pivot's angles after the
        // re-parenting.
        gameObject().BroadcastMessage(Tank_Messages::Change_Camera_Settings, platform::MessageArg::of(point));
        return;
    }
}

void Camera_Points_Manager_CS::Selected(bool isSelected) {
    Is_Selected = isSelected;
    Apply_Selection();
}

void Camera_Points_Manager_CS::Apply_Selection() {
    if (platform::Camera* camera = Main_Camera.get()) camera->setEnabled(Is_Selected);
    if (platform::AudioListener* listener = Main_AudioListener.get()) listener->setEnabled(Is_Selected);
}

void Camera_Points_Manager_CS::Get_Input_Type(int type) { inputType = type; }

void Camera_Points_Manager_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
