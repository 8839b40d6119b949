#pragma once
// The camera zoom's input adapters: each scheme writes the relative change of the wanted field of
// view (positive widens). Every scheme also zooms with a two-finger pinch on the swipe pad and the
// mouse wheel.
#include "kit/input/Camera_Zoom_Input_00_Base_CS.h"

namespace Varnak::Ostrak {

/// Types 0, 1, 2 and 10: the mouse wheel.
class Camera_Zoom_Input_01_Mouse_CS : public Camera_Zoom_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Types 3 and 4: the left trigger widens, the right one narrows.
class Camera_Zoom_Input_02_For_Sticks_Drive_CS : public Camera_Zoom_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 5 (the triggers drive): "Jump" narrows, "Fire2" widens.
class Camera_Zoom_Input_03_For_Triggers_Drive_CS : public Camera_Zoom_Input_00_Base_CS {
public:
    void Get_Input() override;
};

}  // namespace Varnak::Ostrak
