#pragma once
// World-space lines drawn over the 3-D scene for one frame (collider outlines, contacts, tests' aids).
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class DebugDraw {
public:
    struct Line {
        Vector3 a;  ///< world, m
        Vector3 b;  ///< world, m
        Color color;
    };
    static void AddLine(const Vector3& a, const Vector3& b, const Color& color);
    /// The twelve edges of a world box.
    static void AddBox(const Bounds& box, const Color& color);
    static const std::vector<Line>& lines();
    static void ClearFrame();
};

}  // namespace platform
