#pragma once
// The tracks of a hull whose belt record has Static_Flag: the belt is wrapped around the hull's
// generated wheels (the convex outline of their circles, as a settled belt lies) and cut into
// pieces of one pitch; each becomes a plain mesh with a Static_Track_Piece_CS, with its
// neighbours, its road wheel (pieces under a road wheel follow it) or its kind (sliding over a
// sprocket, idler or roller; fitted between neighbours elsewhere). Hidden colliders beside the belt
// take the track's damage. The same outline gives each side a scroll track, and the hull a level
// of detail that switches between the two.
//
// Track frame: the record's object is turned like a road-wheel group, so its X is the hull's up,
// its Y the hull's -X (left is +Y) and its Z the hull's forward; pieces turn about its Y.
#include <vector>

#include "platform/core/game_object.h"

namespace Varnak::Ostrak {
class Create_TrackBelt_CS;
}

namespace authoring {

/// Thickness of the static belt wrapped around the wheels of `hull` (0 without one): the wheels'
/// colliders carry it, so a side that loses its track sinks onto its bare wheels.
float static_track_tread(const platform::GameObject& hull);

/// Builds the static track of `record` on its object from the wheels already generated below the
/// hull, the two scroll tracks beside it and the level of detail on the hull; false (with an error
/// naming the object) when there is nothing to wrap.
bool static_track(platform::GameObject& belt, const Varnak::Ostrak::Create_TrackBelt_CS& record);

/// Pins between consecutive pieces (each the child of the piece behind it, with a Track_Joint_CS),
/// for a belt record with Use_Joint; `pieces` are one side's pieces in belt order.
void track_joints(const std::vector<platform::GameObject*>& pieces, bool left, const Varnak::Ostrak::Create_TrackBelt_CS& record,
                  float pitch);

}  // namespace authoring
