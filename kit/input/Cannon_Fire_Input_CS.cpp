#include "kit/input/Cannon_Fire_Input_CS.h"

#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<Cannon_Fire_Input_01_Mouse_CS> mouse("Cannon_Fire_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Cannon_Fire_Input_00_Base_CS>();
});
const platform::Register<Cannon_Fire_Input_02_For_Sticks_Drive_CS> sticks(
    "Cannon_Fire_Input_02_For_Sticks_Drive_CS", [](auto& t) { t.template base<Cannon_Fire_Input_00_Base_CS>(); });
const platform::Register<Cannon_Fire_Input_03_For_Triggers_Drive_CS> triggers(
    "Cannon_Fire_Input_03_For_Triggers_Drive_CS", [](auto& t) { t.template base<Cannon_Fire_Input_00_Base_CS>(); });

void fireWhen(const platform::Ref<Cannon_Fire_CS>& gun, bool held) {
    if (held && gun) gun->Fire();
}
}  // namespace

void Cannon_Fire_Input_01_Mouse_CS::Prepare(Cannon_Fire_CS& controller) {
    Cannon_Fire_Input_00_Base_CS::Prepare(controller);
    turretScript = GetComponentInParent<Turret_Horizontal_CS>();
}

void Cannon_Fire_Input_01_Mouse_CS::Get_Input() {
    const Turret_Horizontal_CS* turret = turretScript.get();
    fireWhen(cannonFireScript, Input::GetMouseButton(0) && (!turret || turret->Is_Ready));
}

void Cannon_Fire_Input_02_For_Sticks_Drive_CS::Get_Input() { fireWhen(cannonFireScript, Input::GetButton("Bumper R")); }

void Cannon_Fire_Input_03_For_Triggers_Drive_CS::Get_Input() { fireWhen(cannonFireScript, Input::GetButton("Fire3")); }

}  // namespace Varnak::Ostrak
