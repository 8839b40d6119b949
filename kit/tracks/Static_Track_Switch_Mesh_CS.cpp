/*
 * Chooses which of two link meshes one track piece shows, following the wrap flag its track keeps
 * for each side. Start registers the component with the track and puts the first mesh on; after
 * that Show_Side_Mesh is called again whenever the flag may have changed. The mesh last put on is
 * remembered, so a call that changes nothing ends early.
 */
#include "kit/tracks/Static_Track_Switch_Mesh_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "platform/core/describe.h"
#include "platform/render/render_codecs.h"

namespace Varnak::Ostrak {

void Static_Track_Switch_Mesh_CS::Start() {
    if (!This_MeshFilter) This_MeshFilter = GetComponent<platform::MeshFilter>();
    // Nothing shown yet: the right one goes on now, also when the track itself cannot start.
    currentMesh = nullptr;
    if (Static_Track_Parent_CS* parent = Parent_Script.get()) parent->Add_Switch(*this);
    Show_Side_Mesh();
}

void Static_Track_Switch_Mesh_CS::OnEnable() {
    // Show_Side_Mesh does nothing while the piece is disabled, so a flag may have flipped
    // unnoticed by the time this component comes back; the track is asked to check again.
    if (Static_Track_Parent_CS* parent = Parent_Script.get()) parent->Recheck_Switches();
}

void Static_Track_Switch_Mesh_CS::Show_Side_Mesh() {
    const Static_Track_Parent_CS* parent = Parent_Script.get();
    if (!parent) return;
    const bool flag = Is_Left ? parent->Switch_Mesh_L : parent->Switch_Mesh_R;
    // With the flag set the piece wears Mesh_A, otherwise Mesh_B, so each flip of the side's flag
    // exchanges the two.
    const std::shared_ptr<platform::Mesh>& wanted = flag ? Mesh_A : Mesh_B;
    // Most frames the belt has not wrapped: nothing to swap.
    if (wanted.get() == currentMesh) return;
    const Static_Track_Piece_CS* piece = Piece_Script.get();
    platform::MeshFilter* filter = This_MeshFilter.get();
    // Leaving here keeps currentMesh as it was, so a swap that could not be made is tried again on
    // the next call.
    if (!piece || !piece->enabled() || !filter || !wanted) return;
    filter->sharedMesh = wanted;
    currentMesh = wanted.get();
}

void Static_Track_Switch_Mesh_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

namespace {
const platform::Register<Static_Track_Switch_Mesh_CS> reg("Static_Track_Switch_Mesh_CS",
                                                          [](platform::TypeBuilder<Static_Track_Switch_Mesh_CS>& t) {
    t.base<platform::Component>();
    t.field("Piece_Script", &Static_Track_Switch_Mesh_CS::Piece_Script);
    t.field("Parent_Script", &Static_Track_Switch_Mesh_CS::Parent_Script);
    t.field("This_MeshFilter", &Static_Track_Switch_Mesh_CS::This_MeshFilter);
    t.field("Mesh_A", &Static_Track_Switch_Mesh_CS::Mesh_A);
    t.field("Mesh_B", &Static_Track_Switch_Mesh_CS::Mesh_B);
    t.field("Is_Left", &Static_Track_Switch_Mesh_CS::Is_Left);
    t.message(Tank_Messages::Pause, &Static_Track_Switch_Mesh_CS::Pause);
});
}  // namespace

}  // namespace Varnak::Ostrak
