/*
 * Turns placement data into scenery in a single pass when the component awakes. Exact placements
 * and then rules fill one list of pieces, in the object's frame; the list is then turned into
 * merged meshes per square and one collider object per piece. Placements come first but don't hold
 * space against rules. Rules share one random generator and one list, so changing a rule can move
 * the pieces of the rules after it. The registrations at the end expose the data fields by name.
 */
#include "authoring/world/world_props.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/render/render_codecs.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"

namespace authoring {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// A piece once its place is settled. The kind pointer refers into the component's kinds vector, so
// that vector must not change while pieces are in use.
struct Piece {
    const PropKind* kind;
    Vector3 at;  // object frame
    float yaw, scale, spacing;
    bool checked;  // keeps its distance from the pieces after it
};

bool finite2(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void WorldProps::Awake() {
    std::map<std::string, const PropKind*, std::less<>> byName;
    for (const PropKind& k : kinds) {
        // A kind without vertices is left out of the index, so a rule or placement naming it is
        // reported again as having no such kind.
        if (!k.mesh || k.mesh->vertexCount() == 0) {
            platform::Log::Warning("world props '" + gameObject().name() + "': kind '" + k.name + "' has no mesh");
            continue;
        }
        // When two kinds share a name, the later one wins.
        byName[k.name] = &k;
    }
    auto kindOf = [&](const std::string& name) -> const PropKind* {
        auto it = byName.find(name);
        if (it == byName.end())
            platform::Log::Warning("world props '" + gameObject().name() + "': no kind named '" + name + "'");
        return it == byName.end() ? nullptr : it->second;
    };
    platform::Transform& self = transform();
    platform::Scene& scene = gameObject().scene();
    // Ground under a point of the object's frame, in that frame; level 0 where there is no terrain.
    auto ground = [&](Vector2 p, float& slope) {
        // The point is taken at the object's own level, then moved to world space because the
        // terrain is sampled there.
        const Vector3 world = self.TransformPoint({p.x, 0, p.y});
        slope = 0;
        platform::Terrain* t = platform::Terrain::Under(world, &scene);
        if (!t) return 0.0f;
        // The slope is the angle between the normal and straight up: a normal y of 0.906 is about
        // 25 degrees. Rounding can push y slightly above 1, where acos would give NaN, hence the
        // clamp.
        slope = std::acos(std::clamp(t->SampleNormal(world).y, -1.0f, 1.0f)) * platform::kRad2Deg;
        return self.InverseTransformPoint({world.x, t->SampleHeight(world), world.z}).y;
    };

    std::vector<Piece> pieces;
    auto clear = [&](Vector2 p, float spacing) {
        for (const Piece& q : pieces) {
            if (!q.checked) continue;
            // The wider spacing of the two decides: a piece that wants 4 m next to one that wants
            // 6 m must stay 6 m away. Height plays no part in the distance.
            const float need = std::max(spacing, q.spacing);
            if (Vector2::Distance(p, {q.at.x, q.at.z}) < need) return false;
        }
        return true;
    };
    for (const PropPlacement& pl : placements) {
        const PropKind* k = kindOf(pl.kind);
        // Bad placements are dropped without a message of their own. The form !(scale > 0) also
        // catches NaN.
        if (!k || !pl.position.isFinite() || !std::isfinite(pl.yaw) || !(pl.scale > 0) || !std::isfinite(pl.scale)) continue;
        float slope;
        // On ground at 3.2, a y of 0.5 puts the piece at 3.7. The slope is ignored here, since an
        // exact placement is meant to stand where it was put.
        const float y = pl.onGround ? ground({pl.position.x, pl.position.z}, slope) + pl.position.y : pl.position.y;
        pieces.push_back({k, {pl.position.x, y, pl.position.z}, pl.yaw, pl.scale, 0, false});
    }
    // Negative seeds all count as 0.
    platform::Random random(static_cast<uint64_t>(std::max(0, seed)));
    for (const PropRule& r : rules) {
        const PropKind* k = kindOf(r.kind);
        if (!k) continue;
        // Bad numbers are stopped before they reach the piece list, where a NaN position would
        // spoil a whole merged mesh.
        if (!finite2(r.center) || !std::isfinite(r.radius) || !std::isfinite(r.heading) || !std::isfinite(r.spacing) ||
            !std::isfinite(r.yawJitter) || !(r.minScale > 0) || !(r.maxScale >= r.minScale) || !std::isfinite(r.maxScale)) {
            platform::Log::Warning("world props '" + gameObject().name() + "': a rule for '" + r.kind + "' has bad numbers");
            continue;
        }
        const int count = std::clamp(r.count, 0, 2000);
        const float spacing = std::max(r.spacing, 0.0f);
        const float h = r.heading * platform::kDeg2Rad;
        // Tries one spot and reports whether a piece was added. Slope and spacing are tested
        // before size and turn are drawn, so a refused spot uses up no random numbers in here.
        auto place = [&](Vector2 p, float yaw, bool checked) {
            float slope;
            const float y = ground(p, slope);
            if (slope > r.maxSlope) return false;
            if (checked && !clear(p, spacing)) return false;
            const float s = random.Range(r.minScale, r.maxScale);
            // The jitter is the full width of the range: 180 turns a piece by at most 90 degrees
            // either way. Sink grows with size, so 0.2 at scale 1.5 buries 0.3 m.
            pieces.push_back({k, {p.x, y - r.sink * s, p.y}, yaw + random.Range(-r.yawJitter, r.yawJitter) * 0.5f, s, spacing, checked});
            return true;
        };
        if (r.pattern == "row") {
            const Vector2 dir{std::sin(h), std::cos(h)};
            // Rows skip the spacing test because the pitch already sets the distance. A spot that
            // is too steep leaves a gap, and the later pieces keep their places.
            for (int i = 0; i < count; ++i) place(r.center + dir * (spacing * static_cast<float>(i)), r.heading, false);
        } else if (r.pattern == "ring") {
            for (int i = 0; i < count; ++i) {
                // Four pieces stand at 0, 90, 180 and 270 degrees from the heading. The angle runs
                // from +Z toward +X, as yaw does, so it can be passed on as the yaw.
                const float a = h + 2 * platform::kPi * static_cast<float>(i) / static_cast<float>(std::max(count, 1));
                const Vector2 p = r.center + Vector2{std::sin(a), std::cos(a)} * r.radius;
                // Facing the middle: the piece's front (-Z, where a house has its door) turns to the centre.
                place(p, a * platform::kRad2Deg, true);
            }
        } else {
            if (r.pattern != "scatter")
                platform::Log::Warning("world props '" + gameObject().name() + "': pattern '" + r.pattern + "' is scatter");
            // The inner limit can't exceed the radius, and a negative radius counts as 0 here,
            // which keeps the clamp's bounds in order.
            const float inner = std::clamp(r.innerRadius, 0.0f, std::max(r.radius, 0.0f));
            // Thirty tries per wanted piece bound the search: a count of 10 gives up after 300, so
            // a crowded or steep disc ends with fewer pieces instead of looping forever.
            for (int placed = 0, tries = 0; placed < count && tries < count * 30; ++tries) {
                const float a = random.Range(0.0f, 2 * platform::kPi);
                // Drawing the squared distance evenly spreads pieces evenly over the area. With
                // radius 20 and no inner limit, a quarter of the draws fall within 10 m, which is
                // a quarter of the disc.
                const float d = std::sqrt(random.Range(inner * inner, r.radius * r.radius));
                if (place(r.center + Vector2{std::cos(a), std::sin(a)} * d, random.Range(0.0f, 360.0f), true)) ++placed;
            }
        }
    }

    // Merged meshes per square, and a static collider object per piece.
    struct Batch {
        // The vertex arrays grow in step, one entry each per vertex, because one index addresses
        // all of them.
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<uint32_t> idx;
    };
    std::map<std::pair<int, int>, Batch> batches;
    // The side is at least 10 m, which also avoids dividing by zero. With 120, x from -60 up to 60
    // falls in square 0 and x = 70 in square 1. A piece belongs wholly to the square of its
    // origin, even if it reaches over the edge.
    const float cell = std::max(batchSize, 10.0f);
    int serial = 0;
    for (const Piece& p : pieces) {
        const platform::Mesh& m = *p.kind->mesh;
        const Quaternion q = Quaternion::Euler(0, p.yaw, 0);
        // Squares centred on the object's origin, so a village laid out around it is one batch.
        Batch& b = batches[{static_cast<int>(std::floor(p.at.x / cell + 0.5f)), static_cast<int>(std::floor(p.at.z / cell + 0.5f))}];
        // Indices in a kind's mesh start at 0, so they are shifted past the vertices already in
        // the batch: after 24 vertices, index 0 becomes 24.
        const auto base = static_cast<uint32_t>(b.v.size());
        for (size_t i = 0; i < m.vertices().size(); ++i) {
            b.v.push_back(p.at + q * (m.vertices()[i] * p.scale));
            b.n.push_back(i < m.normals().size() ? q * m.normals()[i] : Vector3::up());
            b.uv.push_back(i < m.uv().size() ? m.uv()[i] : Vector2{});
        }
        for (uint32_t i : m.triangles()) b.idx.push_back(base + i);

        const PropKind& k = *p.kind;
        // Such pieces are still drawn, since their mesh is already in the batch.
        if (k.collider == "none") continue;
        platform::GameObject* go = scene.CreateGameObject(k.name + "_" + std::to_string(++serial), &self);
        go->setLayer(gameObject().layer());
        // The same position, turn and scale that were baked into the batch, so the collider
        // matches what is drawn.
        go->transform().setLocalPosition(p.at);
        go->transform().setLocalRotation(q);
        go->transform().setLocalScale(Vector3::one() * p.scale);
        if (k.collider == "trunk") {
            auto* c = go->AddComponent<platform::CapsuleCollider>();
            c->radius = std::max(k.trunkRadius, 0.05f);
            // A capsule can't be shorter than its two round ends. Raising the centre by half the
            // height puts its foot at the piece's origin: a height of 4 gives a centre at 2.
            c->height = std::max(k.trunkHeight, 2 * c->radius);
            c->center = {0, c->height / 2, 0};
        } else if (k.collider == "convex") {
            auto* c = go->AddComponent<platform::MeshCollider>();
            c->convex = true;
            c->setMesh(m.vertices(), {});
        } else {
            // Any other collider name ends up here as well, so a misspelt one gives a box.
            auto* c = go->AddComponent<platform::BoxCollider>();
            c->center = m.bounds().center;
            c->size = m.bounds().size();
        }
    }
    pieces_ = static_cast<int>(pieces.size());
    batches_ = 0;
    for (auto& [key, b] : batches) {
        if (b.idx.empty()) continue;
        platform::GameObject* go = scene.CreateGameObject("Props_" + std::to_string(key.first) + "_" + std::to_string(key.second), &self);
        go->setLayer(gameObject().layer());
        // The arrays are moved, not copied; the batch is left empty and isn't read again.
        go->AddComponent<platform::MeshFilter>()->sharedMesh =
            std::make_shared<platform::Mesh>("props", std::move(b.v), std::move(b.n), std::move(b.uv), std::move(b.idx));
        auto* r = go->AddComponent<platform::MeshRenderer>();
        r->setSharedMaterial(material);
        r->castShadows = castShadows;
        ++batches_;
    }
}

namespace {
// The strings are the keys used in data, so renaming one breaks files that use it, while a C++
// member can be renamed freely.
const platform::Register<PropKind> kindType("PropKind", [](platform::TypeBuilder<PropKind>& t) {
    t.field("name", &PropKind::name)
        .field("mesh", &PropKind::mesh)
        .field("collider", &PropKind::collider)
        .field("trunkRadius", &PropKind::trunkRadius)
        .field("trunkHeight", &PropKind::trunkHeight);
});
const platform::Register<PropRule> ruleType("PropRule", [](platform::TypeBuilder<PropRule>& t) {
    t.field("kind", &PropRule::kind)
        .field("pattern", &PropRule::pattern)
        .field("count", &PropRule::count)
        .field("center", &PropRule::center)
        .field("radius", &PropRule::radius)
        .field("innerRadius", &PropRule::innerRadius)
        .field("heading", &PropRule::heading)
        .field("spacing", &PropRule::spacing)
        .field("yawJitter", &PropRule::yawJitter)
        .field("minScale", &PropRule::minScale)
        .field("maxScale", &PropRule::maxScale)
        .field("maxSlope", &PropRule::maxSlope)
        .field("sink", &PropRule::sink);
});
const platform::Register<PropPlacement> placementType("PropPlacement", [](platform::TypeBuilder<PropPlacement>& t) {
    t.field("kind", &PropPlacement::kind)
        .field("position", &PropPlacement::position)
        .field("yaw", &PropPlacement::yaw)
        .field("scale", &PropPlacement::scale)
        .field("onGround", &PropPlacement::onGround);
});
// The two counters are left out, because Awake works them out again from these fields.
const platform::Register<WorldProps> propsType("WorldProps", [](platform::TypeBuilder<WorldProps>& t) {
    t.field("kinds", &WorldProps::kinds)
        .field("rules", &WorldProps::rules)
        .field("placements", &WorldProps::placements)
        .field("material", &WorldProps::material)
        .field("seed", &WorldProps::seed)
        .field("batchSize", &WorldProps::batchSize)
        .field("castShadows", &WorldProps::castShadows);
});
}  // namespace

}  // namespace authoring
