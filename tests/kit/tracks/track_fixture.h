#pragma once
// Generated tanks on the DriveTest ground, in view of its camera so that their tracks move.
#include <string>
#include <vector>

#include "kit/chassis/tank_fixture.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "platform/render/camera.h"

namespace tracks_test {

class TrackOnGround : public chassis_test::TankOnGround {
protected:
    void TearDown() override { platform::Time::setTimeScale(1.0f); }

    /// The main camera `distance` m behind the hull, looking ahead at it.
    void cameraBehind(platform::GameObject& tank, float distance) {
        platform::Camera* camera = platform::Camera::main();
        ASSERT_NE(camera, nullptr);
        camera->transform().setPosition(mainBody(tank).transform().position() - platform::Vector3(0.0f, -1.0f, distance));
        camera->transform().setRotation(platform::Quaternion::identity());
    }
    /// A tank from the templates with the camera close behind it: its link-by-link track is shown.
    platform::GameObject& spawnNear(const platform::Vector3& at, const char* asset = "templates/tanks/medium") {
        platform::GameObject& tank = spawn(at, 0.0f, 0.0f, asset);
        cameraBehind(tank, 8.0f);
        return tank;
    }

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
