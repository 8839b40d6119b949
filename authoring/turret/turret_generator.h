#pragma once
// Turns a turret's part records (Turret_Base_CS, Cannon_Base_CS, Barrel_Base_CS) into placed parts
// with meshes and colliders. Runs on every loaded template and scene tree before any Awake; a part
// already built (a tree copied from a built template) is left alone.
//
// Placement, in the flat layout the turret is authored in (the three parts side by side under the
// turret root, nested later by Turret_Finishing_CS):
// - "Turret_Base" sits at its offset from the turret root;
// - "Cannon_Base" at its offset from "Turret_Base" (its sibling, or its parent once nested);
// - each "Barrel_Base" at its offset from "Cannon_Base" likewise.
// Visuals: Part_Mesh with Part_Material (Materials_Num 1) or the first Materials_Num of Materials.
// Colliders: one convex collider per mesh of the first Colliders_Num of Colliders_Mesh, Collider_Mesh
// and Sub_Collider_Mesh; with none of them, the convex hull of Part_Mesh.
#include "platform/core/game_object.h"

namespace authoring {

/// Builds every turret part record in the tree rooted at `root`.
void generate_turrets(platform::GameObject& root);

/// The name of the tree processor that runs generate_turrets on loaded files.
inline constexpr const char* kTurretProcessor = "turrets";

}  // namespace authoring
