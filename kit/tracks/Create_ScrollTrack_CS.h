#pragma once
// The record a scroll-track belt is generated from: its outline as a chain of arcs around the
// wheels and the look of its guide lines. At run time it only checks that its belt was made.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace Varnak::Ostrak {

/// One arc of a belt outline.
struct CreatingScrollTrackInfo {
    platform::Vector3 position;  ///< m, arc centre in the hull's frame
    float radius = 0.0f;         ///< m
    float startAngle = 0.0f;     ///< degrees
    float endAngle = 0.0f;       ///< degrees
};

class Create_ScrollTrack_CS : public platform::Component {
public:
    bool Is_Left = true;                               ///< side
    float Pos_X = 0.0f;                                ///< m, the belt's middle across the hull
    float Width = 0.36f;                               ///< m across the belt
    float Height = 0.07f;                              ///< m, thickness of the belt
    std::shared_ptr<platform::Material> Mat;           ///< the belt's material
    float Scale = 0.8f;                                ///< authoring: scale of the guide drawing
    float Line_A = 0.8f;                               ///< authoring guide line
    float Line_B = 0.75f;                              ///< authoring guide line
    float Line_C = 0.75f;                              ///< authoring guide line
    float Line_D = 0.5f;                               ///< authoring guide line
    float Line_E = 0.5f;                               ///< authoring guide line
    float Line_F = 0.45f;                              ///< authoring guide line
    float Line_G = 0.45f;                              ///< authoring guide line
    float Line_H = 0.2f;                               ///< authoring guide line
    int Guide_Count = 1;                               ///< number of guide horns
    float Guide_Height = 0.07f;                        ///< m, guide horn height
    std::vector<float> Guide_Positions;                ///< m, guide horn positions across the belt
    float Guide_Line_Top = 0.13f;                      ///< authoring guide line
    float Guide_Line_Bottom = 0.08f;                   ///< authoring guide line
    std::vector<platform::Vector3> Position_Array;     ///< m, arc centres of the outline in order
    std::vector<float> Radius_Array;                   ///< m, arc radii
    std::vector<float> Start_Angle_Array;              ///< degrees, where each arc starts
    std::vector<float> End_Angle_Array;                ///< degrees, where each arc ends
    bool Show_Texture = false;                         ///< authoring: draw the texture in the guide
    std::shared_ptr<platform::Mesh> Saved_Mesh;        ///< the generated belt mesh
    bool Has_Changed = false;                          ///< authoring bookkeeping

    void Start() override;
};

}  // namespace Varnak::Ostrak
