#pragma once
// One per gun: the loaded/reloading state, the shot fanned out to the gun's shell spawners and
// recoil animators, the recoil kick on the hull, and the fire adapter of the tank's input type.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

class Bullet_Generator_CS;
class Recoil_Brake_CS;
class Cannon_Fire_Input_00_Base_CS;

class Cannon_Fire_CS : public platform::Component {
public:
    static constexpr float Loading_Speed = 3.0f;  ///< the reload counter runs this many times game time

    float Reload_Time = 2.0f;     ///< target of the reload counter (a reload takes Reload_Time / Loading_Speed s)
    float Recoil_Force = 5000.0f; ///< impulse on the hull per shot, N·s
    int Input_Type = 0;           ///< input scheme, set by "Get_Input_Type" (Input_Types::AI for computer-driven tanks)
    float Loading_Count = 0.0f;   ///< reload progress, 0..Reload_Time
    bool Is_Loaded = true;        ///< the gun may fire

    platform::Ref<platform::Rigidbody> bodyRigidbody;                ///< the hull's body (nearest ancestor body)
    platform::Ref<platform::Transform> thisTransform;                ///< own object; its forward is the line of fire
    int direction = 1;                                               ///< barrel number of the next shot, 1 or 2
    std::vector<platform::Ref<Bullet_Generator_CS>> Bullet_Generator_Scripts;  ///< spawners in the own subtree
    std::vector<platform::Ref<Recoil_Brake_CS>> recoilScripts;       ///< recoil animators under the parent object
    platform::Ref<Cannon_Fire_Input_00_Base_CS> inputScript;         ///< fire adapter, none for types 6..9
    bool isSelected = false;                                         ///< the tank is the player's tank

    void Start() override;
    void Update() override;

    /// Fires the next barrel when loaded; does nothing while reloading.
    void Fire();

    void Get_Input_Type(int inputType);
    void Selected(bool selected);
    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

private:
    platform::Routine Reload();
};

}  // namespace Varnak::Ostrak
