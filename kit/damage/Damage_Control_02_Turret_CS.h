#pragma once
// Receiver on a turret part: turret damage for its entry of the centre's turret list.
#include "kit/damage/Damage_Control_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_02_Turret_CS : public Damage_Control_00_Base_CS {
public:
    int Turret_Index = 0;  ///< entry of the centre's Turret_Props

    bool Get_Damage(float damage, int bulletType) override;
    std::string Part_Name() const override;

    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();
};

}  // namespace Varnak::Ostrak
