#pragma once
// Receiver on the hull: hull damage, and the tank destroyed when it lies on its side or roof.
#include "kit/damage/Damage_Control_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_01_MainBody_CS : public Damage_Control_00_Base_CS {
public:
    platform::Ref<platform::Transform> bodyTransform;  ///< the hull (own object)

    void Update() override;
    void Initialize() override;
    bool Get_Damage(float damage, int bulletType) override;
    std::string Part_Name() const override;

    void MainBody_Destroyed_Linkage();
};

}  // namespace Varnak::Ostrak
