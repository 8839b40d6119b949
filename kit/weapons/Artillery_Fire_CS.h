#pragma once
// Scripted artillery: a barrage of high-explosive shells dropped from the sky around a target.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Varnak::Ostrak {

class Artillery_Fire_CS : public platform::Component {
public:
    float Interval_Min = 0.1f;          ///< shortest delay between shells, s
    float Interval_Max = 0.5f;          ///< longest delay between shells, s
    float Radius = 256.0f;              ///< scatter radius around the target, m
    float Height = 64.0f;               ///< drop height above the target, m
    float Mass = 20.0f;                 ///< shell mass, kg
    float Life_Time = 10.0f;            ///< shell life time, s
    float Attack_Point = 100.0f;        ///< HE damage value
    float Explosion_Force = 100000.0f;  ///< HE push at the burst centre, N
    float Explosion_Radius = 32.0f;     ///< HE blast radius, m
    platform::Ref<platform::GameObject> Explosion_Object;  ///< burst effect template
    bool isFiring = false;              ///< a barrage is running

    /// Drops num + 1 shells around the target; ignored while a barrage runs.
    void Fire(platform::Transform* targetTransform, int num);

private:
    platform::Routine Barrage(platform::Ref<platform::Transform> target, int num);
    void Drop_Shell(const platform::Vector3& center);
};

}  // namespace Varnak::Ostrak
