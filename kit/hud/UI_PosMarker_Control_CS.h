#pragma once
// A marker per other tank: coloured (and shaped) by side, faded while its AI patrols, pinned to the
// top edge above the tank or to a side edge when it is off screen or behind the camera.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class ID_Settings_CS;
class HUD_AI_State;

class UI_PosMarker_Control_CS : public platform::Component {
public:
    platform::Color Friend_Color = platform::Color::blue();     ///< relationship 0
    platform::Color Hostile_Color = platform::Color::red();     ///< relationship 1
    platform::Color Landmark_Color = platform::Color::green();  ///< relationship 2
    float Defensive_Alpha = 0.25f;   ///< opacity while the marked AI tank patrols
    float Offensive_Alpha = 1.0f;    ///< opacity while it attacks
    float Upper_Offset = 14.0f;      ///< canvas units from the top edge
    float Side_Offset = 28.0f;       ///< canvas units from a side edge
    bool Show_All = true;            ///< also mark hostile AI tanks that only patrol

    // The colour-blind palette, used while the player's setting asks for it.
    platform::Color Friend_Color_Safe{0.35f, 0.75f, 1.0f, 1};    ///< light sky blue
    platform::Color Hostile_Color_Safe{0.85f, 0.35f, 0.0f, 1};   ///< darker vermilion
    platform::Color Landmark_Color_Safe{0.95f, 0.9f, 0.25f, 1};  ///< light yellow
    // Shapes per side, so friend and foe differ without colour; none keeps the image's sprite.
    std::shared_ptr<platform::Texture> Friend_Sprite;
    std::shared_ptr<platform::Texture> Hostile_Sprite;
    std::shared_ptr<platform::Texture> Landmark_Sprite;

    /// Store key of the palette setting: 1 the colour-blind palette, 0 or absent the standard one.
    static constexpr const char* Palette_Key = "HudColourBlindPalette";
    static bool Colour_Blind_Palette();
    static void Set_Colour_Blind_Palette(bool on);
    /// For a settings button: switches the palette setting.
    void Toggle_Palette();

    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<platform::Image> thisImage;
    platform::Ref<platform::CanvasScaler> canvasScaler;
    platform::Ref<ID_Settings_CS> idScript;             ///< the marked tank's identity
    platform::Ref<platform::Transform> rootTransform;   ///< the tank's topmost transform
    platform::Ref<platform::Transform> bodyTransform;   ///< its first rigid body (the hull)
    platform::Ref<platform::Component> aiScript;        ///< its AI brain, if any
    platform::Quaternion leftRot = platform::Quaternion::Euler(0, 0, -90);
    platform::Quaternion rightRot = platform::Quaternion::Euler(0, 0, 90);

    void Awake() override;
    void LateUpdate() override;

    /// Every tank's identity calls this when it starts: this marker serves it, or a copy does.
    void Receive_ID_Script(ID_Settings_CS* tempIDScript);

private:
    void Serve(ID_Settings_CS& id);
    void Find_Components();
    /// Shows or hides the marker and colours it; false when hidden.
    bool Set_Color();
    void Set_Position();
    void Show(bool on);
    HUD_AI_State* Brain() const;
    bool served = false;  // served a tank once (a marker that never did waits hidden)
};

}  // namespace Varnak::Ostrak
