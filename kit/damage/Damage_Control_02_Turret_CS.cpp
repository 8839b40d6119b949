/*
 * Passes hits on a turret part to the damage centre under its Turret_Index. The receiver goes away
 * either with its own turret or with the whole tank, hence the two linkage messages.
 */
#include "kit/damage/Damage_Control_02_Turret_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_02_Turret_CS> type("Damage_Control_02_Turret_CS", [](auto& t) {
    t.template base<Damage_Control_00_Base_CS>();
    t.field("Turret_Index", &Damage_Control_02_Turret_CS::Turret_Index);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Damage_Control_02_Turret_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Damage_Control_02_Turret_CS::Turret_Destroyed_Linkage);
});
}  // namespace

bool Damage_Control_02_Turret_CS::Get_Damage(float damage, int) {
    Damage_Control_Center_CS* center = Center();
    // The centre checks the index, so one outside its turret list yields false. Index 0 is the
    // main turret: using up its hit points destroys the tank and returns true.
    return center && center->Receive_Damage(damage, Damage_Control_Center_CS::Turret, Turret_Index);
}

std::string Damage_Control_02_Turret_CS::Part_Name() const { return "turret " + std::to_string(Turret_Index); }

void Damage_Control_02_Turret_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }

void Damage_Control_02_Turret_CS::Turret_Destroyed_Linkage() { platform::Destroy(this); }

}  // namespace Varnak::Ostrak
