#pragma once
// Receiver on a piece of a physics track: track damage for its side; the piece drops off when
// its side is destroyed.
#include "kit/damage/Damage_Control_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_03_Physics_Track_Piece_CS : public Damage_Control_00_Base_CS {
public:
    int Track_Index = 0;  ///< 0 left, 1 right

    bool Get_Damage(float damage, int bulletType) override;
    std::string Part_Name() const override;
    void OnJointBreak(float breakForce) override;

    void Track_Destroyed_Linkage(bool isLeft);
};

}  // namespace Varnak::Ostrak
