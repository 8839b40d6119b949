#pragma once
// Demonstrations and screenshots only: makes a tank lock on a target at a set time and fire
// whenever its loaded gun would hit, until the target is destroyed or the shots are spent.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Fire_Timeline_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> Tank;    ///< the firing tank (its root or any object above its gun)
    platform::Ref<platform::Transform> Target;   ///< the part to lock on, usually the target's hull
    float Lock_Time = 1.0f;        ///< s of game time from start until the lock
    float First_Shot_Time = 2.0f;  ///< s of game time from start before the first shot
    int Max_Shots = 0;             ///< shots before it stops; 0 fires until the target is destroyed
    float Max_Miss = 0.4f;         ///< m, largest predicted miss at the target (up, down or sideways) to fire

    int shots = 0;                 ///< shots fired so far
    bool isLocked = false;         ///< the lock was given
    bool isDone = false;           ///< target destroyed, shots spent or nothing to fire with

    void Start() override;
    void Update() override;

    /// Metres by which a drag-free shell leaving `muzzle` at `velocity` m/s passes `target`, or infinity
    /// when it cannot reach it.
    static float Predicted_Miss(const platform::Transform& muzzle, float velocity, const platform::Vector3& target);

private:
    float startTime = 0.0f;
};

}  // namespace Varnak::Ostrak
