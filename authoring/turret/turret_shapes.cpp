/*
 * Assembles turret bodies, mantlets and barrels from simple solids, each appended with its own
 * shift or turn to one growing mesh. Data files reach the same builders through the generators
 * registered at the end. A generator starts from default values, replaces those the JSON gives,
 * calls the builder and hands the result to toMesh, which applies the offset and wraps it as a
 * render mesh. The builders check dimensions themselves, so direct callers and data files meet the
 * same limits.
 */
#include "authoring/turret/turret_shapes.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "authoring/geometry/mesh_builder.h"
#include "platform/render/asset_generators.h"
#include "platform/render/mesh.h"

namespace authoring {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

MeshData turret_body(const BevelledTurretShape& shape, const TurretRoof& roof) {
    // The bevelled block comes centred on its own middle, so it is lifted by half its height to
    // stand on y = 0; a height of 0.9 lifts it by 0.45.
    MeshData body = bevelled_turret(shape);
    MeshData out;
    append_mesh(out, body, Vector3(0, shape.height / 2, 0));
    // Zero is allowed and means no cupola. At a width of 2.4 the largest radius is 0.96.
    require_range("turret_body", "cupola_radius", roof.cupolaRadius, 0.0f, shape.width * 0.4f);
    require_range("turret_body", "hatch_radius", roof.hatchRadius, 0.0f, shape.width * 0.4f);
    // The roof is inset by the bevels; parts sit inside it, toward the rear.
    const float sideRun = shape.height * std::tan(shape.sideAngle * platform::kDeg2Rad);
    // Each side wall leans inward by height × tan(angle). With height 0.9, side angle 20 degrees
    // and width 2.4 that is about 0.33, leaving a roof half-width of about 0.87.
    const float roofHalfW = shape.width / 2 - sideRun;
    const float z = -shape.length * 0.18f;
    if (roof.cupolaRadius > 0) {
        require_positive("turret_body", "cupola_height", roof.cupolaHeight);
        // The centre stays 1.1 radii from the roof edge: for a half-width of 0.87 and a radius of
        // 0.3, x is -0.54. On a roof too narrow for that, the cupola moves to the centre line
        // instead of crossing to the other side. Its foot starts 1 cm below the roof so that no
        // gap shows.
        const float r = roof.cupolaRadius, x = -std::max(roofHalfW - r * 1.1f, 0.0f);
        // A drum with vision slits (a darker ring would need a second material), and a domed lid.
        append_mesh(out, lathe({{0, 0}, {r, 0}, {r, roof.cupolaHeight}, {r * 0.85f, roof.cupolaHeight + 0.05f},
                                {0, roof.cupolaHeight + 0.08f}}, 20),
                    Vector3(x, shape.height - 0.01f, z));
    }
    if (roof.hatchRadius > 0) {
        // Same rule as for the cupola, mirrored to positive x, so the two stand on opposite sides
        // when the roof has room.
        const float r = roof.hatchRadius, x = std::max(roofHalfW - r * 1.1f, 0.0f);
        append_mesh(out, cylinder(r, 0.06f, 20), Vector3(x, shape.height + 0.02f, z));
        // The bar is 0.04 high and centred 0.07 above the roof, so it spans 0.05 to 0.09.
        append_mesh(out, box({r * 0.9f, 0.04f, 0.05f}), Vector3(x, shape.height + 0.07f, z));  // the handle bar
    }
    return out;
}

MeshData gun_mantlet(float width, float height, float length, bool rounded) {
    require_positive("gun_mantlet", "width", width);
    require_positive("gun_mantlet", "height", height);
    require_positive("gun_mantlet", "length", length);
    if (!rounded) return box(Vector3(width, height, length));
    MeshData out = box(Vector3(width, height, length * 0.5f));
    MeshData out2;
    // The box fills only the rear half: with length 0.5 it runs from z = -0.25 to 0, and the drum
    // covers its front.
    append_mesh(out2, out, Vector3(0, 0, -length * 0.25f));
    // A drum lying across the gun, its axis along x, bulging forward.
    const MeshData drum = cylinder(height / 2, width, 24);
    // The quarter turn about z lays the cylinder's y axis along x. The drum's radius is half the
    // height, so how far it bulges forward follows from height and not from length.
    append_mesh(out2, drum, Vector3(0, 0, 0), platform::Quaternion::Euler(0, 0, 90));
    return out2;
}

MeshData gun_barrel(const GunBarrelShape& s) {
    require_positive("gun_barrel", "length", s.length);
    require_positive("gun_barrel", "radius", s.radius);
    require_positive("gun_barrel", "muzzleRadius", s.muzzleRadius);
    // At most half of the barrel can be brake, which keeps tubeEnd well above zero.
    require_range("gun_barrel", "brakeLength", s.brakeLength, 0, s.length * 0.5f);
    require_count("gun_barrel", "segments", s.segments, 3, 256);
    // Profile as (radius, height along the bore), turned about y and then laid along +z.
    std::vector<Vector2> profile{{0, 0}, {s.radius, 0}};
    // With length 4.5 and brake 0.4 the taper ends at 4.1, and the brake fills the rest up to 4.5.
    const float tubeEnd = s.length - s.brakeLength;
    profile.emplace_back(s.muzzleRadius, tubeEnd);
    if (s.brakeLength > 0) {
        // The radius defaults to 0, so whoever asks for a brake must also set its radius.
        require_positive("gun_barrel", "brakeRadius", s.brakeRadius);
        // Two profile points at the same height but different radii form the flat rear face of the
        // brake.
        profile.emplace_back(s.brakeRadius, tubeEnd);
        profile.emplace_back(s.brakeRadius, s.length);
    } else {
        profile.emplace_back(s.muzzleRadius, s.length);
    }
    // The profile starts and ends on the axis, which closes the barrel at both ends.
    profile.emplace_back(0, s.length);
    MeshData tube = lathe(profile, s.segments);
    MeshData out;
    append_mesh(out, tube, Vector3(), Quaternion::Euler(90, 0, 0));
    return out;
}

namespace {

std::shared_ptr<platform::Mesh> toMesh(const MeshData& m, const nlohmann::json& j, const char* what) {
    std::vector<float> offset = platform::ParamFloats(j, what, "offset", {0, 0, 0});
    // A list that is too short would be read past its end below.
    if (offset.size() != 3) throw std::invalid_argument(std::string(what) + ": offset must be [x, y, z]");
    MeshData moved;
    // The shift goes into the vertices themselves, so the part's transform stays free for its
    // pivot.
    append_mesh(moved, m, Vector3(offset[0], offset[1], offset[2]));
    return std::make_shared<platform::Mesh>(what, moved.vertices, moved.normals, moved.uvs, moved.indices);
}

const bool registered = [] {
    platform::AssetGenerators::AddMesh("turret_body", [](const nlohmann::json& j) {
        BevelledTurretShape s;
        // The current field value is passed as the default, so a key left out keeps what the
        // struct declares.
        s.length = platform::ParamFloat(j, "turret_body", "length", s.length);
        s.width = platform::ParamFloat(j, "turret_body", "width", s.width);
        s.height = platform::ParamFloat(j, "turret_body", "height", s.height);
        s.frontAngle = platform::ParamFloat(j, "turret_body", "front_angle", s.frontAngle);
        s.sideAngle = platform::ParamFloat(j, "turret_body", "side_angle", s.sideAngle);
        s.rearAngle = platform::ParamFloat(j, "turret_body", "rear_angle", s.rearAngle);
        TurretRoof roof;
        roof.cupolaRadius = platform::ParamFloat(j, "turret_body", "cupola_radius", roof.cupolaRadius);
        roof.cupolaHeight = platform::ParamFloat(j, "turret_body", "cupola_height", roof.cupolaHeight);
        roof.hatchRadius = platform::ParamFloat(j, "turret_body", "hatch_radius", roof.hatchRadius);
        return toMesh(turret_body(s, roof), j, "turret_body");
    });
    platform::AssetGenerators::AddMesh("gun_mantlet", [](const nlohmann::json& j) {
        float w = platform::ParamFloat(j, "gun_mantlet", "width", 0.8f);
        float h = platform::ParamFloat(j, "gun_mantlet", "height", 0.6f);
        float l = platform::ParamFloat(j, "gun_mantlet", "length", 0.5f);
        // The flag is read as an integer: 0 gives the flat box, and any other value the drum
        // front.
        const bool rounded = platform::ParamInt(j, "gun_mantlet", "rounded", 0) != 0;
        return toMesh(gun_mantlet(w, h, l, rounded), j, "gun_mantlet");
    });
    platform::AssetGenerators::AddMesh("gun_barrel", [](const nlohmann::json& j) {
        GunBarrelShape s;
        s.length = platform::ParamFloat(j, "gun_barrel", "length", s.length);
        s.radius = platform::ParamFloat(j, "gun_barrel", "radius", s.radius);
        s.muzzleRadius = platform::ParamFloat(j, "gun_barrel", "muzzle_radius", s.muzzleRadius);
        s.brakeLength = platform::ParamFloat(j, "gun_barrel", "brake_length", s.brakeLength);
        s.brakeRadius = platform::ParamFloat(j, "gun_barrel", "brake_radius", s.brakeRadius);
        s.segments = platform::ParamInt(j, "gun_barrel", "segments", s.segments);
        return toMesh(gun_barrel(s), j, "gun_barrel");
    });
    return true;
}();

}  // namespace
}  // namespace authoring
