#pragma once
// Meshes of turret parts, also offered to data files as mesh generators:
//   {"shape": "turret_body", "length": 3, "width": 2.4, "height": 0.9, ...}
//   {"shape": "gun_mantlet", "width": 0.8, "height": 0.6, "length": 0.5}
//   {"shape": "gun_barrel", "length": 4.5, "radius": 0.09, ...}
// Each accepts "offset": [x, y, z] (metres) to move the shape off the part's pivot.
// Bad parameters throw std::invalid_argument naming the shape and the parameter.
#include "authoring/geometry/mesh_data.h"
#include "authoring/geometry/primitives.h"

namespace authoring {

/// What stands on a turret roof.
struct TurretRoof {
    float cupolaRadius = 0.0f;  ///< commander's cupola, metres (0: none); on the left of the rear half
    float cupolaHeight = 0.25f; ///< metres above the roof
    float hatchRadius = 0.0f;   ///< loader's hatch, metres (0: none); on the right of the rear half
};
/// Turret body standing on its pivot (the turret ring): base at y = 0, centred in x and z.
MeshData turret_body(const BevelledTurretShape& shape, const TurretRoof& roof = {});

/// Gun mantlet: a box of width (x) × height (y) × length (z) centred on the elevation pivot; `rounded`
/// faces it with a smooth half drum across its width instead of a flat plate.
MeshData gun_mantlet(float width, float height, float length, bool rounded = false);

struct GunBarrelShape {
    float length = 4.5f;         ///< pivot to muzzle along +z, metres
    float radius = 0.1f;         ///< outer radius at the breech end, metres
    float muzzleRadius = 0.07f;  ///< outer radius just behind the muzzle brake, metres
    float brakeLength = 0.0f;    ///< muzzle brake length, metres (0 for none)
    float brakeRadius = 0.0f;    ///< muzzle brake radius, metres
    int segments = 16;           ///< around the bore axis (3..256)
};
/// Gun barrel from its pivot along +z: a tapered tube with an optional muzzle brake.
MeshData gun_barrel(const GunBarrelShape& shape);

}  // namespace authoring
