/*
 * Settles the scene's control scheme once and sets the cursor to suit it.
 * Apply_Command_Line_Override does the deciding, on whichever comes first: this component's Awake
 * or a tank's call to Scene_Input_Type. Start follows Awake, so Set_Cursor_State, which reads
 * Input_Type directly, sees the settled scheme.
 */
#include "kit/input/Input_Type_Manager_CS.h"

#include <string>

#include "kit/battle/Mission_Hooks.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Input_Type_Manager_CS> type("Input_Type_Manager_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Input_Type", &Input_Type_Manager_CS::Input_Type);
    t.field("Use_Auto_Lead", &Input_Type_Manager_CS::Use_Auto_Lead);
    t.field("Show_Cursor_Forcibly", &Input_Type_Manager_CS::Show_Cursor_Forcibly);
});
}  // namespace

void Input_Type_Manager_CS::Awake() { Apply_Command_Line_Override(); }

void Input_Type_Manager_CS::Start() { Set_Cursor_State(); }

int Input_Type_Manager_CS::Scene_Input_Type() {
    // Tanks created in the same batch may ask before this component's own Awake ran.
    Apply_Command_Line_Override();
    return Input_Type;
}

void Input_Type_Manager_CS::Apply_Command_Line_Override() {
    if (overrideChecked) return;
    // Set before the work and on every outcome, so a rejected scheme is warned about once and a
    // later change to Input_Type is not overwritten.
    overrideChecked = true;
    // Carried options count as a whole: if their type is not 0 to 5, their lead setting is ignored
    // too.
    const bool isCarried = carried && Input_Types::Is_Player_Scheme(carried->Input_Type);
    if (isCarried) {
        Input_Type = carried->Input_Type;
        Use_Auto_Lead = carried->Use_Auto_Lead;
    }
    const platform::Engine* engine = platform::Engine::current();
    const int commandLine = engine ? engine->options().inputTypeOverride : -1;
    // -1 stands for no choice. With 3 carried and 5 on the command line the result is 5, with the
    // carried lead kept; with 3 carried alone, forced is -1 and 3 stays. The hooks are asked only
    // when neither is present.
    const int forced = commandLine >= 0 ? commandLine : (isCarried ? -1 : Mission_Hooks::Get().Player_Input_Type());
    if (forced < 0) return;
    if (!Input_Types::Is_Player_Scheme(forced)) {
        platform::Log::Warning(std::string(commandLine >= 0 ? "--input-type " : "the chosen control scheme ") +
                               std::to_string(forced) + " is not a player scheme (0 to 5); scheme " +
                               std::to_string(Input_Type) + " of the scene is kept.");
        return;
    }
    Input_Type = forced;
}

bool Input_Type_Manager_CS::Cursor_Key_Applies() {
    const int type = Scene_Input_Type();
    return !Show_Cursor_Forcibly && (type == Input_Types::Keyboard_Stepwise || type == Input_Types::Keyboard_Pressing);
}

void Input_Type_Manager_CS::Set_Cursor_State() {
    using platform::Cursor;
    using platform::CursorLockMode;
    if (Show_Cursor_Forcibly) {
        Cursor::setLockState(CursorLockMode::None);
        Cursor::setVisible(true);
    } else if (Input_Type == Input_Types::Keyboard_Stepwise || Input_Type == Input_Types::Keyboard_Pressing) {
        Cursor::setLockState(CursorLockMode::Locked);
        Cursor::setVisible(false);
    } else if (Input_Types::Is_Player_Scheme(Input_Type)) {
        Cursor::setLockState(CursorLockMode::None);
        Cursor::setVisible(true);
    }
}

}  // namespace Varnak::Ostrak
