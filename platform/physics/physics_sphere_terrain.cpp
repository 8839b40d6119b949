// Wheels on terrain: a sphere against a height field, each triangle under it tested in place. Bullet's own
// path builds a triangle shape and a collision algorithm for every triangle of every wheel every step; the
// test itself is the same (a two-sided face, else the nearest edge, within the contact threshold).
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Returns the squared distance and sets `nearest`. t stays undivided until it is known to lie
// inside the segment, so a zero-length segment ends at `from` without a division. From (0,0,0) to
// (4,0,0) with p (1,2,0): t = 4, vv = 16, nearest is (1,0,0) and the result is 4.
btScalar segmentDistance2(const btVector3& from, const btVector3& to, const btVector3& p, btVector3& nearest) {
    const btVector3 v = to - from;
    btVector3 diff = p - from;
    btScalar t = v.dot(diff);
    if (t > 0) {
        const btScalar vv = v.dot(v);
        if (t < vv) {
            t /= vv;
            diff -= t * v;
        } else {
            t = 1;
            diff -= v;
        }
    } else {
        t = 0;
    }
    nearest = from + t * v;
    return diff.dot(diff);
}

// Accepts three equal signs of either kind, because the caller may have flipped the normal and
// with it each sign.
bool insideFace(const btVector3* v, const btVector3& normal, const btVector3& p) {
    const btScalar r1 = (v[1] - v[0]).cross(normal).dot(p - v[0]);
    const btScalar r2 = (v[2] - v[1]).cross(normal).dot(p - v[1]);
    const btScalar r3 = (v[0] - v[2]).cross(normal).dot(p - v[2]);
    return (r1 > 0 && r2 > 0 && r3 > 0) || (r1 <= 0 && r2 <= 0 && r3 <= 0);
}

// Tests one triangle per call in the terrain's frame and turns only the resulting contact into
// world space. The fields must be set before the field walks its triangles.
class Triangles : public btTriangleCallback {
public:
    btManifoldResult* out = nullptr;
    const btCollisionObject* terrain = nullptr;
    btTransform toWorld;
    btVector3 centre;  ///< the sphere's centre in the terrain's frame
    btScalar radius = 0, reach = 0;

    void processTriangle(btVector3* v, int partId, int triangleIndex) override {
        btVector3 normal = (v[1] - v[0]).cross(v[2] - v[0]);
        const btScalar l2 = normal.length2();
        // A triangle without area has no normal, and dividing by its length would spread NaN.
        if (l2 < SIMD_EPSILON * SIMD_EPSILON) return;
        normal /= btSqrt(l2);
        btScalar fromPlane = (centre - v[0]).dot(normal);
        if (fromPlane < 0) {  // two-sided
            fromPlane = -fromPlane;
            normal = -normal;
        }
        // No point of the triangle is nearer than its plane, so this skips the edge tests.
        if (fromPlane >= reach) return;
        btVector3 contact;
        if (insideFace(v, normal, centre)) {
            contact = centre - normal * fromPlane;
        } else {
            // Starting at the squared reach means an edge counts only when it is within range.
            btScalar best = reach * reach;
            bool found = false;
            btVector3 nearest;
            for (int i = 0; i < 3; ++i) {
                const btScalar d2 = segmentDistance2(v[i], v[(i + 1) % 3], centre, nearest);
                if (d2 < best) {
                    best = d2;
                    contact = nearest;
                    found = true;
                }
            }
            if (!found) return;
        }
        const btVector3 toCentre = centre - contact;
        const btScalar d2 = toCentre.length2();
        if (d2 >= reach * reach) return;
        btVector3 n = normal;
        btScalar depth = -radius;
        // With the centre on the surface there is no direction to normalise, so the face normal
        // and full depth stand. Otherwise a radius of 0.5 at distance 0.4 gives a depth of -0.1,
        // and a positive depth is a gap still within reach.
        if (d2 > SIMD_EPSILON) {
            const btScalar d = btSqrt(d2);
            n = toCentre / d;
            depth = d - radius;
        }
        if (out->getBody0Internal() == terrain) out->setShapeIdentifiersA(partId, triangleIndex);
        else out->setShapeIdentifiersB(partId, triangleIndex);
        // In the manifold's order (sphere, field) whichever way the pair came: the result swaps for itself.
        out->addContactPoint(toWorld.getBasis() * n, toWorld * contact, depth);
    }
};

// Owns one manifold for the pair for as long as the algorithm lives. swapped_ says that the
// terrain came first.
class SphereTerrain : public btActivatingCollisionAlgorithm {
public:
    SphereTerrain(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                  const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
        const btCollisionObjectWrapper* sphere = swapped ? w1 : w0;
        const btCollisionObjectWrapper* terrain = swapped ? w0 : w1;
        // The sphere is body 0 of the manifold whichever way the pair came.
        manifold_ = m_dispatcher->getNewManifold(sphere->getCollisionObject(), terrain->getCollisionObject());
    }
    ~SphereTerrain() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        const btCollisionObjectWrapper* sphereWrap = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* terrainWrap = swapped_ ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* field = static_cast<const btHeightfieldTerrainShape*>(terrainWrap->getCollisionShape());
        // Must be set before the triangles are walked, since addContactPoint stores into this
        // manifold.
        out->setPersistentManifold(manifold_);
        Triangles triangles;
        triangles.out = out;
        triangles.terrain = terrainWrap->getCollisionObject();
        triangles.toWorld = terrainWrap->getWorldTransform();
        triangles.centre = triangles.toWorld.invXform(sphereWrap->getWorldTransform().getOrigin());
        triangles.radius = sphere->getRadius();
        // Reaching past the radius finds contacts slightly before touch, up to the distance at
        // which the manifold would drop them.
        triangles.reach = triangles.radius + manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        const btVector3 half(triangles.reach, triangles.reach, triangles.reach);
        field->processAllTriangles(&triangles, triangles.centre - half, triangles.centre + half);
        // Updates the kept points to the current poses and drops those that have drifted apart,
        // once the new ones are in.
        out->refreshContactPoints();
    }

    // A fraction of 1 means this pair never shortens a body's motion.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

}  // namespace

btCollisionAlgorithm* SphereTerrainCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                         const btCollisionObjectWrapper* w0,
                                                                         const btCollisionObjectWrapper* w1) {
    // The dispatcher supplies the memory, hence placement new; it must also go back through the
    // dispatcher, not through delete.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereTerrain));
    return new (mem) SphereTerrain(ci, w0, w1, m_swapped);
}

}  // namespace platform
