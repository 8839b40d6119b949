/*
 * Keeps each holder's freeze bits in a slot of its own and writes their union to the body after
 * every change. The slots live in a component on the body's object, which Of finds or adds.
 */
#include "kit/chassis/Constraint_Holds_CS.h"

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

Constraint_Holds_CS& Constraint_Holds_CS::Of(platform::Rigidbody& body) {
    platform::GameObject& go = body.gameObject();
    if (auto* holds = go.GetComponent<Constraint_Holds_CS>()) return *holds;
    return *go.AddComponent<Constraint_Holds_CS>();
}

uint32_t Constraint_Holds_CS::Union() const {
    uint32_t all = 0;
    // If one holder has bits 6 and another 4, the union is 6; when the first lets go, 4 remains.
    for (uint32_t b : bits) all |= b;
    return all;
}

void Constraint_Holds_CS::Apply(platform::Rigidbody& body) const {
    if (body.constraints != Union()) body.setConstraints(Union());
}

void Constraint_Holds_CS::Hold(platform::Rigidbody& body, Holder holder, uint32_t held) {
    Constraint_Holds_CS& holds = Of(body);
    // The enum value is the index, so a new Holder needs a larger array.
    holds.bits[static_cast<size_t>(holder)] = held;
    holds.Apply(body);
}

void Constraint_Holds_CS::Release(platform::Rigidbody& body, Holder holder) { Hold(body, holder, 0); }

void Constraint_Holds_CS::Release_All(platform::Rigidbody& body) {
    Constraint_Holds_CS& holds = Of(body);
    holds.bits.fill(0);
    holds.Apply(body);
}

namespace {
const platform::Register<Constraint_Holds_CS> reg("Constraint_Holds_CS",
                                                  [](platform::TypeBuilder<Constraint_Holds_CS>& t) {
    t.base<platform::Component>();
});
}  // namespace

}  // namespace Varnak::Ostrak
