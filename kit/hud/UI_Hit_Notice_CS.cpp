#include "kit/hud/UI_Hit_Notice_CS.h"

#include <algorithm>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/hud/UI_Text_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Hit_Notice_CS> type("UI_Hit_Notice_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Message_Line", &UI_Hit_Notice_CS::Message_Line);
    t.field("Notice_Time", &UI_Hit_Notice_CS::Notice_Time);
    t.field("Hit_Color", &UI_Hit_Notice_CS::Hit_Color);
    t.field("Kill_Color", &UI_Hit_Notice_CS::Kill_Color);
});

float turretHP(const Damage_Control_Center_CS& c) { return c.Turret_Props.empty() ? 0.0f : c.Turret_Props[0].hitPoints; }
}  // namespace

int UI_Hit_Notice_CS::Player_Side() const {
    const ID_Settings_CS* id =
        gameObject().scene().FindObjectOfType<ID_Settings_CS>([](const ID_Settings_CS* i) { return i->Is_Selected; });
    return id ? id->Relationship : -1;
}

void UI_Hit_Notice_CS::Refresh_List() {
    std::erase_if(watched, [](const Watched& w) { return !w.centre; });
    gameObject().scene().ForEachObjectOfType<Damage_Control_Center_CS>([this](Damage_Control_Center_CS* c) {
        if (std::any_of(watched.begin(), watched.end(), [c](const Watched& w) { return w.centre.get() == c; })) return;
        watched.push_back({c, c->MainBody_HP, turretHP(*c), c->Left_Track_HP, c->Right_Track_HP, c->isDead});
    });
}

void UI_Hit_Notice_CS::Notice(const std::string& text, const platform::Color& color) {
    if (Message_Line) Message_Line->Receive_Text(text, color, Notice_Time);
}

void UI_Hit_Notice_CS::LateUpdate() {
    // New tanks are looked for twice a second; the known ones are compared every frame.
    if (platform::Time::time() >= nextRefresh) {
        Refresh_List();
        nextRefresh = platform::Time::time() + 0.5f;
    }
    const int playerSide = Player_Side();
    for (Watched& w : watched) {
        Damage_Control_Center_CS* c = w.centre.get();
        if (!c) continue;
        const ID_Settings_CS* id = c->GetComponentInParent<ID_Settings_CS>();
        const bool foe = playerSide >= 0 && id && !id->Is_Selected && id->Relationship != playerSide && id->Relationship != 2;
        const float turret = turretHP(*c);
        if (foe) {
            const std::string name = c->Tank_Root().gameObject().name();
            if (c->isDead && !w.dead) Notice("Kill: " + name, Kill_Color);
            else if (turret <= 0.0f && w.turret > 0.0f) Notice("Turret destroyed", Hit_Color);
            else if ((c->Left_Track_HP <= 0.0f && w.left > 0.0f) || (c->Right_Track_HP <= 0.0f && w.right > 0.0f))
                Notice("Track destroyed", Hit_Color);
            else if (!c->isDead && (c->MainBody_HP < w.hull || turret < w.turret || c->Left_Track_HP < w.left || c->Right_Track_HP < w.right))
                Notice("Penetration", Hit_Color);
        }
        w = {w.centre, c->MainBody_HP, turret, c->Left_Track_HP, c->Right_Track_HP, c->isDead};
    }
}

}  // namespace Varnak::Ostrak
