/*
 * Keeps one screen marker on each tank that announces itself through Receive_ID_Script. The first
 * identity takes the marker placed in the scene, and later ones get copies of it, so one marker
 * has to outlive its tank as the pattern for the next. After that LateUpdate drives everything: it
 * handles a removed tank, looks up the hull again if it is gone, lets Set_Color decide on
 * visibility and look, and calls Set_Position only for a marker that is shown. The palette choice
 * lives in the global store, so all markers share it.
 */
#include "kit/hud/UI_PosMarker_Control_CS.h"

#include <cmath>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/hud/HUD_AI_State.h"
#include "kit/hud/HUD_Screen.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_codecs.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
using C = UI_PosMarker_Control_CS;
const platform::Register<C> type("UI_PosMarker_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Friend_Color", &C::Friend_Color);
    t.field("Hostile_Color", &C::Hostile_Color);
    t.field("Landmark_Color", &C::Landmark_Color);
    t.field("Defensive_Alpha", &C::Defensive_Alpha);
    t.field("Offensive_Alpha", &C::Offensive_Alpha);
    t.field("Upper_Offset", &C::Upper_Offset);
    t.field("Side_Offset", &C::Side_Offset);
    t.field("Show_All", &C::Show_All);
    t.field("Friend_Color_Safe", &C::Friend_Color_Safe);
    t.field("Hostile_Color_Safe", &C::Hostile_Color_Safe);
    t.field("Landmark_Color_Safe", &C::Landmark_Color_Safe);
    t.field("Friend_Sprite", &C::Friend_Sprite);
    t.field("Hostile_Sprite", &C::Hostile_Sprite);
    t.field("Landmark_Sprite", &C::Landmark_Sprite);
    t.message("Receive_ID_Script", &C::Receive_ID_Script);
    t.message("Toggle_Palette", &C::Toggle_Palette);
});

constexpr int kFriend = 0, kHostile = 1, kLandmark = 2;

platform::Color withAlpha(platform::Color c, float a) {
    c.a = a;
    return c;
}
}  // namespace

// Any stored value other than 1 selects the standard palette.
bool UI_PosMarker_Control_CS::Colour_Blind_Palette() { return platform::Store::global().GetInt(Palette_Key) == 1; }

// Markers read the store again each time they are coloured, so a change needs no message to them.
void UI_PosMarker_Control_CS::Set_Colour_Blind_Palette(bool on) { platform::Store::global().SetInt(Palette_Key, on ? 1 : 0); }

void UI_PosMarker_Control_CS::Toggle_Palette() { Set_Colour_Blind_Palette(!Colour_Blind_Palette()); }

// An identity may report before this runs. In that case served is already true and the marker must
// not be hidden here.
void UI_PosMarker_Control_CS::Awake() {
    thisTransform = &transform();
    thisImage = GetComponent<platform::Image>();
    canvasScaler = GetComponentInParent<platform::CanvasScaler>();
    // Hidden until it serves a tank.
    if (!served) Show(false);
}

// A null identity is ignored. A free marker serves the tank itself; a busy one leaves its own tank
// alone and makes a copy for the new one.
void UI_PosMarker_Control_CS::Receive_ID_Script(ID_Settings_CS* tempIDScript) {
    if (!tempIDScript) return;
    if (!served) {
        Serve(*tempIDScript);
        return;
    }
    // The copy goes under the same parent with its local position and rotation reset. Serve is
    // called on it directly, not Receive_ID_Script, so it takes this tank whatever its own served
    // flag holds and cannot start another copy.
    platform::GameObject* copy = platform::Instantiate(gameObject(), transform().parent());
    copy->setName(gameObject().name());
    copy->transform().setLocalPosition(platform::Vector3());
    copy->transform().setLocalRotation(platform::Quaternion());
    if (auto* marker = copy->GetComponent<UI_PosMarker_Control_CS>()) marker->Serve(*tempIDScript);
}

void UI_PosMarker_Control_CS::Serve(ID_Settings_CS& id) {
    served = true;
    idScript = &id;
    Find_Components();
}

// The references are cleared first, so nothing of an earlier tank remains if a search fails. The
// search starts at the tank's root, so the hull and the AI may sit on other branches than the
// identity.
void UI_PosMarker_Control_CS::Find_Components() {
    rootTransform = nullptr;
    bodyTransform = nullptr;
    aiScript = nullptr;
    if (!idScript) return;
    platform::Transform& root = idScript->transform().root();
    rootTransform = &root;
    if (auto* body = root.gameObject().GetComponentInChildren<platform::Rigidbody>()) bodyTransform = &body->transform();
    // The AI is recognised by its HUD_AI_State interface, not by a concrete class. It is kept as a
    // component reference, which Brain() casts back when needed.
    for (platform::Component* c : root.gameObject().GetComponentsInChildren<platform::Component>())
        if (dynamic_cast<HUD_AI_State*>(c)) {
            aiScript = c;
            break;
        }
}

HUD_AI_State* UI_PosMarker_Control_CS::Brain() const { return dynamic_cast<HUD_AI_State*>(aiScript.get()); }

// Only the image is switched. The object stays active, so LateUpdate goes on running and can show
// the marker again.
void UI_PosMarker_Control_CS::Show(bool on) {
    if (thisImage && thisImage->enabled() != on) thisImage->setEnabled(on);
}

void UI_PosMarker_Control_CS::LateUpdate() {
    if (!served) return;
    if (!idScript) {
        // The tank was removed. The last marker stays, hidden, so later tanks still get a copy.
        bool others = false;
        // Markers already being destroyed do not count. If A and B lose their tanks in the same
        // frame, A still sees B and destroys itself; B then skips A, finds no other and stays as
        // the pattern.
        for (UI_PosMarker_Control_CS* m : gameObject().scene().FindObjectsOfType<UI_PosMarker_Control_CS>())
            others = others || (m != this && !m->isDestroying());
        if (others) {
            platform::Destroy(&gameObject());
        } else {
            // Clearing the flag lets the next identity take this marker over without a copy.
            served = false;
            Show(false);
        }
        return;
    }
    // The search repeats each frame while there is no hull, so a body that appears late is still
    // picked up.
    if (!bodyTransform) Find_Components();
    if (!bodyTransform) {
        Show(false);
        return;
    }
    if (Set_Color()) Set_Position();
}

// Returns true only when the marker should also be placed this frame. The caller has already made
// sure that idScript is set.
bool UI_PosMarker_Control_CS::Set_Color() {
    if (!thisImage) return false;
    // The selected tank gets no marker, nor does one whose root carries the "Finish" tag.
    if (idScript->Is_Selected || (rootTransform && rootTransform->gameObject().CompareTag("Finish"))) {
        Show(false);
        return false;
    }
    const bool safe = Colour_Blind_Palette();
    const HUD_AI_State* brain = Brain();
    // Without an AI the action is -1 and the opacity step below is skipped, so the colour keeps
    // the alpha already in its field.
    const int action = brain ? brain->HUD_Action_Type() : -1;
    platform::Color* side = nullptr;
    const std::shared_ptr<platform::Texture>* shape = nullptr;
    switch (idScript->Relationship) {
        case kFriend: side = &Friend_Color; shape = &Friend_Sprite; break;
        case kHostile: side = &Hostile_Color; shape = &Hostile_Sprite; break;
        case kLandmark: side = &Landmark_Color; shape = &Landmark_Sprite; break;
        // Returning the present state keeps a visible marker moving with its tank and a hidden one
        // hidden.
        default: return thisImage->enabled();  // unknown sides keep their look
    }
    if (idScript->Relationship != kLandmark && brain) {
        if (action == 1) {
            // The pointer leads to the marker's own colour field, so the opacity is stored there
            // and the colour-blind branch below can take it over.
            side->a = Offensive_Alpha;
        } else if (action == 0) {
            side->a = Defensive_Alpha;
            // With Show_All off, a hostile tank on action 0 is hidden and comes back once its
            // action turns to 1.
            if (idScript->Relationship == kHostile && !Show_All) {
                Show(false);
                return false;
            }
        } else {
            // Any other action leaves colour and visibility as they were.
            return thisImage->enabled();
        }
    }
    platform::Color c = *side;
    if (safe) {
        const platform::Color& alt = idScript->Relationship == kFriend    ? Friend_Color_Safe
                                     : idScript->Relationship == kHostile ? Hostile_Color_Safe
                                                                          : Landmark_Color_Safe;
        // The safe colour brings only its hue; its own alpha gives way to the side's, so fading
        // works alike in both palettes.
        c = withAlpha(alt, side->a);
    }
    thisImage->color = c;
    if (*shape && thisImage->sprite != *shape) thisImage->sprite = *shape;
    Show(true);
    return true;
}

// Works in screen pixels with y counted upwards. The canvas scale s turns the offsets, given in
// canvas units, into pixels.
void UI_PosMarker_Control_CS::Set_Position() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) {
        Show(false);
        return;
    }
    const float w = HUD_Screen::Width(), h = HUD_Screen::Height();
    const float s = HUD_Screen::Canvas_Scale(canvasScaler.get());
    const platform::Vector3 body = bodyTransform->position();
    const platform::Vector3 p = camera->WorldToScreenPoint(body);
    // A projection that is not finite would put the transform at an unusable position, so the
    // marker is hidden for this frame.
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
        Show(false);
        return;
    }
    // Used for the height on a side edge: at distance 250 the factor is 0.5, Lerp gives 0.55, and
    // the marker sits at 55 percent of the screen height.
    const float distance = (body - camera->transform().position()).magnitude();
    // The farther the tank, the higher on the edge.
    const float edgeY = platform::Mathf::Lerp(0.2f, 0.9f, distance / 500.0f) * h;
    platform::Vector3 at;
    platform::Quaternion rot;
    // A positive z means the tank is in front of the camera, so p.x can be compared with the
    // screen edges directly.
    if (p.z > 0.0f) {
        if (p.x < Side_Offset) {
            at = {s * Side_Offset, edgeY, 100.0f};
            rot = leftRot;
        } else if (p.x > w - Side_Offset) {
            at = {w - s * Side_Offset, edgeY, 100.0f};
            rot = rightRot;
        } else {
            // The marker follows the tank sideways along the top edge. With h = 1080, s = 1 and an
            // offset of 14, y is 1066.
            at = {p.x, h - s * Upper_Offset, 100.0f};
        }
    } else if (p.x > w * 0.5f) {
        // Behind the camera the projection is mirrored.
        at = {s * Side_Offset, edgeY, -100.0f};
        rot = leftRot;
    } else {
        // A tank behind the camera that projects into the left half is really to the right. With w
        // = 1920, s = 1 and an offset of 28, its marker goes to x = 1892.
        at = {w - s * Side_Offset, edgeY, -100.0f};
        rot = rightRot;
    }
    thisTransform->setPosition(at);
    thisTransform->setRotation(rot);
}

}  // namespace Varnak::Ostrak
