#pragma once
// Height-field ground: the heights and their colour map, drawn in chunks whose detail falls with the
// distance to the main camera, and standing in physics as a heightfield collider of the same samples.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {

class MeshFilter;
class Scene;
class TerrainCollider;

/// Heights on a regular grid in the XZ plane; grid point (x, z) lies at (x·cellSize, height, z·cellSize)
/// from the grid's origin corner.
struct HeightField {
    int width = 0;               ///< grid points along X
    int depth = 0;               ///< grid points along Z
    float cellSize = 1.0f;       ///< distance between neighbouring grid points, metres
    std::vector<float> heights;  ///< metres, row by row: index z·width + x
    std::shared_ptr<Texture> colors;  ///< ground colours painted from the heights over the whole grid, or null

    /// Height at a grid point, indices clamped to the grid; 0 for an empty grid.
    float at(int x, int z) const;
    /// Height at (x, z) metres from the origin corner on the triangles the collider uses, clamped to the
    /// grid's edge; a non-finite coordinate reads the origin corner.
    float sample(float x, float z) const;
    /// Upward unit normal at (x, z) metres from the origin corner, from the neighbouring samples.
    Vector3 normal(float x, float z) const;
    /// Extent of the grid along X, metres.
    float sizeX() const { return width > 1 ? static_cast<float>(width - 1) * cellSize : 0.0f; }
    /// Extent of the grid along Z, metres.
    float sizeZ() const { return depth > 1 ? static_cast<float>(depth - 1) * cellSize : 0.0f; }
    /// Empty when usable: at least 2 × 2 points, as many finite heights, a positive cell; else the fault.
    std::string check() const;
};

/// Ground mesh over the grid points [x0, x0 + cells·step] × [z0, z0 + cells·step] (clamped to the grid),
/// every `step`-th point, facing +Y, with uvs spanning 0..1 over the whole grid and the origin corner
/// of the grid at `origin`. With `skirt` > 0 the edges hang down that many metres, hiding the cracks
/// where a neighbour draws coarser.
Mesh HeightFieldMesh(const HeightField& field, int x0, int z0, int cells, int step, float skirt, Vector3 origin);

class Terrain : public Component {
public:
    std::shared_ptr<const HeightField> heightField;  ///< {"generate": name, ...}; centred on the object
    std::shared_ptr<Material> material;  ///< of every chunk; without a texture the field's colour map is used
    int chunkCells = 64;        ///< cells along each side of a chunk at full detail (4..256)
    float lodDistance = 90;     ///< m (at a 60° view) within which chunks draw every cell; beyond, each
                                ///< doubling of the distance halves the detail
    int lodLevels = 4;          ///< detail levels (1..6), each drawing every second point of the one before
    bool castShadows = false;   ///< ground rarely shadows anything the sun can see; off keeps the map cheap

    /// World height of the ground under a world point (its y ignored); the object's height when outside.
    float SampleHeight(const Vector3& world) const;
    /// World up-normal of the ground under a world point.
    Vector3 SampleNormal(const Vector3& world) const;
    /// The first active terrain of `scene` (null: the running one) whose field lies under the point, or null.
    static Terrain* Under(const Vector3& world, Scene* scene = nullptr);

    /// Detail level each chunk draws, 0 the finest (for tests and the frame-time overlay).
    const std::vector<int>& chunkLevels() const { return levels_; }
    int chunkCount() const { return static_cast<int>(chunks_.size()); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Chunk {
        Ref<MeshFilter> filter;
        Bounds box;                                 // local, of the finest level
        std::vector<std::shared_ptr<Mesh>> levels;  // finest first
    };
    void build();
    void chooseLevels(const Vector3& eye, float zoom);
    Vector3 originLocal() const;
    std::vector<Chunk> chunks_;
    std::vector<int> levels_;
    bool registered_ = false;
};

}  // namespace platform
