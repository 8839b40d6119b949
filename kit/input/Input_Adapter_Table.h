#pragma once
// Which input adapter each controller adds for each input type. Adapters are added by their
// registered class name, so a controller compiles without the adapters of later schemes and a
// scheme whose adapter is not built simply reads no input.
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

/// The controllers that read input through an adapter.
enum class Input_Family {
    Drive_Control,          ///< Drive_Control_CS
    Steer_Wheel,            ///< Steer_Wheel_CS
    Aiming_Control,         ///< Aiming_Control_CS
    Cannon_Fire,            ///< Cannon_Fire_CS
    Camera_Rotation,        ///< Camera_Rotation_CS
    Camera_Zoom,            ///< Camera_Zoom_CS
    Camera_Points_Manager,  ///< Camera_Points_Manager_CS
    Gun_Camera,             ///< Gun_Camera_CS
    RC_Camera,              ///< RC_Camera_CS
};

/// Every family, for walking the table.
inline constexpr Input_Family All_Input_Families[] = {
    Input_Family::Drive_Control, Input_Family::Steer_Wheel,      Input_Family::Aiming_Control,
    Input_Family::Cannon_Fire,   Input_Family::Camera_Rotation,  Input_Family::Camera_Zoom,
    Input_Family::Camera_Points_Manager, Input_Family::Gun_Camera, Input_Family::RC_Camera,
};

/// Input types by number.
struct Input_Types {
    static constexpr int Keyboard_Stepwise = 0;  ///< keyboard and mouse, stepwise speed control
    static constexpr int Keyboard_Pressing = 1;  ///< keyboard and mouse, drive while pressed
    static constexpr int Mouse_Legacy = 2;       ///< mouse-position aiming, stepwise speed control
    static constexpr int Single_Stick = 3;       ///< one stick drives
    static constexpr int Twin_Sticks = 4;        ///< two sticks
    static constexpr int Triggers = 5;           ///< triggers drive
    static constexpr int AI = 10;                ///< computer-driven tank
    static constexpr int Demo_Camera = 99;       ///< camera rotation only, demonstration drift
    /// 0 to 5: the schemes a person can play.
    static constexpr bool Is_Player_Scheme(int inputType) { return inputType >= 0 && inputType <= 5; }
};

class Input_Adapter_Table {
public:
    /// The controller class of a family ("Drive_Control_CS").
    static const char* Controller_Name(Input_Family family);
    /// The adapter class of a controller for an input type; null when it takes none.
    static const char* Adapter_Name(Input_Family family, int inputType);
    /// Adds that adapter to `go`; null when the type takes none or its class is not built (an error, told once).
    static platform::Component* Add_Adapter(platform::GameObject& go, Input_Family family, int inputType);
    /// The same, seen as the family's base class; an adapter of another kind is removed again.
    template <class Base>
    static Base* Add(platform::GameObject& go, Input_Family family, int inputType) {
        platform::Component* c = Add_Adapter(go, family, inputType);
        if (!c) return nullptr;
        if (auto* b = dynamic_cast<Base*>(c)) return b;
        Reject(*c);
        return nullptr;
    }

private:
    static void Reject(platform::Component& adapter);
};

}  // namespace Varnak::Ostrak
