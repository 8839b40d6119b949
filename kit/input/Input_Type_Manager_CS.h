#pragma once
// The scene's control scheme for player tanks, read once by each tank as it is created, and the
// pointer cursor set up to suit the scheme.
#include <optional>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Input_Type_Manager_CS : public platform::Component {
public:
    int Input_Type = 0;                 ///< the scene's control scheme for player tanks (0 to 5)
    bool Use_Auto_Lead = false;         ///< player tanks aim with automatic lead on moving targets
    bool Show_Cursor_Forcibly = false;  ///< never lock or hide the pointer cursor

    /// A scheme and lead chosen before the scene (a battle setup menu), taken by every manager as it
    /// wakes, so the tanks woken with the scene see them; the command line's --input-type still wins.
    struct Carried_Options {
        int Input_Type = 0;
        bool Use_Auto_Lead = false;
    };
    static inline std::optional<Carried_Options> carried;

    void Awake() override;
    void Start() override;

    /// The scheme in force: Input_Type after the player's chosen scheme (asked through the mission
    /// hooks), the carried options, which win over it, and the command line's --input-type, which
    /// wins over both.
    int Scene_Input_Type();
    void Set_Cursor_State();
    /// The game key that shows and hides the cursor applies only where the scheme hides it: in
    /// the others the cursor works the on-screen controls, and the key may belong to the scheme.
    bool Cursor_Key_Applies();

private:
    void Apply_Command_Line_Override();
    bool overrideChecked = false;
};

}  // namespace Varnak::Ostrak
