#pragma once
// Helpers shared by the files of the physics world. Private to platform/physics.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace platform {

template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& store, const T* x) {
    std::erase_if(store, [x](const std::unique_ptr<T>& p) { return p.get() == x; });
}

/// The dynamics world whose integration runs the drag, the speed caps and the layer-aware swept clamp.
std::unique_ptr<btDiscreteDynamicsWorld> makeDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b,
                                                           btConstraintSolver* s, btCollisionConfiguration* c,
                                                           PhysicsWorld& owner);
/// The solver that gives each island the largest iteration count its bodies ask (`Rigidbody::Impl::iterations`).
std::unique_ptr<btSequentialImpulseConstraintSolver> makeSolver();
/// The broadphase filter: object kinds, layers and ignored pairs.
std::unique_ptr<btOverlapFilterCallback> makeLayerFilter(PhysicsWorld& w);
/// Bullet's global hooks: child-shape layer filtering and contact materials.
void installContactCallbacks();

}  // namespace platform
