#pragma once
// Render meshes and textures from the authoring generators, for code and for data files
// (the "shape" and "generate" names of the asset codecs are registered here).
#include <memory>
#include <string>

#include "authoring/geometry/mesh_data.h"
#include "authoring/textures/image.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {

std::shared_ptr<Mesh> MeshFromData(const authoring::MeshData& data, std::string name);
std::shared_ptr<Texture> TextureFromImage(const authoring::Image& image, std::string name);

}  // namespace platform
