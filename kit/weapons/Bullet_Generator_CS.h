#pragma once
// One per muzzle: the gun's two shell types, the shell spawned at the muzzle and launched one
// fixed step later.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Varnak::Ostrak {

class Turret_Horizontal_CS;
class Cannon_Vertical_CS;

class Bullet_Generator_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> AP_Bullet_Prefab;   ///< armour-piercing shell template
    platform::Ref<platform::GameObject> HE_Bullet_Prefab;   ///< high-explosive shell template
    platform::Ref<platform::GameObject> MuzzleFire_Object;  ///< muzzle flash effect template
    float Attack_Point = 500.0f;         ///< damage value of the AP shell
    float Attack_Point_HE = 500.0f;      ///< damage value of the HE shell
    float Initial_Velocity = 500.0f;     ///< muzzle velocity of the AP shell, m/s
    float Initial_Velocity_HE = 500.0f;  ///< muzzle velocity of the HE shell, m/s
    float Life_Time = 5.0f;              ///< s before a shell removes itself
    int Initial_Bullet_Type = 0;         ///< shell type at start: 0 AP, 1 HE
    float Offset = 0.5f;                 ///< spawn distance ahead of the muzzle, m
    bool Debug_Flag = false;             ///< shells log their damage
    float Attack_Multiplier = 1.0f;      ///< damage scale handed to the shells (written by the special settings)
    int Barrel_Type = 0;                 ///< 0 fires on every shot; n only on shots of barrel n

    int bulletType = 0;                  ///< current shell type, 0 AP, 1 HE
    float bulletVelocity = 0.0f;         ///< muzzle velocity of the current type, m/s
    platform::Ref<platform::Transform> thisTransform;     ///< the muzzle
    platform::Ref<Turret_Horizontal_CS> turretScript;     ///< nearest ancestor turret
    platform::Ref<Cannon_Vertical_CS> cannonScript;       ///< nearest ancestor gun
    bool Can_Aim = false;                ///< clear line of fire to the aimed point (written by the AI)

    void Start() override;

    /// Next shell type; the turret's and gun's solutions follow the loaded shell.
    void Switch_Bullet_Type();
    /// Spawns a shell when this muzzle belongs to barrel `direction` (or to every barrel).
    void Fire_Linkage(int direction);

private:
    platform::Routine Generate_Bullet();
};

}  // namespace Varnak::Ostrak
