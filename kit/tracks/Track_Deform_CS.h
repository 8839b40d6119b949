#pragma once
// Bends a scroll track's belt mesh with its road wheels: each anchor lifts its group of vertices
// by how far it has risen since the belt was made.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/chassis/IntArray.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {
class Mesh;
}

namespace Varnak::Ostrak {

class MainBody_Setting_CS;

class Track_Deform_CS : public platform::Component {
public:
    int Anchor_Num = 1;                                       ///< number of anchors
    std::vector<platform::Ref<platform::Transform>> Anchor_Array;  ///< the anchor wheels; found by name when not set
    std::vector<std::string> Anchor_Names;                    ///< names of the anchor wheels
    std::vector<std::string> Anchor_Parent_Names;             ///< names of their parents
    std::vector<float> Width_Array;                           ///< m, authoring: width of each anchor's vertex selection
    std::vector<float> Height_Array;                          ///< m, authoring: height of each anchor's vertex selection
    std::vector<float> Offset_Array;                          ///< m, authoring: offset of each anchor's vertex selection
    std::vector<float> Initial_Pos_Array;                     ///< m, each anchor's local X when the belt was made
    std::vector<platform::Vector3> Initial_Vertices;          ///< the belt mesh's vertices when it was made
    std::vector<IntArray> Movable_Vertices_List;              ///< per anchor, the vertices that move with it
    bool Has_Changed = false;                                 ///< authoring bookkeeping

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);

    /// The vertices written last (the work buffer).
    const std::vector<platform::Vector3>& Current_Vertices() const { return currentVertices; }

private:
    platform::Mesh* thisMesh = nullptr;
    platform::Ref<platform::Component> meshOwner;
    platform::Ref<MainBody_Setting_CS> bodyScript;
    std::vector<platform::Vector3> currentVertices;
    std::vector<float> writtenShifts;  // each anchor's rise in the vertices last written
    uint32_t writtenVersion = 0;       // the mesh's position version right after that write
    size_t anchors = 0;
    bool isVisible = false;
};

}  // namespace Varnak::Ostrak
