/*
 * Reshapes the belt mesh so that it follows its road wheels up and down. Start resolves the
 * anchors, checks the saved vertices against the mesh and sizes the work buffers. Update measures
 * how far each anchor has moved, rebuilds the vertices from the saved shape and hands them to the
 * mesh. It skips the rebuild when neither the anchors nor the mesh have changed since the last
 * write.
 */
#include "kit/tracks/Track_Deform_CS.h"

#include <algorithm>

#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Track_Lookup.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

void Track_Deform_CS::Start() {
    const platform::Transform* hull = transform().parent();
    for (size_t i = 0; i < Anchor_Array.size(); ++i) {
        // An anchor already assigned is used as it is; names are needed only for the empty slots,
        // and a slot without both names ends the component.
        if (Anchor_Array[i]) continue;
        const std::string name = i < Anchor_Names.size() ? Anchor_Names[i] : std::string();
        const std::string parent = i < Anchor_Parent_Names.size() ? Anchor_Parent_Names[i] : std::string();
        if (name.empty() || parent.empty()) {
            platform::Log::Error("Anchor wheels of Scroll Track are not assigned.");
            platform::Destroy(this);
            return;
        }
        Anchor_Array[i] = Find_Below(hull, parent, name);
    }
    auto* filter = GetComponent<platform::MeshFilter>();
    thisMesh = filter ? filter->mesh() : nullptr;
    // Update replaces the whole vertex array and indexes it with saved numbers, so the saved shape
    // must have exactly as many vertices as the mesh.
    if (!thisMesh || static_cast<size_t>(thisMesh->vertexCount()) != Initial_Vertices.size()) {
        platform::Log::Error("Track_Deform_CS on '" + name() + "': its vertices do not match the belt's mesh; the belt keeps its shape.");
        platform::Destroy(this);
        return;
    }
    meshOwner = filter;
    // Parallel arrays of the data may differ in length: only anchors described by all of them move.
    anchors = std::min({Anchor_Array.size(), Initial_Pos_Array.size(), Movable_Vertices_List.size()});
    bool outside = false;
    for (size_t i = 0; i < anchors; ++i)
        for (int v : Movable_Vertices_List[i].intArray) outside |= v < 0 || static_cast<size_t>(v) >= Initial_Vertices.size();
    if (outside) platform::Log::Warning("Track_Deform_CS on '" + name() + "': vertex numbers beyond the mesh are skipped.");
    // Gives the work buffer its full size, which the copy in Update relies on.
    currentVertices = Initial_Vertices;
    writtenShifts.assign(anchors, 0.0f);
    bodyScript = GetComponentInParent<MainBody_Setting_CS>();
}

void Track_Deform_CS::Update() {
    // The mesh is held by a plain pointer, so the filter it was taken from is checked before each
    // use.
    if (!thisMesh || !meshOwner) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    isVisible = body ? body->Visible_Flag : true;
    if (!isVisible) return;
    // A belt whose wheels stand where they stood at the last write (a parked tank, a wreck) keeps its
    // mesh: nothing to copy and bound again.
    bool same = writtenVersion != 0 && thisMesh->positionVersion() == writtenVersion;
    for (size_t i = 0; i < anchors; ++i) {
        const platform::Transform* anchor = Anchor_Array[i].get();
        // The anchor's travel is read on its local X but applied to the mesh's Y. An anchor saved
        // at 0.25 and now at 0.30 lifts its vertices by 0.05; a missing anchor counts as not
        // moved.
        const float d = anchor ? anchor->localPosition().x - Initial_Pos_Array[i] : 0.0f;
        // The loop runs to the end even after a difference is found, because every shift must be
        // stored for the write below.
        same = same && writtenShifts[i] == d;
        writtenShifts[i] = d;
    }
    if (same) return;
    // Each rebuild starts from the saved shape, otherwise the shifts would pile up frame after
    // frame. A vertex listed under two anchors receives both shifts.
    std::copy(Initial_Vertices.begin(), Initial_Vertices.end(), currentVertices.begin());
    const size_t count = currentVertices.size();
    for (size_t i = 0; i < anchors; ++i) {
        if (!Anchor_Array[i]) continue;
        const float d = writtenShifts[i];
        for (int v : Movable_Vertices_List[i].intArray)
            if (v >= 0 && static_cast<size_t>(v) < count) currentVertices[static_cast<size_t>(v)].y += d;
    }
    thisMesh->setVertices(currentVertices);
    // Read after the write, so that the mesh's own change is not taken for a foreign one in the
    // next frame.
    writtenVersion = thisMesh->positionVersion();
}

void Track_Deform_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

namespace {
const platform::Register<Track_Deform_CS> reg("Track_Deform_CS", [](platform::TypeBuilder<Track_Deform_CS>& t) {
    t.base<platform::Component>();
    t.field("Anchor_Num", &Track_Deform_CS::Anchor_Num);
    t.field("Anchor_Array", &Track_Deform_CS::Anchor_Array);
    t.field("Anchor_Names", &Track_Deform_CS::Anchor_Names);
    t.field("Anchor_Parent_Names", &Track_Deform_CS::Anchor_Parent_Names);
    t.field("Width_Array", &Track_Deform_CS::Width_Array);
    t.field("Height_Array", &Track_Deform_CS::Height_Array);
    t.field("Offset_Array", &Track_Deform_CS::Offset_Array);
    t.field("Initial_Pos_Array", &Track_Deform_CS::Initial_Pos_Array);
    t.field("Initial_Vertices", &Track_Deform_CS::Initial_Vertices);
    t.field("Movable_Vertices_List", &Track_Deform_CS::Movable_Vertices_List);
    t.field("Has_Changed", &Track_Deform_CS::Has_Changed);
    t.message(Tank_Messages::Pause, &Track_Deform_CS::Pause);
});
}  // namespace

}  // namespace Varnak::Ostrak
