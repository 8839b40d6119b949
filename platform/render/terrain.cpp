/*
 * Turns a grid of heights into ground that can be drawn, stood on and queried. Terrain::Awake
 * rejects an unusable field, then build() hands the full grid to a collider and cuts it into child
 * objects with a mesh for each detail level. LateUpdate picks levels by distance to the main
 * camera and swaps the filters' meshes, leaving physics at full detail. Queries undo the transform
 * and subtract originLocal() to reach grid space, so they do not depend on the level drawn.
 */
#include "platform/render/terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/render_codecs.h"
#include "platform/render/renderer.h"

namespace platform {

// Clamping lets callers step over the border, as the slope reads in HeightFieldMesh do. Rows
// follow each other: with width 5, point (2, 3) is index 3 * 5 + 2 = 17.
float HeightField::at(int x, int z) const {
    if (width <= 0 || depth <= 0 || heights.size() < static_cast<size_t>(width) * static_cast<size_t>(depth)) return 0.0f;
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, depth - 1);
    return heights[static_cast<size_t>(z) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

float HeightField::sample(float x, float z) const {
    if (width <= 0 || depth <= 0 || !(cellSize > 0.0f)) return at(0, 0);
    // Clamped while still a float, because converting a float outside int's range is undefined.
    const float gx = std::isfinite(x) ? std::clamp(x / cellSize, 0.0f, static_cast<float>(width - 1)) : 0.0f;
    const float gz = std::isfinite(z) ? std::clamp(z / cellSize, 0.0f, static_cast<float>(depth - 1)) : 0.0f;
    // Stops one short of the last point so that ix + 1 stays on the grid: with width 5 and gx = 4,
    // ix is 3 and tx is 1.
    const int ix = std::min(static_cast<int>(gx), std::max(width - 2, 0));
    const int iz = std::min(static_cast<int>(gz), std::max(depth - 2, 0));
    const float tx = gx - static_cast<float>(ix), tz = gz - static_cast<float>(iz);
    const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // The cell is split along its (x, z+1)-(x+1, z) diagonal, like the heightfield collider.
    if (tx + tz <= 1.0f) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    // The far triangle is measured back from h11. With h00 = 0, h10 = h01 = 1, h11 = 4 and tx = tz
    // = 0.75 it gives 4 - 0.75 - 0.75 = 2.5; on the diagonal both formulas agree.
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

Vector3 HeightField::normal(float x, float z) const {
    const float c = cellSize > 0.0f ? cellSize : 1.0f;
    const float dx = (sample(x + c, z) - sample(x - c, z)) / (2 * c);
    const float dz = (sample(x, z + c) - sample(x, z - c)) / (2 * c);
    return Vector3{-dx, 1.0f, -dz}.normalized();
}

std::string HeightField::check() const {
    if (width < 2 || depth < 2) return "a height field needs at least 2 x 2 points";
    if (heights.size() != static_cast<size_t>(width) * static_cast<size_t>(depth))
        return std::to_string(heights.size()) + " heights for a " + std::to_string(width) + " x " + std::to_string(depth) +
               " grid";
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) return "the cell size must be a finite number above 0";
    for (float h : heights)
        if (!std::isfinite(h)) return "heights must be finite";
    return {};
}

// Expects a field that passed check(), as it divides by width - 1 and depth - 1. `cells` counts
// full-detail cells whatever `step` is, so every level of a chunk covers the same square. Grid
// vertices come first, row by row, because the skirt code finds the edges by index.
Mesh HeightFieldMesh(const HeightField& f, int x0, int z0, int cells, int step, float skirt, Vector3 origin) {
    // A step of 0 would keep the loops below from ending.
    step = std::max(step, 1);
    x0 = std::clamp(x0, 0, f.width - 1);
    z0 = std::clamp(z0, 0, f.depth - 1);
    const int x1 = std::min(x0 + cells, f.width - 1), z1 = std::min(z0 + cells, f.depth - 1);
    // Points every `step` along the chunk, always including its far edges so neighbours meet.
    std::vector<int> xs, zs;
    // From 0 to 10 by step 4 this gives 0, 4, 8 and then 10, the last cell being narrower.
    for (int x = x0; x < x1; x += step) xs.push_back(x);
    xs.push_back(x1);
    for (int z = z0; z < z1; z += step) zs.push_back(z);
    zs.push_back(z1);
    const auto nx = static_cast<uint32_t>(xs.size()), nz = static_cast<uint32_t>(zs.size());
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    const float c = f.cellSize, u = 1.0f / static_cast<float>(f.width - 1), w = 1.0f / static_cast<float>(f.depth - 1);
    auto point = [&](int x, int z, float drop) {
        const int s = step;
        // The slope reads the whole field, not just the chunk, so neighbours at the same step get
        // equal normals on their shared edge. The divisor is the span left after clamping: at x =
        // 0 with step 2 it is 2 cells, not 4.
        const float dx = (f.at(x + s, z) - f.at(x - s, z)) / (static_cast<float>(std::min(x + s, f.width - 1) - std::max(x - s, 0)) * c);
        const float dz = (f.at(x, z + s) - f.at(x, z - s)) / (static_cast<float>(std::min(z + s, f.depth - 1) - std::max(z - s, 0)) * c);
        v.push_back(origin + Vector3{static_cast<float>(x) * c, f.at(x, z) - drop, static_cast<float>(z) * c});
        n.push_back(Vector3{-dx, 1.0f, -dz}.normalized());
        uv.push_back({static_cast<float>(x) * u, static_cast<float>(z) * w});
        return static_cast<uint32_t>(v.size() - 1);
    };
    for (int z : zs)
        for (int x : xs) point(x, z, 0);
    for (uint32_t j = 0; j + 1 < nz; ++j)
        for (uint32_t i = 0; i + 1 < nx; ++i) {
            // Both triangles share the b-d edge, the same diagonal HeightField::sample splits on.
            // With nx = 3, j = 1, i = 0 the corners are 3, 4, 6 and 7.
            const uint32_t a = j * nx + i, b = a + 1, d = a + nx, e = d + 1;
            // Cross(d - a, b - a) points up: the winding every mesh keeps.
            idx.insert(idx.end(), {a, d, b, b, d, e});
        }
    if (skirt > 0) {
        // Each edge, walked so that its hanging strip faces out of the chunk.
        auto strip = [&](const std::vector<uint32_t>& edge) {
            for (size_t k = 0; k + 1 < edge.size(); ++k) {
                const Vector3 pa = v[edge[k]], pb = v[edge[k + 1]];
                const Vector2 ta = uv[edge[k]], tb = uv[edge[k + 1]];
                const Vector3 na = n[edge[k]], nb = n[edge[k + 1]];
                const auto base = static_cast<uint32_t>(v.size());
                v.insert(v.end(), {pa, pb, pa - Vector3{0, skirt, 0}, pb - Vector3{0, skirt, 0}});
                n.insert(n.end(), {na, nb, na, nb});
                uv.insert(uv.end(), {ta, tb, ta, tb});
                // On the south edge pb - pa is +x and the drop is -y; their cross product is -z,
                // away from the chunk.
                idx.insert(idx.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
            }
        };
        std::vector<uint32_t> south, north, west, east;
        for (uint32_t i = 0; i < nx; ++i) south.push_back(i);                    // walking +x at the low z edge
        for (uint32_t i = nx; i-- > 0;) north.push_back((nz - 1) * nx + i);     // walking -x at the high z edge
        for (uint32_t j = nz; j-- > 0;) west.push_back(j * nx);                 // walking -z at the low x edge
        for (uint32_t j = 0; j < nz; ++j) east.push_back(j * nx + nx - 1);      // walking +z at the high x edge
        for (auto* e : {&south, &north, &west, &east}) strip(*e);
    }
    return Mesh("terrain chunk", std::move(v), std::move(n), std::move(uv), std::move(idx));
}

// Puts the grid's middle at the object's position: 65 points 2 m apart span 128 m, so the corner
// lies at -64.
Vector3 Terrain::originLocal() const {
    if (!heightField) return {};
    return {-0.5f * heightField->sizeX(), 0.0f, -0.5f * heightField->sizeZ()};
}

// Points beyond the grid get the height at its edge, as sample() clamps; the object's own height
// is returned only without a field.
float Terrain::SampleHeight(const Vector3& world) const {
    const Transform& t = transform();
    if (!heightField) return t.position().y;
    const Vector3 local = t.InverseTransformPoint(world) - originLocal();
    const float h = heightField->sample(local.x, local.z);
    return t.TransformPoint(originLocal() + Vector3{local.x, h, local.z}).y;
}

Vector3 Terrain::SampleNormal(const Vector3& world) const {
    const Transform& t = transform();
    if (!heightField) return t.up();
    const Vector3 local = t.InverseTransformPoint(world) - originLocal();
    return (t.rotation() * heightField->normal(local.x, local.z)).normalized();
}

Terrain* Terrain::Under(const Vector3& world, Scene* scene) {
    Scene* s = scene ? scene : Scene::active();
    if (!s) return nullptr;
    for (Terrain* t : s->FindObjectsOfType<Terrain>()) {
        if (!t->heightField) continue;
        const Vector3 local = t->transform().InverseTransformPoint(world) - t->originLocal();
        // Edges count as inside and height is ignored; where terrains overlap, the first one
        // listed wins.
        if (local.x >= 0 && local.z >= 0 && local.x <= t->heightField->sizeX() && local.z <= t->heightField->sizeZ()) return t;
    }
    return nullptr;
}

void Terrain::Awake() {
    if (!heightField) {
        Log::Warning("terrain '" + gameObject().name() + "': no height field, nothing to draw or stand on");
        return;
    }
    if (std::string fault = heightField->check(); !fault.empty()) {
        Log::Warning("terrain '" + gameObject().name() + "': " + fault);
        // Drops only this terrain's pointer, so the queries and Under() treat it as having no
        // field.
        heightField.reset();
        return;
    }
    build();
}

namespace {
// Every grid point of the chunk, its edges included, within a centimetre of the same height.
bool flat(const HeightField& f, int x0, int z0, int cells) {
    float lo = f.at(x0, z0), hi = lo;
    for (int z = z0; z <= std::min(z0 + cells, f.depth - 1); ++z)
        for (int x = x0; x <= std::min(x0 + cells, f.width - 1); ++x) {
            lo = std::min(lo, f.at(x, z));
            hi = std::max(hi, f.at(x, z));
        }
    return hi - lo <= 0.01f;
}
}  // namespace

void Terrain::build() {
    const HeightField& f = *heightField;
    const int cells = std::clamp(chunkCells, 4, 256);
    const int levels = std::clamp(lodLevels, 1, 6);
    // A separate copy, shared by the chunks, so filling in the colour map leaves the assigned
    // material as it was.
    auto mat = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    if (!mat->mainTexture && f.colors) mat->mainTexture = f.colors;

    auto* collider = gameObject().GetComponent<TerrainCollider>();
    if (!collider) collider = gameObject().AddComponent<TerrainCollider>();
    collider->setHeights(f.width, f.depth, f.cellSize, f.heights);

    const Vector3 origin = originLocal();
    // Chunks at the far edges may be smaller: 130 points with 64 cells start chunks at 0, 64 and
    // 128, the last one cell wide.
    for (int z0 = 0; z0 < f.depth - 1; z0 += cells)
        for (int x0 = 0; x0 < f.width - 1; x0 += cells) {
            Chunk chunk;
            if (flat(f, x0, z0, cells)) {
                // Level ground looks the same with any number of triangles: the coarsest at every
                // distance. Its edges match any neighbour's, so the skirt only needs to be shallow.
                auto mesh = std::make_shared<Mesh>(HeightFieldMesh(f, x0, z0, cells, 1 << (levels - 1), 0.5f + f.cellSize, origin));
                // One mesh fills every slot, so chooseLevels can index it like any other chunk.
                chunk.levels.assign(static_cast<size_t>(levels), mesh);
            } else {
                for (int l = 0; l < levels; ++l) {
                    const int step = 1 << l;
                    // Deep enough to cover the largest gap a coarser neighbour can leave.
                    const float skirt = 0.5f + static_cast<float>(step) * f.cellSize;
                    chunk.levels.push_back(std::make_shared<Mesh>(HeightFieldMesh(f, x0, z0, cells, step, skirt, origin)));
                }
            }
            // The origin is baked into the vertices, so this box is in the terrain's local space,
            // where chooseLevels measures.
            chunk.box = chunk.levels[0]->bounds();
            GameObject* go = gameObject().scene().CreateGameObject(
                "Terrain_Chunk_" + std::to_string(x0 / cells) + "_" + std::to_string(z0 / cells), &transform());
            go->setLayer(gameObject().layer());
            auto* filter = go->AddComponent<MeshFilter>();
            filter->sharedMesh = chunk.levels[0];
            auto* renderer = go->AddComponent<MeshRenderer>();
            renderer->setSharedMaterial(mat);
            renderer->castShadows = castShadows;
            chunk.filter = Ref<MeshFilter>(filter);
            chunks_.push_back(std::move(chunk));
        }
    // Level 0 matches the mesh just given to each filter; chooseLevels swaps only when the level
    // differs from this record.
    levels_.assign(chunks_.size(), 0);
}

void Terrain::chooseLevels(const Vector3& eye, float zoom) {
    const Vector3 local = transform().InverseTransformPoint(eye);
    const int top = std::clamp(lodLevels, 1, 6) - 1;
    const float near = std::max(lodDistance, 1.0f) * std::clamp(zoom, 0.05f, 50.0f);
    for (size_t i = 0; i < chunks_.size(); ++i) {
        Chunk& c = chunks_[i];
        if (!c.filter) continue;
        // To the box, not its bounding sphere: large chunks would draw fine far past the reach.
        const float d = std::sqrt(SqrDistance(c.box, local));
        int level = 0;
        // With near = 90 and four levels, d = 200 passes 90 and 180 but not 360, giving level 2;
        // exactly 90 stays at level 0.
        for (float reach = near; d > reach && level < top; reach *= 2) ++level;
        if (level == levels_[i]) continue;
        levels_[i] = level;
        c.filter->sharedMesh = c.levels[static_cast<size_t>(level)];
    }
}

void Terrain::LateUpdate() {
    if (chunks_.empty()) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    // A zoomed sight sees far ground as large as a wide view sees near ground.
    const float zoom = std::tan(30.0f * kDeg2Rad) / std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    chooseLevels(cam->transform().position(), zoom);
}

void Terrain::OnDestroy() { chunks_.clear(); }

const Register<Terrain> terrainType("Terrain", [](TypeBuilder<Terrain>& t) {
    t.field("heightField", &Terrain::heightField)
        .field("material", &Terrain::material)
        .field("chunkCells", &Terrain::chunkCells)
        .field("lodDistance", &Terrain::lodDistance)
        .field("lodLevels", &Terrain::lodLevels)
        .field("castShadows", &Terrain::castShadows);
});

}  // namespace platform
