#pragma once
// The gun camera's input adapters: each scheme opens and closes the sight and writes its zoom.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Gun_Camera_CS;

class Gun_Camera_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by the gun camera when it starts; keeps it.
    void Prepare(Gun_Camera_CS& gunCamera);
    /// Called every frame while the tank is the player's.
    virtual void Get_Input() {}

protected:
    platform::Ref<Gun_Camera_CS> gunCameraScript;  ///< the sight this adapter commands
};

/// Types 0, 1, 2 and 10: Space pressed opens the sight, held zooms with the wheel, released closes it.
class Gun_Camera_Input_01_Mouse_CS : public Gun_Camera_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 3: the same with "Bumper L", zooming with the triggers.
class Gun_Camera_Input_02_For_Single_Stick_Drive_CS : public Gun_Camera_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 4: "Stick Press L" toggles the sight; the triggers zoom every frame.
class Gun_Camera_Input_03_For_Twin_Stick_Drive_CS : public Gun_Camera_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 5: "Stick Press L" toggles the sight; "Jump" zooms in, "Fire2" out.
class Gun_Camera_Input_04_For_Triggers_Drive_CS : public Gun_Camera_Input_00_Base_CS {
public:
    void Get_Input() override;
};

}  // namespace Varnak::Ostrak
