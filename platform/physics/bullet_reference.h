#pragma once
// A field of tanks built straight on Bullet, without the components: the yardstick the physics
// benchmark holds the component layer against. Nothing in the game uses it.
#include <memory>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

/// The field both versions build: a heightfield and tanks of a box hull on hinged sphere wheels.
struct TankFieldLayout {
    int tanks = 30;                     ///< count
    int wheelsPerSide = 8;              ///< wheels on each side of a hull
    int terrainSamples = 129;           ///< heightfield samples per side
    float terrainCell = 2;              ///< m between samples
    std::vector<float> heights;         ///< terrainSamples², row-major in z, m
    Vector3 hullSize{3, 1.2f, 6};       ///< m
    float hullMass = 20000;             ///< kg
    float wheelRadius = 0.35f;          ///< m
    float wheelMass = 200;              ///< kg
    float wheelTrack = 3.6f;            ///< m between the left and right wheel centres
    float wheelDrop = 0.75f;            ///< m from the hull centre down to the wheel centres
    float wheelSpacing = 0.7f;          ///< m between wheels along a side
    float torque = 150;                 ///< N·m on every wheel, every step (below the cap for the run)
    float maxAngularVelocity = 20;      ///< rad/s (the component version's cap)
    float angularDrag = 0.05f;          ///< the component version's drag
    int solverIterations = 10;          ///< both versions
    std::vector<Vector3> tankPositions; ///< hull centres, m

    /// Rolling hills and a grid of tanks resting on them.
    static TankFieldLayout Make(int tanks);
    /// Height of the field at a world point (bilinear over the samples), m.
    float heightAt(float x, float z) const;
    /// Wheel centres in the hull's frame, left side first.
    std::vector<Vector3> wheelOffsets() const;
};

class BulletTankField {
public:
    explicit BulletTankField(const TankFieldLayout& layout);
    ~BulletTankField();
    BulletTankField(const BulletTankField&) = delete;
    BulletTankField& operator=(const BulletTankField&) = delete;

    /// Torque on every wheel, then one step of exactly `dt`.
    void Step(float dt);
    Vector3 hullPosition(int tank) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
