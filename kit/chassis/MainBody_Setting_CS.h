#pragma once
// The hull's own settings: solver iterations (fewer far from the view), centre of mass, hull layer and
// the soft landing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS : public platform::Component {
public:
    float Body_Mass = 2000.0f;                ///< kg, authoring value; the body's own mass rules at run time
    std::string Body_Mesh;                    ///< authoring: hull mesh asset
    int Materials_Num = 1;                    ///< authoring: number of hull materials
    std::vector<std::string> Materials;       ///< authoring: hull material assets
    int Colliders_Num = 0;                    ///< authoring: number of collider meshes
    std::vector<std::string> Colliders_Mesh;  ///< authoring: collider mesh assets
    std::string Collider_Mesh;                ///< authoring: main collider mesh asset
    std::string Sub_Collider_Mesh;            ///< authoring: secondary collider mesh asset
    int SIC = 14;                             ///< solver iteration count given to the hull's body near the view
    int SIC_Far = 6;                          ///< the count while the hull is far from the view
    float Far_Distance = 100.0f;              ///< m from both the main camera, as a 60° view sees it (a zoomed view
                                              ///< brings the hull closer), and the listener (with neither: from the
                                              ///< player's hull), beyond which it is far; 0 = never far
    bool Far_Unwatched = false;               ///< far when nothing measures from: no camera, listener or player's hull
    bool Far_From_View = false;               ///< run time: the hull asks SIC_Far
    bool Is_Selected = false;                 ///< from "Selected": this is the player's hull, never far
    bool Soft_Landing_Flag = false;           ///< run the soft landing at start
    float Landing_Drag = 20.0f;               ///< linear drag of the hull while landing
    float Landing_Time = 1.5f;                ///< s of game time the soft landing lasts
    bool Mass_Center_Zero = false;            ///< put the centre of mass at the hull's origin
    float AI_Upper_Offset = 1.5f;             ///< m, authoring value
    float AI_Lower_Offset = 0.3f;             ///< m, authoring value
    bool Use_Damage_Control = true;           ///< authoring value
    bool Has_Changed = false;                 ///< authoring bookkeeping
    bool Visible_Flag = false;                ///< some camera renders the hull

    void Start() override;
    void Update() override;
    void OnBecameVisible() override { Visible_Flag = true; }
    void OnBecameInvisible() override { Visible_Flag = false; }
    void Selected(bool selected) { Is_Selected = selected; }

    platform::Routine Soft_Landing();

private:
    platform::Ref<platform::Rigidbody> thisRigidbody;
};

}  // namespace Varnak::Ostrak
