/*
 * Places one link of a belt, and turns the belt into loose physics when it breaks. A link has a
 * base pose, invisiblePos and a yaw, apart from the pose it shows. Place first renews the base
 * pose from an anchor or from the neighbours' base poses, then shows the link between its own base
 * pose and its rear neighbour's. Start must have read the base pose before that. Breaking disables
 * the links, detaches them from the tank and joins them with hinges.
 */
#include "kit/tracks/Static_Track_Piece_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Track_Lookup.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
constexpr float kBrokenChainSeconds = 10.0f;  ///< a broken belt lies around this long
constexpr float kChainBreakForce = 100000.0f; ///< N, the hinges of a broken belt hold it together
// A link lies on its side: its roll of 270 degrees about Z as a quaternion (0, 0, kRollZ, kRollW).
const float kRollZ = std::sin(135.0f * platform::Mathf::Deg2Rad);
// A quaternion holds half the angle, hence 135 degrees: kRollZ is about 0.707 and kRollW about
// -0.707.
const float kRollW = std::cos(135.0f * platform::Mathf::Deg2Rad);
}  // namespace

// The type decides where the base pose comes from: 0 keeps the authored one, 1 follows an anchor,
// 2 is fitted between the neighbours. With another type the piece never joins the parent's list
// and is not placed.
void Static_Track_Piece_CS::Start() {
    if (!This_Transform) This_Transform = &transform();
    switch (Type) {
        case 0: case 2: Basic_Settings(); break;
        case 1: Find_Anchor(); Basic_Settings(); break;
        default: return;
    }
    started = true;
    if (Static_Track_Parent_CS* parent = Parent_Script.get()) parent->Add_Piece(*this);
}

void Static_Track_Piece_CS::OnEnable() {
    // Its mesh switch skipped it while it was off.
    if (Static_Track_Parent_CS* parent = Parent_Script.get()) parent->Recheck_Switches();
}

// Reads the authored pose, so it has to run before Slide_Control first overwrites the transform.
void Static_Track_Piece_CS::Basic_Settings() {
    invisiblePos = This_Transform->localPosition();
    Set_Yaw(This_Transform->localEulerAngles().y);
}

// Caches the direction that belongs to the yaw: 0 degrees gives (0, 0, 1), 90 degrees gives (1, 0,
// 0). An unchanged yaw skips the sine and cosine, unless the heading is still zero and has yet to
// be computed.
void Static_Track_Piece_CS::Set_Yaw(float yaw) {
    if (yaw == invisibleAngY && (heading.x != 0.0f || heading.z != 0.0f)) return;
    invisibleAngY = yaw;
    const float a = yaw * platform::Mathf::Deg2Rad;
    heading = platform::Vector3(std::sin(a), 0.0f, std::cos(a));
}

void Static_Track_Piece_CS::Find_Anchor() {
    if (!Anchor_Transform) {
        const platform::Transform* parent = transform().parent();
        // The search begins two levels up, at the parent of the track, since the anchor is not
        // part of the track itself.
        Anchor_Transform = Find_Below(parent ? parent->parent() : nullptr, Anchor_Parent_Name, Anchor_Name);
    }
    if (!Anchor_Transform) {
        platform::Log::Warning("'Anchor_Transform' cannot be found in " + name() + ".");
        // The piece is then fitted between its neighbours like any type 2. The parent starts a
        // break only from type 1, so this piece no longer serves for that.
        Type = 2;
        return;
    }
    // Both starting positions are kept so that only the anchor's movement is passed on: when it
    // goes from 0.40 to 0.45, a piece at 0.50 goes to 0.55.
    initialPosX = This_Transform->localPosition().x;
    anchorInitialPosX = Anchor_Transform->localPosition().x;
}

void Static_Track_Piece_CS::Place(const Static_Track_Parent_CS& parent) {
    if (!started) return;
    const Static_Track_Piece_CS* rear = Rear_Script.get();
    const Static_Track_Piece_CS* front = Front_Script.get();
    platform::Transform* self = This_Transform.get();
    // A piece whose chain is cut in the data stays where it is.
    if (!rear || !front || !self) return;
    // The base pose must be current before the slide reads it. Type 0 goes straight to the slide.
    if (Type == 1) Anchor_Control(*rear, *front);
    else if (Type == 2) Fitting(*rear, *front);
    Slide_Control(*self, *rear, Is_Left ? parent.Rate_L : parent.Rate_R);
}

// Finds the gap this link has to span: from the front end of the rear neighbour to the rear end of
// the front one. With centres at z 0 and 0.2, both heading along z, and a half length of 0.05, the
// gap runs from 0.05 to 0.15.
bool Static_Track_Piece_CS::End_Points(const Static_Track_Piece_CS& r, const Static_Track_Piece_CS& f,
                                       platform::Vector3& rear, platform::Vector3& front) const {
    rear = r.invisiblePos + r.heading * Half_Length;
    front = f.invisiblePos - f.heading * Half_Length;
    const float dx = front.x - rear.x, dz = front.z - rear.z;
    // Coinciding ends have no direction: the piece keeps its yaw.
    return !(dx == 0.0f && dz == 0.0f);
}

void Static_Track_Piece_CS::Anchor_Control(const Static_Track_Piece_CS& r, const Static_Track_Piece_CS& f) {
    if (const platform::Transform* anchor = Anchor_Transform.get())
        invisiblePos.x = initialPosX + (anchor->localPosition().x - anchorInitialPosX);
    // A simple piece follows its anchor sideways but keeps its yaw.
    if (Simple_Flag) return;
    platform::Vector3 rear, front;
    // The arctangent of a ratio covers only -90 to 90 degrees: differences of (0.05, 0.05) and
    // (-0.05, -0.05) both give 45. Invert_Angle is what tells the two directions apart.
    if (End_Points(r, f, rear, front))
        Set_Yaw(std::atan((front.x - rear.x) / (front.z - rear.z)) * platform::Mathf::Rad2Deg + Invert_Angle);
}

void Static_Track_Piece_CS::Fitting(const Static_Track_Piece_CS& r, const Static_Track_Piece_CS& f) {
    if (Simple_Flag) {
        invisiblePos = (r.invisiblePos + f.invisiblePos) * 0.5f;
        // LerpAngle takes the shorter way round, so 350 and 10 degrees meet at 0 and not at 180.
        Set_Yaw(platform::Mathf::LerpAngle(r.invisibleAngY, f.invisibleAngY, 0.5f));
        return;
    }
    platform::Vector3 rear, front;
    const bool turned = End_Points(r, f, rear, front);
    // The middle of the gap is valid even when its ends coincide; only the yaw is then left alone.
    invisiblePos = (rear + front) * 0.5f;
    if (turned)
        Set_Yaw(std::atan((front.x - rear.x) / (front.z - rear.z)) * platform::Mathf::Rad2Deg + Invert_Angle);
}

void Static_Track_Piece_CS::Slide_Control(platform::Transform& self, const Static_Track_Piece_CS& r, float rate) {
    // A pose equal to the one it has is not written: a standing belt keeps its transforms' versions, so
    // their world matrices and the shadow map's record of them stay as they are.
    const platform::Vector3 at = platform::Vector3::Lerp(invisiblePos, r.invisiblePos, rate);
    if (!(at == self.localPosition())) self.setLocalPosition(at);
    currentAngles.y = platform::Mathf::LerpAngle(invisibleAngY, r.invisibleAngY, rate);
    // Euler (0, y, 270): the turn about Y after the link's roll, multiplied out.
    const float h = currentAngles.y * platform::Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(h), c = std::cos(h);
    // At yaw 0 the sine is 0 and the cosine 1, which leaves the roll alone: (0, 0, kRollZ,
    // kRollW).
    const platform::Quaternion turn(s * kRollZ, s * kRollW, c * kRollZ, c * kRollW);
    // Compared as the transform would keep it (normalised), and written as before when it differs.
    if (!(turn.normalized() == self.localRotation())) self.setLocalRotation(turn);
}

// The parent skips disabled pieces, so a paused link keeps the pose it last showed.
void Static_Track_Piece_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

// May be called more than once for a link during a break. Mass and velocity are set only when the
// body is created, so a later call does not disturb them.
void Static_Track_Piece_CS::Give_Physics() {
    platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
    if (!body) {
        body = gameObject().AddComponent<platform::Rigidbody>();
        const Static_Track_Parent_CS* parent = Parent_Script.get();
        body->mass = parent && parent->Mass > 0.0f && std::isfinite(parent->Mass) ? parent->Mass : 30.0f;
        // The chain leaves the tank at the speed the tank had there.
        const platform::Transform* track = transform().parent();
        // The hull is reached through the link's parent, so this must run while the link still
        // hangs on the track.
        const platform::Rigidbody* hull = track ? track->gameObject().GetComponentInParent<platform::Rigidbody>() : nullptr;
        if (hull) body->setVelocity(hull->GetPointVelocity(transform().position()));
    }
    for (platform::Collider* c : gameObject().GetComponents<platform::Collider>()) c->setEnabled(true);
}

void Static_Track_Piece_CS::Start_Breaking() {
    // Breaking disables each link it reaches, so a repeated message to one of them ends here.
    if (!enabled()) return;
    if (Static_Track_Parent_CS* parent = Parent_Script.get()) {
        parent->Rate_L = 0.0f;
        parent->Rate_R = 0.0f;
    }
    Give_Physics();
    Static_Track_Piece_CS* current = this;
    // Walks forward along the chain, ending when it is back at this piece, when a neighbour is
    // missing, or after Pieces_Count links at the latest.
    for (int i = 0; i < Pieces_Count && current; ++i) {
        Static_Track_Piece_CS* front = current->Front_Script.get();
        // The front link gets its body before its own turn to be detached, while the hull's
        // velocity can still be found.
        if (front) front->Give_Physics();
        else platform::Log::Warning("The track piece '" + current->name() + "' has no front neighbour; its chain ends there.");
        // Disabled so that the parent stops placing it and physics alone moves it.
        current->setEnabled(false);
        current->transform().SetParent(nullptr, true);
        platform::Destroy(&current->gameObject(), kBrokenChainSeconds);
        if (front == this) break;
        current = front;
    }
    current = this;
    // A second pass, because a hinge needs the bodies of both its links. One hinge fewer than
    // links leaves the ring open: with A, B, C, D the pairs are B-C, C-D and D-A, and the belt
    // parts between A and B.
    for (int i = 0; i < Pieces_Count - 1 && current; ++i) {
        Static_Track_Piece_CS* front = current->Front_Script.get();
        Static_Track_Piece_CS* next = front ? front->Front_Script.get() : nullptr;
        if (!front || !next) break;
        auto* hinge = front->gameObject().AddComponent<platform::HingeJoint>();
        hinge->connectedBody = next->GetComponent<platform::Rigidbody>();
        // The pivot lies at the link's front end, where the next link begins.
        hinge->anchor = platform::Vector3(0.0f, 0.0f, front->Half_Length);
        // Rolled by 270 degrees, the link's own X lies along the track's Y axis, the one the yaw
        // turns about, so the loose chain bends the way the belt did.
        hinge->axis = platform::Vector3(1.0f, 0.0f, 0.0f);
        hinge->breakForce = kChainBreakForce;
        current = front;
    }
}

namespace {
// The base pose and the started flag are not registered: Start derives them from the transform.
const platform::Register<Static_Track_Piece_CS> reg("Static_Track_Piece_CS",
                                                    [](platform::TypeBuilder<Static_Track_Piece_CS>& t) {
    t.base<platform::Component>();
    t.field("This_Transform", &Static_Track_Piece_CS::This_Transform);
    t.field("Parent_Script", &Static_Track_Piece_CS::Parent_Script);
    t.field("Type", &Static_Track_Piece_CS::Type);
    t.field("Front_Transform", &Static_Track_Piece_CS::Front_Transform);
    t.field("Rear_Transform", &Static_Track_Piece_CS::Rear_Transform);
    t.field("Front_Script", &Static_Track_Piece_CS::Front_Script);
    t.field("Rear_Script", &Static_Track_Piece_CS::Rear_Script);
    t.field("Anchor_Name", &Static_Track_Piece_CS::Anchor_Name);
    t.field("Anchor_Parent_Name", &Static_Track_Piece_CS::Anchor_Parent_Name);
    t.field("Anchor_Transform", &Static_Track_Piece_CS::Anchor_Transform);
    t.field("Simple_Flag", &Static_Track_Piece_CS::Simple_Flag);
    t.field("Is_Left", &Static_Track_Piece_CS::Is_Left);
    t.field("Invert_Angle", &Static_Track_Piece_CS::Invert_Angle);
    t.field("Half_Length", &Static_Track_Piece_CS::Half_Length);
    t.field("Pieces_Count", &Static_Track_Piece_CS::Pieces_Count);
    t.field("Has_Changed", &Static_Track_Piece_CS::Has_Changed);
    t.message(Tank_Messages::Pause, &Static_Track_Piece_CS::Pause);
    t.message(Tank_Messages::Start_Breaking, &Static_Track_Piece_CS::Start_Breaking);
});
}  // namespace

}  // namespace Varnak::Ostrak
