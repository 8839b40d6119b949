#include "authoring/running_gear/track_shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "authoring/geometry/mesh_builder.h"
#include "authoring/geometry/primitives.h"

namespace authoring {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

void require_shoe(const TrackShoeShape& s) {
    require_positive("track_shoe", "width", s.width);
    require_positive("track_shoe", "pitch", s.pitch);
    require_positive("track_shoe", "thickness", s.thickness);
    require_range("track_shoe", "hornGap", s.hornGap, 0.0f, s.width);
    require_range("track_shoe", "hornHeight", s.hornHeight, 0.0f, 10.0f * s.pitch);
}

/// A knuckle of a hinge: a short cylinder across the shoe, from x0 to x1, at the pin at `z`.
void knuckle(MeshData& mesh, float x0, float x1, float z, float y, float radius) {
    const MeshData c = cylinder(radius, x1 - x0, 10);
    // The cylinder stands on Y; laid on its side it runs along X.
    append_mesh(mesh, c, {0.5f * (x0 + x1), y, z}, Quaternion::AngleAxis(90.0f, Vector3::forward()));
}

}  // namespace

MeshData track_shoe(const TrackShoeShape& s, bool hornLink) {
    require_shoe(s);
    const float t = s.thickness, w = s.width, p = s.pitch;
    MeshData mesh;
    // The plate's wheel face lies on +t/2: a shoe centred on the belt's middle line has its inner
    // face on the wheel rims and its grousers on the ground.
    append_mesh(mesh, box({w, 0.6f * t, 0.78f * p}), {0.0f, 0.2f * t, 0.0f});
    // Hinge knuckles at both pins, interleaved so that neighbours mesh.
    const float kr = std::min(0.3f * t, 0.12f * p), ky = 0.2f * t;
    for (float x0 : {-0.5f, -0.1f, 0.3f}) knuckle(mesh, x0 * w, (x0 + 0.2f) * w, 0.5f * p - kr, ky, kr);
    for (float x0 : {-0.3f, 0.1f}) knuckle(mesh, x0 * w, (x0 + 0.2f) * w, -0.5f * p + kr, ky, kr);
    if (hornLink) {
        append_mesh(mesh, box({0.96f * w, 0.4f * t, 0.22f * p}), {0.0f, -0.3f * t, 0.0f});
        if (s.hornHeight > 0.0f) {
            // Trapezoids seen from the side (z, y), sunk a little into the plate.
            const float base = 0.6f * p, top = 0.28f * p, y0 = 0.45f * t, y1 = 0.5f * t + s.hornHeight;
            const MeshData horn = prism({{-base * 0.5f, y0}, {base * 0.5f, y0}, {top * 0.5f, y1}, {-top * 0.5f, y1}},
                                        std::max(0.05f * w, 0.4f * t));
            // The prism is extruded along Z; turned, it is extruded across the shoe.
            for (float side : {-0.5f, 0.5f})
                append_mesh(mesh, horn, {side * s.hornGap, 0.0f, 0.0f}, Quaternion::AngleAxis(90.0f, Vector3::up()));
        }
    } else {
        for (float z : {-0.22f * p, 0.22f * p}) append_mesh(mesh, box({0.9f * w, 0.4f * t, 0.12f * p}), {0.0f, -0.3f * t, z});
    }
    return mesh;
}

MeshData track_pin(float width, float radius) {
    require_positive("track_pin", "width", width);
    require_positive("track_pin", "radius", radius);
    MeshData mesh;
    append_mesh(mesh, cylinder(radius, width, 8), {}, Quaternion::AngleAxis(90.0f, Vector3::forward()));
    return mesh;
}

MeshData scroll_belt(const std::vector<Vector2>& outline, float width, float thickness, float uvPerMetre) {
    require_positive("scroll_belt", "width", width);
    require_positive("scroll_belt", "thickness", thickness);
    require_positive("scroll_belt", "uvPerMetre", uvPerMetre);
    const size_t n = outline.size();
    if (n < 3) throw std::invalid_argument("scroll_belt: the outline needs at least 3 points");
    for (const Vector2& q : outline)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) throw std::invalid_argument("scroll_belt: outline points must be finite");
    MeshData mesh;
    MeshBuilder b(mesh);
    const float hw = 0.5f * width;
    // Per point: outward normal in (z, y), averaged over the two segments that meet there.
    std::vector<Vector2> out(n);
    std::vector<float> along(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 prev = outline[(i + n - 1) % n], here = outline[i], next = outline[(i + 1) % n];
        Vector2 d = (next - prev);
        Vector2 normal{d.y, -d.x};  // counter-clockwise: the outside is on the right of the travel
        out[i] = normal.magnitude() > 0.0f ? normal.normalized() : Vector2{0.0f, -1.0f};
        along[i + 1] = along[i] + (next - here).magnitude();
    }
    // Every point gets its own ring of 8 vertices; the seam repeats the first ring's positions with
    // the u of the whole length, so the texture runs on across it.
    auto ring = [&](size_t i, float s) {
        const Vector2 q = outline[i % n], o = out[i % n];
        const Vector3 outer(0.0f, q.y + o.y * 0.5f * thickness, q.x + o.x * 0.5f * thickness);
        const Vector3 inner(0.0f, q.y - o.y * 0.5f * thickness, q.x - o.x * 0.5f * thickness);
        const Vector3 nOut(0.0f, o.y, o.x);
        const float u = s * uvPerMetre;
        const Vector3 L(-hw, 0.0f, 0.0f), R(hw, 0.0f, 0.0f);
        b.vertex(outer + L, nOut, {u, 0.0f});
        b.vertex(outer + R, nOut, {u, 1.0f});
        b.vertex(inner + L, -nOut, {u, 0.0f});
        b.vertex(inner + R, -nOut, {u, 1.0f});
        b.vertex(outer + L, Vector3::left(), {u, 0.0f});
        b.vertex(inner + L, Vector3::left(), {u, 0.12f});
        b.vertex(outer + R, Vector3::right(), {u, 0.0f});
        b.vertex(inner + R, Vector3::right(), {u, 0.12f});
    };
    for (size_t i = 0; i < n; ++i) ring(i, along[i]);
    ring(0, along[n]);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = static_cast<uint32_t>(8 * i), c = static_cast<uint32_t>(8 * (i + 1));
        b.quad(a + 0, a + 1, c + 1, c + 0);  // outer face
        b.quad(a + 2, a + 3, c + 3, c + 2);  // inner face
        b.quad(a + 4, a + 5, c + 5, c + 4);  // left side
        b.quad(a + 6, a + 7, c + 7, c + 6);  // right side
    }
    return mesh;
}

Image track_belt_texture(int size, int shoes) {
    require_count("track_belt_texture", "size", size, 8, 2048);
    require_count("track_belt_texture", "shoes", shoes, 1, 64);
    Image img = Image::filled(size, size);
    const platform::Color plate{0.30f, 0.29f, 0.27f, 1.0f}, grouser{0.17f, 0.16f, 0.15f, 1.0f},
        gap{0.08f, 0.08f, 0.07f, 1.0f}, horn{0.38f, 0.37f, 0.34f, 1.0f};
    for (int x = 0; x < size; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * static_cast<float>(shoes);
        const int shoe = static_cast<int>(u);
        const float f = u - static_cast<float>(shoe);  // 0..1 across one shoe
        const bool hornLink = shoe % 2 == 0;
        for (int y = 0; y < size; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            platform::Color c = plate;
            if (f < 0.08f || f > 0.92f) c = gap;
            else if (hornLink ? std::fabs(f - 0.5f) < 0.12f : std::fabs(std::fabs(f - 0.5f) - 0.22f) < 0.07f) c = grouser;
            else if (hornLink && std::fabs(std::fabs(v - 0.5f) - 0.26f) < 0.05f && std::fabs(f - 0.5f) < 0.25f) c = horn;
            // A little wear towards the edges.
            const float shade = 1.0f - 0.15f * std::fabs(v - 0.5f);
            img.set(x, y, {c.r * shade, c.g * shade, c.b * shade, 1.0f});
        }
    }
    return img;
}

}  // namespace authoring
