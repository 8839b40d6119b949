#pragma once
// An armour plate in front of another receiver: scales armour-piercing damage and passes it on
// to the receiver of its parent object.
#include "kit/damage/Damage_Control_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_09_Armor_Collider_CS : public Damage_Control_00_Base_CS {
public:
    float Damage_Multiplier = 1.0f;  ///< factor on AP damage; other shells pass unchanged
    platform::Ref<Damage_Control_00_Base_CS> parentDamageScript;  ///< receiver of the parent object

    void Initialize() override;
    bool Get_Damage(float damage, int bulletType) override;
    std::string Part_Name() const override;

    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();
};

}  // namespace Varnak::Ostrak
