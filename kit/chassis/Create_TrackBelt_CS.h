#pragma once
// The physics track belt; at run time it only holds the hull while a static track is prepared.
#include <memory>
#include <string>
#include <vector>

#include "kit/chassis/Collider_Info_Prop.h"
#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_TrackBelt_CS : public platform::Component {
public:
    bool Rear_Flag = false;                        ///< authoring switch for the rear arc
    int SelectedAngle = 3600;                      ///< authoring angle selection
    int Angle_Rear = 4500;                         ///< authoring angle of the rear arc
    int Number_Straight = 17;                      ///< pieces on a straight run
    float Spacing = 0.3f;                          ///< m between neighbouring pieces
    float Distance = 2.7f;                         ///< m between the left and right belts
    float Track_Mass = 30.0f;                      ///< kg per piece
    float Angular_Drag = 50.0f;                    ///< angular drag of each piece
    Collider_Info_Prop Collider_Info;              ///< collider box of each piece
    std::shared_ptr<platform::PhysicMaterial> Collider_Material; ///< wheel surface; null: the generator's standard one
    bool Use_BoxCollider = false;                  ///< authoring switch for the collider shape
    std::string Track_R_Mesh;                      ///< right piece mesh asset; empty: the generator's own shape
    std::string Track_L_Mesh;                      ///< left piece mesh asset; empty: the generator's own shape
    int Track_Materials_Num = 1;                   ///< number of piece materials
    std::vector<std::string> Track_Materials;      ///< piece material assets
    bool Use_2ndPiece = false;                     ///< use the second piece meshes
    std::string Track_R_2nd_Mesh;                  ///< right second piece mesh asset; empty: the generator's own shape
    std::string Track_L_2nd_Mesh;                  ///< left second piece mesh asset; empty: the generator's own shape
    int Track_2nd_Materials_Num = 1;               ///< number of second-piece materials
    std::vector<std::string> Track_2nd_Materials;  ///< second piece material assets
    bool Use_ShadowMesh = false;                   ///< use the shadow meshes
    std::string Track_R_Shadow_Mesh;               ///< right shadow mesh asset; empty: the generator's own shape
    std::string Track_L_Shadow_Mesh;               ///< left shadow mesh asset; empty: the generator's own shape
    int SubJoint_Type = 1;                         ///< authoring selection of the secondary joints
    float Reinforce_Radius = 0.3f;                 ///< m, reinforcement colliders of the pieces
    bool Use_Joint = false;                        ///< generate joint objects with Track_Joint_CS
    float Joint_Offset = 0.0f;                     ///< m, Track_Joint_CS.Joint_Offset
    std::string Joint_R_Mesh;                      ///< right joint mesh asset; empty: the generator's own shape
    std::string Joint_L_Mesh;                      ///< left joint mesh asset; empty: the generator's own shape
    int Joint_Materials_Num = 1;                   ///< number of joint materials
    std::vector<std::string> Joint_Materials;      ///< joint material assets
    bool Joint_Shadow = true;                      ///< joint objects cast shadows
    float BreakForce = 5000.0f;                    ///< N, break force of the joints between pieces
    bool Static_Flag = false;                      ///< the belt is being prepared as a static track
    bool Has_Changed = false;                      ///< authoring bookkeeping

    void Start() override;
};

}  // namespace Varnak::Ostrak
