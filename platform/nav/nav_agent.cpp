/*
 * Walks agents along polygon corridors on the scene's navmesh and keeps obstacle carves in step
 * with their objects. A destination is snapped to the mesh, Detour finds the polygons to it, and
 * the corridor turns them into a short list of corners. Each Advance spends its distance along
 * those corners, lets the corridor hold the result on the mesh, then refreshes the corners for the
 * next step. Planning and moving first go through ensurePlaced, which snaps the agent again when
 * the mesh version has changed. An obstacle holds a handle to its carve, with zero meaning none.
 */
#include "platform/nav/nav_agent.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/nav/nav_internal.h"

namespace platform {

namespace {

// Size of both the corridor and the path buffer. A route of 300 polygons is cut to its first 256,
// so its last one is not the goal and SetDestination treats it as a partial path.
constexpr int kCorridorPolys = 256;

void toF(const Vector3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Vector3 fromF(const float* f) { return {f[0], f[1], f[2]}; }

NavMesh* meshOf(const Component& c) { return NavMesh::Of(&c.gameObject().scene()); }

}  // namespace

struct NavMeshAgent::Impl {
    dtPathCorridor corridor;
    std::array<dtPolyRef, kCorridorPolys> path{};
    std::array<float, (kMaxCorners) * 3> cornerVerts{};
    std::array<unsigned char, kMaxCorners> cornerFlags{};
    std::array<dtPolyRef, kMaxCorners> cornerPolys{};
    // Starts at a value meant to match no mesh version, which Replan writes again to force a new
    // snap.
    uint32_t meshVersion = ~0u;
    // Allocates the corridor's polygon buffer, which has to exist before any reset or setCorridor.
    Impl() { corridor.init(kCorridorPolys); }
};

NavMeshAgent::NavMeshAgent() : impl_(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    if (NavMesh* nav = meshOf(*this)) nav->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (NavMesh* nav = NavMesh::Find(&gameObject().scene())) nav->Unregister(this);
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::isOnNavMesh() const { return placed_; }

// Returns at once while the agent is placed on the current version; otherwise it finds the nearest
// polygon and starts the corridor there. A placed agent is snapped from position_, an unplaced one
// from its transform.
bool NavMeshAgent::ensurePlaced() {
    NavMesh* nav = meshOf(*this);
    if (!nav || !nav->EnsureBuilt()) {
        placed_ = false;
        return false;
    }
    NavMesh::Impl& m = nav->impl();
    if (placed_ && impl_->meshVersion == m.version) return true;
    // First use or new tiles: stand on the mesh where the agent is now.
    const Vector3 from = placed_ ? position_ : transform().position();
    float p[3], snapped[3];
    toF(from, p);
    dtPolyRef ref = m.nearest(p, snapped);
    // Stored even if no polygon was found; placed_ is then false, so the next call searches again.
    impl_->meshVersion = m.version;
    if (!ref) {
        placed_ = false;
        return false;
    }
    // Shrinks the corridor to one polygon while hasPath_ stays set; Replan relies on that flag to
    // know a route must be found again.
    impl_->corridor.reset(ref, snapped);
    position_ = fromF(snapped);
    placed_ = true;
    return true;
}

// A non-finite target or an unplaced agent returns early and leaves the old path alone; a failure
// after that point clears it.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!target.isFinite() || !ensurePlaced()) return false;
    NavMesh::Impl& m = meshOf(*this)->impl();
    float goal[3], snapped[3];
    toF(target, goal);
    dtPolyRef goalRef = m.nearest(goal, snapped);
    // Keeps the raw target, not the snapped point, so Replan and Warp can snap it afresh on the
    // tiles of that moment.
    destination_ = target;
    if (!goalRef) {
        // Nothing near the goal: head for the nearest point of the agent's own polygon set instead.
        ResetPath();
        return false;
    }
    int n = 0;
    const dtPolyRef start = impl_->corridor.getFirstPoly();
    // The n == 0 test also protects the path[n - 1] reads below.
    if (dtStatusFailed(m.query->findPath(start, goalRef, impl_->corridor.getPos(), snapped, &m.filter,
                                         impl_->path.data(), &n, kCorridorPolys)) || n == 0) {
        ResetPath();
        return false;
    }
    // A partial path ends on the reachable polygon nearest to the goal.
    if (impl_->path[static_cast<size_t>(n - 1)] != goalRef)
        m.query->closestPointOnPoly(impl_->path[static_cast<size_t>(n - 1)], snapped, snapped, nullptr);
    impl_->corridor.setCorridor(snapped, impl_->path.data(), n);
    hasPath_ = true;
    refreshCorners();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    cornerCount_ = 0;
    // Keeps the agent's polygon and position but drops the rest of the route. An unplaced agent
    // has no polygon to keep.
    if (placed_) impl_->corridor.reset(impl_->corridor.getFirstPoly(), impl_->corridor.getPos());
}

// Every failing return comes before the first change, so a refused warp leaves the agent where it
// was.
bool NavMeshAgent::Warp(const Vector3& p) {
    if (!p.isFinite()) return false;
    NavMesh* nav = meshOf(*this);
    if (!nav || !nav->EnsureBuilt()) return false;
    NavMesh::Impl& m = nav->impl();
    float f[3], snapped[3];
    toF(p, f);
    dtPolyRef ref = m.nearest(f, snapped);
    if (!ref) return false;
    impl_->corridor.reset(ref, snapped);
    impl_->meshVersion = m.version;
    position_ = fromF(snapped);
    placed_ = true;
    currentSpeed_ = 0;
    transform().setPosition(position_);
    // Has to follow the corridor reset, since planning starts from the corridor's position. Its
    // result doesn't alter the warp's own success.
    if (hasPath_) SetDestination(destination_);
    return true;
}

void NavMeshAgent::Replan() {
    if (!placed_) return;
    impl_->meshVersion = ~0u;  // re-snap on the new tiles
    if (!ensurePlaced()) return;
    if (hasPath_) SetDestination(destination_);
}

void NavMeshAgent::refreshCorners() {
    if (!hasPath_) {
        cornerCount_ = 0;
        return;
    }
    NavMesh::Impl& m = meshOf(*this)->impl();
    int n = impl_->corridor.findCorners(impl_->cornerVerts.data(), impl_->cornerFlags.data(), impl_->cornerPolys.data(),
                                        kMaxCorners, m.query, &m.filter);
    corners_[0] = position_;
    // Shifted by one because slot 0 is the agent: up to 8 found corners fill slots 1 to 8 of the
    // 9.
    for (int i = 0; i < n; ++i) corners_[static_cast<size_t>(i + 1)] = fromF(&impl_->cornerVerts[static_cast<size_t>(i) * 3]);
    // No corner can come back when the agent is almost at the target; the target then serves as
    // the one corner, so a path has at least two points.
    if (n == 0) {
        corners_[1] = fromF(impl_->corridor.getTarget());
        n = 1;
    }
    cornerCount_ = n + 1;
}

// Corners (0, 0, 0), (3, 0, 0) and (3, 0, 4) give 3 + 4 = 7. The sum runs to the last corner held,
// at most eight segments.
float NavMeshAgent::remainingDistance() const {
    float d = 0;
    for (int i = 0; i + 1 < cornerCount_; ++i) d += Vector3::Distance(corners_[static_cast<size_t>(i)], corners_[static_cast<size_t>(i + 1)]);
    return d;
}

// The hasPath_ test is needed because the distance is also 0 without a path. Five centimetres is
// the smallest tolerance, even with stoppingDistance at 0.
bool NavMeshAgent::arrived() const { return hasPath_ && remainingDistance() <= std::max(0.05f, stoppingDistance); }

void NavMeshAgent::Advance(float dt) {
    // Written as !(dt > 0) so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0) || !ensurePlaced()) return;
    NavMesh::Impl& m = meshOf(*this)->impl();
    const float accel = std::isfinite(acceleration) && acceleration > 0 ? acceleration : 0;
    const float top = std::isfinite(speed) && speed > 0 ? speed : 0;
    float desired = 0;
    if (hasPath_) {
        // The corners are those of the last move (or plan); a path gone stale is planned again.
        if (!impl_->corridor.isValid(8, m.query, &m.filter)) Replan();
        // If planning again cleared the path, there are no corners, so the distance and the
        // desired speed come out as 0.
        const float left = std::max(0.0f, remainingDistance() - std::max(0.0f, stoppingDistance));
        // Brake so as to stop on the goal.
        desired = std::min(top, std::sqrt(2 * accel * left));
    }
    // Changes by at most accel * dt without overshooting: accel 8 and dt 0.1 go 0, 0.8, 1.6 and so
    // on.
    if (currentSpeed_ < desired) currentSpeed_ = std::min(desired, currentSpeed_ + accel * dt);
    else currentSpeed_ = std::max(desired, currentSpeed_ - accel * dt);
    if (!hasPath_ || currentSpeed_ <= 0) return;

    float step = currentSpeed_ * dt;
    Vector3 at = position_;
    // Carries the rest of a step around corners: a step of 5 with the first corner 3 away uses 3
    // and spends 2 toward the next.
    for (int i = 1; i < cornerCount_ && step > 0; ++i) {
        Vector3 to = corners_[static_cast<size_t>(i)];
        float d = Vector3::Distance(at, to);
        if (d >= step) {
            at = at + (to - at) * (step / std::max(d, 1e-6f));
            step = 0;
        } else {
            at = to;
            step -= d;
        }
    }
    float npos[3];
    toF(at, npos);
    // The corridor slides the move along the walkable surface, so the point reached may differ
    // from npos and is read back below.
    impl_->corridor.movePosition(npos, m.query, &m.filter);
    const Vector3 moved = fromF(impl_->corridor.getPos());
    // Taken before position_ is overwritten, and without height, so a slope doesn't tilt the
    // object.
    const Vector3 heading(moved.x - position_.x, 0, moved.z - position_.z);
    position_ = moved;
    refreshCorners();

    Transform& t = transform();
    t.setPosition(position_);
    // Skips turning for horizontal moves of 0.1 mm or less, whose direction is mostly rounding
    // noise.
    if (heading.sqrMagnitude() > 1e-8f && angularSpeed > 0) {
        Quaternion want = Quaternion::LookRotation(heading.normalized(), Vector3::up());
        t.setRotation(Quaternion::RotateTowards(t.rotation(), want, angularSpeed * dt));
    }
}

// ---- obstacle ----

void NavMeshObstacle::OnEnable() {
    if (NavMesh* nav = meshOf(*this)) {
        nav->Register(this);
        registered_ = true;
    }
}

// Clears the handle even if the mesh is already gone, so a repeated call does nothing.
void NavMeshObstacle::remove() {
    if (!carved_) return;
    if (NavMesh* nav = NavMesh::Find(&gameObject().scene())) nav->RemoveObstacle(carved_);
    carved_ = 0;
}

void NavMeshObstacle::OnDisable() {
    remove();
    if (registered_)
        if (NavMesh* nav = NavMesh::Find(&gameObject().scene())) nav->Unregister(this);
    registered_ = false;
}

void NavMeshObstacle::OnDestroy() { OnDisable(); }

void NavMeshObstacle::Sync() {
    if (!carving) {
        remove();
        return;
    }
    const Transform& t = transform();
    const Vector3 at = t.TransformPoint(center);
    if (carved_) {
        const float threshold = std::isfinite(carvingMoveThreshold) ? std::max(0.0f, carvingMoveThreshold) : 0.1f;
        // Measured from the last carve, not the last sync, so slow drift adds up: at 0.04 m per
        // sync and a 0.1 m threshold, the third sync carves again.
        if (Vector3::Distance(at, carvedAt_) <= threshold) return;
        remove();
    }
    NavMesh* nav = NavMesh::Find(&gameObject().scene());
    if (!nav || !nav->built()) return;
    const Vector3 s = t.lossyScale();
    // A mirrored object has negative scale, which would otherwise give negative sizes.
    const Vector3 abs(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    if (shape == Capsule) {
        const float r = radius * std::max(abs.x, abs.z);
        const float h = height * abs.y;
        // The cylinder is placed by its base: centre height 1 and h = 2 give a base at 0.
        carved_ = nav->AddCylinder(at - Vector3(0, 0.5f * h, 0), r, h);
    } else {
        const Vector3 half = Vector3::Scale(size, abs) * 0.5f;
        // Passes just the yaw, so pitch and roll don't affect the carved box.
        carved_ = nav->AddBox(at, half, t.eulerAngles().y);
    }
    // A zero handle means nothing was carved, and the next sync tries again.
    if (carved_) carvedAt_ = at;
}

}  // namespace platform
