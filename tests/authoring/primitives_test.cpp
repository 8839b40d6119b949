/*
 * Checks generated meshes by their geometry instead of against stored copies. Shapes are built
 * from parameters, passed through check_mesh for structural faults, and then measured: bounds
 * against the requested size, triangle winding against the vertex normals, and edges for holes.
 * The winding, normal and edge checks are shared helpers that take a mesh with a name for the
 * failure text. Bad parameters must be rejected with a message that names the shape and the
 * parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "authoring/geometry/primitives.h"
#include "authoring/turret/turret_shapes.h"
#include "rejections.h"

namespace {

using authoring::MeshData;
using platform::Vector3;

// A mesh with the label that failure messages print.
struct Named {
    std::string name;
    MeshData mesh;
};

// Triangle t owns the indices 3t to 3t + 2, and k picks one of them. Nothing is range-checked, so
// run check_mesh first.
Vector3 corner(const MeshData& m, size_t t, int k) { return m.vertices[m.indices[3 * t + k]]; }
// Not normalised: its length is twice the triangle's area. Callers that use the sign or the angle
// do not need unit length.
Vector3 face_normal(const MeshData& m, size_t t) {
    const Vector3 a = corner(m, t, 0);
    return Vector3::Cross(corner(m, t, 1) - a, corner(m, t, 2) - a);
}

// Every triangle's face agrees with the normals of its own vertices.
void expect_faces_agree_with_normals(const Named& n) {
    const MeshData& m = n.mesh;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const Vector3 face = face_normal(m, t).normalized();
        for (int k = 0; k < 3; ++k) {
            // Strictly positive, so a triangle without area fails too. ASSERT leaves only this
            // helper; the calling test goes on.
            ASSERT_GT(Vector3::Dot(face, m.normals[m.indices[3 * t + k]]), 0.0f) << n.name << " triangle " << t;
        }
    }
}

// Closed and consistently wound: every edge, matched by position, is used once in each direction.
void expect_closed(const Named& n) {
    using Key = std::tuple<long, long, long>;
    // Rounds positions to steps of 1e-5, so 0.5 becomes 50000. Vertices doubled along hard edges,
    // with different normals but the same place, then count as one point.
    const auto key = [](const Vector3& v) {
        return Key{std::lround(v.x * 1e5f), std::lround(v.y * 1e5f), std::lround(v.z * 1e5f)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    const MeshData& m = n.mesh;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        // The edge is stored with its direction, and the modulo closes the triangle from corner 2
        // back to corner 0. Neighbours wound the same way cross a shared edge in opposite
        // directions.
        for (int k = 0; k < 3; ++k) ++edges[{key(corner(m, t, k)), key(corner(m, t, (k + 1) % 3))}];
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << n.name << ": an edge is used twice in the same direction";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << n.name << ": an edge has no partner (a hole)";
    }
}

// Includes limits of the parameters: three segments is the fewest a cylinder accepts, and a
// capsule of radius 0.5 and height 1 is two half-spheres with no straight part.
std::vector<Named> convex_solids() {
    return {{"box", authoring::box({1, 2, 3})},
            {"cylinder 3", authoring::cylinder(0.5f, 2, 3)},
            {"cylinder 24", authoring::cylinder(0.5f, 2, 24)},
            {"sphere", authoring::sphere(1.5f, 7, 13)},
            {"capsule", authoring::capsule(0.5f, 3, 16, 4)},
            {"capsule without a middle", authoring::capsule(0.5f, 1, 16, 4)},
            {"hull", authoring::sloped_hull({})},
            {"steep hull", authoring::sloped_hull({5, 3, 2, 70, 1.2f, 0, 0, 0})},
            {"turret", authoring::bevelled_turret({})}};
}

TEST(Primitives, convex_solids_are_closed_and_face_away_from_their_centre) {
    for (const Named& n : convex_solids()) {
        SCOPED_TRACE(n.name);
        ASSERT_EQ(authoring::check_mesh(n.mesh), "");
        ASSERT_GT(n.mesh.triangleCount(), 0u);
        const Vector3 centre = n.mesh.bounds().center;
        for (size_t t = 0; t < n.mesh.triangleCount(); ++t) {
            const Vector3 mid = (corner(n.mesh, t, 0) + corner(n.mesh, t, 1) + corner(n.mesh, t, 2)) / 3.0f;
            // An outward face has its normal pointing away from the centre. This works because the
            // solids are convex; on a dented shape a correct face may point towards the centre, so
            // do not add one to the list.
            ASSERT_GT(Vector3::Dot(face_normal(n.mesh, t), mid - centre), 0.0f) << "triangle " << t;
        }
        expect_faces_agree_with_normals(n);
        expect_closed(n);
        for (const platform::Vector2& uv : n.mesh.uvs) {
            ASSERT_TRUE(uv.x >= -1e-5f && uv.x <= 1 + 1e-5f && uv.y >= -1e-5f && uv.y <= 1 + 1e-5f);
        }
    }
}

TEST(Primitives, bounds_match_the_requested_size) {
    // Sizes are full extents along X, Y and Z. A sphere of radius 2 gives 4, and a capsule's
    // height of 3 includes its caps. Wheels have their width along Y. The 21-segment wheel is
    // there because 21 is not a multiple of four, so evenly spaced points would miss some of the
    // axis extremes, yet the full 0.8 is still required.
    const std::vector<std::pair<Named, Vector3>> cases = {
        {{"box", authoring::box({1, 2, 3})}, {1, 2, 3}},
        {{"cylinder", authoring::cylinder(0.5f, 2, 24)}, {1, 2, 1}},
        {{"sphere", authoring::sphere(2, 12, 24)}, {4, 4, 4}},
        {{"capsule", authoring::capsule(0.5f, 3, 24, 6)}, {1, 3, 1}},
        {{"plane", authoring::plane(4, 6, 3)}, {4, 0, 6}},
        {{"hull", authoring::sloped_hull({})}, {3, 1.6f, 6}},
        {{"turret", authoring::bevelled_turret({})}, {2.4f, 0.9f, 3}},
        {{"road wheel", authoring::road_wheel(0.4f, 0.3f, 6, 24)}, {0.8f, 0.3f, 0.8f}},
        {{"odd segments", authoring::road_wheel(0.4f, 0.3f, 5, 21)}, {0.8f, 0.3f, 0.8f}},
        {{"disc wheel", authoring::road_wheel(0.25f, 0.5f, 0, 16)}, {0.5f, 0.5f, 0.5f}},
    };
    for (const auto& [n, size] : cases) {
        SCOPED_TRACE(n.name);
        ASSERT_EQ(authoring::check_mesh(n.mesh), "");
        const platform::Bounds b = n.mesh.bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.size()[axis], size[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(b.center[axis], 0.0f, 1e-5f) << "axis " << axis;
        }
    }
}

TEST(Primitives, plane_and_hull_face_the_way_their_names_say) {
    const MeshData p = authoring::plane(2, 2, 4);
    for (size_t t = 0; t < p.triangleCount(); ++t) EXPECT_GT(face_normal(p, t).y, 0.0f);
    // The upper front plate of the hull leans back: its triangles face forward and up.
    const authoring::SlopedHullShape shape;
    const MeshData hull = authoring::sloped_hull(shape);
    const float lean = shape.upperFrontAngle * platform::kDeg2Rad;
    // The normal of a plate leaning back from the vertical by this angle: at 0 it points straight
    // ahead along Z, and at 60 degrees it is (0, 0.866, 0.5).
    const Vector3 expected{0, std::sin(lean), std::cos(lean)};
    bool found = false;
    for (size_t t = 0; t < hull.triangleCount(); ++t) {
        if (Vector3::Angle(face_normal(hull, t), expected) < 0.1f) found = true;
    }
    EXPECT_TRUE(found);
}

TEST(Primitives, running_gear_turns_about_local_y_and_agrees_with_its_normals) {
    const std::vector<std::pair<Named, std::pair<float, float>>> wheels = {
        {{"road wheel", authoring::road_wheel(0.4f, 0.3f, 6)}, {0.4f, 0.3f}},
        {{"many spokes", authoring::road_wheel(0.3f, 0.1f, 12, 40)}, {0.3f, 0.1f}},
        {{"sprocket", authoring::sprocket(0.45f, 0.35f, 13, 0.2f)}, {0.45f, 0.35f}},
    };
    for (const auto& [n, dims] : wheels) {
        SCOPED_TRACE(n.name);
        const auto [radius, width] = dims;
        ASSERT_EQ(authoring::check_mesh(n.mesh), "");
        const platform::Bounds b = n.mesh.bounds();
        EXPECT_NEAR(b.extents.y, width * 0.5f, 1e-5f);
        EXPECT_LE(b.extents.x, radius + 1e-5f);
        EXPECT_LE(b.extents.z, radius + 1e-5f);
        // Teeth need not line up with the axes, so the extent may fall short of the radius. With
        // 13 teeth an axis is at most 180/13 = 13.8 degrees from a tooth's middle, and cos 13.8°
        // is about 0.971, just over the limit.
        EXPECT_GT(b.extents.x, radius * 0.97f);
        EXPECT_GT(b.extents.z, radius * 0.97f);
        for (const Vector3& v : n.mesh.vertices) {
            // Bounds alone would miss a vertex that sticks out diagonally: (0.4, 0.4) fits the box
            // of a 0.45 wheel but is 0.57 from the axle.
            ASSERT_LE(std::hypot(v.x, v.z), radius + 1e-5f);
        }
        expect_faces_agree_with_normals(n);
    }
    const Named link{"track link", authoring::track_link(0.5f, 0.15f, 0.03f, 0.06f)};
    ASSERT_EQ(authoring::check_mesh(link.mesh), "");
    expect_faces_agree_with_normals(link);
    const platform::Bounds b = link.mesh.bounds();
    EXPECT_NEAR(b.size().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.size().z, 0.15f, 1e-5f);
    // Half of the 0.03 thickness plus the horn's 0.06 gives 0.075 above the middle of the plate.
    EXPECT_NEAR(b.max().y, 0.015f + 0.06f, 1e-5f);  // the horn stands on the wheel side
}

TEST(Primitives, append_mesh_turns_then_moves_the_part) {
    MeshData m;
    // The order matters: turned first, the 4 m side spans 8 to 12 on X. Moved first, the offset
    // itself would be swung round and the part would end up on the Z axis.
    authoring::append_mesh(m, authoring::box({1, 2, 4}), {10, 0, 0},
                           platform::Quaternion::AngleAxis(90, Vector3::up()));
    authoring::append_mesh(m, authoring::box({1, 1, 1}));
    ASSERT_EQ(authoring::check_mesh(m), "");
    const platform::Bounds b = m.bounds();
    EXPECT_NEAR(b.max().x, 12.0f, 1e-4f);  // the 4 m side now lies along X
    EXPECT_NEAR(b.min().x, -0.5f, 1e-4f);
    EXPECT_NEAR(b.max().z, 0.5f, 1e-4f);
    // The normals have to be turned with the vertices; moving positions alone would fail here.
    expect_faces_agree_with_normals({"appended", m});
}

TEST(Primitives, convex_points_keep_each_corner_once) {
    const MeshData b = authoring::box({2, 2, 2});
    const std::vector<Vector3> points = authoring::convex_points(b);
    // Flat-shaded faces repeat a corner once for each face they meet; the eight places are what
    // must remain.
    EXPECT_EQ(points.size(), 8u);
    // The corners are (±1, ±1, ±1), so the absolute coordinates add up to 3.
    for (const Vector3& p : points) EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 3.0f, 1e-5f);
    // Every vertex of a lathe mesh is within the weld distance of a kept point, and kept points are apart.
    const MeshData c = authoring::cylinder(0.5f, 1, 12);
    const std::vector<Vector3> kept = authoring::convex_points(c, 1e-3f);
    for (const Vector3& v : c.vertices) {
        float nearest = 1e9f;
        // The two checks belong together: this one shows that no vertex was lost, and the pairwise
        // one below shows that no near-duplicate was kept.
        for (const Vector3& p : kept) nearest = std::min(nearest, Vector3::Distance(p, v));
        ASSERT_LE(nearest, 1e-3f);
    }
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t j = i + 1; j < kept.size(); ++j) ASSERT_GT(Vector3::Distance(kept[i], kept[j]), 1e-3f);
    EXPECT_THROW(authoring::convex_points(c, 0.0f), std::invalid_argument);
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for "not above zero" written as <= 0 would let it through.
    EXPECT_THROW(authoring::convex_points(c, NAN), std::invalid_argument);
}

TEST(Primitives, bad_parameters_are_rejected_naming_the_parameter) {
    // Covers zero, negative, infinite and NaN values, counts below the minimum, and combinations
    // that fail only together, such as a capsule 1.5 high whose two caps of radius 1 already need
    // 2.
    const std::vector<authoring_test::Rejection> cases = {
        {"box: size.x", [] { authoring::box({0, 1, 1}); }},
        {"box: size.z", [] { authoring::box({1, 1, INFINITY}); }},
        {"cylinder: radius", [] { authoring::cylinder(-1, 1); }},
        {"cylinder: segments", [] { authoring::cylinder(1, 1, 2); }},
        {"sphere: radius", [] { authoring::sphere(NAN); }},
        {"sphere: rings", [] { authoring::sphere(1, 1); }},
        {"capsule: height", [] { authoring::capsule(1, 1.5f); }},
        {"plane: subdivisions", [] { authoring::plane(1, 1, 0); }},
        {"road_wheel: width", [] { authoring::road_wheel(0.4f, INFINITY); }},
        {"road_wheel: spokes", [] { authoring::road_wheel(0.4f, 0.2f, -1); }},
        {"sprocket: teeth", [] { authoring::sprocket(0.4f, 0.2f, 2); }},
        {"sprocket: toothDepth", [] { authoring::sprocket(0.4f, 0.2f, 12, 0.9f); }},
        {"track_link: hornHeight", [] { authoring::track_link(0.5f, 0.15f, 0.03f, -1); }},
        {"sloped_hull: lowerFrontHeight", [] { authoring::sloped_hull({6, 3, 1.6f, 60, 1.0f, 45, 0.8f, 10}); }},
        {"sloped_hull: the sloped plates", [] { authoring::sloped_hull({2, 3, 1.6f, 80, 1.0f, 45, 0.5f, 10}); }},
        {"bevelled_turret: sideAngle", [] { authoring::bevelled_turret({3, 2, 1, 40, 90, 10}); }},
        {"bevelled_turret: the bevels", [] { authoring::bevelled_turret({3, 1, 2, 40, 30, 10}); }},
        {"prism: needs at least 3", [] { authoring::prism({{0, 0}, {1, 0}}, 1); }},
        {"prism: outline encloses no area", [] { authoring::prism({{0, 0}, {1, 0}, {2, 0}}, 1); }},
        {"lathe: profile radii must not be negative", [] { authoring::lathe({{-1, 0}, {1, 0}, {1, 1}}, 8); }},
    };
    authoring_test::expect_rejections(cases);
}

TEST(Primitives, check_mesh_names_the_fault) {
    // Each fault starts from a new box, so the message can be about that fault alone. The extra
    // index 0 is itself valid; it is the count that is wrong.
    MeshData m = authoring::box({1, 1, 1});
    m.indices.push_back(0);
    EXPECT_NE(authoring::check_mesh(m).find("multiple of 3"), std::string::npos);
    m = authoring::box({1, 1, 1});
    m.indices[5] = 999;
    EXPECT_NE(authoring::check_mesh(m).find("past the"), std::string::npos);
    m = authoring::box({1, 1, 1});
    m.normals.pop_back();
    EXPECT_NE(authoring::check_mesh(m).find("normals"), std::string::npos);
    m = authoring::box({1, 1, 1});
    m.vertices[2].y = NAN;
    EXPECT_NE(authoring::check_mesh(m).find("non-finite"), std::string::npos);
    // An empty mesh is valid, and its bounds are zero instead of the inverted infinities a running
    // minimum and maximum would start from.
    EXPECT_EQ(authoring::check_mesh(MeshData{}), "");
    EXPECT_EQ(MeshData{}.bounds().extents, Vector3::zero());
}

TEST(Primitives, hull_fittings_hang_outside_the_armour_box_over_the_tracks) {
    authoring::SlopedHullShape hull;
    hull.length = 6;
    // The box is centred, so the sides lie at ±0.95 and the roof at 0.6, the numbers the checks
    // below build on.
    hull.width = 1.9f;
    hull.height = 1.2f;
    EXPECT_TRUE(authoring::hull_fittings(hull, {}).vertices.empty());
    // The default fittings above add no geometry at all. Here the guards should end at 0.95 + 0.6
    // = 1.55 on either side.
    const MeshData f = authoring::hull_fittings(hull, {0.6f, 0.45f, true});
    ASSERT_EQ(authoring::check_mesh(f), "");
    const platform::Bounds b = f.bounds();
    // Guards and skirts reach 0.6 m out from each side; the deck stands on the roof.
    EXPECT_NEAR(b.max().x, 0.95f + 0.6f, 1e-3f);
    EXPECT_NEAR(b.min().x, -0.95f - 0.6f, 1e-3f);
    EXPECT_GT(b.max().y, 0.6f);
    EXPECT_LT(b.max().y, 0.6f + 0.15f);
    // Half the 6 m length: the fittings must not stick out past the front of the hull.
    EXPECT_LT(b.max().z, 3.0f);
    EXPECT_THROW(authoring::hull_fittings(hull, {-1, 0, false}), std::invalid_argument);
}

TEST(Primitives, turret_roof_parts_and_a_rounded_mantlet_stand_where_they_belong) {
    authoring::BevelledTurretShape t;
    // The bare turret's roof height serves as the reference, so the check below holds whatever the
    // default shape is.
    const float plain = authoring::turret_body(t).bounds().max().y;
    const MeshData roofed = authoring::turret_body(t, {0.3f, 0.25f, 0.27f});
    ASSERT_EQ(authoring::check_mesh(roofed), "");
    // The highest roof part ends 0.25 + 0.08 - 0.01 = 0.32 above the bare roof.
    EXPECT_NEAR(roofed.bounds().max().y, plain + 0.25f + 0.08f - 0.01f, 1e-3f);
    // Both sit on the rear half of the roof, inside the turret's outline.
    EXPECT_LT(roofed.bounds().max().x, t.width / 2 + 1e-4f);
    // A roof part of this size cannot fit on a turret that is 2.4 wide by default, so it has to be
    // rejected.
    EXPECT_THROW(authoring::turret_body(t, {5.0f, 0.25f, 0}), std::invalid_argument);
    const MeshData drum = authoring::gun_mantlet(0.7f, 0.45f, 0.4f, true);
    ASSERT_EQ(authoring::check_mesh(drum), "");
    // A rounded mantlet reaches forward by half its height, 0.225, and not by half of the 0.4
    // passed as the third argument, which would be 0.2.
    EXPECT_NEAR(drum.bounds().max().z, 0.45f / 2, 1e-3f);
    EXPECT_NEAR(drum.bounds().max().x, 0.35f, 1e-3f);
}

}  // namespace
