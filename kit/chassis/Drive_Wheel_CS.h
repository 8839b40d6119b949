#pragma once
// One per physics wheel: applies its side's cap, drag and torque to the wheel's body every fixed step.
#include "platform/core/component.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

class Drive_Wheel_Parent_CS;

class Drive_Wheel_CS : public platform::Component {
public:
    platform::Ref<platform::Rigidbody> This_Rigidbody;  ///< the wheel's own body
    bool Is_Left = false;                               ///< the wheel belongs to the left side
    platform::Ref<Drive_Wheel_Parent_CS> Parent_Script; ///< the wheel's group

    void FixedUpdate() override;

    void MainBody_Destroyed_Linkage();
    void Track_Destroyed_Linkage(bool isLeft);

private:
    bool warned = false;
};

/// Half the X extent of the object's own mesh, or a negative value when it shows none.
float Mesh_Half_Width(const platform::GameObject& go);
/// A wheel that lost its track touches the ground with its own rim: its sphere shrinks to its mesh.
void Rest_On_Rim(platform::GameObject& wheel);

}  // namespace Varnak::Ostrak
