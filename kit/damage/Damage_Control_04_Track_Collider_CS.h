#pragma once
// Receiver on an invisible collider of a static track: track damage for its side; a destroying
// hit starts the break-up of the linked track piece.
#include "kit/damage/Damage_Control_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_04_Track_Collider_CS : public Damage_Control_00_Base_CS {
public:
    int Track_Index = 0;                                 ///< 0 left, 1 right
    platform::Ref<platform::Component> Linked_Piece_Script;  ///< the static-track piece this collider covers
    bool Has_Changed = false;                            ///< authoring flag

    void Awake() override;
    void Initialize() override;
    bool Get_Damage(float damage, int bulletType) override;
    std::string Part_Name() const override;

    void Track_Destroyed_Linkage(bool isLeft);
};

}  // namespace Varnak::Ostrak
