#pragma once
// The camera point manager's input adapters: each scheme steps to the next camera point.
#include "kit/input/Camera_Points_Manager_Input_00_Base_CS.h"

namespace Varnak::Ostrak {

/// Types 0, 1, 2 and 10: key F.
class Camera_Points_Manager_Input_01_Mouse_CS : public Camera_Points_Manager_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Types 3, 4 and 5: the d-pad up, once per push (re-armed when "Vertical3" reads exactly 0).
class Camera_Points_Manager_Input_02_Gamepad_CS : public Camera_Points_Manager_Input_00_Base_CS {
public:
    void Get_Input() override;

    bool dPadPressed = false;  ///< the push was seen and not yet released
};

}  // namespace Varnak::Ostrak
