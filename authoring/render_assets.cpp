/*
 * Connects the asset generators to the engine: data files name a generator, and its JSON
 * parameters become a mesh, texture or terrain height field. The param helpers read values with
 * fallbacks and throw std::invalid_argument when an array has the wrong form. The authoring
 * functions then produce plain mesh or image data, which MeshFromData and TextureFromImage turn
 * into engine objects. Textures also pass through a cache keyed by their parameters, as does the
 * height field. Registration runs during static initialisation, so AssetGenerators must accept
 * calls before main.
 */
#include "authoring/render_assets.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "authoring/asset_cache.h"
#include "authoring/geometry/primitives.h"
#include "authoring/geometry/terrain.h"
#include "authoring/textures/textures.h"
#include "platform/render/asset_generators.h"
#include "platform/render/terrain.h"

namespace platform {

// The name is taken by value and moved on; the mesh data stays with the caller, which may keep
// using it.
std::shared_ptr<Mesh> MeshFromData(const authoring::MeshData& d, std::string name) {
    return std::make_shared<Mesh>(std::move(name), d.vertices, d.normals, d.uvs, d.indices);
}

std::shared_ptr<Texture> TextureFromImage(const authoring::Image& image, std::string name) {
    return std::make_shared<Texture>(std::move(name), image.width, image.height, image.rgba);
}

namespace {

// The fallback is passed through the same list and so meets the same length check. A list that is
// too short or too long is refused, not padded or cut.
Vector3 paramVector3(const nlohmann::json& j, const char* what, const char* key, Vector3 fallback) {
    std::vector<float> v = ParamFloats(j, what, key, {fallback.x, fallback.y, fallback.z});
    if (v.size() != 3) throw std::invalid_argument(std::string(what) + ": " + key + " must be an array of 3 numbers");
    return {v[0], v[1], v[2]};
}

Color paramColor(const nlohmann::json& j, const char* what, const char* key, Color fallback) {
    std::vector<float> v = ParamFloats(j, what, key, {fallback.r, fallback.g, fallback.b, fallback.a});
    if (v.size() != 3 && v.size() != 4)
        throw std::invalid_argument(std::string(what) + ": " + key + " must be an array of 3 or 4 numbers 0..1");
    // With three numbers the alpha is 1, not the fallback's: a fallback of alpha 0.5 and data [1,
    // 0, 0] give an opaque red.
    return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

// Changes the texture it is given and returns the same pointer, so it belongs on a texture just
// made, before anyone shares it. Both words are checked before either mode is set, and an unknown
// word throws instead of quietly selecting the default.
std::shared_ptr<Texture> withSampling(std::shared_ptr<Texture> t, const nlohmann::json& j, const char* what) {
    std::string wrap = ParamString(j, what, "wrap", "repeat"), filter = ParamString(j, what, "filter", "bilinear");
    if (wrap != "repeat" && wrap != "clamp") throw std::invalid_argument(std::string(what) + ": wrap must be \"repeat\" or \"clamp\"");
    if (filter != "bilinear" && filter != "point")
        throw std::invalid_argument(std::string(what) + ": filter must be \"bilinear\" or \"point\"");
    t->wrapMode = wrap == "clamp" ? TextureWrapMode::Clamp : TextureWrapMode::Repeat;
    t->filterMode = filter == "point" ? FilterMode::Point : FilterMode::Bilinear;
    return t;
}

// Used for ground positions as well as sizes, so the second number is often a z.
Vector2 paramVector2(const nlohmann::json& j, const char* what, const char* key, Vector2 fallback) {
    std::vector<float> v = ParamFloats(j, what, key, {fallback.x, fallback.y});
    if (v.size() != 2) throw std::invalid_argument(std::string(what) + ": " + key + " must be an array of 2 numbers");
    return {v[0], v[1]};
}

// Each object of the array under `key`, read by `one`.
template <class T, class Read>
std::vector<T> paramRecords(const nlohmann::json& j, const char* what, const char* key, Read one) {
    std::vector<T> out;
    auto it = j.find(key);
    // A missing key means no records. A key that is present but not an array, null included, is an
    // error.
    if (it == j.end()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string(what) + ": " + key + " must be an array of objects");
    for (const nlohmann::json& e : *it) {
        if (!e.is_object()) throw std::invalid_argument(std::string(what) + ": " + key + " must be an array of objects");
        // Records keep the order of the data file, and an exception from `one` abandons the whole
        // list.
        out.push_back(one(e));
    }
    return out;
}

// The ground's shape; positions are metres from the grid's origin corner.
authoring::TerrainSettings terrainSettings(const nlohmann::json& j, const char* what) {
    // Starting from the struct's own defaults and passing each current value as the fallback keeps
    // the defaults in one place, the header. The seed is the exception: its default of 1 is
    // written again below, so both have to change together.
    authoring::TerrainSettings s;
    s.width = ParamInt(j, what, "width", s.width);
    s.depth = ParamInt(j, what, "depth", s.depth);
    s.cellSize = ParamFloat(j, what, "cellSize", s.cellSize);
    s.groundHeight = ParamFloat(j, what, "groundHeight", s.groundHeight);
    s.scatteredBumps = ParamInt(j, what, "scatteredBumps", s.scatteredBumps);
    s.scatterMinRadius = ParamFloat(j, what, "scatterMinRadius", s.scatterMinRadius);
    s.scatterMaxRadius = ParamFloat(j, what, "scatterMaxRadius", s.scatterMaxRadius);
    s.scatterMinHeight = ParamFloat(j, what, "scatterMinHeight", s.scatterMinHeight);
    s.scatterMaxHeight = ParamFloat(j, what, "scatterMaxHeight", s.scatterMaxHeight);
    s.roughness = ParamFloat(j, what, "roughness", s.roughness);
    s.roughnessScale = ParamFloat(j, what, "roughnessScale", s.roughnessScale);
    s.hillHeight = ParamFloat(j, what, "hillHeight", s.hillHeight);
    s.hillScale = ParamFloat(j, what, "hillScale", s.hillScale);
    s.edgeRise = ParamFloat(j, what, "edgeRise", s.edgeRise);
    s.edgeWidth = ParamFloat(j, what, "edgeWidth", s.edgeWidth);
    s.flatBlend = ParamFloat(j, what, "flatBlend", s.flatBlend);
    s.duneHeight = ParamFloat(j, what, "duneHeight", s.duneHeight);
    s.duneSpacing = ParamFloat(j, what, "duneSpacing", s.duneSpacing);
    s.duneHeading = ParamFloat(j, what, "duneHeading", s.duneHeading);
    // The readers of nested records report errors under the outer `what`, so a bad width inside a
    // channel is named like one of the terrain itself.
    s.channels = paramRecords<authoring::TerrainChannel>(j, what, "channels", [what](const nlohmann::json& e) {
        authoring::TerrainChannel c;
        if (auto pts = e.find("points"); pts != e.end()) {
            if (!pts->is_array()) throw std::invalid_argument(std::string(what) + ": channel points must be an array of [x, z]");
            // paramVector2 looks values up by key, so each bare pair is wrapped in a small object
            // first: [3, 4] becomes {"point": [3, 4]}. The fallback is never used, since the key
            // is always there. A channel without points comes back with an empty list.
            for (const nlohmann::json& pt : *pts) c.points.push_back(paramVector2(nlohmann::json{{"point", pt}}, what, "point", {}));
        }
        c.width = ParamFloat(e, what, "width", c.width);
        c.depth = ParamFloat(e, what, "depth", c.depth);
        c.bankWidth = ParamFloat(e, what, "bankWidth", c.bankWidth);
        return c;
    });
    // Clamped before the cast, as a negative int would turn into a huge unsigned seed; all
    // negative seeds therefore mean 0.
    s.seed = static_cast<uint64_t>(std::max(0, ParamInt(j, what, "seed", 1)));
    s.ramps = paramRecords<authoring::TerrainRamp>(j, what, "ramps", [what](const nlohmann::json& e) {
        authoring::TerrainRamp r;
        // Each field falls back to the value of a freshly made ramp, so a record needs to list
        // only what differs.
        r.foot = paramVector2(e, what, "foot", r.foot);
        r.heading = ParamFloat(e, what, "heading", r.heading);
        r.angle = ParamFloat(e, what, "angle", r.angle);
        r.height = ParamFloat(e, what, "height", r.height);
        r.width = ParamFloat(e, what, "width", r.width);
        r.topLength = ParamFloat(e, what, "topLength", r.topLength);
        r.backAngle = ParamFloat(e, what, "backAngle", r.backAngle);
        r.sideAngle = ParamFloat(e, what, "sideAngle", r.sideAngle);
        return r;
    });
    s.bumps = paramRecords<authoring::TerrainBump>(j, what, "bumps", [what](const nlohmann::json& e) {
        authoring::TerrainBump b;
        b.center = paramVector2(e, what, "center", b.center);
        b.radius = ParamFloat(e, what, "radius", b.radius);
        b.height = ParamFloat(e, what, "height", b.height);
        return b;
    });
    s.flatZones = paramRecords<authoring::TerrainFlatZone>(j, what, "flatZones", [what](const nlohmann::json& e) {
        authoring::TerrainFlatZone z;
        z.center = paramVector2(e, what, "center", z.center);
        z.radius = ParamFloat(e, what, "radius", z.radius);
        return z;
    });
    s.flatAreas = paramRecords<authoring::TerrainFlatArea>(j, what, "flatAreas", [what](const nlohmann::json& e) {
        authoring::TerrainFlatArea a;
        a.center = paramVector2(e, what, "center", a.center);
        // Without a size the area keeps the header's 20 × 20 metres; a size that is given must
        // have both numbers.
        a.size = paramVector2(e, what, "size", a.size);
        a.heading = ParamFloat(e, what, "heading", a.heading);
        return a;
    });
    return s;
}

// Generated textures are shared by equal parameters (every tank of a kind wears the same camouflage) and
// the slower ones kept on disk; a cap keeps odd data from growing the shared set without end.
constexpr size_t kShareLimit = 128;

// Wraps a texture generator so that equal parameters reuse one result. A generator passed here
// must therefore depend on nothing but its JSON, or a reused texture would be out of date. `make`
// is moved into the stored function because it has to live as long as the registration, while the
// inner lambda borrows it and j and must be run before CachedTexture returns.
void addTexture(const char* name, TextureGenerator make) {
    AssetGenerators::AddTexture(name, [make = std::move(make)](const nlohmann::json& j) {
        return authoring::CachedTexture(j, kShareLimit, [&] { return make(j); });
    });
}

// Initialising this constant does the registering. The same name may serve different kinds:
// "terrain" is registered below as a mesh, a height field and a texture.
const bool registered = [] {
    AssetGenerators::AddMesh("box", [](const nlohmann::json& j) {
        // One number per axis, so a single scalar for a cube is not accepted.
        return MeshFromData(authoring::box(paramVector3(j, "box", "size", {1, 1, 1})), "");
    });
    AssetGenerators::AddMesh("cylinder", [](const nlohmann::json& j) {
        return MeshFromData(authoring::cylinder(ParamFloat(j, "cylinder", "radius", 0.5f), ParamFloat(j, "cylinder", "height", 2),
                                                ParamInt(j, "cylinder", "segments", 24)),
                            "");
    });
    AssetGenerators::AddMesh("sphere", [](const nlohmann::json& j) {
        return MeshFromData(authoring::sphere(ParamFloat(j, "sphere", "radius", 0.5f), ParamInt(j, "sphere", "rings", 12),
                                              ParamInt(j, "sphere", "segments", 24)),
                            "");
    });
    AssetGenerators::AddMesh("capsule", [](const nlohmann::json& j) {
        return MeshFromData(authoring::capsule(ParamFloat(j, "capsule", "radius", 0.5f), ParamFloat(j, "capsule", "height", 2),
                                               ParamInt(j, "capsule", "segments", 24), ParamInt(j, "capsule", "capRings", 6)),
                            "");
    });
    AssetGenerators::AddMesh("plane", [](const nlohmann::json& j) {
        return MeshFromData(authoring::plane(ParamFloat(j, "plane", "width", 10), ParamFloat(j, "plane", "depth", 10),
                                             ParamInt(j, "plane", "subdivisions", 1)),
                            "");
    });
    AssetGenerators::AddMesh("road_wheel", [](const nlohmann::json& j) {
        return MeshFromData(authoring::road_wheel(ParamFloat(j, "road_wheel", "radius", 0.3f),
                                                  ParamFloat(j, "road_wheel", "width", 0.2f),
                                                  ParamInt(j, "road_wheel", "spokes", 6), ParamInt(j, "road_wheel", "segments", 24)),
                            "");
    });
    AssetGenerators::AddMesh("sprocket", [](const nlohmann::json& j) {
        return MeshFromData(authoring::sprocket(ParamFloat(j, "sprocket", "radius", 0.3f), ParamFloat(j, "sprocket", "width", 0.2f),
                                                ParamInt(j, "sprocket", "teeth", 12),
                                                ParamFloat(j, "sprocket", "toothDepth", 0.18f),
                                                ParamInt(j, "sprocket", "segments", 24)),
                            "");
    });
    AssetGenerators::AddMesh("track_link", [](const nlohmann::json& j) {
        return MeshFromData(authoring::track_link(ParamFloat(j, "track_link", "width", 0.5f),
                                                  ParamFloat(j, "track_link", "length", 0.15f),
                                                  ParamFloat(j, "track_link", "thickness", 0.03f),
                                                  ParamFloat(j, "track_link", "hornHeight", 0.05f)),
                            "");
    });
    // Makes only the visible ground mesh: settings to heights, then heights to triangles. Nothing
    // is cached here, so each call generates the grid again.
    AssetGenerators::AddMesh("terrain", [](const nlohmann::json& j) {
        authoring::TerrainSettings s = terrainSettings(j, "terrain");
        // A flat circle in the middle, where scenes put their buildings.
        float flat = ParamFloat(j, "terrain", "flatRadius", 0);
        // N grid points span N - 1 cells, so the middle of 129 points at 1 m is 64, not 64.5. A
        // radius of zero or less adds no zone. The circle joins the zones listed in the data and
        // does not replace them.
        if (flat > 0) s.flatZones.push_back({{s.cellSize * (s.width - 1) / 2, s.cellSize * (s.depth - 1) / 2}, flat});
        return MeshFromData(authoring::terrain_mesh(authoring::generate_terrain(s)), "");
    });
    // Shared in memory by the scene loader; here only kept on disk (the largest field takes a good part of a load).
    AssetGenerators::AddHeightField("terrain", [](const nlohmann::json& j) {
        // The 0 stands where textures pass kShareLimit and turns off sharing in memory.
        return authoring::CachedHeightField(j, 0, [&] {
            const char* what = "terrain";
            authoring::TerrainSettings s = terrainSettings(j, what);
            // Kept as a pointer to a mutable field because the colours are attached only after the
            // heights exist: ground_colors reads the finished field.
            auto field = std::make_shared<HeightField>(authoring::generate_terrain(s));
            authoring::textures::GroundPaint p;
            // The paint takes over the terrain's seed; the paint object has no seed key of its
            // own, so changing the seed alters the ground and its colouring together.
            p.seed = s.seed;
            // Without a paint object the colouring still runs, with the defaults of GroundPaint.
            // Inside one, each key is optional by itself.
            if (auto it = j.find("paint"); it != j.end()) {
                const nlohmann::json& q = *it;
                if (!q.is_object()) throw std::invalid_argument("terrain: paint must be an object");
                // A separate label, so errors in these keys point to the paint object and not to
                // the terrain's own fields.
                const char* pw = "terrain paint";
                p.grass = paramColor(q, pw, "grass", p.grass);
                p.meadow = paramColor(q, pw, "meadow", p.meadow);
                p.dirt = paramColor(q, pw, "dirt", p.dirt);
                p.rock = paramColor(q, pw, "rock", p.rock);
                p.snow = paramColor(q, pw, "snow", p.snow);
                p.dirtSlope = ParamFloat(q, pw, "dirtSlope", p.dirtSlope);
                p.rockSlope = ParamFloat(q, pw, "rockSlope", p.rockSlope);
                p.snowLine = ParamFloat(q, pw, "snowLine", p.snowLine);
                p.patchSize = ParamFloat(q, pw, "patchSize", p.patchSize);
                p.texelsPerMetre = ParamFloat(q, pw, "texelsPerMetre", p.texelsPerMetre);
            }
            auto colors = TextureFromImage(authoring::textures::ground_colors(*field, p), "ground colours");
            // The colour image covers the field once. With repeat, filtering at the border would
            // mix in colours from the opposite edge.
            colors->wrapMode = TextureWrapMode::Clamp;
            field->colors = colors;
            return field;
        });
    });

    addTexture("grid", [](const nlohmann::json& j) {
        // The defaults give 256 / 32 = 8 cells along each side, so the lines continue evenly when
        // the texture repeats.
        auto img = authoring::textures::grid(ParamInt(j, "grid", "width", 256), ParamInt(j, "grid", "height", 256),
                                             ParamInt(j, "grid", "cellPixels", 32), ParamInt(j, "grid", "lineWidth", 2),
                                             paramColor(j, "grid", "background", {0.55f, 0.55f, 0.55f, 1}),
                                             paramColor(j, "grid", "line", {0.25f, 0.25f, 0.25f, 1}));
        return withSampling(TextureFromImage(img, ""), j, "grid");
    });
    addTexture("palette", [](const nlohmann::json& j) {
        // Only wrap and filter are read here; the colours are fixed. The cells have to stay in the
        // order of the Paint enum, because paint_uv computes the position of a colour from its
        // enum value.
        return withSampling(TextureFromImage(authoring::textures::palette(), ""), j, "palette");
    });
    addTexture("ground_detail", [](const nlohmann::json& j) {
        // The seed is limited to 0 and above, as for the terrain.
        auto img = authoring::textures::ground_detail(ParamInt(j, "ground_detail", "size", 256),
                                                      static_cast<uint64_t>(std::max(0, ParamInt(j, "ground_detail", "seed", 1))));
        return withSampling(TextureFromImage(img, ""), j, "ground_detail");
    });
    addTexture("noise", [](const nlohmann::json& j) {
        // As with the terrain, the struct supplies the fallbacks, so its defaults apply to data
        // that leaves keys out.
        authoring::textures::NoiseSettings s;
        s.cellSize = ParamFloat(j, "noise", "cellSize", s.cellSize);
        s.octaves = ParamInt(j, "noise", "octaves", s.octaves);
        s.persistence = ParamFloat(j, "noise", "persistence", s.persistence);
        // Cast without a clamp: a negative seed wraps around, -1 becoming 2^64 - 1, and so still
        // selects a pattern of its own. Clamping it would change textures for data that uses
        // negative seeds.
        s.seed = static_cast<uint64_t>(ParamInt(j, "noise", "seed", 1));
        auto img = authoring::textures::noise(ParamInt(j, "noise", "width", 256), ParamInt(j, "noise", "height", 256), s);
        return withSampling(TextureFromImage(img, ""), j, "noise");
    });
    addTexture("camouflage", [](const nlohmann::json& j) {
        // The woodland set applies only when the data has no colors key. A list that is given
        // replaces the whole set, so two colours mean exactly two.
        std::vector<Color> colors = authoring::textures::woodland_colors();
        if (auto it = j.find("colors"); it != j.end()) {
            if (!it->is_array()) throw std::invalid_argument("camouflage: colors must be an array of colours");
            colors.clear();
            for (size_t i = 0; i < it->size(); ++i) {
                // paramColor reads by key, so each entry is wrapped in an object, giving list
                // entries the same checks and the same alpha of 1 for three numbers.
                nlohmann::json one = {{"c", (*it)[i]}};
                colors.push_back(paramColor(one, "camouflage colors", "c", {}));
            }
        }
        auto img = authoring::textures::camouflage(ParamInt(j, "camouflage", "width", 256),
                                                   ParamInt(j, "camouflage", "height", 256), colors,
                                                   ParamFloat(j, "camouflage", "blotchSize", 48),
                                                   static_cast<uint64_t>(ParamInt(j, "camouflage", "seed", 1)));
        return withSampling(TextureFromImage(img, ""), j, "camouflage");
    });
    addTexture("terrain", [](const nlohmann::json& j) {
        // Errors say "terrain texture" to tell these keys from those of the terrain mesh and
        // height field, although the registered name is plain "terrain".
        authoring::textures::TerrainTextureSettings s;
        s.grass = paramColor(j, "terrain texture", "grass", s.grass);
        s.dirt = paramColor(j, "terrain texture", "dirt", s.dirt);
        s.patchSize = ParamFloat(j, "terrain texture", "patchSize", s.patchSize);
        s.dirtShare = ParamFloat(j, "terrain texture", "dirtShare", s.dirtShare);
        s.detail = ParamFloat(j, "terrain texture", "detail", s.detail);
        s.seed = static_cast<uint64_t>(ParamInt(j, "terrain texture", "seed", 1));
        auto img = authoring::textures::terrain(ParamInt(j, "terrain texture", "width", 512),
                                                ParamInt(j, "terrain texture", "height", 512), s);
        return withSampling(TextureFromImage(img, ""), j, "terrain texture");
    });
    // The value only gives the constant something to hold; the work is done by the calls above.
    return true;
}();

}  // namespace
}  // namespace platform
