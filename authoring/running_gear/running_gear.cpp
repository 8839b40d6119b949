/*
 * Builds the wheels, arms, swing balls and belts of a tank's running gear, and the hull's mesh and
 * collider, from record components found in an object tree. The walk goes parent first, and each
 * object's record picks one builder, which checks its numbers and then places children in the
 * hull's axes around the group. Looks is shared by the whole run: it hands out materials and wheel
 * meshes and gathers the parts that get levels of detail. Those levels and the static belts are
 * handled after the walk, since both depend on wheels that must exist by then. Groups that already
 * hold generated parts are skipped, and a refused record is logged.
 */
#include "authoring/running_gear/running_gear.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "authoring/geometry/mesh_data.h"
#include "authoring/geometry/primitives.h"
#include "authoring/running_gear/static_track.h"
#include "kit/chassis/Create_Hull_CS.h"
#include "kit/chassis/Create_IdlerWheel_CS.h"
#include "kit/chassis/Create_RoadWheel_CS.h"
#include "kit/chassis/Create_RoadWheel_Type89_CS.h"
#include "kit/chassis/Create_SprocketWheel_CS.h"
#include "kit/chassis/Create_SteeredWheel_CS.h"
#include "kit/chassis/Create_SupportWheel_CS.h"
#include "kit/chassis/Create_SwingBall_CS.h"
#include "kit/chassis/Create_TrackBelt_CS.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Stabilizer_CS.h"
#include "kit/chassis/Steer_Wheel_CS.h"
#include "kit/chassis/Wheel_Resize_CS.h"
#include "kit/damage/Damage_Control_03_Physics_Track_Piece_CS.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Wheel_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/lod_group.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace authoring {

namespace ost = Varnak::Ostrak;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Bounds the objects one record can ask for. The bogie builder tests its three counts one by one,
// so the limit holds for each count and not for their product.
constexpr int kMaxWheelsPerSide = 64;
constexpr platform::Color kWheelColor{0.22f, 0.23f, 0.21f, 1.0f};
constexpr platform::Color kArmColor{0.30f, 0.31f, 0.27f, 1.0f};

/// Wheels grip through their own spheres until the tracks exist; rubber on dirt unless the record
/// names its own surface, whose friction, bounciness and combine rules then hold as written.
std::shared_ptr<platform::PhysicMaterial> wheelSurface(const std::shared_ptr<platform::PhysicMaterial>& own) {
    // Built on the first call and then shared by every wheel, swing ball and belt piece whose
    // record names no surface, so changing it in one place changes all of them.
    static const auto standard = [] {
        auto m = std::make_shared<platform::PhysicMaterial>();
        m->dynamicFriction = 1.0f;
        m->staticFriction = 1.0f;
        // Maximum takes the higher friction of the two touching surfaces: on ground of 0.6 a wheel
        // still grips with 1.0.
        m->frictionCombine = platform::PhysicMaterialCombine::Maximum;
        return m;
    }();
    return own ? own : standard;
}

// NaN fails the comparison and infinity fails isfinite, so one call rejects zero, negative and
// non-finite numbers from a record.
bool positive(float v) { return v > 0.0f && std::isfinite(v); }
bool finite(float v) { return std::isfinite(v); }

// Returns false so that a builder can log and leave in one statement. The caller, generateOn, does
// not look at the result, so the log line is what tells that a group was refused.
bool fail(const GameObject& group, const std::string& what) {
    platform::Log::Error("running gear of '" + group.name() + "' is not generated: " + what);
    return false;
}

std::shared_ptr<platform::Mesh> toMesh(const MeshData& data, const std::string& name) {
    return std::make_shared<platform::Mesh>(name, data.vertices, data.normals, data.uvs, data.indices);
}

/// Levels of detail of a tank's running gear, by the share of the view's height the hull fills:
/// above the first the gear is drawn as generated; below it the wheels have half the segments,
/// below the second they are plain discs, below the third the wheels and arms are not drawn.
constexpr float kGearScreenHeights[] = {0.25f, 0.1f, 0.035f};
// Counts the levels at which gear is still drawn: 0 full, 1 half, 2 disc. It equals the number of
// entries in kGearScreenHeights, so the two have to change together.
constexpr int kGearHiddenLevel = 3;

/// One material per colour and tank, shared by every part of that colour; one mesh per wheel shape;
/// each hull's wheels and arms gathered for its levels of detail.
class Looks {
public:
    // Looks for an exactly equal colour before making a material. The objects share the returned
    // pointer, so a later change to one part's material shows on the others of that colour.
    std::shared_ptr<platform::Material> material(const platform::Color& c) {
        for (auto& [color, m] : cache_)
            if (color == c) return m;
        auto m = std::make_shared<platform::Material>(platform::Shader::Lit(), c);
        cache_.emplace_back(c, m);
        return m;
    }
    // Makes a new mesh per call, named after the object, and records no level of detail. The hull
    // and the belt pieces come through here directly and so stay outside the LodGroup.
    platform::MeshRenderer& show(GameObject& go, const MeshData& data, const platform::Color& c) {
        return show(go, toMesh(data, go.name()), c);
    }
    /// A suspension arm or hub: drawn until the running gear is hidden.
    void showArm(GameObject& go, const MeshData& data) {
        platform::MeshRenderer& r = show(go, data, kArmColor);
        // The empty list says that an arm has no simpler mesh to change to; the level count still
        // hides it together with the wheels.
        addPart(r, {}, kGearHiddenLevel);
    }
    /// A wheel `radius` m across its tread (a sprocket to its tooth tips), `width` m along its axle.
    void showWheel(GameObject& go, bool isSprocket, float radius, float width) {
        // Exact float comparison is enough here, because wheels of one group take their radius and
        // width from the same record. A tiny difference costs one more set of meshes and nothing
        // else.
        WheelShape* shape = nullptr;
        for (WheelShape& w : wheels_)
            if (w.sprocket == isSprocket && w.radius == radius && w.width == width) shape = &w;
        if (!shape) {
            WheelShape w{isSprocket, radius, width, {}, {}, {}};
            const std::string name = isSprocket ? "sprocket" : "road wheel";
            w.full = toMesh(isSprocket ? sprocket(radius, width) : road_wheel(radius, width), name);
            // The sprocket's teeth are its shape: it keeps them until it becomes a disc.
            w.half = isSprocket ? w.full : toMesh(road_wheel(radius, width, 6, 12), name + " (half)");
            // A sprocket's radius reaches its tooth tips, so its disc is drawn a tenth smaller,
            // near the body of the toothed ring: a tip radius of 0.30 gives a disc of 0.27. A road
            // wheel keeps its full radius.
            const float r = isSprocket ? radius * 0.9f : radius, hw = width * 0.5f;
            // The profile starts and ends on the axle at radius 0, so the turned shape has both
            // side faces closed as well as its rim.
            w.disc = toMesh(lathe({{0, -hw}, {r, -hw}, {r, hw}, {0, hw}}, 8), name + " (disc)");
            wheels_.push_back(std::move(w));
            // The pointer is taken after push_back, because a growing vector moves its elements.
            // It is used just below and not kept, so later growth does no harm.
            shape = &wheels_.back();
        }
        platform::MeshRenderer& r = show(go, shape->full, kWheelColor);
        addPart(r, {shape->half, shape->disc}, kGearHiddenLevel);
    }
    /// The hull whose gear the following parts belong to (null: they take no levels).
    void setHull(GameObject* hull) { hull_ = hull; }
    /// Gives each hull a `LodGroup` over its gathered parts.
    void addLevels() {
        // Has to run after the walk: a group is given its parts in one go, and gear built later
        // would not be in it.
        for (auto& [hull, parts] : hulls_) {
            auto* group = hull->AddComponent<platform::LodGroup>();
            group->screenHeights.assign(std::begin(kGearScreenHeights), std::end(kGearScreenHeights));
            // Measured before the parts are moved out on the next line, since a hull without a
            // mesh is measured by those parts.
            group->size = hullSize(*hull, parts);
            group->parts = std::move(parts);
        }
        // The part lists were moved from, so the entries are dropped; a second call then finds no
        // hull and adds no second LodGroup.
        hulls_.clear();
    }

private:
    // The first three fields are the key showWheel searches by. The meshes are shared by the
    // wheels that match, so they must not be edited for a single wheel.
    struct WheelShape {
        bool sprocket;
        float radius, width;
        std::shared_ptr<platform::Mesh> full, half, disc;
    };
    platform::MeshRenderer& show(GameObject& go, std::shared_ptr<platform::Mesh> mesh, const platform::Color& c) {
        auto* filter = go.AddComponent<platform::MeshFilter>();
        filter->sharedMesh = std::move(mesh);
        auto* renderer = go.AddComponent<platform::MeshRenderer>();
        renderer->setSharedMaterial(material(c));
        return *renderer;
    }
    void addPart(platform::MeshRenderer& r, std::vector<std::shared_ptr<platform::Mesh>> meshes, int visibleLevels) {
        // Without a hull there is no object to carry the LodGroup, so the part is simply left
        // drawn in full.
        if (!hull_) return;
        // Hulls are told apart by address, so a tree with several hulls gets a separate list, and
        // later a separate LodGroup, for each.
        auto it = std::find_if(hulls_.begin(), hulls_.end(), [&](const auto& h) { return h.first == hull_; });
        if (it == hulls_.end()) it = hulls_.insert(hulls_.end(), {hull_, {}});
        it->second.push_back({&r, std::move(meshes), visibleLevels});
    }
    /// Across the hull's own mesh, or across its gear where it has none.
    static float hullSize(GameObject& hull, const std::vector<platform::LodPart>& parts) {
        // Twice the length of the half-extents is the diagonal of the mesh's box. A box of 6 by 2
        // by 3 has half-extents 3, 1 and 1.5, whose length is 3.5, so the size is 7.
        if (auto* f = hull.GetComponent<platform::MeshFilter>(); f && f->sharedMesh && f->sharedMesh->vertexCount() > 0)
            return 2.0f * f->sharedMesh->bounds().extents.magnitude();
        // The box starts as a point at the hull and grows to the positions of the parts; the radii
        // and widths of the wheels are not counted.
        platform::Bounds box{hull.transform().position(), {}};
        for (const platform::LodPart& p : parts)
            if (const platform::MeshRenderer* r = p.renderer.get()) box.Encapsulate(r->transform().position());
        // The floor of 1 keeps the size from being zero when the parts sit at the hull's own
        // origin.
        return std::max(1.0f, 2.0f * box.extents.magnitude());
    }

    std::vector<std::pair<platform::Color, std::shared_ptr<platform::Material>>> cache_;
    std::vector<WheelShape> wheels_;
    // Read by addPart at the moment a part is shown, so setHull must be called before the builder
    // of a group and not after it.
    GameObject* hull_ = nullptr;
    std::vector<std::pair<GameObject*, std::vector<platform::LodPart>>> hulls_;
};

/// Places children of a group in the hull's axes around the group's origin.
class Frame {
public:
    // Takes the position from the group but the rotation from the hull, both copied here. A group
    // can therefore be turned by 90 degrees for its scripts without moving or turning what is
    // placed through the frame.
    Frame(GameObject& group, const platform::Transform& hull)
        : origin_(group.transform().position()), rotation_(hull.rotation()) {}
    // Gives a world position, with no scale applied: `local` is in metres along the hull's right,
    // up and forward.
    Vector3 point(const Vector3& local) const { return origin_ + rotation_ * local; }
    Quaternion rotation(const Vector3& euler) const { return rotation_ * Quaternion::Euler(euler); }

private:
    Vector3 origin_;
    Quaternion rotation_;
};

const char* sideName(bool left) { return left ? "L" : "R"; }
float sideSign(bool left) { return left ? -1.0f : 1.0f; }
/// Wheels turn about their own Y: the left ones' Y is the hull's -X, the right ones' +X.
Vector3 wheelEuler(bool left) { return Vector3(0.0f, 0.0f, left ? 90.0f : 270.0f); }

GameObject& child(GameObject& parent, const std::string& name) {
    return *parent.scene().CreateGameObject(name, &parent.transform());
}

platform::Rigidbody& body(GameObject& go, float mass) {
    auto* rb = go.AddComponent<platform::Rigidbody>();
    rb->mass = mass;
    return *rb;
}

platform::SphereCollider& sphereOn(GameObject& go, float radius, const std::shared_ptr<platform::PhysicMaterial>& surface,
                                   const GameObject& group) {
    auto* sphere = go.AddComponent<platform::SphereCollider>();
    sphere->radius = radius;
    sphere->material = wheelSurface(surface);
    return *sphere;
}

// Built once per group and passed to makeWheel for each of its wheels. Callers fill it by position
// in braces, so moving or inserting a field before `tread` silently changes what their values
// mean.
struct WheelPlan {
    float radius;
    float mass;
    std::shared_ptr<platform::PhysicMaterial> surface;
    bool resize;
    float scaleDownSize;
    float returnSpeed;
    // When false, the wheel keeps its body, collider, hinge and drive script and merely gets no
    // mesh.
    bool visible = true;
    bool sprocket = false;
    float tread = 0.0f;  ///< m of static track around the wheel: its collider rolls on the belt's outside
};

/// A physics wheel on the wheels layer, hinged about its own Y to `carrier`.
GameObject& makeWheel(GameObject& group, ost::Drive_Wheel_Parent_CS& parent, platform::Rigidbody& carrier,
                      const std::string& name, bool left, const Vector3& worldPos, const Quaternion& worldRot,
                      const WheelPlan& plan, Looks& looks) {
    GameObject& wheel = child(group, name);
    wheel.setLayer(ost::Layer_Settings_CS::Wheels_Layer);
    // The pose is set in world space after parenting, so the group's own 90 degree turn does not
    // shift the wheel.
    wheel.transform().setPosition(worldPos);
    wheel.transform().setRotation(worldRot);
    platform::Rigidbody& rb = body(wheel, plan.mass);
    // The collider grows by the belt's thickness while the drawn wheel keeps its own radius: 0.35
    // with a tread of 0.03 rolls at 0.38, and the gap is where the belt is shown.
    sphereOn(wheel, plan.radius + plan.tread, plan.surface, group);
    auto* hinge = wheel.AddComponent<platform::HingeJoint>();
    // The carrier is whatever holds the wheel: a suspension arm, a bogie's child arm, a steering
    // hub, or the hull itself for sprockets, idlers and support wheels. No spring or limit is set,
    // so the wheel turns freely on it.
    hinge->connectedBody = &carrier;
    hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
    auto* drive = wheel.AddComponent<ost::Drive_Wheel_CS>();
    drive->This_Rigidbody = &rb;
    drive->Is_Left = left;
    drive->Parent_Script = &parent;
    if (plan.resize) {
        auto* resize = wheel.AddComponent<ost::Wheel_Resize_CS>();
        resize->ScaleDown_Size = plan.scaleDownSize;
        resize->Return_Speed = plan.returnSpeed;
    }
    if (plan.visible) {
        // The record has no wheel width, so it is derived: a radius of 0.4 gives 0.24, while 0.15
        // would give 0.09 and is raised to 0.12. The minimum applies below a radius of 0.2.
        float width = platform::Mathf::Max(0.12f, plan.radius * 0.6f);
        looks.showWheel(wheel, plan.sprocket, plan.radius, width);
    }
    return wheel;
}

/// A wheel that only turns for the eye, with the track: no body, no collider.
void makeVisualWheel(GameObject& group, ost::Static_Wheel_Parent_CS& parent, const std::string& name, bool left,
                     const Vector3& worldPos, const Quaternion& worldRot, float radius, bool isSprocket, Looks& looks) {
    GameObject& wheel = child(group, name);
    wheel.transform().setPosition(worldPos);
    wheel.transform().setRotation(worldRot);
    auto* spin = wheel.AddComponent<ost::Static_Wheel_CS>();
    spin->Is_Left = left;
    // The wheel has no means of its own to move; its script is tied to the group's script, which
    // holds the radius shared by both sides.
    spin->Parent_Script = &parent;
    float width = platform::Mathf::Max(0.12f, radius * 0.6f);
    looks.showWheel(wheel, isSprocket, radius, width);
}

/// The group of visual wheels; turned like a road-wheel group, so a wheel's spin is its local Y angle.
ost::Static_Wheel_Parent_CS& makeVisualGroup(GameObject& group, float radius) {
    // A quarter turn about Z lays the group's Y along the hull's -X, the axle line. It is done
    // before the wheels are added, as turning the group later would carry them along.
    group.transform().setLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    auto* p = group.AddComponent<ost::Static_Wheel_Parent_CS>();
    p->Wheel_Radius = radius;
    return *p;
}

// The radius expected here is the one the wheels roll at, so callers with a static track add its
// tread to it, matching the collider made in makeWheel.
ost::Drive_Wheel_Parent_CS& makeGroup(GameObject& group, float radius, bool drive, bool brakeTurn) {
    auto* p = group.AddComponent<ost::Drive_Wheel_Parent_CS>();
    p->Radius = radius;
    p->Drive_Flag = drive;
    p->Use_BrakeTurn = brakeTurn;
    return *p;
}

bool generated(const GameObject& group) {
    // The three parent scripts mark wheel groups and static tracks. Swing balls and physics belts
    // get no such script, so their first child is looked up by name; these names must stay equal
    // to those swingBalls and trackBelt give.
    return group.GetComponent<ost::Drive_Wheel_Parent_CS>() != nullptr ||
           group.GetComponent<ost::Static_Wheel_Parent_CS>() != nullptr ||
           group.GetComponent<ost::Static_Track_Parent_CS>() != nullptr || group.transform().Find("SwingBall_L_1") ||
           group.transform().Find("SwingBall_R_1") || group.transform().Find("TrackBelt_L_1");
}

platform::Rigidbody* hullBody(GameObject& group) {
    // The search starts at the group's parent, so a Rigidbody on the group itself is not mistaken
    // for the hull. A group without a parent gives null, which generateOn reports.
    platform::Transform* parent = group.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<platform::Rigidbody>() : nullptr;
}

// Spreads `num` items evenly about zero, the foremost first: 4 items 0.8 apart sit at 1.2, 0.4,
// -0.4 and -1.2. A single item sits at 0.
float centredOffset(int i, int num, float spacing) { return ((num - 1) * 0.5f - static_cast<float>(i)) * spacing; }

bool roadWheels(GameObject& group, const ost::Create_RoadWheel_CS& r, platform::Rigidbody& hull, float tread, Looks& looks) {
    // Zero is allowed: the group then gets its drive script but no arms or wheels.
    if (r.Num < 0 || r.Num > kMaxWheelsPerSide) return fail(group, "'Num' must be 0.." + std::to_string(kMaxWheelsPerSide));
    if (!positive(r.Wheel_Radius) || !positive(r.Wheel_Mass) || !positive(r.Sus_Mass) || !positive(r.Sus_Length) ||
        !positive(r.Reinforce_Radius))
        return fail(group, "radii, lengths and masses must be positive");
    if (!finite(r.Spacing) || !finite(r.Sus_Distance) || !finite(r.Wheel_Distance) || !finite(r.Sus_Angle) ||
        !finite(r.Sus_Anchor) || !finite(r.Sus_Spring) || !finite(r.Sus_Damper) || !finite(r.Sus_Target) ||
        !finite(r.Sus_Forward_Limit) || !finite(r.Sus_Backward_Limit))
        return fail(group, "every number must be finite");
    // The arms swing about the group's own Y axis, the hull's -X.
    group.transform().setLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    const platform::Transform& hullT = hull.transform();
    Frame frame(group, hullT);
    // Only road wheels take the brake-turn setting from their record; the other physics groups are
    // made with it on.
    auto& parent = makeGroup(group, r.Wheel_Radius + tread, r.Drive_Wheel, r.Use_BrakeTurn);
    WheelPlan plan{r.Wheel_Radius, r.Wheel_Mass, r.Collider_Material, r.Wheel_Resize, r.ScaleDown_Size, r.Return_Speed};
    plan.tread = tread;
    const float len = r.Sus_Length;
    MeshData armMesh;
    // The box is made around its centre, so it is moved back by half its length to run from the
    // pivot at z 0 to the wheel at z -len.
    append_mesh(armMesh, box(Vector3(0.12f, 0.14f, len)), Vector3(0.0f, 0.0f, -len * 0.5f));
    for (bool left : {true, false}) {
        float sx = sideSign(left);
        for (int i = 0; i < r.Num; ++i) {
            float angle = r.Sus_Angle;
            // A short list or a non-finite entry falls back to the common angle: with 5 wheels and
            // 3 listed angles, wheels 4 and 5 use Sus_Angle. Both sides read the same list.
            if (r.Set_Individually && static_cast<size_t>(i) < r.Sus_Angles.size() && finite(r.Sus_Angles[i]))
                angle = r.Sus_Angles[static_cast<size_t>(i)];
            float a = angle * platform::Mathf::Deg2Rad;
            float z = centredOffset(i, r.Num, r.Spacing);
            std::string number = std::to_string(i + 1);

            GameObject& arm = child(group, std::string("Suspension_") + sideName(left) + "_" + number);
            arm.setLayer(ost::Layer_Settings_CS::Reinforce_Layer);
            // The pivot is put ahead of the wheel by the arm's reach along the hull, so the wheels
            // keep their even spacing whatever their angles. An arm of 0.5 at 30 degrees has its
            // pivot 0.433 ahead of its wheel.
            arm.transform().setPosition(frame.point(Vector3(sx * r.Sus_Distance * 0.5f, 0.0f, z + len * std::cos(a))));
            // The angle is local to the turned group, whose Y is the hull's -X, so it pitches the
            // arm in the hull's vertical plane.
            arm.transform().setLocalRotation(Quaternion::Euler(0.0f, angle, 0.0f));
            platform::Rigidbody& armBody = body(arm, r.Sus_Mass);
            auto* reinforce = arm.AddComponent<platform::SphereCollider>();
            reinforce->radius = r.Reinforce_Radius;
            // At the wheel end: the physics caps a hinge spring by the lighter body's inertia about
            // the hinge, and mass out at the wheel is what lets the arm carry a stiff spring.
            reinforce->center = Vector3(0.0f, 0.0f, -len);
            auto* hinge = arm.AddComponent<platform::HingeJoint>();
            hinge->connectedBody = &hull;
            // Measured from the pivot end towards the wheel, so 0 hinges the arm exactly at its
            // own origin.
            hinge->anchor = Vector3(0.0f, 0.0f, -r.Sus_Anchor);
            hinge->axis = Vector3(0.0f, 1.0f, 0.0f);  // the hull's -X: a positive angle swings the wheel down
            hinge->useSpring = true;
            hinge->spring = platform::JointSpring{r.Sus_Spring, r.Sus_Damper, r.Sus_Target};
            hinge->useLimits = true;
            // The record gives the backward limit as an amount, and the hinge wants a signed
            // angle: 20 backward and 30 forward become the range -20 to 30.
            hinge->limits.min = -r.Sus_Backward_Limit;
            hinge->limits.max = r.Sus_Forward_Limit;
            looks.showArm(arm, armMesh);

            // Must agree with the arm's pose above, since the wheel is hinged to the arm's end:
            // the arm of 0.5 at 30 degrees puts the wheel 0.25 below the pivot, at exactly the
            // spaced z.
            Vector3 wheelPos(sx * r.Wheel_Distance * 0.5f, -len * std::sin(a), z);
            makeWheel(group, parent, armBody, std::string("RoadWheel_") + sideName(left) + "_" + number, left,
                      frame.point(wheelPos), frame.rotation(wheelEuler(left)), plan, looks);
        }
    }
    return true;
}

bool sprocketOrIdler(GameObject& group, const ost::Create_SprocketIdler_Base_CS& r, bool isSprocket,
                     platform::Rigidbody& hull, float tread, Looks& looks) {
    if (!positive(r.Wheel_Radius) || !positive(r.Wheel_Mass))
        return fail(group, "'Wheel_Radius' and 'Wheel_Mass' must be positive");
    if (!finite(r.Wheel_Distance) || !finite(r.Arm_Distance) || !finite(r.Arm_Length) || !finite(r.Arm_Angle) ||
        !finite(r.Radius_Offset))
        return fail(group, "every number must be finite");
    Frame frame(group, hull.transform());
    // Exactly one of `shown` and `parent` is set, and it decides below which kind of wheel is
    // made. Radius_Offset goes into the radius given to the group's script; the wheels are still
    // drawn at Wheel_Radius.
    ost::Static_Wheel_Parent_CS* shown = r.Static_Flag ? &makeVisualGroup(group, r.Wheel_Radius + r.Radius_Offset) : nullptr;
    ost::Drive_Wheel_Parent_CS* parent = shown ? nullptr : &makeGroup(group, r.Wheel_Radius + tread, r.Drive_Wheel, true);
    // The last two values are `visible` and `sprocket`. An invisible physics wheel still rolls and
    // drives, which lets another group show the wheel instead.
    WheelPlan plan{r.Wheel_Radius, r.Wheel_Mass, r.Collider_Material, r.Wheel_Resize, r.ScaleDown_Size, r.Return_Speed,
                   !r.Invisible_Physics_Wheel, isSprocket};
    plan.tread = tread;
    const std::string kind = isSprocket ? "Sprocket" : "Idler";
    float a = r.Arm_Angle * platform::Mathf::Deg2Rad;
    // The far end of an arm that points backward from its pivot. A positive angle raises it, the
    // opposite of a road wheel's arm: length 0.5 at 30 degrees gives y 0.25 and z -0.433.
    Vector3 armEnd(0.0f, r.Arm_Length * std::sin(a), -r.Arm_Length * std::cos(a));
    for (bool left : {true, false}) {
        float sx = sideSign(left);
        Vector3 wheelPos(sx * r.Wheel_Distance * 0.5f, 0.0f, 0.0f);
        if (r.Arm_Flag) {
            // The arm only shows where the wheel is carried; the wheel itself is hinged to the hull.
            GameObject& arm = child(group, kind + "Arm_" + sideName(left));
            arm.transform().setPosition(frame.point(Vector3(sx * r.Arm_Distance * 0.5f, 0.0f, 0.0f)));
            arm.transform().setRotation(frame.rotation(Vector3(r.Arm_Angle, 0.0f, 0.0f)));
            MeshData armMesh;
            // A negative length is valid and points the arm forward, so the box takes the absolute
            // value. The extra 0.12 lets it reach 0.06 past the pivot and past the axle.
            append_mesh(armMesh, box(Vector3(0.12f, 0.12f, std::fabs(r.Arm_Length) + 0.12f)),
                        Vector3(0.0f, 0.0f, -r.Arm_Length * 0.5f));
            looks.showArm(arm, armMesh);
            // Height and position along the hull come from the arm, while the distance across
            // stays that of Wheel_Distance. Without an arm the wheel sits level with the group's
            // origin.
            wheelPos.y = armEnd.y;
            wheelPos.z = armEnd.z;
        }
        if (shown)
            makeVisualWheel(group, *shown, kind + "Wheel_" + sideName(left), left, frame.point(wheelPos),
                            frame.rotation(wheelEuler(left)), r.Wheel_Radius, isSprocket, looks);
        else
            makeWheel(group, *parent, hull, kind + "Wheel_" + sideName(left), left, frame.point(wheelPos),
                      frame.rotation(wheelEuler(left)), plan, looks);
    }
    return true;
}

bool supportWheels(GameObject& group, const ost::Create_SupportWheel_CS& r, platform::Rigidbody& hull, float tread, Looks& looks) {
    if (r.Num < 0 || r.Num > kMaxWheelsPerSide) return fail(group, "'Num' must be 0.." + std::to_string(kMaxWheelsPerSide));
    if (!positive(r.Wheel_Radius) || !positive(r.Wheel_Mass))
        return fail(group, "'Wheel_Radius' and 'Wheel_Mass' must be positive");
    if (!finite(r.Wheel_Distance) || !finite(r.Spacing) || !finite(r.Radius_Offset))
        return fail(group, "every number must be finite");
    Frame frame(group, hull.transform());
    WheelPlan plan{r.Wheel_Radius, r.Wheel_Mass, r.Collider_Material, r.Wheel_Resize, r.ScaleDown_Size, r.Return_Speed};
    plan.tread = tread;
    // The same choice as for sprockets: a static group gets wheels for show, any other gets bodies
    // hinged to the hull. Only the static group is turned by 90 degrees.
    ost::Static_Wheel_Parent_CS* shown = r.Static_Flag ? &makeVisualGroup(group, r.Wheel_Radius + r.Radius_Offset) : nullptr;
    ost::Drive_Wheel_Parent_CS* parent = shown ? nullptr : &makeGroup(group, r.Wheel_Radius + tread, r.Drive_Wheel, true);
    for (bool left : {true, false})
        for (int i = 0; i < r.Num; ++i) {
            const std::string name = std::string("SupportWheel_") + sideName(left) + "_" + std::to_string(i + 1);
            // The wheels of a side sit in one line at the group's own height, so moving the group
            // object moves the whole row.
            const Vector3 at = frame.point(Vector3(sideSign(left) * r.Wheel_Distance * 0.5f, 0.0f, centredOffset(i, r.Num, r.Spacing)));
            if (shown) makeVisualWheel(group, *shown, name, left, at, frame.rotation(wheelEuler(left)), r.Wheel_Radius, false, looks);
            else makeWheel(group, *parent, hull, name, left, at, frame.rotation(wheelEuler(left)), plan, looks);
        }
    return true;
}

/// A joint to `to` that lets `go` travel along the hull's Y against a spring and, when `rock` is
/// above 0, turn by up to `rock` degrees either way about `axis`; every other motion is locked.
platform::ConfigurableJoint& slideJoint(GameObject& go, platform::Rigidbody& to, const Vector3& axis, float travel,
                                        platform::SoftJointLimitSpring travelSpring, float rock,
                                        platform::SoftJointLimitSpring rockSpring = {}) {
    using M = platform::ConfigurableJointMotion;
    auto* joint = go.AddComponent<platform::ConfigurableJoint>();
    joint->connectedBody = &to;
    // The joint's X is the axis to rock about and its Y is the direction of travel. The axis must
    // stay at right angles to Y; callers pass the hull's X or Z, on objects already turned to
    // match the hull.
    joint->axis = axis;
    joint->secondaryAxis = Vector3(0.0f, 1.0f, 0.0f);
    joint->xMotion = M::Locked;
    joint->yMotion = M::Limited;
    joint->zMotion = M::Locked;
    // With `rock` at 0 the turn is locked outright, so the limits set below do not matter; this is
    // how swing balls are held upright.
    joint->angularXMotion = rock > 0.0f ? M::Limited : M::Locked;
    joint->angularYMotion = M::Locked;
    joint->angularZMotion = M::Locked;
    joint->linearLimit.limit = travel;
    joint->linearLimitSpring = travelSpring;
    // The low limit is the negated high one, so the turn is the same in both directions: a `rock`
    // of 10 allows -10 to 10 degrees.
    joint->lowAngularXLimit.limit = -rock;
    joint->highAngularXLimit.limit = rock;
    joint->angularXLimitSpring = rockSpring;
    // Handed back so that a caller can set what the parameters leave out, as steeredWheels does
    // with the anchor.
    return *joint;
}

bool swingBalls(GameObject& group, const ost::Create_SwingBall_CS& r, platform::Rigidbody& hull) {
    if (r.Num < 0 || r.Num > kMaxWheelsPerSide) return fail(group, "'Num' must be 0.." + std::to_string(kMaxWheelsPerSide));
    if (!positive(r.Radius) || !positive(r.Mass) || !finite(r.Range) || r.Range < 0.0f)
        return fail(group, "'Radius' and 'Mass' must be positive and 'Range' not negative");
    // A layer is one of 32 numbers, and this one comes straight from the record, unlike the fixed
    // layers of wheels and arms.
    if (r.Layer < 0 || r.Layer > 31) return fail(group, "'Layer' must be 0..31");
    std::vector<Vector3> leftPositions;
    if (r.Set_Individually) {
        // Individual positions replace the even row completely, and the length of the array, not
        // Num, then sets how many balls a side gets.
        leftPositions = r.Pos_Array;
    } else {
        for (int i = 0; i < r.Num; ++i)
            leftPositions.emplace_back(-r.Distance * 0.5f, 0.0f, centredOffset(i, r.Num, r.Spacing));
    }
    Frame frame(group, hull.transform());
    for (bool left : {true, false}) {
        for (size_t i = 0; i < leftPositions.size(); ++i) {
            Vector3 p = leftPositions[i];
            if (!finite(p.x) || !finite(p.y) || !finite(p.z)) return fail(group, "'Pos_Array' must be finite");
            // Positions are written for the left side and mirrored for the right: (-1.1, 0, 0.8)
            // becomes (1.1, 0, 0.8).
            if (!left) p.x = -p.x;
            GameObject& ball = child(group, std::string("SwingBall_") + sideName(left) + "_" + std::to_string(i + 1));
            ball.setLayer(r.Layer);
            ball.transform().setPosition(frame.point(p));
            // Lined up with the hull before the joint is added, so that the joint's Y is the
            // hull's up direction.
            ball.transform().setRotation(frame.rotation(Vector3::zero()));
            platform::Rigidbody& rb = body(ball, r.Mass);
            rb.useGravity = r.Gravity;
            sphereOn(ball, r.Radius, r.Collider_Material, group);
            slideJoint(ball, hull, Vector3(1.0f, 0.0f, 0.0f), r.Range, {r.Spring, r.Damper}, 0.0f);
        }
    }
    return true;
}


/// A body that only carries a joint: its sphere sits on the reinforcement layer, touching nothing.
platform::Rigidbody& carrier(GameObject& go, float mass, float radius) {
    go.setLayer(ost::Layer_Settings_CS::Reinforce_Layer);
    platform::Rigidbody& rb = body(go, mass);
    go.AddComponent<platform::SphereCollider>()->radius = radius;
    return rb;
}

// Builds a chain on each side: hull, sprung parent arm, freely rocking child arm, wheel. The
// objects are all direct children of the group; the chain exists in the joints' connected bodies
// and not in the tree.
bool bogies(GameObject& group, const ost::Create_RoadWheel_Type89_CS& r, platform::Rigidbody& hull, float tread, Looks& looks) {
    for (int n : {r.ParentArm_Num, r.ChildArm_Num, r.Wheel_Num})
        if (n < 0 || n > kMaxWheelsPerSide) return fail(group, "arm and wheel counts must be 0.." + std::to_string(kMaxWheelsPerSide));
    if (!positive(r.Wheel_Radius) || !positive(r.Wheel_Mass) || !positive(r.ParentArm_Mass) || !positive(r.ChildArm_Mass))
        return fail(group, "radii and masses must be positive");
    for (float v : {r.Distance, r.ParentArm_Spacing, r.ParentArm_Offset_Y, r.ParentArm_LinearLimit, r.ParentArm_AngleLimit,
                    r.ParentArm_Spring, r.ParentArm_Damper, r.ChildArm_Spacing, r.ChildArm_Offset_Y, r.ChildArm_AngleLimit,
                    r.ChildArm_Damper, r.Wheel_Spacing, r.Wheel_Offset_Y})
        if (!finite(v)) return fail(group, "every number must be finite");
    // Turned like the road-wheel group: a static track reads a wheel's rise as its local X.
    group.transform().setLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    Frame frame(group, hull.transform());
    auto& parent = makeGroup(group, r.Wheel_Radius + tread, r.Drive_Wheel, true);
    WheelPlan plan{r.Wheel_Radius, r.Wheel_Mass, r.Wheel_Collider_Material, r.Wheel_Resize, r.ScaleDown_Size, r.Return_Speed};
    plan.tread = tread;
    for (bool left : {true, false}) {
        float x = sideSign(left) * r.Distance * 0.5f;
        // Counts on across the arms of one side, so names stay unique in the group: 2 parent arms
        // with 2 child arms of 2 wheels give RoadWheel_L_1 to RoadWheel_L_8.
        int wheelNumber = 0;
        for (int p = 0; p < r.ParentArm_Num; ++p) {
            // A parent arm rides up and down on a spring and rocks about the hull's X.
            Vector3 parentPos(x, r.ParentArm_Offset_Y, centredOffset(p, r.ParentArm_Num, r.ParentArm_Spacing));
            GameObject& parentArm = child(group, std::string("ParentArm_") + sideName(left) + "_" + std::to_string(p + 1));
            parentArm.transform().setPosition(frame.point(parentPos));
            parentArm.transform().setRotation(frame.rotation(Vector3::zero()));
            platform::Rigidbody& parentBody = carrier(parentArm, r.ParentArm_Mass, 0.1f);
            slideJoint(parentArm, hull, Vector3(1.0f, 0.0f, 0.0f), r.ParentArm_LinearLimit,
                       {r.ParentArm_Spring, r.ParentArm_Damper}, r.ParentArm_AngleLimit);
            // The drawn length follows the spacing, so neighbouring arms do not meet: 1.2 apart
            // gives a bar of 0.8. The absolute value admits a negative spacing, which only
            // reverses the order.
            MeshData parentMesh = box(Vector3(0.1f, 0.12f, std::fabs(r.ParentArm_Spacing) * 0.5f + 0.2f));
            looks.showArm(parentArm, parentMesh);
            for (int c = 0; c < r.ChildArm_Num; ++c) {
                // A child arm rocks freely, damped, so its wheels share the load.
                Vector3 childPos = parentPos + Vector3(0.0f, r.ChildArm_Offset_Y, centredOffset(c, r.ChildArm_Num, r.ChildArm_Spacing));
                GameObject& childArm = child(group, std::string("ChildArm_") + sideName(left) + "_" + std::to_string(p + 1) +
                                                        "_" + std::to_string(c + 1));
                childArm.transform().setPosition(frame.point(childPos));
                childArm.transform().setRotation(frame.rotation(Vector3::zero()));
                platform::Rigidbody& childBody = carrier(childArm, r.ChildArm_Mass, 0.1f);
                auto* hinge = childArm.AddComponent<platform::HingeJoint>();
                hinge->connectedBody = &parentBody;
                hinge->axis = Vector3(1.0f, 0.0f, 0.0f);
                hinge->useSpring = true;
                // Zero stiffness with a damper slows the rocking but does not pull the arm back to
                // level; the wheels' contact with the ground sets its angle, within the limits
                // below.
                hinge->spring = platform::JointSpring{0.0f, r.ChildArm_Damper, 0.0f};
                hinge->useLimits = true;
                hinge->limits.min = -r.ChildArm_AngleLimit;
                hinge->limits.max = r.ChildArm_AngleLimit;
                looks.showArm(childArm, box(Vector3(0.08f, 0.1f, std::fabs(r.Wheel_Spacing) + 0.1f)));
                for (int w = 0; w < r.Wheel_Num; ++w) {
                    // Offsets add up from parent arm to child arm to wheel. One parent arm at 0,
                    // two child arms 1.0 apart and two wheels 0.5 apart put the wheels at 0.75,
                    // 0.25, -0.25 and -0.75.
                    Vector3 wheelPos = childPos + Vector3(0.0f, r.Wheel_Offset_Y, centredOffset(w, r.Wheel_Num, r.Wheel_Spacing));
                    // Hinged to the child arm, so a bump under one wheel tilts that arm and
                    // presses its other wheel down.
                    makeWheel(group, parent, childBody,
                              std::string("RoadWheel_") + sideName(left) + "_" + std::to_string(++wheelNumber), left,
                              frame.point(wheelPos), frame.rotation(wheelEuler(left)), plan, looks);
                }
            }
        }
    }
    return true;
}

bool steeredWheels(GameObject& group, const ost::Create_SteeredWheel_CS& r, platform::Rigidbody& hull, Looks& looks) {
    if (!positive(r.Wheel_Radius) || !positive(r.Wheel_Mass) || !positive(r.Hub_Mass) || !positive(r.Shaft_Mass) ||
        !positive(r.Hub_Collider_Radius) || !positive(r.Shaft_Collider_Radius))
        return fail(group, "radii and masses must be positive");
    for (float v : {r.Sus_Vertical_Range, r.Sus_Vertical_Spring, r.Sus_Vertical_Damper, r.Sus_Torsion_Range,
                    r.Sus_Torsion_Spring, r.Sus_Torsion_Damper, r.Sus_Anchor_Offset_Y, r.Sus_Anchor_Offset_Z, r.Hub_Distance,
                    r.Hub_Offset_Y, r.Hub_Offset_Z, r.Hub_Spring, r.Hub_Anchor_Offset_X, r.Hub_Anchor_Offset_Z,
                    r.Wheel_Distance, r.Wheel_Offset_Y, r.Wheel_Offset_Z, r.Max_Angle, r.Rotation_Speed})
        if (!finite(v)) return fail(group, "every number must be finite");
    Frame frame(group, hull.transform());
    // The shaft (axle beam) rides on a vertical spring and twists about the hull's Z against a torsion spring.
    GameObject& shaft = child(group, "Shaft");
    // The beam sits at the group's origin; the hubs and wheels below are measured from that same
    // origin, not from each other.
    shaft.transform().setPosition(frame.point(Vector3::zero()));
    shaft.transform().setRotation(frame.rotation(Vector3::zero()));
    platform::Rigidbody& shaftBody = carrier(shaft, r.Shaft_Mass, r.Shaft_Collider_Radius);
    // Here the rocking axis is the hull's Z, so the beam rolls when one side meets a bump, where a
    // bogie's parent arm pitches about X. The returned joint gets its anchor from the record.
    slideJoint(shaft, hull, Vector3(0.0f, 0.0f, 1.0f), r.Sus_Vertical_Range, {r.Sus_Vertical_Spring, r.Sus_Vertical_Damper},
               r.Sus_Torsion_Range, {r.Sus_Torsion_Spring, r.Sus_Torsion_Damper})
        .anchor = Vector3(0.0f, r.Sus_Anchor_Offset_Y, r.Sus_Anchor_Offset_Z);
    looks.showArm(shaft, box(Vector3(std::fabs(r.Hub_Distance), 0.12f, 0.12f)));

    // No tread is added, as these wheels run on the ground and not on a belt.
    auto& parent = makeGroup(group, r.Wheel_Radius, r.Drive_Wheel, true);
    // Steered wheels carry no resize script; the two numbers after `false` fill their places in
    // the plan and are not read by makeWheel.
    WheelPlan plan{r.Wheel_Radius, r.Wheel_Mass, r.Wheel_Collider_Material, false, 1.0f, 0.05f};
    for (bool left : {true, false}) {
        float sx = sideSign(left);
        // A hub turns about the vertical; its spring holds the angle the steering asks for.
        GameObject& hub = child(group, std::string("Hub_") + sideName(left));
        hub.transform().setPosition(frame.point(Vector3(sx * r.Hub_Distance * 0.5f, r.Hub_Offset_Y, r.Hub_Offset_Z)));
        hub.transform().setRotation(frame.rotation(Vector3::zero()));
        platform::Rigidbody& hubBody = carrier(hub, r.Hub_Mass, r.Hub_Collider_Radius);
        auto* hinge = hub.AddComponent<platform::HingeJoint>();
        // The hub hangs on the beam and not on the hull, so both steered wheels follow the beam's
        // travel and twist.
        hinge->connectedBody = &shaftBody;
        // The sideways offset is mirrored with the side, so a positive value moves the anchor
        // outward on both hubs.
        hinge->anchor = Vector3(sx * r.Hub_Anchor_Offset_X, 0.0f, r.Hub_Anchor_Offset_Z);
        hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
        hinge->useSpring = true;
        // The record has no damper, so a tenth of the spring is used: 5000 gives 500. The target
        // starts at 0, the hub's built pose, and without a steering script it stays there.
        hinge->spring = platform::JointSpring{r.Hub_Spring, r.Hub_Spring * 0.1f, 0.0f};
        if (r.Steer_Flag) {
            auto* steer = hub.AddComponent<ost::Steer_Wheel_CS>();
            // A sign rather than a flag: -1 for a reversed axle, 1 otherwise.
            steer->Reverse = r.Reverse_Flag ? -1.0f : 1.0f;
            steer->Max_Angle = r.Max_Angle;
            steer->Rotation_Speed = r.Rotation_Speed;
        }
        looks.showArm(hub, box(Vector3(0.15f, 0.2f, 0.15f)));
        Vector3 wheelPos(sx * r.Wheel_Distance * 0.5f, r.Wheel_Offset_Y, r.Wheel_Offset_Z);
        makeWheel(group, parent, hubBody, std::string("SteeredWheel_") + sideName(left), left, frame.point(wheelPos),
                  frame.rotation(wheelEuler(left)), plan, looks);
    }
    return true;
}

/// Where a belt piece sits on its loop: centre in the belt's own frame and its turn about the axle line.
struct BeltPlace {
    float height;  ///< m from the loop's centre line
    float z;       ///< m along the hull
    float angle;   ///< degrees about the hull's -X; 0 on the bottom run, 180 on the top run
};

/// A loop of a bottom and a top run of `straight` pieces joined by two half circles whose chords
/// are one spacing long; pieces run forward along the bottom.
std::vector<BeltPlace> beltLoop(int straight, float spacing, float arcStep) {
    std::vector<BeltPlace> places;
    // Rounds to a whole number of pieces so that they fill the half circle exactly. A step of 22.5
    // gives 8 pieces; 50 would give 3.6, so 4 pieces are used and the step becomes 45.
    const int arcPieces = std::max(1, static_cast<int>(std::lround(180.0f / arcStep)));
    const float step = 180.0f / static_cast<float>(arcPieces);
    // A chord across `step` degrees is 2 * radius * sin(step / 2), solved here for the radius so
    // that the chord equals the spacing. Spacing 0.15 with a step of 22.5 gives a radius of about
    // 0.384, which is also half the height between the two runs.
    const float radius = spacing / (2.0f * std::sin(step * 0.5f * platform::Mathf::Deg2Rad));
    const float half = straight * spacing * 0.5f;
    auto arc = [&](float from, float centreZ) {
        for (int i = 0; i < arcPieces; ++i) {
            // Half a step is added to place a piece at the middle of its share of the arc, so the
            // first arc piece does not fall on the end of the straight run.
            float a = from + (static_cast<float>(i) + 0.5f) * step;
            float r = a * platform::Mathf::Deg2Rad;
            // Angle 0 is the lowest point, 90 the foremost and 180 the highest. From 180 on the
            // sine is negative, so the same formula draws the rear half circle.
            places.push_back({-radius * std::cos(r), centreZ + radius * std::sin(r), a});
        }
    };
    // The order of the four parts matters: bottom forward, front arc, top backward, rear arc.
    // Neighbours in the list are then neighbours on the loop, and the last piece meets the first,
    // which trackBelt relies on for its hinges. 20 straight pieces and 8 per arc make 56.
    for (int i = 0; i < straight; ++i) places.push_back({-radius, -half + (static_cast<float>(i) + 0.5f) * spacing, 0.0f});
    arc(0.0f, half);
    for (int i = 0; i < straight; ++i) places.push_back({radius, half - (static_cast<float>(i) + 0.5f) * spacing, 180.0f});
    arc(180.0f, -half);
    return places;
}

// Takes no hull body, because the pieces are hinged to one another and to nothing else: the belt
// stays in place by lying around the wheels.
bool trackBelt(GameObject& group, const ost::Create_TrackBelt_CS& r, Looks& looks) {
    if (r.Number_Straight < 0 || r.Number_Straight > 400) return fail(group, "'Number_Straight' must be 0..400");
    if (!positive(r.Spacing) || !positive(r.Track_Mass) || !positive(r.Reinforce_Radius))
        return fail(group, "'Spacing', 'Track_Mass' and 'Reinforce_Radius' must be positive");
    // The record holds hundredths of a degree: 2250 means 22.5.
    const float arcStep = static_cast<float>(r.SelectedAngle) / 100.0f;
    // The range gives beltLoop between 2 and 180 pieces per half circle, which also keeps its sine
    // away from zero. Written as a negated test, it would refuse NaN as well.
    if (!(arcStep >= 1.0f && arcStep <= 90.0f)) return fail(group, "'SelectedAngle' must be 100..9000 (1 to 90 degrees)");
    const Vector3 size = r.Collider_Info.size;
    if (!positive(size.x) || !positive(size.y) || !positive(size.z) || !finite(r.Distance) || !finite(r.Angular_Drag) ||
        !finite(r.BreakForce) || !finite(r.Collider_Info.center.x) || !finite(r.Collider_Info.center.y) ||
        !finite(r.Collider_Info.center.z))
        return fail(group, "the collider box and every number must be finite and positive");
    // The belt's frame has its Y across the hull, so each piece's own Y euler angle is its turn
    // around the loop and its height and tilt stay fixed: what its stabiliser holds.
    group.transform().setLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    // Computed once, as both sides have the same loop and differ only in their place across the
    // hull.
    const std::vector<BeltPlace> loop = beltLoop(r.Number_Straight, r.Spacing, arcStep);
    const MeshData link = track_link(size.x, r.Spacing, size.y, size.y * 0.75f);
    for (bool left : {true, false}) {
        const float across = -sideSign(left) * r.Distance * 0.5f;  // belt Y is the hull's -X
        std::vector<platform::Rigidbody*> bodies;
        for (size_t i = 0; i < loop.size(); ++i) {
            // A 12-character prefix and the number from 1: the static track reads pieces by it.
            GameObject& piece = child(group, std::string("TrackBelt_") + sideName(left) + "_" + std::to_string(i + 1));
            // In the turned frame X is the hull's up, Y points to its left and Z runs forward,
            // hence the height in first place.
            piece.transform().setLocalPosition(Vector3(loop[i].height, across, loop[i].z));
            // The 270 degrees about Z complete the group's 90 to a full turn, so a piece at angle
            // 0 lies level with the hull.
            Vector3 angles(0.0f, loop[i].angle, 270.0f);
            piece.transform().setLocalEulerAngles(angles);
            platform::Rigidbody& rb = body(piece, r.Track_Mass);
            rb.angularDrag = r.Angular_Drag;
            auto* box = piece.AddComponent<platform::BoxCollider>();
            box->center = r.Collider_Info.center;
            box->size = size;
            box->material = wheelSurface(r.Collider_Material);
            // The sphere sits on a child because a layer belongs to a whole object, and the
            // piece's own box has to stay on the layer that meets wheels and ground.
            GameObject& reinforce = child(piece, "Reinforce");
            reinforce.setLayer(ost::Layer_Settings_CS::Reinforce_Layer);
            reinforce.AddComponent<platform::SphereCollider>()->radius = r.Reinforce_Radius;
            auto* stabilizer = piece.AddComponent<ost::Stabilizer_CS>();
            stabilizer->This_Transform = &piece.transform();
            stabilizer->Is_Left = left;
            // Must be the same values the piece was just placed with, as they are the pose the
            // stabiliser holds it to.
            stabilizer->Initial_Pos_Y = across;
            stabilizer->Initial_Angles = angles;
            piece.AddComponent<ost::Damage_Control_03_Physics_Track_Piece_CS>()->Track_Index = left ? 0 : 1;
            looks.show(piece, link, kWheelColor);
            bodies.push_back(&rb);
        }
        // Each piece hangs on the one behind it, and the last closes the loop onto the first.
        for (size_t i = 0; i < bodies.size() && bodies.size() > 1; ++i) {
            GameObject& piece = bodies[i]->gameObject();
            auto* hinge = piece.AddComponent<platform::HingeJoint>();
            // Hinged in a second pass, because the first piece needs the body of the last. Adding
            // the size before subtracting 1 keeps the unsigned index from wrapping: with 56
            // pieces, piece 0 connects to piece 55.
            hinge->connectedBody = bodies[(i + bodies.size() - 1) % bodies.size()];
            // Half a spacing back is the edge shared with the piece behind, where the links meet.
            hinge->anchor = Vector3(0.0f, 0.0f, -r.Spacing * 0.5f);
            hinge->axis = Vector3(1.0f, 0.0f, 0.0f);
            hinge->breakForce = r.BreakForce;
        }
        if (r.Use_Joint) {
            std::vector<GameObject*> pieces;
            // Passed on in loop order, which the bodies were collected in.
            for (platform::Rigidbody* b : bodies) pieces.push_back(&b->gameObject());
            track_joints(pieces, left, r, r.Spacing);
        }
    }
    return true;
}

void hull(GameObject& go, const ost::Create_Hull_CS& h, Looks& looks) {
    // An existing MeshCollider means the hull is already built or brings its own, so neither
    // collider nor mesh is added. The check in generated() covers groups and not hulls.
    if (go.GetComponent<platform::MeshCollider>()) return;
    SlopedHullShape shape;
    shape.length = h.Length;
    shape.width = h.Width;
    shape.height = h.Height;
    shape.upperFrontAngle = h.Upper_Front_Angle;
    shape.upperFrontHeight = h.Upper_Front_Height;
    shape.lowerFrontAngle = h.Lower_Front_Angle;
    shape.lowerFrontHeight = h.Lower_Front_Height;
    shape.rearAngle = h.Rear_Angle;
    MeshData mesh;
    append_mesh(mesh, sloped_hull(shape), h.Center);
    auto* collider = go.AddComponent<platform::MeshCollider>();
    collider->convex = true;
    // Must come before the fittings are appended, since they go into the same mesh. The index list
    // stays empty because a convex collider is given its points alone.
    collider->setMesh(convex_points(mesh), {});
    // Guards, skirts and the engine deck are seen, not hit: the collider keeps the armour box.
    append_mesh(mesh, hull_fittings(shape, {h.Fender_Width, h.Skirt_Height, h.Rear_Deck}), h.Center);
    // The mesh shown here is also what hullSize measures later, fenders and skirts included.
    looks.show(go, mesh, h.Body_Color);
}

/// What one run of the generator carries from group to group.
struct Run {
    Looks looks;
    // Plain pointers to objects of the tree, valid for the one call of generate_running_gear that
    // owns this Run.
    std::vector<GameObject*> staticBelts;  ///< wrapped once every wheel of the tree exists
};

void generateOn(GameObject& go, Run& run) {
    Looks& looks = run.looks;
    // Handled apart from the chain below and before the early return, so an object can carry a
    // hull record with or without a group record.
    if (auto* h = go.GetComponent<ost::Create_Hull_CS>()) hull(go, *h, looks);

    auto* road = go.GetComponent<ost::Create_RoadWheel_CS>();
    auto* sprocketRecord = go.GetComponent<ost::Create_SprocketWheel_CS>();
    auto* idler = go.GetComponent<ost::Create_IdlerWheel_CS>();
    auto* support = go.GetComponent<ost::Create_SupportWheel_CS>();
    auto* balls = go.GetComponent<ost::Create_SwingBall_CS>();
    auto* bogieRecord = go.GetComponent<ost::Create_RoadWheel_Type89_CS>();
    auto* steered = go.GetComponent<ost::Create_SteeredWheel_CS>();
    auto* belt = go.GetComponent<ost::Create_TrackBelt_CS>();
    if (!road && !sprocketRecord && !idler && !support && !balls && !bogieRecord && !steered && !belt) return;
    if (generated(go)) return;
    // The body may sit higher up than the direct parent, but tread and levels of detail are taken
    // from the parent itself, so a group belongs directly under its hull.
    platform::Rigidbody* hullRb = hullBody(go);
    if (!hullRb) {
        fail(go, "no Rigidbody on the hull above it");
        return;
    }
    const platform::Transform* hullT = go.transform().parent();
    // Read before the wheels are built because their colliders depend on it. At 0 they roll at
    // their own radius.
    const float tread = hullT ? static_track_tread(hullT->gameObject()) : 0.0f;
    looks.setHull(hullT ? &hullT->gameObject() : nullptr);
    // One record is used per object, the first in this order; a second kind on the same object is
    // passed over, so each kind needs a group object of its own.
    if (road) roadWheels(go, *road, *hullRb, tread, looks);
    else if (sprocketRecord) sprocketOrIdler(go, *sprocketRecord, true, *hullRb, tread, looks);
    else if (idler) sprocketOrIdler(go, *idler, false, *hullRb, tread, looks);
    else if (support) supportWheels(go, *support, *hullRb, tread, looks);
    else if (balls) swingBalls(go, *balls, *hullRb);
    else if (bogieRecord) bogies(go, *bogieRecord, *hullRb, tread, looks);
    else if (steered) steeredWheels(go, *steered, *hullRb, looks);
    else if (belt && belt->Static_Flag) run.staticBelts.push_back(&go);
    else if (belt) trackBelt(go, *belt, looks);
}

void walk(GameObject& go, Run& run) {
    // Children first collected: generation adds children of its own.
    std::vector<platform::Transform*> children = go.transform().children();
    // The object comes before its children, so a hull has its mesh and collider before the groups
    // below it are built.
    generateOn(go, run);
    // Goes through the list taken earlier, so the wheels and arms just generated are not visited
    // themselves.
    for (platform::Transform* c : children) walk(c->gameObject(), run);
}

}  // namespace

void generate_running_gear(GameObject& root) {
    // Made anew for each call, so materials and wheel meshes are shared within one tree and not
    // between tanks generated separately.
    Run run;
    try {
        walk(root, run);
        // Comes after the walk, when the parts are complete, and before the static belts, which
        // therefore take no part in the levels.
        run.looks.addLevels();
        for (GameObject* go : run.staticBelts) {
            auto* record = go->GetComponent<ost::Create_TrackBelt_CS>();
            static_track(*go, *record);
            // Converted (or refused, with an error): the record holds no hull at run time.
            record->Static_Flag = false;
        }
    } catch (const std::invalid_argument& e) {
        // An invalid_argument from any step ends the whole run: what was built stays in the scene,
        // and the steps after it are not carried out. Other exceptions pass on to the caller.
        platform::Log::Error(std::string("running gear of '") + root.name() + "' is incomplete: " + e.what());
    }
}

namespace {
// The variable exists to run the registration while the program starts, so that data loading can
// reach the generator by its processor name without a direct call.
const bool registered = [] {
    platform::AddTreeProcessor(kRunningGearProcessor, generate_running_gear);
    return true;
}();
}  // namespace

}  // namespace authoring
