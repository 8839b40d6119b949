/*
 * Supplies the default receiver behaviour: Start calls the virtual Initialize, which looks up the
 * damage centre among the ancestors, and a hit is refused unless a derived class overrides
 * Get_Damage.
 */
#include "kit/damage/Damage_Control_00_Base_CS.h"

#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_00_Base_CS> type("Damage_Control_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
});
}  // namespace

void Damage_Control_00_Base_CS::Start() { Initialize(); }

void Damage_Control_00_Base_CS::Initialize() { centerScript = GetComponentInParent<Damage_Control_Center_CS>(); }

bool Damage_Control_00_Base_CS::Get_Damage(float, int) { return false; }

std::string Damage_Control_00_Base_CS::Part_Name() const { return "none"; }

Damage_Control_Center_CS* Damage_Control_00_Base_CS::Center() {
    // A failed search is not remembered, so the next call tries again.
    if (!centerScript) centerScript = GetComponentInParent<Damage_Control_Center_CS>();
    return centerScript.get();
}

}  // namespace Varnak::Ostrak
