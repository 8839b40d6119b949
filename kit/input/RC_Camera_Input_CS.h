#pragma once
// The remote camera's input adapters: each scheme switches the remote view and writes its zoom
// and turn inputs.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class RC_Camera_CS;

class RC_Camera_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by the remote camera when it starts; keeps it.
    virtual void Prepare(RC_Camera_CS& rcCamera);
    /// Called on every late update once a target tank is known.
    virtual void Get_Input() {}

protected:
    /// The sensitivity at the remote camera's field of view: from `low` to `high` over 0..50 degrees.
    float Multiplier(float low, float high) const;

    platform::Ref<RC_Camera_CS> rcCameraScript;  ///< the remote camera this adapter commands
    float multiplier = 1.0f;                     ///< current turn sensitivity
};

/// Types 0, 1, 2: Left Control switches the view; wheel zoom; turning with the mouse while Z is held.
class RC_Camera_Input_01_Mouse_CS : public RC_Camera_Input_00_Base_CS {
public:
    void Prepare(RC_Camera_CS& rcCamera) override;
    void Get_Input() override;
};

/// Type 3: the d-pad down switches the view; trigger zoom; the right stick turns, squared.
class RC_Camera_Input_02_For_Single_Stick_Drive_CS : public RC_Camera_Input_00_Base_CS {
public:
    void Get_Input() override;

protected:
    /// Switches the view on the frame "Vertical3" first goes below 0 (re-armed when it reads exactly
    /// 0); the remote camera while its view is on, else null.
    RC_Camera_CS* Switched_Camera();
    /// Writes the turn inputs at the stick sensitivity; turning while either is off centre.
    void Turn(RC_Camera_CS& rc, float horizontal, float vertical);
    bool dPadPressed = false;  ///< the d-pad push was seen and not yet released
};

/// Type 4: as type 3, but "Horizontal" turns linearly and "Bumper L" stops the vertical turn.
class RC_Camera_Input_03_For_Twin_Sticks_Drive_CS : public RC_Camera_Input_02_For_Single_Stick_Drive_CS {
public:
    void Get_Input() override;
};

/// Type 5: as type 3, with "Jump" and "Fire2" zooming.
class RC_Camera_Input_04_For_Triggers_Drive_CS : public RC_Camera_Input_02_For_Single_Stick_Drive_CS {
public:
    void Get_Input() override;
};

}  // namespace Varnak::Ostrak
