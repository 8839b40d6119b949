#pragma once
// What the turret generator needs to build one turret part (turret, gun or barrel): its mesh,
// colliders, materials and placement. Only the generator reads it; it removes itself at creation.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace Varnak::Ostrak {

class Turret_Parts_00_Base_CS : public platform::Component {
public:
    std::shared_ptr<platform::Mesh> Part_Mesh;                        ///< drawn mesh of the part
    int Colliders_Num = 0;                                            ///< how many of Colliders_Mesh are used
    std::vector<std::shared_ptr<platform::Mesh>> Colliders_Mesh;      ///< convex collider meshes
    std::shared_ptr<platform::Mesh> Collider_Mesh;                    ///< one more convex collider mesh
    std::shared_ptr<platform::Mesh> Sub_Collider_Mesh;                ///< one more convex collider mesh
    int Materials_Num = 1;                                            ///< 1: Part_Material; more: that many of Materials
    std::vector<std::shared_ptr<platform::Material>> Materials;       ///< one per submesh when Materials_Num > 1
    std::shared_ptr<platform::Material> Part_Material;                ///< the material when Materials_Num is 1
    float Offset_X = 0;          ///< m right of the part it is mounted on
    float Offset_Y = 0;          ///< m above the part it is mounted on
    float Offset_Z = 0;          ///< m ahead of the part it is mounted on
    bool Use_Damage_Control = true;  ///< the part takes hits through a damage receiver
    int Turret_Index = 0;        ///< which turret of the tank (0 = main)
    bool Has_Changed = false;    ///< authoring bookkeeping

    bool generated = false;      ///< the generator has built this part (copies of a built template stay built)

    // Defined here so the turret generator, below the kit, links without the kit's objects.
    void Awake() override { platform::Destroy(this); }  // the running game never reads the record
    void OnCloned(const platform::Component& original) override {
        if (auto* from = dynamic_cast<const Turret_Parts_00_Base_CS*>(&original)) generated = from->generated;
    }

    platform::Vector3 Offset() const { return {Offset_X, Offset_Y, Offset_Z}; }
};

}  // namespace Varnak::Ostrak
