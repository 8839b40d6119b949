#pragma once
// One link of a static track: a plain mesh placed by its track every visible frame from its base
// pose, its road wheel and its neighbours, slid along the chain by its side's rate; on a break it
// becomes a hinged body.
#include <string>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Static_Track_Parent_CS;

class Static_Track_Piece_CS : public platform::Component {
public:
    platform::Ref<platform::Transform> This_Transform;     ///< the piece itself
    platform::Ref<Static_Track_Parent_CS> Parent_Script;   ///< the track
    int Type = 0;                                          ///< 0 sliding (on a sprocket, idler or roller), 1 under a road wheel, 2 fitted between neighbours
    platform::Ref<platform::Transform> Front_Transform;    ///< the next piece along the belt
    platform::Ref<platform::Transform> Rear_Transform;     ///< the previous piece along the belt
    platform::Ref<Static_Track_Piece_CS> Front_Script;     ///< the next piece's component
    platform::Ref<Static_Track_Piece_CS> Rear_Script;      ///< the previous piece's component
    std::string Anchor_Name;                               ///< the road wheel a type 1 piece follows
    std::string Anchor_Parent_Name;                        ///< that road wheel's parent
    platform::Ref<platform::Transform> Anchor_Transform;   ///< the road wheel; found by name when not set
    bool Simple_Flag = false;                              ///< fit by the neighbours' centres, not their ends
    bool Is_Left = false;                                  ///< side
    float Invert_Angle = 0.0f;                             ///< degrees, 0 or 180, added to computed yaws
    float Half_Length = 0.0f;                              ///< m, half the pitch
    int Pieces_Count = 0;                                  ///< pieces on this side
    bool Has_Changed = false;                              ///< authoring bookkeeping

    void Start() override;
    void OnEnable() override;

    /// This frame's pose from the side's rate; called by its track (`Parent_Script`) in its late update.
    void Place(const Static_Track_Parent_CS& parent);
    void Pause(bool isPaused);
    /// Turns the whole side into a falling chain of hinged bodies; once only.
    void Start_Breaking();

    /// The base pose the slide starts from, in the track's frame.
    const platform::Vector3& Base_Position() const { return invisiblePos; }
    float Base_Yaw() const { return invisibleAngY; }

private:
    void Basic_Settings();
    void Find_Anchor();
    void Anchor_Control(const Static_Track_Piece_CS& rear, const Static_Track_Piece_CS& front);
    void Fitting(const Static_Track_Piece_CS& rear, const Static_Track_Piece_CS& front);
    void Slide_Control(platform::Transform& self, const Static_Track_Piece_CS& rear, float rate);
    bool End_Points(const Static_Track_Piece_CS& rear, const Static_Track_Piece_CS& front, platform::Vector3& rearEnd,
                    platform::Vector3& frontEnd) const;
    void Set_Yaw(float yaw);
    void Give_Physics();

    platform::Vector3 invisiblePos;
    float invisibleAngY = 0.0f;
    platform::Vector3 heading;  // (sin, 0, cos) of invisibleAngY: where the piece's front end lies
    float initialPosX = 0.0f;
    float anchorInitialPosX = 0.0f;
    platform::Vector3 currentAngles{0.0f, 0.0f, 270.0f};
    bool started = false;
};

}  // namespace Varnak::Ostrak
