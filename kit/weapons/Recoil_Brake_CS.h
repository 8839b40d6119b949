#pragma once
// One per barrel: slides the barrel back and forward along its motion curve on each shot.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/curve.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Recoil_Brake_CS : public platform::Component {
public:
    float Total_Time = 1.0f;        ///< duration of one recoil cycle, s
    float Recoil_Length = 0.4f;     ///< largest backward travel along local z, m
    platform::Curve Motion_Curve;   ///< travel fraction 0..1 over normalised time 0..1
    int Barrel_Type = 0;            ///< 0 recoils on every shot; n only on shots of barrel n

    bool isReady = true;                               ///< no recoil cycle running
    platform::Ref<platform::Transform> thisTransform;  ///< the barrel
    platform::Vector3 initialLocalPosition;            ///< rest position, read at start

    void Start() override;

    /// Starts a cycle unless one runs or the shot belongs to the other barrel.
    void Fire_Linkage(int direction);
    /// Logs every key of the motion curve (diagnostic).
    void Show_Keyframes() const;

    void Turret_Destroyed_Linkage();

private:
    platform::Routine Recoil_Brake();
};

}  // namespace Varnak::Ostrak
