#pragma once
// A point that plans paths on the navmesh and runs along them, moving its own object (no physics).
// Paths are planned at once when a destination is set, so corners are there in the same frame.
#include <array>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {

class NavMeshAgent : public Component {
public:
    static constexpr int kMaxCorners = 8;

    float speed = 3.5f;            ///< m/s, top speed along the path
    float acceleration = 8.0f;     ///< m/s², also the braking toward the goal
    float angularSpeed = 120.0f;   ///< degrees/s, turning of the object toward its motion
    float stoppingDistance = 0.0f; ///< m, the goal counts as reached this far out

    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Plans a path from the agent to the point (snapped to the mesh); false when there is no mesh
    /// or the agent is off it. An unreachable goal gives the path to the nearest reachable point.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    /// Forgets the path: no corners until the next destination.
    void ResetPath();
    /// Moves the agent to the point (snapped to the mesh) and plans afresh to its destination.
    bool Warp(const Vector3& position);
    /// The agent's position on the mesh.
    const Vector3& position() const { return position_; }
    bool hasPath() const { return hasPath_; }
    bool isOnNavMesh() const;
    /// Corner 0 is the agent, the last the (reachable) goal; empty without a path.
    const Vector3* corners() const { return corners_.data(); }
    int cornerCount() const { return cornerCount_; }
    /// Straight-line length along the corners to the goal, m (0 without a path).
    float remainingDistance() const;
    /// Reached the goal (within the stopping distance).
    bool arrived() const;
    float currentSpeed() const { return currentSpeed_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// One step of the navigation stage (called by the mesh).
    void Advance(float dt);
    /// Tiles changed: plan again from where the agent is.
    void Replan();

    struct Impl;

private:
    void refreshCorners();
    bool ensurePlaced();
    std::unique_ptr<Impl> impl_;
    Vector3 destination_;
    Vector3 position_;
    std::array<Vector3, kMaxCorners + 1> corners_{};
    int cornerCount_ = 0;
    bool hasPath_ = false;
    bool placed_ = false;
    float currentSpeed_ = 0;
};

/// A carving obstacle on its object: a box or an upright capsule (approximated by a cylinder).
/// It re-carves when its object moved more than `carvingMoveThreshold`; removing it opens the mesh.
class NavMeshObstacle : public Component {
public:
    enum Shape { Box = 0, Capsule = 1 };
    int shape = Box;                    ///< 0 box, 1 capsule
    Vector3 center;                     ///< local, m
    Vector3 size{1, 1, 1};              ///< box size, m, before scale
    float radius = 0.5f;                ///< capsule radius, m
    float height = 2.0f;                ///< capsule height, m
    bool carving = true;                ///< cut the mesh (off: the obstacle does nothing)
    float carvingMoveThreshold = 0.1f;  ///< m, a move beyond this re-carves

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Places, moves or removes the carve (called by the navigation stage).
    void Sync();
    /// The mesh was rebuilt: the carve is gone and is placed again at the next sync.
    void Forget() { carved_ = 0; }

private:
    void remove();
    uint32_t carved_ = 0;
    Vector3 carvedAt_;
    bool registered_ = false;
};

}  // namespace platform
