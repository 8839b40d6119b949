#pragma once
// Mesh generators. Every shape is centred on its local origin unless stated otherwise, keeps the winding
// of mesh_data.h and has outward normals. Bad parameters (non-finite, zero or negative sizes, counts out
// of range) throw std::invalid_argument with a message that names the generator and the parameter.
#include <vector>

#include "authoring/geometry/mesh_data.h"

namespace authoring {

/// Box of the given full size (metres) with flat faces, each face's uvs spanning 0..1.
MeshData box(const platform::Vector3& size);
/// Cylinder along local Y with caps; `segments` (3..1024) around the axis.
MeshData cylinder(float radius, float height, int segments = 24);
/// Sphere with `rings` (2..512) from pole to pole and `segments` (3..1024) around Y.
MeshData sphere(float radius, int rings = 12, int segments = 24);
/// Capsule along local Y; `height` is tip to tip (at least 2 × radius).
MeshData capsule(float radius, float height, int segments = 24, int capRings = 6);
/// Horizontal plane in XZ facing +Y, `subdivisions` (1..1024) cells along each side.
MeshData plane(float width, float depth, int subdivisions = 1);

/// Surface of revolution about local Y: `profile` is a closed polygon of (radius, y) points, radius >= 0,
/// in either direction; flat rings get planar uvs, the rest wrap u around the axis.
MeshData lathe(const std::vector<platform::Vector2>& profile, int segments);
/// Closed prism: `outline` is a polygon of (x, y) points, star-shaped about its vertex mean, in either
/// direction, extruded along Z from -depth/2 to +depth/2.
MeshData prism(const std::vector<platform::Vector2>& outline, float depth);

/// Road wheel rolling about its local Y (the axle): tyre rim, hub and `spokes` (0..64; 0 gives a solid
/// web). `segments` is rounded up to a multiple of 4 so the X and Z extents equal the radius.
MeshData road_wheel(float radius, float width, int spokes = 6, int segments = 24);
/// Sprocket on local Y: two toothed plates joined by a hub. `radius` reaches the tooth tips;
/// `toothDepth` is the tooth height as a fraction of the radius (0.02..0.5).
MeshData sprocket(float radius, float width, int teeth = 12, float toothDepth = 0.18f, int segments = 24);
/// Track link: a plate `width` (X) × `thickness` (Y) × `length` (Z, the pitch) centred on the origin, a
/// guide horn of `hornHeight` on +Y (the wheel side; 0 for none) and a grouser bar under it.
MeshData track_link(float width, float length, float thickness, float hornHeight);

/// Hull box with sloped front plates and a raked rear, seen from the side.
struct SlopedHullShape {
    float length = 6.0f;            ///< along Z, metres
    float width = 3.0f;             ///< along X, metres
    float height = 1.6f;            ///< along Y, metres
    float upperFrontAngle = 60.0f;  ///< upper front plate lean back from vertical, degrees
    float upperFrontHeight = 0.8f;  ///< vertical span of the upper front plate, metres
    float lowerFrontAngle = 45.0f;  ///< lower front plate lean forward-down from vertical, degrees
    float lowerFrontHeight = 0.6f;  ///< vertical span of the lower front plate, metres
    float rearAngle = 10.0f;        ///< rear plate lean from vertical, bottom set forward, degrees
};
/// Convex hull shape whose bounds are exactly length × width × height.
MeshData sloped_hull(const SlopedHullShape& shape);

/// What a hull carries outside its armour box, for the eye only (colliders keep the plain hull).
struct HullFittings {
    float fenderWidth = 0.0f;   ///< track guards out from each side at the roof line, metres (0: none)
    float skirtHeight = 0.0f;   ///< side skirts hanging from the guards' outer edge, metres (0: none)
    bool rearDeck = false;      ///< raised engine deck with grille slats on the rear third of the roof
};
/// The fittings of a hull of `shape`, in the same frame as sloped_hull (centred on the origin).
MeshData hull_fittings(const SlopedHullShape& shape, const HullFittings& fittings);

/// Turret as a box whose top is inset by bevelled sides.
struct BevelledTurretShape {
    float length = 3.0f;      ///< along Z at the base, metres
    float width = 2.4f;       ///< along X at the base, metres
    float height = 0.9f;      ///< along Y, metres
    float frontAngle = 40.0f; ///< front plate lean from vertical, degrees
    float sideAngle = 20.0f;  ///< side plate lean from vertical, degrees
    float rearAngle = 10.0f;  ///< rear plate lean from vertical, degrees
};
/// Convex turret shape whose bounds are exactly length × width × height.
MeshData bevelled_turret(const BevelledTurretShape& shape);

}  // namespace authoring
