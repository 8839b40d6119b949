#pragma once
// The aiming adapters of the player schemes: each turns one scheme's controls into the aiming
// controller's commands (free aim, locks, nudges, manual laying) and switches the shell type.
#include <vector>

#include "kit/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

class Bullet_Generator_CS;

/// Types 0 and 1: automatic laying on what lies under the fixed aim point; Space nudges the aim
/// with the mouse, finer through a zoomed-in sight; Q, E and the right button lock, the middle button sends the guns home, R
/// frees the aim and shows the zoom slider while held, V switches the shell type.
class Aiming_Control_Input_01_Mouse_Keyboard_CS : public Aiming_Control_Input_00_Base_CS {
public:
    int thisRelationship = 0;      ///< side of this tank, handed to the automatic lock
    platform::Vector3 screenCenter;  ///< the fixed aim point, px from the bottom left
    platform::Ref<platform::Camera> gunCamera;  ///< the tank's sight camera, if it has one

    void Prepare(Aiming_Control_CS& aimingScript) override;
    void Start() override;
    void Get_Input() override;

protected:
    /// 1 with the sight wide open or without one, down to 0.05 as it zooms in: the same hand
    /// movement moves the aim about the same distance on the screen at any zoom.
    float Nudge_Scale() const;
    /// Switch_Bullet_Type on every spawner below the tank's hull that still exists.
    void Switch_Bullet_Type();
    /// Half the width and 70 % of the height from the bottom edge.
    static platform::Vector3 Aim_Point();
    std::vector<platform::Ref<Bullet_Generator_CS>> bulletGeneratorScripts;  ///< the tank's shell spawners
};

/// Type 2: free aiming follows the pointer; the middle button locks what lies under it; R toggles
/// between free aiming and the home position.
class Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS : public Aiming_Control_Input_01_Mouse_Keyboard_CS {
public:
    void Get_Input() override;
};

/// Type 3: the fixed aim point as for types 0 and 1; "Bumper L" nudges with the right stick, finer
/// through a zoomed-in sight; "Fire3", "Fire2" and "Jump" lock, "Fire1" sends the guns home.
class Aiming_Control_Input_03_For_Single_Stick_Drive_CS : public Aiming_Control_Input_01_Mouse_Keyboard_CS {
public:
    void Get_Input() override;
};

/// Type 4: manual laying while "Bumper L" is held, the right stick giving the turn rates.
class Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS : public Aiming_Control_Input_00_Base_CS {
public:
    void Prepare(Aiming_Control_CS& aimingScript) override;
    void Get_Input() override;

protected:
    void Switch_Bullet_Type();
    std::vector<platform::Ref<Bullet_Generator_CS>> bulletGeneratorScripts;  ///< the tank's shell spawners
};

/// Type 5: manual laying with the left stick at all times.
class Aiming_Control_Input_05_For_Triggers_Drive_CS : public Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS {
public:
    void Get_Input() override;
};

}  // namespace Varnak::Ostrak
