// Mesh shapes that drive-test scenes show their ground, ramps and bumps with.
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "authoring/geometry/mesh_data.h"
#include "authoring/geometry/primitives.h"
#include "platform/render/asset_generators.h"
#include "platform/render/mesh.h"

namespace authoring {

namespace {
const bool registered = [] {
    // {"shape": "ground_block", "size": [x, y, z]}: a box centred on its object, like a box collider.
    platform::AssetGenerators::AddMesh("ground_block", [](const nlohmann::json& j) {
        std::vector<float> size = platform::ParamFloats(j, "ground_block", "size", {1, 1, 1});
        if (size.size() != 3) throw std::invalid_argument("ground_block: size must be [x, y, z]");
        MeshData m = box(platform::Vector3(size[0], size[1], size[2]));
        return std::make_shared<platform::Mesh>("ground_block", m.vertices, m.normals, m.uvs, m.indices);
    });
    return true;
}();
}  // namespace

}  // namespace authoring
