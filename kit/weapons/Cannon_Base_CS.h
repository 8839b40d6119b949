#pragma once
// Authoring record of a turret's "Cannon_Base": the gun mantlet that elevates.
#include "kit/weapons/Turret_Parts_00_Base_CS.h"

namespace Varnak::Ostrak {

class Cannon_Base_CS : public Turret_Parts_00_Base_CS {};

}  // namespace Varnak::Ostrak
