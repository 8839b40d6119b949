/*
 * Maps a controller family and an input type to the class name of an adapter, and adds that
 * adapter to a game object. Adapter_Name picks the family's row through rowOf and reads the entry
 * for the type; Add_Adapter passes the name on to Add_Component_By_Name. The header's Add template
 * then checks the C++ type and hands a component of the wrong kind to Reject. The names are plain
 * strings, so a renamed adapter class must be changed both here and where it is registered.
 */
#include "kit/input/Input_Adapter_Table.h"

#include <string>

#include "kit/chassis/Component_By_Name.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace Varnak::Ostrak {

namespace {
// One row per controller: the adapters of input types 0 to 5, then of 10. Types 6 to 9 take none.
struct Row {
    // The input type itself is the index, so the order of the names matters and their number must
    // match the range 0 to 5 that Is_Player_Scheme accepts.
    const char* type[6];
    // Null where the controller takes no adapter on a computer-driven tank.
    const char* ai;
};

// The rows are static, so the returned reference stays valid after the call. A new family needs a
// row and a case here, a case in Controller_Name and an entry in All_Input_Families.
const Row& rowOf(Input_Family family) {
    static const Row drive{{"Drive_Control_Input_01_Keyboard_Stepwise_CS", "Drive_Control_Input_02_Keyboard_Pressing_CS",
                            "Drive_Control_Input_01_Keyboard_Stepwise_CS", "Drive_Control_Input_03_Single_Stick_CS",
                            "Drive_Control_Input_04_Twin_Sticks_CS", "Drive_Control_Input_05_Triggers_CS"},
                           "Drive_Control_Input_99_AI_CS"};
    static const Row steer{{"Steer_Wheel_Input_01_Mouse_CS", "Steer_Wheel_Input_01_Mouse_CS", "Steer_Wheel_Input_01_Mouse_CS",
                            "Steer_Wheel_Input_02_For_Single_Stick_Drive_CS", "Steer_Wheel_Input_03_For_Twin_Sticks_Drive_CS",
                            "Steer_Wheel_Input_04_For_Triggers_Drive_CS"},
                           "Steer_Wheel_Input_99_AI_CS"};
    // Computer-driven tanks aim by the brain's automatic turning, lead and elevation instead.
    static const Row aiming{{"Aiming_Control_Input_01_Mouse_Keyboard_CS", "Aiming_Control_Input_01_Mouse_Keyboard_CS",
                             "Aiming_Control_Input_02_Mouse_Keyboard_Legacy_CS",
                             "Aiming_Control_Input_03_For_Single_Stick_Drive_CS",
                             "Aiming_Control_Input_04_For_Twin_Sticks_Drive_CS",
                             "Aiming_Control_Input_05_For_Triggers_Drive_CS"},
                            nullptr};
    static const Row fire{{"Cannon_Fire_Input_01_Mouse_CS", "Cannon_Fire_Input_01_Mouse_CS", "Cannon_Fire_Input_01_Mouse_CS",
                           "Cannon_Fire_Input_02_For_Sticks_Drive_CS", "Cannon_Fire_Input_02_For_Sticks_Drive_CS",
                           "Cannon_Fire_Input_03_For_Triggers_Drive_CS"},
                          "Cannon_Fire_Input_99_AI_CS"};
    // The camera families give computer-driven tanks the mouse adapters: a spectator may sit in one.
    static const Row rotation{{"Camera_Rotation_Input_01_Mouse_CS", "Camera_Rotation_Input_01_Mouse_CS",
                               "Camera_Rotation_Input_02_Mouse_Drag_CS", "Camera_Rotation_Input_03_For_Single_Stick_Drive_CS",
                               "Camera_Rotation_Input_04_For_Twin_Sticks_Drive_CS",
                               "Camera_Rotation_Input_05_For_Triggers_Drive_CS"},
                              "Camera_Rotation_Input_01_Mouse_CS"};
    static const Row zoom{{"Camera_Zoom_Input_01_Mouse_CS", "Camera_Zoom_Input_01_Mouse_CS", "Camera_Zoom_Input_01_Mouse_CS",
                           "Camera_Zoom_Input_02_For_Sticks_Drive_CS", "Camera_Zoom_Input_02_For_Sticks_Drive_CS",
                           "Camera_Zoom_Input_03_For_Triggers_Drive_CS"},
                          "Camera_Zoom_Input_01_Mouse_CS"};
    // The three gamepad schemes share one adapter, as the three mouse schemes do.
    static const Row points{{"Camera_Points_Manager_Input_01_Mouse_CS", "Camera_Points_Manager_Input_01_Mouse_CS",
                             "Camera_Points_Manager_Input_01_Mouse_CS", "Camera_Points_Manager_Input_02_Gamepad_CS",
                             "Camera_Points_Manager_Input_02_Gamepad_CS", "Camera_Points_Manager_Input_02_Gamepad_CS"},
                            "Camera_Points_Manager_Input_01_Mouse_CS"};
    // The number in a class name is not the input type: type 3 takes adapter 02, type 4 takes 03
    // and type 5 takes 04.
    static const Row gun{{"Gun_Camera_Input_01_Mouse_CS", "Gun_Camera_Input_01_Mouse_CS", "Gun_Camera_Input_01_Mouse_CS",
                          "Gun_Camera_Input_02_For_Single_Stick_Drive_CS", "Gun_Camera_Input_03_For_Twin_Stick_Drive_CS",
                          "Gun_Camera_Input_04_For_Triggers_Drive_CS"},
                         "Gun_Camera_Input_01_Mouse_CS"};
    static const Row rc{{"RC_Camera_Input_01_Mouse_CS", "RC_Camera_Input_01_Mouse_CS", "RC_Camera_Input_01_Mouse_CS",
                         "RC_Camera_Input_02_For_Single_Stick_Drive_CS", "RC_Camera_Input_03_For_Twin_Sticks_Drive_CS",
                         "RC_Camera_Input_04_For_Triggers_Drive_CS"},
                        nullptr};
    switch (family) {
        case Input_Family::Drive_Control: return drive;
        case Input_Family::Steer_Wheel: return steer;
        case Input_Family::Aiming_Control: return aiming;
        case Input_Family::Cannon_Fire: return fire;
        case Input_Family::Camera_Rotation: return rotation;
        case Input_Family::Camera_Zoom: return zoom;
        case Input_Family::Camera_Points_Manager: return points;
        case Input_Family::Gun_Camera: return gun;
        case Input_Family::RC_Camera: return rc;
    }
    // Reached only by a value that is not one of the enumerators, since each of them has its case
    // above.
    return drive;
}
}  // namespace

const char* Input_Adapter_Table::Controller_Name(Input_Family family) {
    switch (family) {
        case Input_Family::Drive_Control: return "Drive_Control_CS";
        case Input_Family::Steer_Wheel: return "Steer_Wheel_CS";
        case Input_Family::Aiming_Control: return "Aiming_Control_CS";
        case Input_Family::Cannon_Fire: return "Cannon_Fire_CS";
        case Input_Family::Camera_Rotation: return "Camera_Rotation_CS";
        case Input_Family::Camera_Zoom: return "Camera_Zoom_CS";
        case Input_Family::Camera_Points_Manager: return "Camera_Points_Manager_CS";
        case Input_Family::Gun_Camera: return "Gun_Camera_CS";
        case Input_Family::RC_Camera: return "RC_Camera_CS";
    }
    return "?";
}

const char* Input_Adapter_Table::Adapter_Name(Input_Family family, int inputType) {
    // Type 99 is settled before any row is read, because it has no column: the camera rotation
    // gets its demo adapter and every other family gets null.
    if (inputType == Input_Types::Demo_Camera)
        return family == Input_Family::Camera_Rotation ? "Camera_Rotation_Input_99_Demo_CS" : nullptr;
    const Row& row = rowOf(family);
    // The range check has to come before the indexing, as the array has six entries. For example,
    // Gun_Camera with type 4 gives "Gun_Camera_Input_03_For_Twin_Stick_Drive_CS", while type 7
    // passes both checks by and ends at null.
    if (Input_Types::Is_Player_Scheme(inputType)) return row.type[inputType];
    if (inputType == Input_Types::AI) return row.ai;
    return nullptr;
}

platform::Component* Input_Adapter_Table::Add_Adapter(platform::GameObject& go, Input_Family family, int inputType) {
    const char* name = Adapter_Name(family, inputType);
    // A null name means that the type takes no adapter, and nothing is looked up or added. The
    // controller's name goes along with the adapter's as the one asking for it.
    return name ? Add_Component_By_Name(go, name, Controller_Name(family)) : nullptr;
}

void Input_Adapter_Table::Reject(platform::Component& adapter) {
    // The type name is copied and the message logged before the component is destroyed, because
    // the reference must not be used afterwards. A component without type information is reported
    // as "?".
    const std::string type = adapter.typeInfo() ? adapter.typeInfo()->name : std::string("?");
    platform::Log::Error("'" + type + "' on '" + adapter.name() + "' is not an adapter of the controller that asked for it.");
    platform::DestroyImmediate(&adapter);
}

}  // namespace Varnak::Ostrak
