#pragma once
// Scene queries and world settings of the running scene. Masks are 32-bit layer masks over
// each collider's own layer; a negative mask is a mask, not "all". Queries ignore the layer-pair
// matrix, skip disabled colliders, inactive objects and (by default) triggers, and see the poses of
// the last physics step plus transform writes made before the frame's first query.
#include <cstdint>
#include <vector>

#include "platform/physics/collision.h"
#include "platform/math/vector.h"

namespace platform {

class Collider;

class Physics {
public:
    static constexpr int kDefaultRaycastLayers = -5;  ///< all but layer 2
    static constexpr int kAllLayers = -1;

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
                        int layerMask = kDefaultRaycastLayers);
    /// Every hit along the ray, nearest first; a collider that contains the origin is not a hit.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    /// The same into `out` (cleared first), so a caller that keeps its list between frames allocates
    /// nothing once it is large enough.
    static void RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                           float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers);
    /// Every collider the swept sphere touches, nearest first; those it overlaps at the start come
    /// first at distance 0.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    static void SphereCastAll(const Vector3& origin, float radius, const Vector3& direction, std::vector<RaycastHit>& out,
                              float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers);
    /// Colliders overlapping the sphere, in a stable order (by collider creation).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = kAllLayers);

    /// Symmetric; affects contacts and triggers, not queries.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    /// Mass-normalised kinetic energy below which bodies may sleep, J/kg (Bullet gets √(2e) for both
    /// its linear and angular thresholds).
    static float sleepThreshold();
    static void setSleepThreshold(float e);
    /// Whether queries report trigger colliders (off by default: sensors and event volumes do not
    /// block sight lines).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);
    /// Non-finite values the facade refused or repaired since start (diagnostics).
    static int nonFiniteRepairs();
};

}  // namespace platform
