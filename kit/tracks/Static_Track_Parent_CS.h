#pragma once
// The link-by-link track of both sides: turns each side's reference-wheel spin into a slide of the
// whole belt within one pitch, and in its late update places every piece along it and swaps the
// links' alternating meshes (one hook per track rather than one per link).
#include <memory>
#include <string>
#include <vector>

#include "kit/chassis/RoadWheelsProp.h"
#include "platform/core/component.h"
#include "platform/math/random.h"
#include "platform/render/mesh.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS;
class Static_Track_Piece_CS;
class Static_Track_Switch_Mesh_CS;

class Static_Track_Parent_CS : public platform::Component {
public:
    platform::Ref<platform::Transform> Reference_L;      ///< left wheel whose spin drives the belt
    platform::Ref<platform::Transform> Reference_R;      ///< right wheel whose spin drives the belt
    std::string Reference_Name_L;                        ///< name of the left reference wheel
    std::string Reference_Name_R;                        ///< name of the right reference wheel
    std::string Reference_Parent_Name_L;                 ///< name of the left reference wheel's parent
    std::string Reference_Parent_Name_R;                 ///< name of the right reference wheel's parent
    float Length = 0.0f;                                 ///< m, pitch: distance between neighbouring pieces
    float Radius_Offset = 0.0f;                          ///< m, added to the reference wheel's mesh radius
    float Mass = 30.0f;                                  ///< kg given to each piece when the belt breaks
    std::shared_ptr<platform::Mesh> Track_L_Shadow_Mesh; ///< authoring: left shadow mesh
    std::shared_ptr<platform::Mesh> Track_R_Shadow_Mesh; ///< authoring: right shadow mesh
    float RoadWheel_Effective_Range = 0.4f;              ///< m, authoring value
    float SwingBall_Effective_Range = 0.15f;             ///< m, authoring value
    float Anti_Stroboscopic_Min = 0.125f;                ///< pitches, least random per-frame slide limit
    float Anti_Stroboscopic_Max = 0.375f;                ///< pitches, largest random per-frame slide limit
    bool Has_Changed = false;                            ///< authoring bookkeeping
    std::vector<RoadWheelsProp> RoadWheelsProp_Array;    ///< authoring: suspension angles captured
    float Stored_Body_Mass = 0.0f;                       ///< kg, authoring value

    float Reference_Radius_L = 0.0f;  ///< m, running radius of the left side
    float Reference_Radius_R = 0.0f;  ///< m, running radius of the right side
    float Delta_Ang_L = 0.0f;         ///< degrees, this frame's limited spin change of the left reference
    float Delta_Ang_R = 0.0f;         ///< degrees, this frame's limited spin change of the right reference
    float Rate_L = 0.0f;              ///< 0..1, slide of the left belt within one pitch
    float Rate_R = 0.0f;              ///< 0..1, slide of the right belt within one pitch
    bool Is_Visible = false;          ///< the hull was seen this frame
    bool Switch_Mesh_L = false;       ///< toggles each time the left rate wraps
    bool Switch_Mesh_R = false;       ///< toggles each time the right rate wraps

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Pause(bool isPaused);
    void Track_Destroyed_Linkage(bool isLeft);

    /// False when the parent could not start (no reference wheels or no pitch): the belt stands still.
    bool Ready() const { return ready; }
    /// The seed of the per-frame slide limit, so two runs of a scene show the same belt.
    void Seed_Slide_Limit(uint64_t seed) { random.Seed(seed); }

    /// A started piece joins the pieces this track places each late update, in creation order: a
    /// piece reads its neighbours' base poses, so the order decides which of them are this frame's.
    void Add_Piece(Static_Track_Piece_CS& piece);
    /// A started mesh switch joins the ones this track swaps when a side's belt wraps.
    void Add_Switch(Static_Track_Switch_Mesh_CS& meshSwitch);
    /// A switch or its piece came back on: every switch is looked at in the next late update.
    void Recheck_Switches() { switchesStale = true; }

private:
    void Initialize();
    void Speed_Control();
    void Break_If_Pending();
    void Switch_Meshes();
    static float Slide(float& rate, bool& switchMesh, float& deltaAng, float& previousAng, float angle, float angRate,
                       float limit);

    float leftPreviousAng = 0.0f;
    float rightPreviousAng = 0.0f;
    float leftAngRate = 0.0f;
    float rightAngRate = 0.0f;
    bool ready = false;
    bool pendingBreakL = false;
    bool pendingBreakR = false;
    platform::Ref<MainBody_Setting_CS> bodyScript;
    std::vector<platform::Ref<Static_Track_Piece_CS>> pieces;
    std::vector<platform::Ref<Static_Track_Switch_Mesh_CS>> switches;
    bool switchesStale = true;   // a switch may show another mesh than its side's flag asks
    bool switchedL = false;      // the flags the switches were last brought to
    bool switchedR = false;
    platform::Random random{0x7ac4};
};

}  // namespace Varnak::Ostrak
