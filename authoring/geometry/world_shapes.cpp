/*
 * Builds scenery meshes from simple primitives and offers them to data files by name. Each shape
 * function checks its sizes first, then collects its parts in one MeshData through add(), which
 * points all uvs of a part at one palette cell before placing it. Shapes that vary take a seed,
 * and where that feeds a Random, an extra or removed draw shifts the choices after it. The block
 * at the end runs during static initialisation and registers one generator per shape, which reads
 * the JSON parameters, calls the shape function and wraps the result as an engine mesh.
 */
#include "authoring/geometry/world_shapes.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "authoring/geometry/mesh_builder.h"
#include "authoring/geometry/primitives.h"
#include "authoring/render_assets.h"
#include "authoring/textures/noise.h"
#include "platform/math/random.h"
#include "platform/render/asset_generators.h"

namespace authoring {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {
// Has to match the layout of the palette image. Paint has 14 entries before Count, so 4 × 4 cells
// leave two spare; past 16 this must grow.
constexpr int kPaletteSide = 4;  // cells per side of the palette texture
}  // namespace

Vector2 paint_uv(Paint p) {
    const int i = static_cast<int>(p);
    // Row 0 of the image is the top, where v = 1.
    return {(static_cast<float>(i % kPaletteSide) + 0.5f) / kPaletteSide,
            1.0f - (static_cast<float>(i / kPaletteSide) + 0.5f) / kPaletteSide};
}

// Takes the mesh by value, so the caller's copy keeps its own uvs. With one uv on all vertices,
// each triangle shows a single flat colour.
MeshData painted(MeshData part, Paint p) {
    const Vector2 uv = paint_uv(p);
    for (Vector2& t : part.uvs) t = uv;
    return part;
}

namespace {

// `at` is where the part's own origin lands. Boxes and cylinders are centred on theirs, hence the
// half heights passed by the callers.
void add(MeshData& into, const MeshData& part, Paint p, const Vector3& at, const Quaternion& q = Quaternion::identity()) {
    append_mesh(into, painted(part, p), at, q);
}

// A gable roof as a prism along Z, its ridge up.
MeshData gable(float width, float height, float length) {
    // The base lies at y = 0 instead of being centred, so a roof is placed directly at the wall's
    // top.
    return prism({{-width / 2, 0}, {width / 2, 0}, {0, height}}, length);
}

}  // namespace

MeshData house(float w, float d, float wallH, float roofH, uint64_t seed) {
    require_positive("house", "width", w);
    require_positive("house", "depth", d);
    require_positive("house", "wall_height", wallH);
    require_range("house", "roof_height", roofH, 0.1f, 20.0f);
    // Wall colour is drawn first and tile colour second; swapping the two draws changes how
    // existing seeds look.
    platform::Random random(seed);
    const Paint plaster = random.Range(0.0f, 1.0f) < 0.5f ? Paint::Plaster : Paint::Plaster2;
    const Paint tiles = random.Range(0.0f, 1.0f) < 0.6f ? Paint::Roof : Paint::Roof2;
    MeshData m;
    add(m, box({w, wallH, d}), plaster, {0, wallH / 2, 0});
    // Eaves overhang the walls on every side; the ridge runs along the longer side.
    const bool alongZ = d >= w;
    // The span crosses the ridge and the run follows it. For 7 wide and 6 deep the ridge lies
    // along X, with span 6.6 and run 7.5: the roof overhangs by 0.3 at the eaves and 0.25 at the
    // gable ends. The gable is modelled along Z, so this case needs the quarter turn.
    const float span = (alongZ ? w : d) + 0.6f, run = (alongZ ? d : w) + 0.5f;
    const Quaternion turn = alongZ ? Quaternion::identity() : Quaternion::Euler(0, 90, 0);
    add(m, gable(span, roofH, run), tiles, {0, wallH, 0}, turn);
    // The chimney starts inside the roof and ends above the ridge: with walls of 3 and a roof of 2
    // it reaches from 2.8 to 5.4, while the ridge is at 5.
    add(m, box({0.5f, roofH + 0.6f, 0.5f}), Paint::DarkStone, {w * 0.25f, wallH + roofH * 0.55f, d * 0.2f});
    // Windows on every wall, a door on the front (-Z).
    const float winW = 0.8f, winH = 1.0f, sill = wallH * 0.45f;
    auto windows = [&](float length, float offset, bool xFace, float sign) {
        // About one window per 2.4 m after leaving 1 m for the corners, and at least one on a
        // short wall. A 9 m wall gives 8 / 2.4 = 3.33, so three windows, centred at -3, 0 and 3.
        const int n = std::max(1, static_cast<int>((length - 1.0f) / 2.4f));
        for (int i = 0; i < n; ++i) {
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) * length - length / 2;
            if (!xFace && sign < 0 && n > 1 && i == n / 2) continue;  // the door's place
            const Vector3 at = xFace ? Vector3{sign * offset, sill + winH / 2, t} : Vector3{t, sill + winH / 2, sign * offset};
            add(m, box(xFace ? Vector3{0.06f, winH, winW} : Vector3{winW, winH, 0.06f}), Paint::Glass, at);
        }
    };
    // The 0.02 offset pushes the 0.06 thick panes out until they show 0.05 in front of the wall,
    // with the back sunk 0.01 into it, so no pane face is coplanar with the plaster.
    windows(d, w / 2 + 0.02f, true, 1);
    windows(d, w / 2 + 0.02f, true, -1);
    windows(w, d / 2 + 0.02f, false, 1);
    windows(w, d / 2 + 0.02f, false, -1);
    add(m, box({1.0f, 2.0f, 0.08f}), Paint::DarkWood, {0, 1.0f, -d / 2 - 0.02f});
    return m;
}

MeshData wall(float length, float height, float thickness) {
    require_positive("wall", "length", length);
    require_positive("wall", "height", height);
    require_positive("wall", "thickness", thickness);
    MeshData m;
    add(m, box({thickness, height, length}), Paint::Stone, {0, height / 2, 0});
    // The cap sits on top of `height`, making the whole wall 0.12 taller than asked, and overhangs
    // 0.05 on each side.
    add(m, box({thickness + 0.1f, 0.12f, length}), Paint::DarkStone, {0, height + 0.06f, 0});
    return m;
}

MeshData fence(float length, float height) {
    require_positive("fence", "length", length);
    require_positive("fence", "height", height);
    MeshData m;
    // Post centres are moved in by half a post, so the outer faces end exactly at ±length/2 and
    // neighbouring sections meet without overlap. A 3 m section has them at ±1.44.
    for (float z : {-length / 2 + 0.06f, length / 2 - 0.06f}) add(m, box({0.12f, height, 0.12f}), Paint::DarkWood, {0, height / 2, z});
    for (float y : {height * 0.4f, height * 0.85f}) add(m, box({0.05f, 0.1f, length}), Paint::Wood, {0, y, 0});
    return m;
}

MeshData rock(float radius, uint64_t seed) {
    require_positive("rock", "radius", radius);
    // Seven rings and ten segments are coarse on purpose of shape: each vertex becomes a corner of
    // the boulder.
    MeshData m = sphere(radius, 7, 10);
    const float stretch = 0.55f + 0.25f * value_noise(1.5f, 2.5f, seed);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vector3& v = m.vertices[i];
        const Vector3 n = m.normals[i];
        // The noise is looked up by the sphere's normal, so vertices with equal normals move by
        // the same factor and the surface does not split where positions are duplicated. This has
        // to happen before the normals are cleared below.
        const float bump = 0.75f + 0.5f * fractal_noise(n.x * 2 + 7, n.z * 2 + n.y * 3, seed, 3, 0.5f);
        v = Vector3{v.x * bump, v.y * bump * stretch, v.z * bump};
    }
    // Lumps change the surface: normals from the faces read as chipped stone.
    for (Vector3& n : m.normals) n = Vector3::zero();
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces weigh more in the vertex normals.
        const Vector3 f = Vector3::Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) m.normals[m.indices[t + static_cast<size_t>(k)]] += f;
    }
    // A vertex whose faces add up to nothing gets an upward normal, as a zero vector has no
    // direction to normalise.
    for (Vector3& n : m.normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    MeshData out;
    // Lifted by only 0.6 of the flattened radius, so the underside is buried: radius 1, stretch
    // 0.6 and a bump of 1 put the bottom at 0.36 - 0.6 = -0.24.
    add(out, m, value_noise(3.5f, 0.5f, seed) < 0.5f ? Paint::Stone : Paint::DarkStone, {0, radius * stretch * 0.6f, 0});
    return out;
}

MeshData tree(float height, float crownRadius, uint64_t seed) {
    require_positive("tree", "height", height);
    require_positive("tree", "crown_radius", crownRadius);
    platform::Random random(seed);
    MeshData m;
    const float trunkH = height - crownRadius * 1.2f;
    // The trunk runs half a crown radius up into the leaves so no gap shows. Height 8 and crown
    // 2.5 give trunkH = 5 and a cylinder of 6.25; the 0.5 minimum keeps it positive under a very
    // large crown.
    add(m, cylinder(std::max(0.08f, height * 0.025f), std::max(trunkH, 0.5f) + crownRadius * 0.5f, 8), Paint::Bark,
        {0, (std::max(trunkH, 0.5f) + crownRadius * 0.5f) / 2, 0});
    const int lumps = 4;
    for (int i = 0; i < lumps; ++i) {
        // Lumps start a quarter turn apart, and each is shifted by up to one radian, so they stay
        // spread around the trunk.
        const float a = static_cast<float>(i) / lumps * 2 * platform::kPi + random.Range(0.0f, 1.0f);
        const float r = crownRadius * random.Range(0.55f, 0.8f);
        const Vector3 at{std::cos(a) * crownRadius * 0.4f, trunkH + crownRadius * random.Range(0.6f, 1.1f), std::sin(a) * crownRadius * 0.4f};
        add(m, sphere(r, 6, 9), i % 2 ? Paint::Leaves : Paint::Leaves2, at);
    }
    add(m, sphere(crownRadius * 0.7f, 6, 9), Paint::Leaves, {0, trunkH + crownRadius * 1.3f, 0});
    return m;
}

MeshData pine(float height, float radius) {
    require_positive("pine", "height", height);
    require_positive("pine", "radius", radius);
    MeshData m;
    add(m, cylinder(std::max(0.08f, height * 0.02f), height * 0.35f, 8), Paint::Bark, {0, height * 0.175f, 0});
    for (int i = 0; i < 3; ++i) {
        // Each cone is 0.42 of the height tall and starts 0.22 above the one below, so they
        // overlap by 0.2. At height 10 the bases are at 2, 4.2 and 6.4, and the trunk's top at 3.5
        // is hidden in the first. The lathe profile starts and ends on the axis, which closes the
        // cone's base.
        const float base = height * (0.2f + 0.22f * static_cast<float>(i)), r = radius * (1.0f - 0.25f * static_cast<float>(i));
        add(m, lathe({{0, 0}, {r, 0}, {0, height * 0.42f}}, 10), Paint::Needles, {0, base, 0});
    }
    return m;
}

MeshData bridge(float length, float width, float deckHeight) {
    require_positive("bridge", "length", length);
    require_positive("bridge", "width", width);
    require_positive("bridge", "deck_height", deckHeight);
    MeshData m;
    add(m, box({width, 0.5f, length}), Paint::DarkStone, {0, deckHeight - 0.25f, 0});
    for (float side : {-1.0f, 1.0f}) {
        add(m, box({0.3f, 0.3f, length}), Paint::Stone, {side * (width / 2 - 0.15f), deckHeight + 0.15f, 0});
        add(m, box({0.12f, 0.12f, length}), Paint::Rust, {side * (width / 2 - 0.15f), deckHeight + 1.0f, 0});
        // The limit allows 0.1 more than the mirrored start, so rounding cannot drop a last post
        // that falls there: length 21 steps from -10 to 10, within 10.1. Posts span 0.2 to 1.0
        // above the deck, from inside the kerb to the middle of the rail.
        for (float z = -length / 2 + 0.5f; z <= length / 2 - 0.4f; z += 2.5f)
            add(m, box({0.12f, 0.8f, 0.12f}), Paint::Rust, {side * (width / 2 - 0.15f), deckHeight + 0.6f, z});
    }
    // Lowered by 0.25, so the piers reach below the ground and end inside the half metre of deck
    // instead of touching its underside.
    for (float z : {-length / 4, length / 4}) add(m, box({width * 0.6f, deckHeight, 1.2f}), Paint::Stone, {0, deckHeight / 2 - 0.25f, z});
    return m;
}

MeshData ruin(float w, float d, float h, uint64_t seed) {
    require_positive("ruin", "width", w);
    require_positive("ruin", "depth", d);
    require_positive("ruin", "height", h);
    platform::Random random(seed);
    MeshData m;
    const float t = 0.35f;
    // Each wall in a few stretches of broken height; one stretch of the front is gone.
    auto broken = [&](float length, const Vector3& centre, bool alongZ) {
        const int parts = 4;
        for (int i = 0; i < parts; ++i) {
            // Tested for every stretch of all four walls, so a wall can lose several or none. A
            // dropped stretch uses one draw and a kept one two, which shifts everything drawn
            // after it.
            if (random.Range(0.0f, 1.0f) < 0.2f) continue;
            const float part = length / parts, ph = h * random.Range(0.3f, 1.0f);
            // Centre of stretch i: a 6 m wall has stretches of 1.5 at -2.25, -0.75, 0.75 and 2.25.
            const float off = -length / 2 + part * (static_cast<float>(i) + 0.5f);
            const Vector3 at = centre + (alongZ ? Vector3{0, ph / 2, off} : Vector3{off, ph / 2, 0});
            add(m, box(alongZ ? Vector3{t, ph, part} : Vector3{part, ph, t}), i % 2 ? Paint::Stone : Paint::DarkStone, at);
        }
    };
    broken(d, {w / 2, 0, 0}, true);
    broken(d, {-w / 2, 0, 0}, true);
    broken(w, {0, 0, d / 2}, false);
    broken(w, {0, 0, -d / 2}, false);
    // Rubble centres stay at 0.15 whatever the size, so a 0.3 cube rests on the ground and a 0.7
    // one is sunk by 0.2.
    for (int i = 0; i < 5; ++i)
        add(m, box(Vector3::one() * random.Range(0.3f, 0.7f)), Paint::DarkStone,
            {random.Range(-w / 2, w / 2), 0.15f, random.Range(-d / 2, d / 2)}, Quaternion::Euler(0, random.Range(0.0f, 90.0f), 0));
    return m;
}

MeshData crate(float size) {
    require_positive("crate", "size", size);
    MeshData m;
    add(m, box(Vector3::one() * size), Paint::Wood, {0, size / 2, 0});
    // Frame battens proud of the faces.
    const float b = size * 0.1f, e = size / 2;
    for (float y : {b / 2, size - b / 2})
        for (float s : {-1.0f, 1.0f}) {
            // Battens are centred on the face planes, so half their thickness stands out. For size
            // 1.2 they are 0.12 thick and 1.22 long, and their ends at 0.61 are buried in the side
            // battens, which cover 0.54 to 0.66.
            add(m, box({size + 0.02f, b, b}), Paint::DarkWood, {0, y, s * e});
            add(m, box({b, b, size + 0.02f}), Paint::DarkWood, {s * e, y, 0});
        }
    return m;
}

namespace {

const bool registered = [] {
    using platform::AssetGenerators;
    using platform::ParamFloat;
    using platform::ParamInt;
    // Negative seeds become 0; cast directly, -1 would wrap to the largest 64-bit value.
    auto seedOf = [](const nlohmann::json& j, const char* what) {
        return static_cast<uint64_t>(std::max(0, ParamInt(j, what, "seed", 1)));
    };
    auto mesh = [](const MeshData& d) { return platform::MeshFromData(d, ""); };
    // The helpers are captured by value because the registered generators outlive this
    // initialiser's locals.
    AssetGenerators::AddMesh("house", [=](const nlohmann::json& j) {
        return mesh(house(ParamFloat(j, "house", "width", 7), ParamFloat(j, "house", "depth", 6),
                          ParamFloat(j, "house", "wall_height", 3), ParamFloat(j, "house", "roof_height", 2), seedOf(j, "house")));
    });
    AssetGenerators::AddMesh("wall", [=](const nlohmann::json& j) {
        return mesh(wall(ParamFloat(j, "wall", "length", 6), ParamFloat(j, "wall", "height", 1.6f),
                         ParamFloat(j, "wall", "thickness", 0.5f)));
    });
    AssetGenerators::AddMesh("fence", [=](const nlohmann::json& j) {
        return mesh(fence(ParamFloat(j, "fence", "length", 3), ParamFloat(j, "fence", "height", 1.1f)));
    });
    AssetGenerators::AddMesh("rock", [=](const nlohmann::json& j) {
        return mesh(rock(ParamFloat(j, "rock", "radius", 1), seedOf(j, "rock")));
    });
    AssetGenerators::AddMesh("tree", [=](const nlohmann::json& j) {
        return mesh(tree(ParamFloat(j, "tree", "height", 8), ParamFloat(j, "tree", "crown_radius", 2.5f), seedOf(j, "tree")));
    });
    AssetGenerators::AddMesh("pine", [=](const nlohmann::json& j) {
        return mesh(pine(ParamFloat(j, "pine", "height", 10), ParamFloat(j, "pine", "radius", 2.2f)));
    });
    AssetGenerators::AddMesh("bridge", [=](const nlohmann::json& j) {
        return mesh(bridge(ParamFloat(j, "bridge", "length", 20), ParamFloat(j, "bridge", "width", 5),
                           ParamFloat(j, "bridge", "deck_height", 3)));
    });
    AssetGenerators::AddMesh("ruin", [=](const nlohmann::json& j) {
        return mesh(ruin(ParamFloat(j, "ruin", "width", 7), ParamFloat(j, "ruin", "depth", 6), ParamFloat(j, "ruin", "height", 2.6f),
                         seedOf(j, "ruin")));
    });
    AssetGenerators::AddMesh("crate", [=](const nlohmann::json& j) { return mesh(crate(ParamFloat(j, "crate", "size", 1.2f))); });
    return true;
}();

}  // namespace
}  // namespace authoring
