#pragma once
// Authoring record of one "Barrel_Base": a barrel of the gun.
#include "kit/weapons/Turret_Parts_00_Base_CS.h"

namespace Varnak::Ostrak {

class Barrel_Base_CS : public Turret_Parts_00_Base_CS {
public:
    int Barrel_Type = 0;  ///< which barrel of a multi-barrel gun (0 = the only or every barrel)
};

}  // namespace Varnak::Ostrak
