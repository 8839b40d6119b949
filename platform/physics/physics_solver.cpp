// The constraint solver: each island (bodies touching or jointed) gets the iterations its bodies ask.
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Runs Bullet's own solve with the highest iteration count asked for by a body in the group;
// nothing else about the solve changes.
class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        int ask = 0;
        for (int i = 0; i < numBodies; ++i) {
            // Only for kObjBody is the user pointer read as a Rigidbody::Impl, so this test must
            // come before the cast.
            if (bodies[i]->getUserIndex() != kObjBody) continue;
            ask = std::max(ask, static_cast<const Rigidbody::Impl*>(bodies[i]->getUserPointer())->iterations);
        }
        // With a default of 10, asks of 4 and 12 give 12, and 4 alone gives 4, so a group can also
        // run fewer. No positive ask keeps the default.
        if (ask <= 0 || ask == info.m_numIterations)
            return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                   numConstraints, info, debugDrawer, dispatcher);
        // Changed in a copy, so other groups still see the default.
        btContactSolverInfo own = info;
        own.m_numIterations = ask;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, own, debugDrawer, dispatcher);
    }
};

}  // namespace

std::unique_ptr<btSequentialImpulseConstraintSolver> makeSolver() { return std::make_unique<IslandSolver>(); }

}  // namespace platform
