#pragma once
// A damage record of older tank data; kept so such data still loads. Nothing reads it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Damage_Control_CS : public platform::Component {
public:
    int Type = 1;                  ///< part kind
    float Mass = 200.0f;           ///< kg
    int Direction = 0;
    float Durability = 130000.0f;
    bool Coming_Off = true;
    platform::Ref<platform::GameObject> Damage_Effect_Object;  ///< effect template
    platform::Ref<platform::Transform> Linked_Transform;
};

}  // namespace Varnak::Ostrak
