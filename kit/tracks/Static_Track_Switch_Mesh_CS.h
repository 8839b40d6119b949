#pragma once
// A piece of a belt of two alternating link shapes: swaps its mesh whenever the belt jumps back a
// pitch, so the pattern stays in place. Its track calls it when a side's belt wraps.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

class Static_Track_Parent_CS;
class Static_Track_Piece_CS;

class Static_Track_Switch_Mesh_CS : public platform::Component {
public:
    platform::Ref<Static_Track_Piece_CS> Piece_Script;    ///< the piece on this object
    platform::Ref<Static_Track_Parent_CS> Parent_Script;  ///< the track
    platform::Ref<platform::MeshFilter> This_MeshFilter;  ///< the piece's mesh filter
    std::shared_ptr<platform::Mesh> Mesh_A;               ///< the piece's own mesh
    std::shared_ptr<platform::Mesh> Mesh_B;               ///< its front neighbour's mesh
    bool Is_Left = false;                                 ///< side

    void Start() override;
    void OnEnable() override;

    /// Shows the mesh its side's wrap flag asks for, while its piece is enabled.
    void Show_Side_Mesh();

    void Pause(bool isPaused);

private:
    const platform::Mesh* currentMesh = nullptr;
};

}  // namespace Varnak::Ostrak
