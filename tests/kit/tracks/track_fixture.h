#pragma once
// Generated tanks on the DriveTest ground, in view of its camera so that their tracks move.
#include <string>
#include <vector>

#include "kit/chassis/tank_fixture.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"

namespace tracks_test {

class TrackOnGround : public chassis_test::TankOnGround {
protected:
    void TearDown() override { platform::Time::setTimeScale(1.0f); }

    static Varnak::Ostrak::Static_Track_Parent_CS& track(platform::GameObject& tank) {
        return *tank.GetComponentInChildren<Varnak::Ostrak::Static_Track_Parent_CS>(true);
    }
    static std::vector<Varnak::Ostrak::Static_Track_Piece_CS*> pieces(platform::GameObject& tank, bool left) {
        std::vector<Varnak::Ostrak::Static_Track_Piece_CS*> out;
        for (auto* p : tank.GetComponentsInChildren<Varnak::Ostrak::Static_Track_Piece_CS>(true))
            if (p->Is_Left == left) out.push_back(p);
        return out;
    }
};

}  // namespace tracks_test
