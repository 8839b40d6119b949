#pragma once
// The sight of a turret: a second camera in the tank that takes over from the rig's main camera
// while the player looks through it. Its field of view follows the scene's zoom slider.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class AudioListener;
class Camera;
class Transform;
}

namespace Varnak::Ostrak {

class Gun_Camera_Input_00_Base_CS;

class Gun_Camera_CS : public platform::Component {
public:
    static constexpr int Mode_Off = 0;    ///< every camera of the tank off
    static constexpr int Mode_Main = 1;   ///< the rig's main view
    static constexpr int Mode_Sight = 2;  ///< the view through the sight

    platform::Ref<platform::Camera> Gun_Camera;   ///< the sight camera; the one on this object when not set
    platform::Ref<platform::Camera> Main_Camera;  ///< the rig's camera of this tank; found at start when not set
    float Min_FOV = 0.1f;                         ///< narrowest wanted field of view, degrees
    float Max_FOV = 50.0f;                        ///< widest wanted field of view, degrees
    int Input_Type = 0;                           ///< from "Get_Input_Type"; selects the adapter
    float Zoom_Input = 0.0f;                      ///< relative change of the wanted view this frame, written by the adapter
    float targetFOV = 0.0f;                       ///< wanted field of view, degrees
    float currentFOV = 0.0f;                      ///< shown field of view before the slider applies, degrees
    bool isSelected = false;                      ///< the tank is the player's
    /// The gun part the sight rides on. A scene adds the sight beside a template's turret; it moves
    /// under this part, keeping its local pose, when it is created. None: it stays where it is.
    platform::Ref<platform::Transform> Sight_Mount;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// 0 every camera of the tank off, 1 main view, 2 sight view; other numbers change nothing.
    void Switch_Mode(int mode);
    /// For on-screen buttons: the sight view, or back to the main view.
    void OnZoomButton();
    void OffZoomButton();

    void Get_Input_Type(int inputType);
    void Selected(bool selected);
    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

    /// The scene's zoom slider sets the sight's view; the adapters' own zoom then stays still.
    bool Zoom_Slider_Decides() const;

    platform::AudioListener* Gun_Listener() const { return gunListener.get(); }
    platform::AudioListener* Main_Listener() const { return mainListener.get(); }

private:
    void Zoom();
    void Follow_Zoom_Slider();

    platform::Ref<platform::AudioListener> gunListener;   ///< goes with the sight camera
    platform::Ref<platform::AudioListener> mainListener;  ///< goes with the main camera
    platform::Ref<Gun_Camera_Input_00_Base_CS> inputScript;
};

}  // namespace Varnak::Ostrak
