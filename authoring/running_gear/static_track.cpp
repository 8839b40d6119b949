#include "authoring/running_gear/static_track.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "authoring/render_assets.h"
#include "authoring/running_gear/track_shapes.h"
#include "kit/chassis/Create_IdlerWheel_CS.h"
#include "kit/chassis/Create_RoadWheel_CS.h"
#include "kit/chassis/Create_RoadWheel_Type89_CS.h"
#include "kit/chassis/Create_SprocketWheel_CS.h"
#include "kit/chassis/Create_SupportWheel_CS.h"
#include "kit/chassis/Create_TrackBelt_CS.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_04_Track_Collider_CS.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "kit/tracks/Static_Track_Switch_Mesh_CS.h"
#include "kit/tracks/Create_ScrollTrack_CS.h"
#include "kit/tracks/Static_Wheel_CS.h"
#include "kit/tracks/Track_Deform_CS.h"
#include "kit/tracks/Track_Joint_CS.h"
#include "kit/tracks/Track_LOD_Control_CS.h"
#include "kit/tracks/Track_Scroll_CS.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/lod_group.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace authoring {

namespace ost = Varnak::Ostrak;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr int kCircleSamples = 360;      ///< points per wheel circle for the wrapped outline
constexpr float kContactReach = 0.1f;    ///< m beyond a wheel's collider at which a piece still rests on it
constexpr int kMinPieces = 8;
constexpr int kMaxPieces = 1000;
constexpr platform::Color kTrackColor{0.26f, 0.25f, 0.23f, 1.0f};

enum class Kind { Road, Sprocket, Idler, Support };

/// A wheel the belt wraps, in the track frame's (z, up) plane.
struct Wheel {
    const Transform* transform;
    Vector2 centre;  ///< (z, up), m
    float radius;    ///< m, the rim the belt's inner face lies on
    Kind kind;
};

/// One piece as the wrap places it.
struct Piece {
    Vector2 centre;  ///< (z, up), m
    float yaw;       ///< degrees about the track frame's Y, 0 forward along the bottom
    int type = 2;
    const Wheel* anchor = nullptr;
};

const ost::Create_TrackBelt_CS* staticBelt(const GameObject& go) {
    const auto* r = go.GetComponent<ost::Create_TrackBelt_CS>();
    return r && r->Static_Flag ? r : nullptr;
}

/// The kind and rim radius of the wheels of a generated group, from its record.
bool groupKind(const GameObject& group, Kind& kind, float& radius) {
    if (auto* r = group.GetComponent<ost::Create_RoadWheel_CS>()) { kind = Kind::Road; radius = r->Wheel_Radius; return true; }
    if (auto* r = group.GetComponent<ost::Create_RoadWheel_Type89_CS>()) { kind = Kind::Road; radius = r->Wheel_Radius; return true; }
    if (auto* r = group.GetComponent<ost::Create_SprocketWheel_CS>()) {
        kind = Kind::Sprocket;
        radius = r->Wheel_Radius + (r->Static_Flag ? r->Radius_Offset : 0.0f);
        return true;
    }
    if (auto* r = group.GetComponent<ost::Create_IdlerWheel_CS>()) {
        kind = Kind::Idler;
        radius = r->Wheel_Radius + (r->Static_Flag ? r->Radius_Offset : 0.0f);
        return true;
    }
    if (auto* r = group.GetComponent<ost::Create_SupportWheel_CS>()) {
        kind = Kind::Support;
        radius = r->Wheel_Radius + (r->Static_Flag ? r->Radius_Offset : 0.0f);
        return true;
    }
    return false;
}

std::vector<Wheel> wheelsOf(const GameObject& hull, const Transform& frame, bool left) {
    std::vector<Wheel> wheels;
    for (const Transform* g : hull.transform().children()) {
        Kind kind;
        float radius;
        if (!groupKind(g->gameObject(), kind, radius)) continue;
        for (const Transform* w : g->children()) {
            const auto* drive = w->gameObject().GetComponent<ost::Drive_Wheel_CS>();
            const auto* shown = w->gameObject().GetComponent<ost::Static_Wheel_CS>();
            if (!(drive ? drive->Is_Left == left : shown && shown->Is_Left == left)) continue;
            const Vector3 p = frame.InverseTransformPoint(w->position());
            wheels.push_back({w, {p.z, p.x}, radius, kind});
        }
    }
    return wheels;
}

float cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// The belt's middle line: the convex outline of the wheel circles grown by half the tread,
/// counter-clockwise in (z, up), that is forward along the bottom.
std::vector<Vector2> wrap(const std::vector<Wheel>& wheels, float halfTread) {
    std::vector<Vector2> pts;
    pts.reserve(wheels.size() * kCircleSamples);
    for (const Wheel& w : wheels)
        for (int i = 0; i < kCircleSamples; ++i) {
            const float a = 2.0f * platform::Mathf::PI * static_cast<float>(i) / kCircleSamples;
            pts.push_back(w.centre + Vector2(std::cos(a), std::sin(a)) * (w.radius + halfTread));
        }
    std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

/// Points `count` equal steps of arc length apart along the closed line, from its first point.
std::vector<Vector2> resample(const std::vector<Vector2>& line, int count, float& perimeter) {
    std::vector<float> at(line.size() + 1, 0.0f);
    for (size_t i = 0; i < line.size(); ++i) at[i + 1] = at[i] + (line[(i + 1) % line.size()] - line[i]).magnitude();
    perimeter = at.back();
    std::vector<Vector2> out;
    size_t seg = 0;
    for (int k = 0; k < count; ++k) {
        const float s = perimeter * static_cast<float>(k) / static_cast<float>(count);
        while (seg + 1 < line.size() && at[seg + 1] < s) ++seg;
        const float len = at[seg + 1] - at[seg];
        const float f = len > 0.0f ? (s - at[seg]) / len : 0.0f;
        out.push_back(Vector2::Lerp(line[seg], line[(seg + 1) % line.size()], f));
    }
    return out;
}

float lineLength(const std::vector<Vector2>& line) {
    float p = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) p += (line[(i + 1) % line.size()] - line[i]).magnitude();
    return p;
}

std::vector<Piece> cut(const std::vector<Vector2>& line, const std::vector<Wheel>& wheels, float pitch, float tread,
                       float& length) {
    // An even count keeps the two link shapes alternating across the seam.
    const float perimeter = lineLength(line);
    const int count = std::clamp(2 * static_cast<int>(std::lround(perimeter / (2.0f * pitch))), kMinPieces, kMaxPieces);
    float p = 0.0f;
    const std::vector<Vector2> pins = resample(line, count, p);
    length = p / static_cast<float>(count);
    std::vector<Piece> pieces(static_cast<size_t>(count));
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Vector2 a = pins[k], b = pins[(k + 1) % pins.size()];
        Piece& piece = pieces[k];
        piece.centre = (a + b) * 0.5f;
        piece.yaw = platform::Mathf::Repeat(std::atan2(b.y - a.y, b.x - a.x) * platform::Mathf::Rad2Deg, 360.0f);
        // What the piece rests on: the nearest wheel whose collider (rim + tread) it touches.
        float nearest = platform::Mathf::Infinity;
        for (const Wheel& w : wheels) {
            const float d = (piece.centre - w.centre).magnitude();
            if (d >= w.radius + tread + kContactReach) continue;
            if (w.kind == Kind::Road) {
                if (piece.type != 1 || d < nearest) {
                    piece.type = 1;
                    piece.anchor = &w;
                    nearest = d;
                }
            } else if (piece.type != 1) {
                piece.type = 0;
            }
        }
    }
    // A sliding piece next to one that follows a road wheel has to give way: it is fitted.
    std::vector<int> types;
    for (const Piece& piece : pieces) types.push_back(piece.type);
    for (size_t k = 0; k < pieces.size(); ++k)
        if (types[k] == 0 && (types[(k + 1) % types.size()] == 1 || types[(k + types.size() - 1) % types.size()] == 1))
            pieces[k].type = 2;
    return pieces;
}

const char* side(bool left) { return left ? "L" : "R"; }

GameObject& child(GameObject& parent, const std::string& name) {
    return *parent.scene().CreateGameObject(name, &parent.transform());
}

struct Looks {
    std::shared_ptr<platform::Mesh> horn, plain;
    std::shared_ptr<platform::Material> steel;
};

/// The pieces of one side, with their neighbours linked; returns them in belt order.
std::vector<ost::Static_Track_Piece_CS*> pieces(GameObject& belt, ost::Static_Track_Parent_CS& parent, bool left,
                                                const std::vector<Piece>& plan, const ost::Create_TrackBelt_CS& r,
                                                float length, const Looks& looks) {
    const float across = (left ? 0.5f : -0.5f) * r.Distance;  // the frame's Y is the hull's -X
    const Vector3 size = r.Collider_Info.size;
    std::vector<ost::Static_Track_Piece_CS*> made;
    for (size_t k = 0; k < plan.size(); ++k) {
        // A 12-character prefix and the number from 1, as a converted belt is named.
        GameObject& go = child(belt, std::string("TrackBelt_") + side(left) + "_" + std::to_string(k + 1));
        go.setLayer(ost::Layer_Settings_CS::Wheels_Layer);
        go.transform().setLocalPosition(Vector3(plan[k].centre.y, across, plan[k].centre.x));
        go.transform().setLocalEulerAngles(Vector3(0.0f, plan[k].yaw, 270.0f));
        const bool hornLink = !r.Use_2ndPiece || k % 2 == 0;
        auto* filter = go.AddComponent<platform::MeshFilter>();
        filter->sharedMesh = hornLink ? looks.horn : looks.plain;
        go.AddComponent<platform::MeshRenderer>()->setSharedMaterial(looks.steel);
        // Only a broken belt's pieces touch anything.
        auto* box = go.AddComponent<platform::BoxCollider>();
        box->size = Vector3(size.x, size.y, length * 0.95f);
        box->setEnabled(false);
        auto* piece = go.AddComponent<ost::Static_Track_Piece_CS>();
        piece->This_Transform = &go.transform();
        piece->Parent_Script = &parent;
        piece->Type = plan[k].type;
        if (plan[k].anchor) {
            piece->Anchor_Name = plan[k].anchor->transform->gameObject().name();
            piece->Anchor_Parent_Name = plan[k].anchor->transform->parent()->gameObject().name();
        }
        piece->Is_Left = left;
        piece->Invert_Angle = plan[k].yaw > 90.0f && plan[k].yaw < 270.0f ? 180.0f : 0.0f;
        piece->Half_Length = length * 0.5f;
        piece->Pieces_Count = static_cast<int>(plan.size());
        made.push_back(piece);
    }
    for (size_t k = 0; k < made.size(); ++k) {
        ost::Static_Track_Piece_CS* front = made[(k + 1) % made.size()];
        ost::Static_Track_Piece_CS* rear = made[(k + made.size() - 1) % made.size()];
        made[k]->Front_Transform = &front->transform();
        made[k]->Rear_Transform = &rear->transform();
        made[k]->Front_Script = front;
        made[k]->Rear_Script = rear;
        if (r.Use_2ndPiece) {
            auto* sw = made[k]->gameObject().AddComponent<ost::Static_Track_Switch_Mesh_CS>();
            sw->Piece_Script = made[k];
            sw->Parent_Script = &parent;
            sw->This_MeshFilter = made[k]->GetComponent<platform::MeshFilter>();
            sw->Mesh_A = made[k]->GetComponent<platform::MeshFilter>()->sharedMesh;
            sw->Mesh_B = front->GetComponent<platform::MeshFilter>()->sharedMesh;
            sw->Is_Left = left;
        }
    }
    return made;
}

/// Hidden boxes over the front and rear halves of one side's belt, each breaking the belt from a
/// bottom piece below it. They start one level down and move up beside the hull's parts at Awake.
void colliders(GameObject& hull, GameObject& belt, bool left, const std::vector<Piece>& plan,
               const std::vector<ost::Static_Track_Piece_CS*> made, const ost::Create_TrackBelt_CS& r) {
    Transform* holder = hull.transform().Find("Track_Colliders");
    if (!holder) holder = &child(hull, "Track_Colliders").transform();
    float minZ = platform::Mathf::Infinity, maxZ = -minZ, minU = minZ, maxU = -minZ;
    for (const Piece& p : plan) {
        minZ = std::min(minZ, p.centre.x);
        maxZ = std::max(maxZ, p.centre.x);
        minU = std::min(minU, p.centre.y);
        maxU = std::max(maxU, p.centre.y);
    }
    const float tread = r.Collider_Info.size.y, across = (left ? 0.5f : -0.5f) * r.Distance;
    const float midZ = 0.5f * (minZ + maxZ), height = maxU - minU + tread;
    for (int half = 0; half < 2; ++half) {
        const float z0 = half == 0 ? midZ : minZ, z1 = half == 0 ? maxZ + 0.5f * tread : midZ;
        const float zc = 0.5f * (z0 + z1);
        GameObject& go = child(holder->gameObject(), std::string("Track_Collider_") + side(left) + "_" + std::to_string(half + 1));
        go.transform().setPosition(belt.transform().TransformPoint(Vector3(0.5f * (minU + maxU), across, zc)));
        go.transform().setRotation(hull.transform().rotation());
        go.AddComponent<platform::BoxCollider>()->size = Vector3(r.Collider_Info.size.x, height, z1 - z0);
        auto* receiver = go.AddComponent<ost::Damage_Control_04_Track_Collider_CS>();
        receiver->Track_Index = left ? 0 : 1;
        // The belt breaks at the bottom piece nearest the middle of the box.
        float best = platform::Mathf::Infinity;
        for (size_t k = 0; k < plan.size(); ++k) {
            const float yawCos = std::cos(plan[k].yaw * platform::Mathf::Deg2Rad);
            const float d = std::fabs(plan[k].centre.x - zc);
            if (yawCos > 0.9f && d < best) {
                best = d;
                receiver->Linked_Piece_Script = made[k];
            }
        }
    }
}

/// The reference wheel of one side: the middle road wheel, which always rolls on the ground.
const Wheel* reference(const std::vector<Wheel>& wheels) {
    std::vector<const Wheel*> road;
    for (const Wheel& w : wheels)
        if (w.kind == Kind::Road) road.push_back(&w);
    if (road.empty()) return nullptr;
    std::sort(road.begin(), road.end(), [](const Wheel* a, const Wheel* b) { return a->centre.x < b->centre.x; });
    return road[road.size() / 2];
}

bool fail(const GameObject& belt, const std::string& what) {
    platform::Log::Error("static track of '" + belt.name() + "' is not generated: " + what);
    return false;
}


/// The arcs of the outline that lie on a wheel, in the hull's frame, for the scroll track's record.
void outlineArcs(ost::Create_ScrollTrack_CS& record, const std::vector<Vector2>& line, const std::vector<Wheel>& wheels,
                 float halfTread, const Vector3& origin) {
    int current = -1;
    for (const Vector2& q : line) {
        int on = -1;
        for (size_t w = 0; w < wheels.size() && on < 0; ++w)
            if (std::fabs((q - wheels[w].centre).magnitude() - (wheels[w].radius + halfTread)) < 1e-3f) on = static_cast<int>(w);
        if (on < 0) {
            current = -1;
            continue;
        }
        const Vector2 d = q - wheels[static_cast<size_t>(on)].centre;
        const float angle = std::atan2(d.y, d.x) * platform::Mathf::Rad2Deg;
        if (on != current) {
            const Wheel& w = wheels[static_cast<size_t>(on)];
            record.Position_Array.push_back(origin + Vector3(0.0f, w.centre.y, w.centre.x));
            record.Radius_Array.push_back(w.radius + halfTread);
            record.Start_Angle_Array.push_back(angle);
            record.End_Angle_Array.push_back(angle);
            current = on;
        }
        record.End_Angle_Array.back() = angle;
    }
}

std::shared_ptr<platform::Texture> beltTexture() {
    static const std::shared_ptr<platform::Texture> texture = platform::TextureFromImage(track_belt_texture(64, 2), "track_belt");
    return texture;
}

/// One side's scroll track below the hull: the belt mesh along the same outline, its texture run
/// by the reference wheel and its vertices lifted by the road wheels. In the hull's levels of detail
/// (`lod`, when the gear has them) the belt takes a half and a quarter of the points once the tank is
/// small enough that the road wheels' lift no longer shows.
GameObject& scrollTrack(GameObject& hull, GameObject& belt, bool left, const std::vector<Vector2>& line,
                        const std::vector<Wheel>& wheels, const Wheel& ref, const ost::Create_TrackBelt_CS& r, float pitch,
                        platform::LodGroup* lod) {
    const float tread = r.Collider_Info.size.y, width = r.Collider_Info.size.x;
    GameObject& go = child(hull, std::string("Scroll_Track_") + side(left));
    // In the hull's axes: the outline's up is the mesh's Y, which the road wheels' rise moves.
    const Vector3 beltAt = belt.transform().localPosition();
    const Vector3 origin(beltAt.x + (left ? -0.5f : 0.5f) * r.Distance, beltAt.y, beltAt.z);
    go.transform().setLocalPosition(origin);
    // A point per pitch, as the links lie: a far belt needs no rounder arcs. The vertices of point i
    // are 8i..8i+7.
    float perimeter = 0.0f;
    const int points = std::clamp(static_cast<int>(std::lround(lineLength(line) / pitch)), 8, kMaxPieces);
    const std::vector<Vector2> outline = resample(line, points, perimeter);
    const float uvPerMetre = 1.0f / (2.0f * pitch);  // the texture holds a horn link and a plain one
    const MeshData data = scroll_belt(outline, width, tread, uvPerMetre);
    auto mesh = platform::MeshFromData(data, go.name() + "_Belt");
    go.AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
    auto material = std::make_shared<platform::Material>(platform::Shader::Lit(), platform::Color::white());
    material->mainTexture = beltTexture();
    auto* renderer = go.AddComponent<platform::MeshRenderer>();
    renderer->setSharedMaterial(material);
    if (lod) {
        // Levels 0 and 1 draw the belt as made; the coarser ones keep the texture's run per metre.
        platform::LodPart part{renderer, {nullptr}, 1000};
        for (int share : {2, 4}) {
            float length = 0.0f;
            const std::vector<Vector2> fewer = resample(line, std::max(kMinPieces, points / share), length);
            part.meshes.push_back(platform::MeshFromData(scroll_belt(fewer, width, tread, uvPerMetre),
                                                         go.name() + "_Belt (1/" + std::to_string(share) + ")"));
        }
        lod->parts.push_back(std::move(part));
    }

    auto* record = go.AddComponent<ost::Create_ScrollTrack_CS>();
    record->Is_Left = left;
    record->Pos_X = origin.x;
    record->Width = width;
    record->Height = tread;
    record->Mat = material;
    record->Saved_Mesh = mesh;
    outlineArcs(*record, line, wheels, 0.5f * tread, Vector3::zero());

    auto* scroll = go.AddComponent<ost::Track_Scroll_CS>();
    scroll->Is_Left = left;
    scroll->Reference_Name = ref.transform->gameObject().name();
    scroll->Reference_Parent_Name = ref.transform->parent()->gameObject().name();
    // Texture per degree of the reference wheel: the belt runs at the wheel's rolling radius.
    scroll->Scroll_Rate = platform::Mathf::Deg2Rad * (ref.radius + tread) * uvPerMetre;

    auto* deform = go.AddComponent<ost::Track_Deform_CS>();
    deform->Initial_Vertices = data.vertices;
    for (const Wheel& w : wheels) {
        if (w.kind != Kind::Road) continue;
        std::vector<int> moving;
        const float reach = w.radius + tread + kContactReach;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vector2 d = outline[i] - w.centre;
            if (d.y < 0.0f && d.magnitude() < reach)
                for (int v = 0; v < 8; ++v) moving.push_back(static_cast<int>(8 * i) + v);
        }
        deform->Anchor_Array.emplace_back(const_cast<Transform*>(w.transform));
        deform->Anchor_Names.push_back(w.transform->gameObject().name());
        deform->Anchor_Parent_Names.push_back(w.transform->parent()->gameObject().name());
        deform->Width_Array.push_back(2.0f * reach);
        deform->Height_Array.push_back(reach);
        deform->Offset_Array.push_back(0.0f);
        deform->Initial_Pos_Array.push_back(w.transform->localPosition().x);
        deform->Movable_Vertices_List.emplace_back(std::move(moving));
    }
    deform->Anchor_Num = static_cast<int>(deform->Anchor_Array.size());
    return go;
}

}  // namespace

void track_joints(const std::vector<GameObject*>& pieces, bool left, const ost::Create_TrackBelt_CS& r, float pitch) {
    if (pieces.size() < 2) return;
    const float width = r.Collider_Info.size.x, tread = r.Collider_Info.size.y;
    static const auto steel = std::make_shared<platform::Material>(platform::Shader::Lit(), platform::Color{0.42f, 0.41f, 0.38f, 1.0f});
    auto mesh = platform::MeshFromData(track_pin(width * 1.04f, std::max(0.01f, 0.22f * tread)), "track_pin");
    // A quarter pitch from each centre: halfway between the two is the shared pin, and twice that
    // from the base is the base's own front end, where the pin stays when the belt comes off.
    const float offset = r.Joint_Offset > 0.0f && std::isfinite(r.Joint_Offset) ? r.Joint_Offset : 0.25f * pitch;
    for (size_t k = 0; k < pieces.size(); ++k) {
        GameObject& base = *pieces[k];
        GameObject& front = *pieces[(k + 1) % pieces.size()];
        GameObject& pin = child(base, std::string("TrackJoint_") + side(left) + "_" + std::to_string(k + 1));
        pin.setLayer(base.layer());
        pin.transform().setLocalPosition(Vector3(0.0f, 0.2f * tread, 0.5f * pitch));
        pin.AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
        auto* renderer = pin.AddComponent<platform::MeshRenderer>();
        renderer->setSharedMaterial(steel);
        renderer->castShadows = r.Joint_Shadow;
        auto* joint = pin.AddComponent<ost::Track_Joint_CS>();
        joint->Base_Transform = &base.transform();
        joint->Front_Transform = &front.transform();
        joint->Joint_Offset = offset;
        joint->Is_Left = left;
    }
}

float static_track_tread(const GameObject& hull) {
    for (const Transform* c : hull.transform().children())
        if (const auto* r = staticBelt(c->gameObject())) {
            const float t = r->Collider_Info.size.y;
            return t > 0.0f && std::isfinite(t) ? t : 0.0f;
        }
    return 0.0f;
}

bool static_track(GameObject& belt, const ost::Create_TrackBelt_CS& r) {
    Transform* hullT = belt.transform().parent();
    if (!hullT) return fail(belt, "it has no hull above it");
    GameObject& hull = hullT->gameObject();
    const Vector3 size = r.Collider_Info.size;
    if (!(r.Spacing > 0.0f) || !std::isfinite(r.Spacing) || !(r.Track_Mass > 0.0f) || !std::isfinite(r.Track_Mass))
        return fail(belt, "'Spacing' and 'Track_Mass' must be positive");
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(r.Distance))
        return fail(belt, "the collider box must be finite and positive, and 'Distance' finite");
    belt.transform().setLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    const float tread = size.y;
    TrackShoeShape shoe;
    shoe.width = size.x;
    shoe.pitch = r.Spacing;
    shoe.thickness = tread;
    Looks looks;
    looks.steel = std::make_shared<platform::Material>(platform::Shader::Lit(), kTrackColor);
    auto* parent = belt.AddComponent<ost::Static_Track_Parent_CS>();
    parent->Radius_Offset = tread;
    parent->Mass = r.Track_Mass;
    GameObject* scroll[2] = {nullptr, nullptr};
    for (bool left : {true, false}) {
        const std::vector<Wheel> wheels = wheelsOf(hull, belt.transform(), left);
        const Wheel* ref = reference(wheels);
        if (!ref) return fail(belt, "it finds no road wheels on the " + std::string(left ? "left" : "right"));
        // The guide horns run either side of the road wheels' rims.
        const float wheelWidth = std::max(0.12f, ref->radius * 0.6f);
        shoe.hornGap = std::min(wheelWidth + 0.04f, 0.8f * size.x);
        shoe.hornHeight = std::min(0.4f * ref->radius, 1.2f * tread);
        float length = r.Spacing;
        const std::vector<Vector2> line = wrap(wheels, 0.5f * tread);
        const std::vector<Piece> plan = cut(line, wheels, r.Spacing, tread, length);
        if (!looks.horn) {
            shoe.pitch = length;
            looks.horn = platform::MeshFromData(track_shoe(shoe, true), belt.name() + "_Shoe_A");
            looks.plain = platform::MeshFromData(track_shoe(shoe, false), belt.name() + "_Shoe_B");
        }
        parent->Length = length;
        (left ? parent->Reference_Name_L : parent->Reference_Name_R) = ref->transform->gameObject().name();
        (left ? parent->Reference_Parent_Name_L : parent->Reference_Parent_Name_R) =
            ref->transform->parent()->gameObject().name();
        const auto made = pieces(belt, *parent, left, plan, r, length, looks);
        colliders(hull, belt, left, plan, made, r);
        if (r.Use_Joint) {
            std::vector<GameObject*> objects;
            for (ost::Static_Track_Piece_CS* p : made) objects.push_back(&p->gameObject());
            track_joints(objects, left, r, length);
        }
        scroll[left ? 0 : 1] = &scrollTrack(hull, belt, left, line, wheels, *ref, r, length, hull.GetComponent<platform::LodGroup>());
    }
    auto* lod = hull.AddComponent<ost::Track_LOD_Control_CS>();
    lod->Static_Track = &belt;
    lod->Scroll_Track_L = scroll[0];
    lod->Scroll_Track_R = scroll[1];
    return true;
}

}  // namespace authoring
