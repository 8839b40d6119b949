/*
 * Builds turrets out of part records by walking the tree three times: bases first, then cannons,
 * then barrels. Each record passes through build, which places the part, gives it a mesh and
 * materials, and adds its colliders. The passes share only the tree itself: a later pass reads the
 * local positions that an earlier one wrote, so their order matters. The generated flag on a
 * record makes a second run over the same tree harmless.
 */
#include "authoring/turret/turret_generator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/weapons/Barrel_Base_CS.h"
#include "kit/weapons/Cannon_Base_CS.h"
#include "kit/weapons/Turret_Base_CS.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace authoring {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;
using Varnak::Ostrak::Barrel_Base_CS;
using Varnak::Ostrak::Cannon_Base_CS;
using Varnak::Ostrak::Turret_Base_CS;
using Varnak::Ostrak::Turret_Parts_00_Base_CS;

namespace {

/// The part this one is mounted on: its parent once nested, else its sibling of that name.
Transform* mountOf(Transform& part, const char* mountName) {
    // A part without a parent has no siblings to search either, so it gets no mount.
    Transform* parent = part.parent();
    if (!parent) return nullptr;
    if (parent->gameObject().name() == mountName) return parent;
    return parent->Find(mountName);
}

void place(Transform& part, const Turret_Parts_00_Base_CS& record, const char* mountName) {
    // With no mount, or with the mount as parent, the offset is already in the frame that a local
    // position uses. A mount that can't be found therefore also means an offset from the parent.
    Transform* mount = mountName ? mountOf(part, mountName) : nullptr;
    if (!mount || mount == part.parent()) {
        part.setLocalPosition(record.Offset());
        return;
    }
    // A sibling mount: the offset is taken along the mount's own axes.
    part.setLocalPosition(mount->localPosition() + mount->localRotation() * record.Offset());
}

void addVisual(GameObject& go, const Turret_Parts_00_Base_CS& record) {
    if (!record.Part_Mesh) return;
    auto* filter = go.GetComponent<platform::MeshFilter>();
    if (!filter) filter = go.AddComponent<platform::MeshFilter>();
    filter->sharedMesh = record.Part_Mesh;
    auto* renderer = go.GetComponent<platform::MeshRenderer>();
    if (!renderer) renderer = go.AddComponent<platform::MeshRenderer>();
    // A renderer that was already on the object would otherwise keep its old materials in front of
    // the new ones.
    renderer->sharedMaterials.clear();
    if (record.Materials_Num > 1) {
        // The count is cut to what the list holds: Materials_Num 3 with two materials logs a
        // warning and assigns two.
        size_t n = std::min(static_cast<size_t>(record.Materials_Num), record.Materials.size());
        if (n < static_cast<size_t>(record.Materials_Num))
            platform::Log::Warning("'" + go.name() + "': Materials_Num is " + std::to_string(record.Materials_Num) +
                                   " but only " + std::to_string(record.Materials.size()) + " materials are given.");
        renderer->sharedMaterials.assign(record.Materials.begin(), record.Materials.begin() + static_cast<long>(n));
    } else if (record.Part_Material) {
        renderer->sharedMaterials.push_back(record.Part_Material);
    }
}

void addColliders(GameObject& go, const Turret_Parts_00_Base_CS& record) {
    std::vector<std::shared_ptr<platform::Mesh>> meshes;
    // A negative count becomes 0 here, because the casts to size_t below would turn it into a huge
    // number.
    int wanted = std::max(0, record.Colliders_Num);
    if (static_cast<size_t>(wanted) > record.Colliders_Mesh.size())
        platform::Log::Warning("'" + go.name() + "': Colliders_Num is " + std::to_string(record.Colliders_Num) +
                               " but only " + std::to_string(record.Colliders_Mesh.size()) + " collider meshes are given.");
    for (size_t i = 0; i < record.Colliders_Mesh.size() && i < static_cast<size_t>(wanted); ++i)
        meshes.push_back(record.Colliders_Mesh[i]);
    meshes.push_back(record.Collider_Mesh);
    meshes.push_back(record.Sub_Collider_Mesh);
    // Nulls go before the empty test, so a record whose collider slots are all null still falls
    // back to its visible mesh.
    std::erase(meshes, nullptr);
    if (meshes.empty() && record.Part_Mesh) meshes.push_back(record.Part_Mesh);
    for (const auto& mesh : meshes) {
        // Four points are the fewest that can enclose a volume, which a convex hull needs.
        if (mesh->vertexCount() < 4) {
            platform::Log::Warning("'" + go.name() + "': the collider mesh '" + mesh->name +
                                   "' has fewer than 4 vertices and is skipped.");
            continue;
        }
        auto* collider = go.AddComponent<platform::MeshCollider>();
        collider->convex = true;
        collider->setMesh(mesh->vertices(), {});
    }
}

void build(Turret_Parts_00_Base_CS& record, const char* mountName) {
    if (record.generated) return;
    // Without this mark a second run would add every collider again, since addColliders doesn't
    // look for existing ones.
    record.generated = true;
    GameObject& go = record.gameObject();
    place(go.transform(), record, mountName);
    addVisual(go, record);
    addColliders(go, record);
}

template <class Record>
void buildAll(GameObject& root, const char* mountName) {
    for (Record* r : root.GetComponentsInChildren<Record>(true)) build(*r, mountName);
}

// Initialising this constant registers the processor, so no other code here has to call it.
const bool registered = [] {
    platform::AddTreeProcessor(kTurretProcessor, generate_turrets);
    return true;
}();

}  // namespace

void generate_turrets(GameObject& root) {
    // Mounts first, so a part placed beside its mount sees the mount's final place.
    buildAll<Turret_Base_CS>(root, nullptr);
    // With unrotated siblings, a base at (0, 1.5, 0) and a cannon offset of (0, 0.3, 0.8) put the
    // cannon at (0, 1.8, 0.8). A barrel offset of (0, 0, 0.5) then gives (0, 1.8, 1.3).
    buildAll<Cannon_Base_CS>(root, "Turret_Base");
    buildAll<Barrel_Base_CS>(root, "Cannon_Base");
}

}  // namespace authoring
