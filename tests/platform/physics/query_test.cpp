// Scene queries: rays, lines, sphere casts and overlaps, with masks over each collider's layer.
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/debug_draw.h"

namespace physics_test {
namespace {

using platform::Physics;
using platform::RaycastHit;

using Queries = PhysicsTest;

// Places colliders in an otherwise empty world and checks what rays, lines, sphere casts and
// sphere overlaps report: which colliders, in what order and at what distance. Apart from the
// moved child and debug line tests, objects are queried without a step in between, so a new
// collider has to be visible to queries straight away. The trigger and debug drawing switches are
// static and do not belong to the fixture's engine, so the tests that turn them on also turn them
// off.
TEST_F(Queries, a_ray_starting_inside_a_box_does_not_report_that_box) {
    GameObject* inner = object("Inner", Vector3(0, 0, 0));
    Collider* innerBox = box(inner, Vector3(2, 2, 2));
    GameObject* outer = object("Outer", Vector3(5, 0, 0));
    Collider* outerBox = box(outer, Vector3(2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::right(), hit, 100));
    EXPECT_EQ(hit.collider, outerBox);
    // The outer box is centred at 5 with a half width of 1, so its near face is at x = 4.
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    auto all = Physics::RaycastAll(Vector3::zero(), Vector3::right(), 100);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, outerBox);
    // From outside, the same box is the first hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right(), hit, 100));
    EXPECT_EQ(hit.collider, innerBox);
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    // A sphere and a body hold their origin the same way.
    GameObject* ball = object("Ball", Vector3(0, 10, 0));
    sphere(ball, 1);
    body(ball, 1, false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::up(), hit, 100));
}

TEST_F(Queries, ray_all_and_sphere_cast_all_come_back_nearest_first) {
    // Made far to near so creation order is not distance order.
    std::vector<Collider*> made;
    for (int i = 4; i >= 1; --i) {
        GameObject* go = object("Post" + std::to_string(i), Vector3(0, 0, 5.0f * i));
        made.push_back(box(go, Vector3(1, 1, 1)));
    }
    auto rays = Physics::RaycastAll(Vector3(0, 0, -1), Vector3::forward(), 100);
    ASSERT_EQ(rays.size(), 4u);
    for (size_t i = 1; i < rays.size(); ++i) EXPECT_LT(rays[i - 1].distance, rays[i].distance);
    EXPECT_EQ(rays[0].collider, made.back());
    // The ray starts at z = -1 and the nearest front face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(rays[0].distance, 5.5f, 1e-3f);

    // The swept sphere already overlaps the nearest post at its start: that one is at distance 0.
    auto casts = Physics::SphereCastAll(Vector3(0, 0, 4.2f), 0.5f, Vector3::forward(), 100);
    ASSERT_EQ(casts.size(), 4u);
    EXPECT_EQ(casts[0].collider, made.back());
    // The sphere reaches 4.2 + 0.5 = 4.7, past the front face at 4.5. Unlike a ray that starts
    // inside a box, a sweep that starts in contact does report it.
    EXPECT_EQ(casts[0].distance, 0.0f);
    for (size_t i = 1; i < casts.size(); ++i) EXPECT_LT(casts[i - 1].distance, casts[i].distance);
    EXPECT_NEAR(casts[1].distance, 10 - 0.5f - 0.5f - 4.2f, 0.02f);
    RaycastHit first;
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 4.2f), 0.5f, Vector3::forward(), first, 100));
    EXPECT_EQ(first.collider, made.back());
}

TEST_F(Queries, a_kept_result_list_is_refilled_nearest_first_and_matches_the_returned_list) {
    // Sixty posts along the ray, made in a shuffled order: more than the in-place sort handles, and
    // a few at equal distance, which keep creation order.
    std::vector<int> order(60);
    // 37 and 60 share no factor, so the products visit each number from 0 to 59 once: 0, 37, 14,
    // 51 and so on.
    for (int i = 0; i < 60; ++i) order[static_cast<size_t>(i)] = (i * 37) % 60;
    for (int k : order) {
        // Posts come in pairs at the same depth, odd numbers at x = 0.3 and even ones at -0.3:
        // posts 4 and 5 both stand at z = 5.
        GameObject* go = object("Post" + std::to_string(k), Vector3(k % 2 ? 0.3f : -0.3f, 0, 2.0f + 1.5f * static_cast<float>(k / 2)));
        box(go, Vector3(0.5f, 1, 0.5f));
    }
    std::vector<RaycastHit> kept(3);  // stale entries must go
    for (size_t want : {60u, 8u}) {
        // The short cast reaches 7 + 0.6 = 7.6 m. Front faces lie at 1.75, 3.25, 4.75, 6.25 and
        // 7.75, so four rows of two are hit. Going from 60 results down to 8 also shows that the
        // kept list shrinks.
        const float length = want == 60 ? 200.0f : 7.0f;
        Physics::SphereCastAll(Vector3(0, 0, 0), 0.6f, Vector3::forward(), kept, length);
        auto fresh = Physics::SphereCastAll(Vector3(0, 0, 0), 0.6f, Vector3::forward(), length);
        ASSERT_EQ(kept.size(), want);
        ASSERT_EQ(fresh.size(), want);
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].collider, fresh[i].collider) << i;
            if (i == 0) continue;
            EXPECT_LE(kept[i - 1].distance, kept[i].distance) << i;
            // Ties go to the lower instance id. Post 5 is made sixth and post 4 fifty-third, so at
            // equal distance post 5 comes first although its number is higher.
            if (kept[i - 1].distance == kept[i].distance) {
                EXPECT_LT(kept[i - 1].collider->instanceId(), kept[i].collider->instanceId()) << i;
            }
        }
    }
    std::vector<RaycastHit> rays(5);
    Physics::RaycastAll(Vector3(0.3f, 0, 0), Vector3::forward(), rays, 200);
    ASSERT_EQ(rays.size(), 30u);  // the posts on its own side
    for (size_t i = 1; i < rays.size(); ++i) EXPECT_LT(rays[i - 1].distance, rays[i].distance);
    // Nothing stands behind the origin, so a call that finds no hit must also empty the list
    // filled just before.
    Physics::RaycastAll(Vector3(0.3f, 0, 0), Vector3::back(), rays, 200);
    EXPECT_TRUE(rays.empty());
}

TEST_F(Queries, masks_select_by_each_colliders_own_layer_and_negative_masks_are_masks) {
    struct Case {
        const char* name;
        int mask;
        std::vector<int> layers;  // layers expected along the ray, nearest first
    };
    const int layers[] = {0, 2, 9, 10, 11, 13, 14, 20};
    for (size_t i = 0; i < std::size(layers); ++i) {
        GameObject* go = object("L" + std::to_string(layers[i]), Vector3(0, 0, 3.0f * (i + 1)), layers[i]);
        box(go, Vector3(1, 1, 1));
    }
    // -17413 is the complement of 17412, which is 16384 + 1024 + 4, so layers 14, 10 and 2 drop
    // out. The last case sets the sign bit alone; it stands for layer 31, where nothing is placed,
    // so a negative value must not be taken as everything.
    const Case cases[] = {
        {"layer mask", kLayerMask, {0, 9, 11, 13, 20}},
        {"aiming mask", kAimingLayerMask, {0, 11, 13, 20}},
        {"hulls only", kDetectBodyLayerMask, {11}},
        {"everything", Physics::kAllLayers, {0, 2, 9, 10, 11, 13, 14, 20}},
        {"default skips 2", Physics::kDefaultRaycastLayers, {0, 9, 10, 11, 13, 14, 20}},
        {"bit 31 alone", static_cast<int>(0x80000000u), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hits = Physics::RaycastAll(Vector3(0, 0, 0), Vector3::forward(), 100, c.mask);
        std::vector<int> got;
        for (const RaycastHit& h : hits) got.push_back(h.collider->gameObject().layer());
        EXPECT_EQ(got, c.layers);
    }
}

TEST_F(Queries, overlap_sphere_lists_colliders_in_creation_order) {
    std::vector<Collider*> made;
    for (int i = 0; i < 5; ++i) {
        GameObject* go = object("Crate" + std::to_string(i), Vector3(4.0f - 2.0f * i, 0, 0), i == 2 ? 11 : 0);
        made.push_back(box(go, Vector3(1, 1, 1)));
    }
    GameObject* far = object("Far", Vector3(0, 50, 0));
    box(far, Vector3(1, 1, 1));
    auto all = Physics::OverlapSphere(Vector3::zero(), 5);
    // The match is exact, order included: the crate at the centre is the closest but comes third,
    // because it was made third.
    EXPECT_EQ(all, made);
    auto hulls = Physics::OverlapSphere(Vector3::zero(), 5, kDetectBodyLayerMask);
    ASSERT_EQ(hulls.size(), 1u);
    EXPECT_EQ(hulls[0], made[2]);
    // The sphere lies wholly inside the centre crate, whose half width is 0.5, so containment
    // counts as overlap.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), 0.4f).size() == 1u) << "the crate at the centre";
}

TEST_F(Queries, a_body_with_several_colliders_is_overlapped_once_per_collider) {
    GameObject* hull = object("Hull", Vector3(0, 0, 0), 11);
    Collider* h = box(hull, Vector3(2, 1, 3));
    GameObject* armour = object("Armour", Vector3(0, 0, 1.6f), 13, hull);
    Collider* a = box(armour, Vector3(2, 1, 0.1f));
    body(hull, 1000, false);
    // The sphere spans z from -0.5 to 2.5 and meets both hull and plate. Both belong to one body,
    // yet the result lists colliders, each judged by its own layer.
    auto hits = Physics::OverlapSphere(Vector3(0, 0, 1), 1.5f, kLayerMask);
    std::vector<Collider*> expected{h, a};
    EXPECT_EQ(hits, expected);
}

TEST_F(Queries, disabled_colliders_inactive_objects_and_triggers_are_skipped) {
    GameObject* off = object("Off", Vector3(0, 0, 3));
    Collider* offBox = box(off, Vector3(1, 1, 1));
    offBox->setEnabled(false);
    GameObject* hidden = object("Hidden", Vector3(0, 0, 6));
    box(hidden, Vector3(1, 1, 1));
    hidden->SetActive(false);
    GameObject* volume = object("Volume", Vector3(0, 0, 9));
    Collider* trigger = box(volume, Vector3(1, 1, 1));
    trigger->isTrigger = true;
    GameObject* wall = object("Wall", Vector3(0, 0, 12));
    Collider* wallBox = box(wall, Vector3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::kAllLayers));
    // The wall is the farthest of the four, so getting it first proves that the other three were
    // passed over.
    EXPECT_EQ(hit.collider, wallBox);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 9), 1).size(), 0u);
    // Switched on, queries see triggers too.
    Physics::setQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::kAllLayers));
    EXPECT_EQ(hit.collider, trigger);
    // The switch is static and would outlive this test; the count below also relies on triggers
    // being skipped again, leaving Off, Hidden and Wall.
    Physics::setQueriesHitTriggers(false);
    // Enabling and activating bring them back.
    offBox->setEnabled(true);
    hidden->SetActive(true);
    auto all = Physics::RaycastAll(Vector3::zero(), Vector3::forward(), 100, Physics::kAllLayers);
    EXPECT_EQ(all.size(), 3u);
}

TEST_F(Queries, a_moved_child_collider_is_found_where_it_now_is) {
    GameObject* hull = object("Hull", Vector3(0, 0, 0), 11);
    box(hull, Vector3(2, 1, 2));
    GameObject* turret = object("Turret", Vector3(0, 1, 0), 11, hull);
    GameObject* gun = object("Gun", Vector3(0, 1, 2), 11, turret);
    Collider* barrel = box(gun, Vector3(0.2f, 0.2f, 2));
    body(hull, 1000, false);
    steps(1);
    RaycastHit hit;
    // At y = 1 this ray clears the hull, whose top is at 0.5, and crosses the barrel, which spans
    // z from 1 to 3.
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 1, 2), Vector3::right(), hit, 10));
    EXPECT_EQ(hit.collider, barrel);
    // Turning the turret carries the gun's offset from (0, 0, 2) to (2, 0, 0), so the barrel's
    // centre moves to (2, 1, 0).
    turret->transform().setLocalRotation(Quaternion::Euler(0, 90, 0));  // the gun now points along +x
    steps(1);
    // The collider is compared only when the ray hits, so a barrel left over from the first cast
    // cannot decide the outcome.
    EXPECT_FALSE(Physics::Raycast(Vector3(-5, 1, 2), Vector3::right(), hit, 10) && hit.collider == barrel);
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 1, -5), Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.collider, barrel);
}

TEST_F(Queries, a_linecast_stops_at_the_end_point) {
    GameObject* wall = object("Wall", Vector3(0, 0, 10));
    box(wall, Vector3(4, 4, 1));
    RaycastHit hit;
    // The wall's near face is at 10 - 0.5 = 9.5: this line ends short of it and the next one
    // passes it.
    EXPECT_FALSE(Physics::Linecast(Vector3::zero(), Vector3(0, 0, 9), hit));
    ASSERT_TRUE(Physics::Linecast(Vector3::zero(), Vector3(0, 0, 11), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_EQ(hit.transform(), &wall->transform());
}

TEST_F(Queries, a_ray_finds_a_heightfield_at_its_sampled_height) {
    GameObject* land = object("Land", Vector3(0, 2, 0));
    auto* terrain = land->AddComponent<platform::TerrainCollider>();
    std::vector<float> h(5 * 5);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[static_cast<size_t>(z * 5 + x)] = 0.5f * static_cast<float>(x);
    terrain->setHeights(5, 5, 2.0f, h);
    // Sample x index 3 sits 2 m right of the centre: 1.5 m above the object's 2 m.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 50, 0), Vector3::down(), hit, 100));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    EXPECT_EQ(hit.collider, terrain);
    // A ball dropped on it comes to rest on the slope's surface, not inside it.
    GameObject* ball = object("Ball", Vector3(0, 6, 0));
    sphere(ball, 0.5f);
    body(ball, 1);
    seconds(0.5f);
    EXPECT_GT(ball->transform().position().y, 2.9f);
}

TEST_F(Queries, bad_query_input_is_refused_without_a_result) {
    platform::LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(NAN, 0, 0), Vector3::forward(), hit, 10));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit, 10));
    EXPECT_TRUE(Physics::SphereCastAll(Vector3::zero(), NAN, Vector3::forward(), 10).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, INFINITY, 0), 1).empty());
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "non-finite"));
}

TEST_F(Queries, debug_lines_appear_only_when_asked_for) {
    GameObject* go = object("Crate", Vector3(0, 0, 0));
    box(go, Vector3(1, 1, 1));
    steps(1);
    EXPECT_TRUE(platform::PhysicsDebug::Lines().empty());
    platform::PhysicsDebug::setEnabled(true);
    // No step runs after the switch, so the outline must be available for the world as it already
    // stands.
    const auto& lines = platform::PhysicsDebug::Lines();
    EXPECT_GE(lines.size(), 12u) << "a box outline";
    for (const auto& l : lines) EXPECT_LE(std::max(std::fabs(l.from.x), std::fabs(l.to.x)), 0.6f);
    platform::PhysicsDebug::setEnabled(false);
}

}  // namespace
}  // namespace physics_test
