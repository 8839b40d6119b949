#pragma once
// Short notices on the message line when a tank of the other side takes damage: a penetration, a
// destroyed track or turret, a kill.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Damage_Control_Center_CS;
class UI_Text_Control_CS;

class UI_Hit_Notice_CS : public platform::Component {
public:
    platform::Ref<UI_Text_Control_CS> Message_Line;  ///< the HUD's message queue
    float Notice_Time = 0.6f;                         ///< s each notice stays
    platform::Color Hit_Color{1.0f, 0.85f, 0.35f, 1};
    platform::Color Kill_Color{1.0f, 0.4f, 0.3f, 1};

    void LateUpdate() override;

private:
    struct Watched {
        platform::Ref<Damage_Control_Center_CS> centre;
        float hull = 0, turret = 0, left = 0, right = 0;
        bool dead = false;
    };
    void Refresh_List();
    /// The side of the player's tank, or -1 without one.
    int Player_Side() const;
    void Notice(const std::string& text, const platform::Color& color);
    std::vector<Watched> watched;
    float nextRefresh = 0.0f;
};

}  // namespace Varnak::Ostrak
