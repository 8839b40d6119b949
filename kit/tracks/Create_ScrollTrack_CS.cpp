/*
 * Checks once, in Start, that the belt's mesh exists and has been saved, logs a warning if not,
 * and then removes the component. The rest registers the outline record and the component's fields
 * by name; no belt geometry is built here.
 */
#include "kit/tracks/Create_ScrollTrack_CS.h"

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/render_codecs.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

// Only warnings come out of this check, so a tank with an unfinished belt still starts.
void Create_ScrollTrack_CS::Start() {
    const auto* filter = GetComponent<platform::MeshFilter>();
    // A missing filter and a filter without a mesh get the same warning. This test has to come
    // first, because the next one reads the mesh's name. That one compares the whole name, not its
    // ending.
    if (!filter || !filter->sharedMesh) platform::Log::Warning("The mesh of '" + name() + "' is not created yet.");
    else if (filter->sharedMesh->name == " Instance") platform::Log::Warning("The mesh of '" + name() + "' is not saved yet.");
    // Reached on each path, with or without a warning. It is the component that is destroyed, not
    // its game object, so the mesh filter and the belt stay.
    platform::Destroy(this);
}

namespace {
// The quoted name is given apart from the member pointer, so renaming a member in C++ does not
// change the registered name.
const platform::Register<CreatingScrollTrackInfo> info("CreatingScrollTrackInfo",
                                                       [](platform::TypeBuilder<CreatingScrollTrackInfo>& t) {
    t.field("position", &CreatingScrollTrackInfo::position);
    t.field("radius", &CreatingScrollTrackInfo::radius);
    t.field("startAngle", &CreatingScrollTrackInfo::startAngle);
    t.field("endAngle", &CreatingScrollTrackInfo::endAngle);
});

const platform::Register<Create_ScrollTrack_CS> reg("Create_ScrollTrack_CS",
                                                    [](platform::TypeBuilder<Create_ScrollTrack_CS>& t) {
    t.base<platform::Component>();
    t.field("Is_Left", &Create_ScrollTrack_CS::Is_Left);
    t.field("Pos_X", &Create_ScrollTrack_CS::Pos_X);
    t.field("Width", &Create_ScrollTrack_CS::Width);
    t.field("Height", &Create_ScrollTrack_CS::Height);
    t.field("Mat", &Create_ScrollTrack_CS::Mat);
    t.field("Scale", &Create_ScrollTrack_CS::Scale);
    t.field("Line_A", &Create_ScrollTrack_CS::Line_A);
    t.field("Line_B", &Create_ScrollTrack_CS::Line_B);
    t.field("Line_C", &Create_ScrollTrack_CS::Line_C);
    t.field("Line_D", &Create_ScrollTrack_CS::Line_D);
    t.field("Line_E", &Create_ScrollTrack_CS::Line_E);
    t.field("Line_F", &Create_ScrollTrack_CS::Line_F);
    t.field("Line_G", &Create_ScrollTrack_CS::Line_G);
    t.field("Line_H", &Create_ScrollTrack_CS::Line_H);
    t.field("Guide_Count", &Create_ScrollTrack_CS::Guide_Count);
    t.field("Guide_Height", &Create_ScrollTrack_CS::Guide_Height);
    t.field("Guide_Positions", &Create_ScrollTrack_CS::Guide_Positions);
    t.field("Guide_Line_Top", &Create_ScrollTrack_CS::Guide_Line_Top);
    t.field("Guide_Line_Bottom", &Create_ScrollTrack_CS::Guide_Line_Bottom);
    // The four arrays describe the outline together: entries with the same index belong to the
    // same arc, so an arc is added, removed or moved in all of them.
    t.field("Position_Array", &Create_ScrollTrack_CS::Position_Array);
    t.field("Radius_Array", &Create_ScrollTrack_CS::Radius_Array);
    t.field("Start_Angle_Array", &Create_ScrollTrack_CS::Start_Angle_Array);
    t.field("End_Angle_Array", &Create_ScrollTrack_CS::End_Angle_Array);
    t.field("Show_Texture", &Create_ScrollTrack_CS::Show_Texture);
    t.field("Saved_Mesh", &Create_ScrollTrack_CS::Saved_Mesh);
    t.field("Has_Changed", &Create_ScrollTrack_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
