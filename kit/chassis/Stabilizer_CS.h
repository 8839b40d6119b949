#pragma once
// One per physics track piece: holds the piece's authored local height and tilt, leaves its yaw free.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Stabilizer_CS : public platform::Component {
public:
    platform::Ref<platform::Transform> This_Transform;  ///< the piece
    bool Is_Left = false;                                ///< the piece belongs to the left track
    float Initial_Pos_Y = 0.0f;                          ///< m, authored local height
    platform::Vector3 Initial_Angles;                    ///< degrees, authored local euler angles

    void Update() override;

    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();
    void Track_Destroyed_Linkage(bool isLeft);

private:
    platform::Vector3 currentPosition;
};

}  // namespace Varnak::Ostrak
