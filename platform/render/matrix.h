#pragma once
// The renderer's matrices: the math type and a transform's world matrix.
#include "platform/core/transform.h"
#include "platform/math/matrix.h"

namespace platform {

/// Local-to-world matrix of a transform with every parent's scale and rotation (the transform's cache).
inline Matrix4x4 LocalToWorld(const Transform& t) { return t.localToWorldMatrix(); }

}  // namespace platform
