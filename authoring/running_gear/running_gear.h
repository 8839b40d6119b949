#pragma once
// Turns a tank's builder records into running gear: wheels, suspension arms, joints, colliders and
// meshes, and the hull's collider and mesh from its shape record. Runs on every loaded template and
// scene tree before any Awake; a group that already holds generated gear is left alone, so a tree
// copied from a generated template is not generated twice.
//
// Geometry, in the hull's frame (x right, y up, z forward), relative to each group object:
// - road wheels: arm i of `Num` pivots at z = ((Num-1)/2 - (i-1)) * Spacing + Sus_Length * cos(a),
//   x = +-Sus_Distance/2, and trails back to its wheel at z = ((Num-1)/2 - (i-1)) * Spacing,
//   y = -Sus_Length * sin(a), x = +-Wheel_Distance/2, with a the arm's angle below the horizontal
//   (Sus_Angle or Sus_Angles[i-1]). The group object is turned to euler (0, 0, 90) so that its Y
//   axis is the hull's -X: an arm's swing is then its local Y euler angle (positive = wheel down),
//   and its hinge turns about its own Y, like a wheel's.
// - sprocket and idler: one wheel per side at x = +-Wheel_Distance/2 on the group's origin, or with
//   Arm_Flag at the end of a visual arm from x = +-Arm_Distance/2, Arm_Length long, Arm_Angle above
//   the rear horizontal. Support wheels: `Num` per side, centred on the group, `Spacing` apart.
// - bogies: `ParentArm_Num` parent arms per side, centred, `ParentArm_Spacing` apart at x = +-Distance/2,
//   each on a sprung vertical slide that may rock about X; under each, `ChildArm_Num` damped rocking
//   child arms carrying `Wheel_Num` wheels each.
// - steered wheels: a shaft at the group's origin on a vertical spring and a torsion spring about Z,
//   a hub per side at x = +-Hub_Distance/2 turning about the vertical (Steer_Wheel_CS on it), and a
//   wheel per side at x = +-Wheel_Distance/2 hinged to its hub.
// - physics track belt: per side at x = +-Distance/2, a loop around the group's origin of a bottom and
//   a top run of Number_Straight pieces `Spacing` apart, joined front and rear by half circles of
//   pieces turning SelectedAngle/100 degrees each (chord = Spacing). The group is turned like the
//   road-wheel group, so each piece's local euler angles are (0, turn around the loop, 270).
// - every wheel turns about its own Y axis: the right wheels' Y is the hull's +X, the left wheels'
//   the hull's -X, so the same positive torque drives both sides forward once the left is negated.
#include <string>

#include "platform/core/game_object.h"

namespace authoring {

/// Generates the running gear of every builder record in the tree rooted at `root`. Meant for trees
/// whose hooks have not run yet (a loader's batch): joints read their settings when they wake.
void generate_running_gear(platform::GameObject& root);

/// The name of the tree processor that runs generate_running_gear on loaded files.
inline constexpr const char* kRunningGearProcessor = "running_gear";

}  // namespace authoring
