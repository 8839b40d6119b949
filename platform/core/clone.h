#pragma once
// Deep copies of object trees: templates and live objects.
#include "platform/core/game_object.h"

namespace platform {

/// Copies the tree with every described field; references inside the tree point into the copy,
/// references outside stay. The copy lands in the running scene, active as authored; its creation
/// hooks run inside the call and its starts are deferred.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies into `scene` (used by loaders while a batch is open).
GameObject* CloneInto(Scene& scene, const GameObject& original, Transform* parent);

}  // namespace platform
