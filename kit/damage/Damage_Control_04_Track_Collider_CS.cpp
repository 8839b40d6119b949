#include "kit/damage/Damage_Control_04_Track_Collider_CS.h"

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_04_Track_Collider_CS> type("Damage_Control_04_Track_Collider_CS", [](auto& t) {
    t.template base<Damage_Control_00_Base_CS>();
    t.field("Track_Index", &Damage_Control_04_Track_Collider_CS::Track_Index);
    t.field("Linked_Piece_Script", &Damage_Control_04_Track_Collider_CS::Linked_Piece_Script);
    t.field("Has_Changed", &Damage_Control_04_Track_Collider_CS::Has_Changed);
    t.message(Tank_Messages::Track_Destroyed_Linkage, &Damage_Control_04_Track_Collider_CS::Track_Destroyed_Linkage);
});
}  // namespace

void Damage_Control_04_Track_Collider_CS::Awake() {
    // The collider must not move with the piece it covers: one level up, beside the track.
    platform::Transform* parent = transform().parent();
    platform::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent) {
        platform::Log::Warning("The track collider '" + name() + "' has no grandparent to move to; it stays where it is.");
        return;
    }
    transform().SetParent(grandparent);
}

void Damage_Control_04_Track_Collider_CS::Initialize() {
    gameObject().setLayer(Layer_Settings_CS::Armor_Collider_Layer);
    if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->setEnabled(false);
    Damage_Control_00_Base_CS::Initialize();
}

bool Damage_Control_04_Track_Collider_CS::Get_Damage(float damage, int) {
    Damage_Control_Center_CS* center = Center();
    const bool destroyed =
        center && center->Receive_Damage(damage, Damage_Control_Center_CS::Track_Collider, Track_Index);
    // The piece owns its break-up; it answers "Start_Breaking" on its own object.
    if (destroyed)
        if (platform::Component* piece = Linked_Piece_Script.get()) piece->gameObject().SendMessage(Tank_Messages::Start_Breaking);
    return destroyed;
}

std::string Damage_Control_04_Track_Collider_CS::Part_Name() const {
    return Track_Index == 0 ? "left track" : (Track_Index == 1 ? "right track" : "track");
}

void Damage_Control_04_Track_Collider_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (!((isLeft && Track_Index == 0) || (!isLeft && Track_Index == 1))) return;
    // The box stood for the track alone: left behind without its receiver, it would stop every
    // later shell short of the hull.
    for (platform::Collider* c : GetComponents<platform::Collider>()) c->setEnabled(false);
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
