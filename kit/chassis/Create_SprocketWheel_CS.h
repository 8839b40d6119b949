#pragma once
// The sprocket wheels of a tank: the parameters the group was generated from.
#include "kit/chassis/Create_SprocketIdler_Base_CS.h"

namespace Varnak::Ostrak {

class Create_SprocketWheel_CS : public Create_SprocketIdler_Base_CS {};

}  // namespace Varnak::Ostrak
