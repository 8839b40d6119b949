/*
 * Fills the card's texts when it wakes and each time it is enabled: title and role come from the
 * table row found through the model's Tank_Row_CS, the figures from the components on the model. A
 * missing text, row or component leaves its own part out without stopping the rest.
 */
#include "game/DorTankCard.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/battle/Tank_Row_CS.h"
#include "kit/battle/Tank_Table.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorTankCard> type("DorTankCard", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank", &DorTankCard::Tank);
    t.field("Title_Text", &DorTankCard::Title_Text);
    t.field("Role_Text", &DorTankCard::Role_Text);
    t.field("Values_Text", &DorTankCard::Values_Text);
});

std::string fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

// Halves round away from zero: 2.5 becomes 3.
std::string whole(float v) { return std::to_string(std::lround(v)); }
}  // namespace

// The result has six lines in every case: a part that is not found keeps its placeholder, so the
// lines below it do not slide against the keys beside them.
std::string DorTankCard::Figures(const platform::GameObject& tank) {
    std::string hull = "–", front = "none", gun = "–", shell = "–", reload = "–", speed = "–";
    if (auto* center = tank.GetComponentInChildren<Damage_Control_Center_CS>(true)) hull = whole(center->MainBody_HP) + " HP";
    // A multiplier of 0.7 reads "stops 30 %"; 1 or more leaves "none". With several matching
    // plates the last one wins.
    for (auto* plate : tank.GetComponentsInChildren<Damage_Control_09_Armor_Collider_CS>(true))
        if (plate->gameObject().name() == "Armor_Front" && plate->Damage_Multiplier < 1)
            front = "stops " + whole((1 - plate->Damage_Multiplier) * 100) + " %";
    const std::vector<Bullet_Generator_CS*> muzzles = tank.GetComponentsInChildren<Bullet_Generator_CS>(true);
    if (!muzzles.empty()) {
        // The first muzzle speaks for all of them: two with 300 points read "2 × 300", not 600.
        const Bullet_Generator_CS& m = *muzzles.front();
        gun = (muzzles.size() > 1 ? std::to_string(muzzles.size()) + " × " : std::string()) + whole(m.Attack_Point);
        shell = whole(m.Initial_Velocity) + " m/s";
    }
    if (auto* fire = tank.GetComponentInChildren<Cannon_Fire_CS>(true))
        reload = fixed(fire->Reload_Time / Cannon_Fire_CS::Loading_Speed, 1) + " s";
    // Metres per second to km/h: 10 becomes 36.
    if (auto* drive = tank.GetComponentInChildren<Drive_Control_CS>(true)) speed = whole(drive->Max_Speed * 3.6f) + " km/h";
    return hull + "\n" + front + "\n" + gun + "\n" + shell + "\n" + reload + "\n" + speed;
}

void DorTankCard::Awake() { fill(); }

void DorTankCard::OnEnable() { fill(); }

void DorTankCard::fill() {
    platform::GameObject* tank = Tank.get();
    if (!tank) return;
    // Without a row the title and role keep the text they had; the figures do not depend on it.
    if (auto* named = tank->GetComponent<Tank_Row_CS>())
        if (const Tank_Figures* row = Tank_Table::Get().Find(named->Tank)) {
            if (Title_Text) Title_Text->text = row->Title;
            if (Role_Text) Role_Text->text = row->Role;
        }
    if (Values_Text) Values_Text->text = Figures(*tank);
}

}  // namespace Varnak::Ostrak
