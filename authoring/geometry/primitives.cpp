/*
 * Generates solid shapes as triangle meshes, from boxes and spheres up to wheels, track links,
 * hulls and turrets. Numbers are checked first and bad ones end in std::invalid_argument. Three
 * sweeps do most of the work: a closed profile turned about Y, an outline extruded along Z, and
 * rows of latitude turned about Y. The composite shapes build such pieces around the origin, then
 * turn and move them into place with append_mesh; the pieces overlap or touch and are never merged
 * into one skin. Triangle order is left to MeshBuilder, so what each sweep must get right is the
 * outward normal.
 */
#include "authoring/geometry/primitives.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "authoring/geometry/mesh_builder.h"

namespace authoring {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kTwoPi = 2.0f * platform::kPi;
constexpr float kMaxSize = 1e5f;  // metres; anything larger is a typo in a data file

// The first check refuses zero, negative and non-finite values, so in the second only the upper
// limit can still fail.
void require_size(const char* what, const char* name, float value) {
    require_positive(what, name, value);
    require_range(what, name, value, 0.0f, kMaxSize);
}

void require_finite_points(const char* what, const std::vector<Vector2>& points, size_t minimum) {
    if (points.size() < minimum) {
        throw std::invalid_argument(std::string(what) + ": needs at least " + std::to_string(minimum) +
                                    " points, got " + std::to_string(points.size()));
    }
    for (const Vector2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw std::invalid_argument(std::string(what) + ": points must be finite");
        }
    }
}

// Twice the signed area, positive for counter-clockwise in (x, y).
float signed_area2(const std::vector<Vector2>& polygon) {
    // The modulo closes the polygon from its last point to its first. The square (0,0) (1,0) (1,1)
    // (0,1) sums to 2, twice its area of 1.
    float sum = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Outward unit normal of edge a->b of a polygon with the given orientation.
Vector2 edge_normal(Vector2 a, Vector2 b, bool counterClockwise) {
    Vector2 d = b - a;
    // For a counter-clockwise polygon the outside lies to the right of travel: a bottom edge
    // running (1,0) gets the normal (0,-1).
    Vector2 n = counterClockwise ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x};
    return n.normalized();
}

// Angle 0 points along +X and a quarter turn along +Z.
Vector3 around_y(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

// Integer division drops the remainder, so 5 becomes 8 and 8 stays 8. A multiple of 4 puts a
// column of vertices on each of +X, -X, +Z and -Z, so a lathed part reaches its full radius along
// both axes.
int round_up_to_4(int n) { return (n + 3) / 4 * 4; }

}  // namespace

MeshData box(const Vector3& size) {
    require_size("box", "size.x", size.x);
    require_size("box", "size.y", size.y);
    require_size("box", "size.z", size.z);
    MeshData mesh;
    MeshBuilder b(mesh);
    const Vector3 h = size * 0.5f;
    // Each face: outward normal and the direction that is "up" in its texture.
    const Vector3 faces[6][2] = {{Vector3::right(), Vector3::up()},  {Vector3::left(), Vector3::up()},
                                 {Vector3::forward(), Vector3::up()}, {Vector3::back(), Vector3::up()},
                                 {Vector3::up(), Vector3::forward()}, {Vector3::down(), Vector3::back()}};
    // Each face gets its own four corners, 24 in all, because a shared corner could not hold three
    // different normals and the edges would shade as rounded.
    for (const auto& face : faces) {
        const Vector3 n = face[0], up = face[1];
        // Right as seen by someone facing the face from outside, in this left-handed frame.
        const Vector3 right = Vector3::Cross(n, up);
        // Scaling by the half-size picks the extent along each direction. For size (2, 4, 6) the
        // +X face has its centre at (1, 0, 0), with half-edges (0, 0, 3) and (0, 2, 0).
        const Vector3 c = Vector3::Scale(n, h);
        const Vector3 r = Vector3::Scale(right, h), u = Vector3::Scale(up, h);
        b.flat_quad(c - r - u, c + r - u, c + r + u, c - r + u, n);
    }
    return mesh;
}

// The profile is a closed polygon of (radius, y) points, given in either direction, whose last
// point joins the first. Each edge sweeps out its own band of vertices, so shading is smooth
// around the axis but creased where two edges meet.
MeshData lathe(const std::vector<Vector2>& profile, int segments) {
    require_finite_points("lathe", profile, 3);
    require_count("lathe", "segments", segments, 3, 1024);
    float rmax = 0.0f, ymin = profile[0].y, ymax = profile[0].y;
    for (const Vector2& p : profile) {
        if (p.x < 0.0f) throw std::invalid_argument("lathe: profile radii must not be negative");
        rmax = std::max(rmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // The sign tells which side of each edge is outside, so a profile without area has no usable
    // orientation and is refused.
    const float area = signed_area2(profile);
    if (rmax <= 0.0f || std::fabs(area) <= 1e-12f) throw std::invalid_argument("lathe: profile encloses no area");
    const bool ccw = area > 0.0f;
    const float yspan = ymax - ymin > 0.0f ? ymax - ymin : 1.0f;

    MeshData mesh;
    MeshBuilder b(mesh);
    for (size_t e = 0; e < profile.size(); ++e) {
        const Vector2 p0 = profile[e], p1 = profile[(e + 1) % profile.size()];
        // The test is exact, so a profile meant to close on the axis must give its radius there as
        // exactly 0.
        if (p0.x == 0.0f && p1.x == 0.0f) continue;  // along the axis: no surface
        if ((p1 - p0).sqrMagnitude() <= 0.0f) continue;
        const Vector2 n2 = edge_normal(p0, p1, ccw);
        // A level edge sweeps a disc or ring, where a height-based v would be constant. It is
        // mapped from above instead: x from -rmax to rmax becomes u from 0 to 1, with the axis at
        // 0.5.
        const bool flat = std::fabs(p1.y - p0.y) <= 1e-6f * (std::fabs(p1.x - p0.x) + 1e-6f);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        // One column more than there are segments: the last repeats the first position with u = 1,
        // otherwise the final strip would run the texture backwards to 0.
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 radial = around_y(u * kTwoPi);
            // The profile normal's first component points away from the axis and its second along
            // Y, so the same 2D normal serves every column.
            const Vector3 normal = radial * n2.x + Vector3::up() * n2.y;
            for (const Vector2& p : {p0, p1}) {
                const Vector3 pos = radial * p.x + Vector3::up() * p.y;
                const Vector2 uv = flat ? Vector2{0.5f + pos.x / (2.0f * rmax), 0.5f + pos.z / (2.0f * rmax)}
                                        : Vector2{u, (p.y - ymin) / yspan};
                b.vertex(pos, normal, uv);
            }
        }
        for (int j = 0; j < segments; ++j) {
            // Each column stores p0 then p1, so a and a + 1 are one column and a + 2 and a + 3 the
            // next; the last two are swapped to go around the edge. Where an end lies on the axis
            // its two corners coincide and only one triangle survives.
            const uint32_t a = first + 2 * j;
            b.quad(a, a + 1, a + 3, a + 2);
        }
    }
    return mesh;
}

// The outline lies in XY, in either direction, and the result is centred on z = 0. The caps are
// fans around the average of the points, so every outline edge must be visible from that average;
// otherwise fan triangles would cover ground outside the outline.
MeshData prism(const std::vector<Vector2>& outline, float depth) {
    require_finite_points("prism", outline, 3);
    require_size("prism", "depth", depth);
    const float area = signed_area2(outline);
    if (std::fabs(area) <= 1e-12f) throw std::invalid_argument("prism: outline encloses no area");
    const bool ccw = area > 0.0f;
    Vector2 lo = outline[0], hi = outline[0], mean;
    for (const Vector2& p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        mean += p;
    }
    mean = mean / static_cast<float>(outline.size());
    // The floor keeps the cap's uv division away from zero.
    const Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    const auto planar = [&](Vector2 p) { return Vector2{(p.x - lo.x) / span.x, (p.y - lo.y) / span.y}; };

    MeshData mesh;
    MeshBuilder b(mesh);
    const float hz = depth * 0.5f;
    // The caps and the side walls use separate vertices, which keeps the rim a hard edge.
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n{0, 0, side};
        const uint32_t centre = b.vertex({mean.x, mean.y, side * hz}, n, planar(mean));
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (const Vector2& p : outline) b.vertex({p.x, p.y, side * hz}, n, planar(p));
        for (size_t i = 0; i < outline.size(); ++i) {
            b.triangle(centre, first + static_cast<uint32_t>(i),
                       first + static_cast<uint32_t>((i + 1) % outline.size()));
        }
    }
    // The full length is needed before the walls so that u runs from 0 to 1 once around. On a 2 by
    // 1 rectangle the perimeter is 6 and a first edge of length 2 takes u from 0 to 1/3.
    float perimeter = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) perimeter += Vector2::Distance(outline[i], outline[(i + 1) % outline.size()]);
    float run = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2 p0 = outline[i], p1 = outline[(i + 1) % outline.size()];
        const float len = Vector2::Distance(p0, p1);
        // A repeated point gives an edge with no direction and so no normal.
        if (len <= 0.0f) continue;
        const Vector2 n2 = edge_normal(p0, p1, ccw);
        const Vector3 n{n2.x, n2.y, 0};
        const float u0 = run / perimeter, u1 = (run + len) / perimeter;
        run += len;
        b.quad(b.vertex({p0.x, p0.y, -hz}, n, {u0, 0}), b.vertex({p1.x, p1.y, -hz}, n, {u1, 0}),
               b.vertex({p1.x, p1.y, hz}, n, {u1, 1}), b.vertex({p0.x, p0.y, hz}, n, {u0, 1}));
    }
    return mesh;
}

MeshData cylinder(float radius, float height, int segments) {
    require_size("cylinder", "radius", radius);
    require_size("cylinder", "height", height);
    require_count("cylinder", "segments", segments, 3, 1024);
    const float h = height * 0.5f;
    // The three open edges become the bottom cap, the wall and the top cap; the closing edge runs
    // back down the axis, where lathe makes no surface.
    return lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments);
}

namespace {

// Rows of latitude (angle from the top pole, radians, and vertical offset) swept around Y.
MeshData latitude_sweep(float radius, const std::vector<std::pair<float, float>>& rows, int segments,
                        float bottom, float height) {
    MeshData mesh;
    MeshBuilder b(mesh);
    for (const auto& [theta, offset] : rows) {
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            // At theta 0 the normal is straight up and at a quarter turn it is level. It doubles
            // as the position on a unit sphere, so the offset moves a row without changing its
            // normals.
            const Vector3 n = around_y(u * kTwoPi) * std::sin(theta) + Vector3::up() * std::cos(theta);
            const Vector3 pos = n * radius + Vector3::up() * offset;
            b.vertex(pos, n, {u, (pos.y - bottom) / height});
        }
    }
    // Each row holds the seam column twice, once with u = 0 and once with u = 1.
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rows.size(); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t a = i * stride + j;
            // Joins a row to the one below it. On the top pole all columns share one position, so
            // one triangle of each quad has no area and MeshBuilder drops it.
            b.quad(a, a + 1, a + stride + 1, a + stride);
        }
    }
    return mesh;
}

}  // namespace

MeshData sphere(float radius, int rings, int segments) {
    require_size("sphere", "radius", radius);
    require_count("sphere", "rings", rings, 2, 512);
    require_count("sphere", "segments", segments, 3, 1024);
    std::vector<std::pair<float, float>> rows;
    // The rows run from pole to pole, both included: rings = 2 gives top pole, equator and bottom
    // pole.
    for (int i = 0; i <= rings; ++i) rows.emplace_back(platform::kPi * static_cast<float>(i) / rings, 0.0f);
    return latitude_sweep(radius, rows, segments, -radius, 2.0f * radius);
}

MeshData capsule(float radius, float height, int segments, int capRings) {
    require_size("capsule", "radius", radius);
    require_size("capsule", "height", height);
    require_count("capsule", "segments", segments, 3, 1024);
    require_count("capsule", "capRings", capRings, 1, 256);
    if (height < 2.0f * radius) {
        throw std::invalid_argument("capsule: height (tip to tip) must be at least twice the radius");
    }
    // Distance from the middle to each cap's centre. Radius 0.5 and height 2 give 0.5, so the top
    // pole lies at 1; a height of exactly twice the radius gives 0 and the shape is a sphere.
    const float half = height * 0.5f - radius;
    const float quarter = platform::kPi * 0.5f;
    std::vector<std::pair<float, float>> rows;
    // The equator appears twice, last here at +half and first in the next loop at -half; the strip
    // between these two rows is the straight wall.
    for (int i = 0; i <= capRings; ++i) rows.emplace_back(quarter * static_cast<float>(i) / capRings, half);
    for (int i = 0; i <= capRings; ++i) rows.emplace_back(quarter + quarter * static_cast<float>(i) / capRings, -half);
    return latitude_sweep(radius, rows, segments, -height * 0.5f, height);
}

// Lies at y = 0, centred on the origin and facing up, with u along X and v along Z. Neighbouring
// cells share vertices: 2 subdivisions make 9 vertices and 8 triangles.
MeshData plane(float width, float depth, int subdivisions) {
    require_size("plane", "width", width);
    require_size("plane", "depth", depth);
    require_count("plane", "subdivisions", subdivisions, 1, 1024);
    MeshData mesh;
    MeshBuilder b(mesh);
    const int n = subdivisions;
    for (int iz = 0; iz <= n; ++iz) {
        for (int ix = 0; ix <= n; ++ix) {
            const float u = static_cast<float>(ix) / n, v = static_cast<float>(iz) / n;
            b.vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vector3::up(), {u, v});
        }
    }
    const auto stride = static_cast<uint32_t>(n + 1);
    for (uint32_t iz = 0; iz < static_cast<uint32_t>(n); ++iz) {
        for (uint32_t ix = 0; ix < static_cast<uint32_t>(n); ++ix) {
            // Rows follow Z and columns follow X, so adding stride moves to the same column in the
            // next row.
            const uint32_t a = iz * stride + ix;
            b.quad(a, a + 1, a + stride + 1, a + stride);
        }
    }
    return mesh;
}

MeshData road_wheel(float radius, float width, int spokes, int segments) {
    require_size("road_wheel", "radius", radius);
    require_size("road_wheel", "width", width);
    require_count("road_wheel", "spokes", spokes, 0, 64);
    require_count("road_wheel", "segments", segments, 4, 1024);
    segments = round_up_to_4(segments);
    const float hw = width * 0.5f;
    const float rimInner = 0.78f * radius;
    const float hubRadius = 0.24f * radius;
    // The second limit keeps a narrow wheel's tread from being bevelled away: radius 0.4 and width
    // 0.2 offer 0.024 and 0.02, and 0.02 is used.
    const float chamfer = std::min(0.06f * radius, 0.2f * hw);
    // This profile stays off the axis, so lathe yields a ring and the closing edge becomes its
    // inner wall, facing the hub.
    MeshData mesh = lathe({{rimInner, -hw},
                           {radius - chamfer, -hw},
                           {radius, -hw + chamfer},
                           {radius, hw - chamfer},
                           {radius - chamfer, hw},
                           {rimInner, hw}},
                          segments);
    // The hub stands out on both faces, as far as the tyre, so the width is the axle length.
    append_mesh(mesh, lathe({{0, -hw}, {hubRadius, -hw}, {hubRadius, hw}, {0, hw}}, segments));
    const float webHalf = 0.2f * hw;
    if (spokes == 0) {
        // With no spokes a solid disc fills the gap, reaching a little into both hub and rim so
        // that no seam shows.
        append_mesh(mesh, lathe({{hubRadius * 0.9f, -webHalf},
                                 {rimInner * 1.02f, -webHalf},
                                 {rimInner * 1.02f, webHalf},
                                 {hubRadius * 0.9f, webHalf}},
                                segments));
        return mesh;
    }
    // Spokes run from inside the hub into the rim so the pieces overlap and leave no gap.
    const float inner = hubRadius * 0.7f, outer = rimInner + 0.5f * (radius - rimInner);
    // The spokes together take at most 60% of the hub's circumference. Up to 6 spokes the 0.14
    // radius limit applies; 7 spokes narrow to about 0.129 radius.
    const float spokeWidth = std::min(0.14f * radius, 0.6f * kTwoPi * hubRadius / static_cast<float>(spokes));
    const MeshData spoke = box({outer - inner, 0.4f * width, spokeWidth});
    for (int i = 0; i < spokes; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(spokes);
        const Quaternion q = Quaternion::AngleAxis(angle, Vector3::up());
        // The spoke is built along X about its own middle, so the same turn is applied to its
        // offset to carry it out to the right place on the circle.
        append_mesh(mesh, spoke, q * Vector3{(inner + outer) * 0.5f, 0, 0}, q);
    }
    return mesh;
}

MeshData sprocket(float radius, float width, int teeth, float toothDepth, int segments) {
    require_size("sprocket", "radius", radius);
    require_size("sprocket", "width", width);
    require_count("sprocket", "teeth", teeth, 3, 128);
    require_range("sprocket", "toothDepth", toothDepth, 0.02f, 0.5f);
    require_count("sprocket", "segments", segments, 4, 1024);
    segments = round_up_to_4(segments);
    // toothDepth is a share of the radius: radius 0.3 with depth 0.1 puts the gaps at 0.27.
    const float tip = radius, root = radius * (1.0f - toothDepth);
    const float pitch = kTwoPi / static_cast<float>(teeth);
    std::vector<Vector2> outline;
    // Per tooth: root, flank up, flat tip, flank down; the extra root point rounds the gap.
    const float shape[5][2] = {{-0.3f, 0}, {-0.13f, 1}, {0.13f, 1}, {0.3f, 0}, {0.5f, 0}};
    // The offsets are fractions of a pitch and rise from -0.3 to 0.5, and the next tooth starts at
    // 0.7, so the angle only grows. That keeps the outline free of crossings and each edge visible
    // from the centre, as prism's caps need.
    for (int i = 0; i < teeth; ++i) {
        for (const auto& s : shape) {
            const float a = pitch * (static_cast<float>(i) + s[0]);
            const float r = s[1] > 0.0f ? tip : root;
            outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    const float hw = width * 0.5f;
    const float plate = 0.25f * width;
    const MeshData toothed = prism(outline, plate);
    // The prism is extruded along Z; a quarter turn about X lays it in the XZ plane.
    const Quaternion flat = Quaternion::AngleAxis(90.0f, Vector3::right());
    MeshData mesh;
    // Two toothed plates sit flush with the outer faces. Width 0.4 gives plates 0.1 thick centred
    // at +0.15 and -0.15, joined by the full-width hub below.
    append_mesh(mesh, toothed, {0, hw - plate * 0.5f, 0}, flat);
    append_mesh(mesh, toothed, {0, -hw + plate * 0.5f, 0}, flat);
    const float hub = 0.55f * root;
    append_mesh(mesh, lathe({{0, -hw}, {hub, -hw}, {hub, hw}, {0, hw}}, segments));
    return mesh;
}

MeshData track_link(float width, float length, float thickness, float hornHeight) {
    require_size("track_link", "width", width);
    require_size("track_link", "length", length);
    require_size("track_link", "thickness", thickness);
    // Zero is allowed here, unlike the other sizes, and means a link without a horn.
    require_range("track_link", "hornHeight", hornHeight, 0.0f, kMaxSize);
    MeshData mesh = box({width, thickness, length});
    const float grouser = 0.4f * thickness;
    // The bar under the plate is raised by 1% of the thickness so that it sinks in rather than
    // sharing a face. For thickness 0.05 its top is at -0.0245 and the plate's underside at
    // -0.025.
    append_mesh(mesh, box({width, grouser, 0.2f * length}), {0, -0.5f * thickness - 0.5f * grouser + 0.01f * thickness, 0});
    if (hornHeight > 0.0f) {
        // Trapezoid seen from the side (z, y), sunk slightly into the plate so the two overlap.
        const float base = 0.6f * length, top = 0.3f * length;
        // The horn's height counts from the plate's upper face, not from the link's middle.
        const float y0 = 0.5f * thickness - 0.05f * thickness, y1 = 0.5f * thickness + hornHeight;
        const MeshData horn = prism({{-base * 0.5f, y0}, {base * 0.5f, y0}, {top * 0.5f, y1}, {-top * 0.5f, y1}},
                                    std::max(0.12f * width, 0.5f * thickness));
        // Prism extrudes along Z; turn it so it extrudes across the link (X).
        append_mesh(mesh, horn, {}, Quaternion::AngleAxis(90.0f, Vector3::up()));
    }
    return mesh;
}

MeshData sloped_hull(const SlopedHullShape& s) {
    require_size("sloped_hull", "length", s.length);
    require_size("sloped_hull", "width", s.width);
    require_size("sloped_hull", "height", s.height);
    require_range("sloped_hull", "upperFrontAngle", s.upperFrontAngle, 0.0f, 85.0f);
    require_range("sloped_hull", "lowerFrontAngle", s.lowerFrontAngle, 0.0f, 85.0f);
    require_range("sloped_hull", "rearAngle", s.rearAngle, 0.0f, 85.0f);
    require_range("sloped_hull", "upperFrontHeight", s.upperFrontHeight, 0.0f, s.height);
    // The lower plate may only use the height that the upper one leaves, so the nose never rises
    // past the start of the upper slope.
    require_range("sloped_hull", "lowerFrontHeight", s.lowerFrontHeight, 0.0f, s.height - s.upperFrontHeight);
    const float L = s.length * 0.5f, H = s.height * 0.5f;
    // Angles are measured from the vertical, so 0 is an upright plate. A plate 0.5 high at 60
    // degrees runs back 0.866; the 85 degree limit keeps the tangent bounded.
    const float upperRun = s.upperFrontHeight * std::tan(s.upperFrontAngle * platform::kDeg2Rad);
    const float lowerRun = s.lowerFrontHeight * std::tan(s.lowerFrontAngle * platform::kDeg2Rad);
    const float rearRun = s.height * std::tan(s.rearAngle * platform::kDeg2Rad);
    // The upper slope must end before the roof's rear edge, and the lower front and rear slopes
    // share the floor, so their sum must leave some of it.
    if (upperRun >= s.length || lowerRun + rearRun >= s.length) {
        throw std::invalid_argument("sloped_hull: the sloped plates are longer than the hull");
    }
    // Side profile in (z, y): bottom front, nose, top front, top rear, bottom rear.
    std::vector<Vector2> profile{{L - lowerRun, -H}, {L, -H + s.lowerFrontHeight}};
    // Adds the upright stretch between the two front slopes; when the slopes fill the whole height
    // they meet at the nose and no extra point is needed.
    if (s.lowerFrontHeight + s.upperFrontHeight < s.height) profile.push_back({L, H - s.upperFrontHeight});
    profile.push_back({L - upperRun, H});
    profile.push_back({-L, H});
    profile.push_back({-L + rearRun, -H});
    // Drop repeated points (a zero angle or height merges two corners).
    std::vector<Vector2> unique;
    for (const Vector2& p : profile) {
        if (unique.empty() || Vector2::Distance(unique.back(), p) > 1e-6f) unique.push_back(p);
    }
    // The outline is closed, so its last point is also compared with the first. A doubled corner
    // would also pull the cap centre, an average of the points, towards itself.
    if (unique.size() > 1 && Vector2::Distance(unique.front(), unique.back()) <= 1e-6f) unique.pop_back();
    // prism(x=z, y=y) extrudes along Z: a quarter turn about Y sends the profile's x to Z and depth to X.
    MeshData mesh;
    append_mesh(mesh, prism(unique, s.width), {}, Quaternion::AngleAxis(-90.0f, Vector3::up()));
    return mesh;
}

MeshData bevelled_turret(const BevelledTurretShape& s) {
    require_size("bevelled_turret", "length", s.length);
    require_size("bevelled_turret", "width", s.width);
    require_size("bevelled_turret", "height", s.height);
    for (const auto& [name, angle] : {std::pair{"frontAngle", s.frontAngle}, std::pair{"sideAngle", s.sideAngle},
                                      std::pair{"rearAngle", s.rearAngle}}) {
        require_range("bevelled_turret", name, angle, 0.0f, 85.0f);
    }
    // How far the roof edge is set in from the base. The sides lose it twice: height 0.6 at 30
    // degrees takes 0.346 from each, so the width must exceed about 0.693.
    const float front = s.height * std::tan(s.frontAngle * platform::kDeg2Rad);
    const float rear = s.height * std::tan(s.rearAngle * platform::kDeg2Rad);
    const float side = s.height * std::tan(s.sideAngle * platform::kDeg2Rad);
    if (front + rear >= s.length || 2.0f * side >= s.width) {
        throw std::invalid_argument("bevelled_turret: the bevels leave no roof; lower the angles or the height");
    }
    const float L = s.length * 0.5f, W = s.width * 0.5f, H = s.height * 0.5f;
    // Base corners, then roof corners, each as (-x,-z) (+x,-z) (+x,+z) (-x,+z).
    const Vector3 lo[4] = {{-W, -H, -L}, {W, -H, -L}, {W, -H, L}, {-W, -H, L}};
    const Vector3 hi[4] = {{-W + side, H, -L + rear}, {W - side, H, -L + rear}, {W - side, H, L - front},
                           {-W + side, H, L - front}};
    MeshData mesh;
    MeshBuilder b(mesh);
    b.flat_quad(lo[0], lo[1], lo[2], lo[3], Vector3::down());
    b.flat_quad(hi[0], hi[1], hi[2], hi[3], Vector3::up());
    // Walls go around from the rear: corners 0-1 rear, 1-2 right, 2-3 front, 3-0 left. Each has
    // parallel top and bottom edges, so its four corners lie in one plane and one normal fits.
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vector3 n = Vector3::Cross(lo[j] - lo[i], hi[i] - lo[i]).normalized();
        // The builder orders the triangles by this normal, so only its direction matters: point it outward.
        const Vector3 mid = (lo[i] + lo[j] + hi[i] + hi[j]) * 0.25f;
        // The body is centred on the origin, so the direction from there to the wall's middle
        // tells outside from inside.
        b.flat_quad(lo[i], lo[j], hi[j], hi[i], Vector3::Dot(n, mid) >= 0.0f ? n : -n);
    }
    return mesh;
}

// Uses the frame of sloped_hull, so the result can be laid over that hull without an offset.
// Fenders and the rear deck are independent; with neither, the mesh is empty.
MeshData hull_fittings(const SlopedHullShape& s, const HullFittings& f) {
    require_range("hull_fittings", "fenderWidth", f.fenderWidth, 0.0f, 10.0f);
    require_range("hull_fittings", "skirtHeight", f.skirtHeight, 0.0f, s.height * 2.0f);
    MeshData out;
    const float top = s.height / 2, halfW = s.width / 2;
    // The guards run between the front and rear plates' feet at the roof line.
    const float frontRun = s.upperFrontHeight * std::tan(s.upperFrontAngle * platform::kDeg2Rad);
    const float guardLength = s.length - 0.6f * frontRun;
    // The shift is half of what was cut off, so the rear end stays at the hull's rear. Length 6
    // and a run of 0.5 give a guard 5.7 long, from -3 to 2.7.
    const float guardZ = -0.3f * frontRun;
    const float plate = 0.03f;
    if (f.fenderWidth > 0) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (halfW + f.fenderWidth / 2);
            append_mesh(out, box({f.fenderWidth, plate, guardLength}), {x, top - s.upperFrontHeight * 0.35f, guardZ});
            // Skirts hang from the fender's outer edge, so they exist only with a fender; their
            // outer face is flush with that edge.
            if (f.skirtHeight > 0) {
                const float sx = side * (halfW + f.fenderWidth - plate / 2);
                const float y = top - s.upperFrontHeight * 0.35f - f.skirtHeight / 2;
                // Skirts in panels with small gaps, as they are hung in sections.
                const int panels = std::max(1, static_cast<int>(std::lround(guardLength / 1.1f)));
                const float pitch = guardLength / static_cast<float>(panels);
                for (int i = 0; i < panels; ++i) {
                    const float z = guardZ - guardLength / 2 + pitch * (static_cast<float>(i) + 0.5f);
                    append_mesh(out, box({plate, f.skirtHeight, pitch - 0.04f}), {sx, y, z});
                }
            }
        }
    }
    if (f.rearDeck) {
        // The deck begins 0.1 m in front of the hull's rear edge and covers 32% of its length.
        const float deckLength = s.length * 0.32f, deckZ = -s.length / 2 + deckLength / 2 + 0.1f;
        append_mesh(out, box({s.width * 0.84f, 0.06f, deckLength}), {0, top + 0.03f, deckZ});
        for (int i = 0; i < 6; ++i) {
            // Dividing by 5 puts the first and last of the six slat rows at the ends of the middle
            // 80% of the deck. Their centre height of 0.075 sets them on the deck's 0.06
            // thickness.
            const float z = deckZ - deckLength * 0.4f + deckLength * 0.8f * static_cast<float>(i) / 5.0f;
            for (float side : {-1.0f, 1.0f})
                append_mesh(out, box({s.width * 0.32f, 0.03f, 0.07f}), {side * s.width * 0.2f, top + 0.075f, z});
        }
        // Exhaust boxes on the rear plate.
        for (float side : {-1.0f, 1.0f})
            append_mesh(out, cylinder(0.09f, 0.25f, 16), {side * s.width * 0.3f, top - 0.25f, -s.length / 2 - 0.05f});
    }
    return out;
}

}  // namespace authoring
