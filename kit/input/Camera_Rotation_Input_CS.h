#pragma once
// The camera rotation's input adapters: each scheme writes the pivot's turn inputs. Every scheme
// also turns with a one-pointer drag on the on-screen swipe pad ("Swipe X/Y"), and all of them
// turn slower the narrower the main camera's view.
#include "kit/input/Camera_Rotation_Input_00_Base_CS.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

/// The rotation sensitivity for a field of view: 0.1 to 2 over 0..15 degrees; 1 with no main camera.
float Camera_Rotation_Multiplier(const platform::Camera* mainCamera);

/// Types 0, 1 and 10: the mouse turns while the cursor is locked; with a free cursor only the swipe pad.
class Camera_Rotation_Input_01_Mouse_CS : public Camera_Rotation_Input_00_Base_CS {
public:
    void Get_Input() override;

protected:
    float multiplier = 1.0f;  ///< current sensitivity
};

/// Type 2: the mouse turns while the right button is held; otherwise the swipe pad.
class Camera_Rotation_Input_02_Mouse_Drag_CS : public Camera_Rotation_Input_01_Mouse_CS {
public:
    void Get_Input() override;
};

/// Type 3: the right stick turns unless "Bumper L" is held (the sight's nudge); "Fire1" looks ahead.
class Camera_Rotation_Input_03_For_Single_Stick_Drive_CS : public Camera_Rotation_Input_01_Mouse_CS {
public:
    void Get_Input() override;
};

/// Type 4: "Horizontal" turns, "Vertical2" pitches unless "Bumper L" is held; "Fire1" looks ahead.
class Camera_Rotation_Input_04_For_Twin_Sticks_Drive_CS : public Camera_Rotation_Input_01_Mouse_CS {
public:
    void Get_Input() override;
};

/// Type 5: the right stick turns; "Fire1" looks ahead.
class Camera_Rotation_Input_05_For_Triggers_Drive_CS : public Camera_Rotation_Input_01_Mouse_CS {
public:
    void Get_Input() override;
};

/// Type 99: an unattended slow drift in yaw, and pitch wandering between 0 and 10 degrees.
class Camera_Rotation_Input_99_Demo_CS : public Camera_Rotation_Input_00_Base_CS {
public:
    void Get_Input() override;

    float targetVerticalAngle = 0.0f;  ///< degrees of pitch the drift heads for
};

}  // namespace Varnak::Ostrak
