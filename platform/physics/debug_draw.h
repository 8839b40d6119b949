#pragma once
// Debug lines of the physics world (collider outlines, contacts, joints) for the render layer.
#include <vector>

#include "platform/math/vector.h"

namespace platform {

struct PhysicsDebugLine {
    Vector3 from;  ///< world, m
    Vector3 to;    ///< world, m
    Color color;   ///< line colour
};

class PhysicsDebug {
public:
    /// Off by default; drawing walks every shape, so only a debug view turns it on.
    static void setEnabled(bool on);
    static bool enabled();
    /// Lines of the running scene's world as of now; empty while disabled.
    static const std::vector<PhysicsDebugLine>& Lines();
};

}  // namespace platform
