#pragma once
// Scenery placed by rules from data: houses, walls, fences, rocks, trees, bridges, ruins and crates on
// the ground below them, drawn as a few merged meshes (one palette material) and standing in physics
// as static colliders, one object per piece.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace authoring {

/// One kind of piece: its mesh and how it stands in physics.
struct PropKind {
    std::string name;                    ///< shown in object names and errors
    std::shared_ptr<platform::Mesh> mesh;  ///< {"shape": "house", ...}; palette uvs
    std::string collider = "box";        ///< "box" (the mesh's bounds), "convex", "trunk" (a capsule) or "none"
    float trunkRadius = 0.25f;           ///< m, "trunk" colliders
    float trunkHeight = 4.0f;            ///< m, "trunk" colliders
};

/// Where pieces of one kind go: scattered over a disc, around a ring facing its centre, or in a row.
struct PropRule {
    std::string kind;                    ///< a PropKind name
    std::string pattern = "scatter";     ///< "scatter", "ring" or "row"
    int count = 1;                       ///< pieces wanted (0..2000); fewer where spacing or slope forbid
    platform::Vector2 center;            ///< (x, z) m in the object's frame
    float radius = 20.0f;                ///< m: scatter disc, or ring radius
    float innerRadius = 0.0f;            ///< m: scatter keeps this far from the centre
    float heading = 0.0f;                ///< degrees from +Z toward +X: row direction, ring start
    float spacing = 4.0f;                ///< m between pieces (rows: the pitch)
    float yawJitter = 180.0f;            ///< degrees of random turn (rows and rings: 0 keeps them aligned)
    float minScale = 1.0f;               ///< random size range
    float maxScale = 1.0f;
    float maxSlope = 25.0f;              ///< degrees: steeper ground gets no piece
    float sink = 0.0f;                   ///< m pushed into the ground (rocks bed in, walls hide their foot)
};

/// A piece put at an exact place.
struct PropPlacement {
    std::string kind;
    platform::Vector3 position;          ///< m in the object's frame; y is added to the ground's height
    float yaw = 0.0f;                    ///< degrees
    float scale = 1.0f;
    bool onGround = true;                ///< false: y is the height in the object's frame
};

class WorldProps : public platform::Component {
public:
    std::vector<PropKind> kinds;
    std::vector<PropRule> rules;
    std::vector<PropPlacement> placements;
    std::shared_ptr<platform::Material> material;  ///< of the merged meshes (the palette texture)
    int seed = 1;                        ///< same seed, same scatter
    float batchSize = 120.0f;            ///< m: pieces are merged per square of this side (culling unit)
    bool castShadows = true;

    /// Pieces placed by the last build (after spacing and slope).
    int pieceCount() const { return pieces_; }
    /// Merged meshes drawn.
    int batchCount() const { return batches_; }

    void Awake() override;

private:
    int pieces_ = 0;
    int batches_ = 0;
};

}  // namespace authoring
