// A tank's paint: its side's camouflage on hull and turret, bare running gear, and a charred wreck.
#include <gtest/gtest.h>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/chassis/tank_fixture.h"
#include "kit/effects/Tank_Paint_CS.h"
#include "platform/render/renderer.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;

namespace {

// The fixture puts medium tanks on the ground and hands out the first material of a named part's
// renderer, so the tests can compare textures and colours part by part. A test gives the tank its
// side through tank(), lets the world settle so the paint is on, and only then reads materials.
// The destruction test sends the messages straight into the tank's hierarchy instead of wearing
// down hit points, so it exercises the paint's reaction alone.
class TankPaint : public chassis_test::TankOnGround {
protected:
    GameObject& tank(int side, Vector3 at) {
        platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
        EXPECT_NE(proto, nullptr);
        GameObject& t = *platform::Instantiate(*proto, at, platform::Quaternion::identity());
        // Adds the component only when the template has none, so the side and the id below have
        // somewhere to go and no tank ends up with two.
        t.GetComponent<ID_Settings_CS>() ? void() : void(t.AddComponent<ID_Settings_CS>());
        t.GetComponent<ID_Settings_CS>()->Relationship = side;
        t.GetComponent<ID_Settings_CS>()->Tank_ID = 0;
        return t;
    }
    static platform::Material& paint(GameObject& tank, const char* path) {
        platform::Transform* part = tank.transform().Find(path);
        EXPECT_NE(part, nullptr) << path;
        return *part->gameObject().GetComponent<platform::MeshRenderer>()->materials()[0];
    }
};

TEST_F(TankPaint, each_side_wears_its_camouflage_and_the_running_gear_stays_bare) {
    GameObject& friendly = tank(0, {-10, 0, -50});
    GameObject& hostile = tank(1, {10, 0, -50});
    settle(0.1f);
    // The friendly tank's component serves as the reference for both tanks, which works because
    // both come from the same template.
    auto* hullPaint = mainBody(friendly).GetComponent<Tank_Paint_CS>();
    ASSERT_NE(hullPaint, nullptr);
    EXPECT_EQ(paint(friendly, "MainBody").mainTexture, hullPaint->Friendly_Texture);
    EXPECT_EQ(paint(hostile, "MainBody").mainTexture, hullPaint->Hostile_Texture);
    EXPECT_NE(hullPaint->Friendly_Texture, hullPaint->Hostile_Texture);
    ASSERT_NE(hullPaint->Hostile_Texture, nullptr);
    // A plain white texture has a red of 1 and would pass the checks above; this sample rules it
    // out.
    EXPECT_LT(hullPaint->Hostile_Texture->GetPixel(10, 10).r, 0.7f);
    // The turret takes the hull's camouflage a shade apart.
    platform::Material& turret = paint(hostile, "MainBody/Turret/Turret_Base");
    EXPECT_EQ(turret.mainTexture, hullPaint->Hostile_Texture);
    // Same texture, different tint: the turret's colour has to be darker in red than the hull's.
    EXPECT_LT(turret.color.r, paint(hostile, "MainBody").color.r);
    // Wheels keep their plain dark steel.
    auto wheels = mainBody(friendly).GetComponentsInChildren<platform::MeshRenderer>();
    int bare = 0;
    for (auto* r : wheels)
        if (r->gameObject().name().find("Wheel") != std::string::npos && r->sharedMaterial() && !r->sharedMaterial()->mainTexture) ++bare;
    EXPECT_GT(bare, 6);
}

TEST_F(TankPaint, a_destroyed_turret_chars_alone_and_a_destroyed_hull_chars_the_whole_tank_once) {
    GameObject& t = tank(1, {0, 0, -50});
    settle(0.1f);
    // Copied by value, because paint() returns a reference to the live material and the checks
    // below need the colours from before the destruction.
    const platform::Color hull = paint(t, "MainBody").color;
    const platform::Color turret = paint(t, "MainBody/Turret/Turret_Base").color;
    // Sent from Turret_Base and not from the tank's root, so the hull's red must stay exactly as
    // it was.
    t.transform().Find("MainBody/Turret/Turret_Base")->gameObject().BroadcastMessage(Tank_Messages::Turret_Destroyed_Linkage);
    EXPECT_LT(paint(t, "MainBody/Turret/Turret_Base").color.r, 0.3f * turret.r);
    EXPECT_FLOAT_EQ(paint(t, "MainBody").color.r, hull.r);
    t.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    const platform::Color charred = paint(t, "MainBody").color;
    EXPECT_LT(charred.r, 0.3f * hull.r);
    // The turret was charred already: the hull's destruction leaves it as it was.
    EXPECT_GT(paint(t, "MainBody/Turret/Turret_Base").color.r, 0.1f * 0.3f * turret.r);
    // A repeated message must change nothing: darkening the colour a second time would take the
    // red below charred.r.
    t.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    EXPECT_FLOAT_EQ(paint(t, "MainBody").color.r, charred.r);
}

}  // namespace
