#pragma once
// How a scene's navmesh is built: the agent it is made for and the voxel grid. One per scene (the
// first found); without one the defaults below are used.
#include "platform/core/component.h"

namespace platform {

struct NavBuildSettings {
    float agentRadius = 2.0f;     ///< m, clearance kept from walls and obstacles
    float agentHeight = 2.5f;     ///< m, headroom needed
    float agentMaxClimb = 0.6f;   ///< m, step height that can be driven over
    float agentMaxSlope = 35.0f;  ///< degrees, steepest walkable ground
    float cellSize = 0.5f;        ///< m, voxel width
    float cellHeight = 0.2f;      ///< m, voxel height
    int tileSize = 48;            ///< voxels per tile side
    /// Values a builder can use: a bad field (NaN, zero, negative, absurd) falls back to its default.
    NavBuildSettings sanitized() const;
};

class NavMeshSettings : public Component {
public:
    float agentRadius = 2.0f;     ///< m
    float agentHeight = 2.5f;     ///< m
    float agentMaxClimb = 0.6f;   ///< m
    float agentMaxSlope = 35.0f;  ///< degrees
    float cellSize = 0.5f;        ///< m
    float cellHeight = 0.2f;      ///< m
    int tileSize = 48;            ///< voxels

    NavBuildSettings settings() const;
};

}  // namespace platform
