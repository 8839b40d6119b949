/*
 * Re-parents a turret's parts into a chain and then removes itself, in two phases. Awake nests the
 * parts found under the turret's own root; Start then hangs a child turret on its parent's turret
 * base. The split matters because Start looks for "Turret_Base" under the parent root, which
 * relies on that part still being there after the parent's own nesting.
 */
#include "kit/weapons/Turret_Finishing_CS.h"

#include <vector>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Varnak::Ostrak {

using platform::Transform;

namespace {
const platform::Register<Turret_Finishing_CS> reg("Turret_Finishing_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Multiple_barrels_Flag", &Turret_Finishing_CS::Multiple_barrels_Flag);
    t.field("Child_Flag", &Turret_Finishing_CS::Child_Flag);
    t.field("Parent_Transform", &Turret_Finishing_CS::Parent_Transform);
});
}  // namespace

void Turret_Finishing_CS::Awake() {
    thisTransform = &transform();
    if (!Change_Hierarchy()) {
        platform::Log::Error("'Turret_Finishing_CS' could not change the hierarchy of the turret.");
        platform::Log::Warning("Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'.");
        platform::Destroy(this);
        return;
    }
    if (!Child_Flag) platform::Destroy(this);
}

bool Turret_Finishing_CS::Change_Hierarchy() {
    Transform& self = transform();
    turretBaseTransform = self.Find("Turret_Base");
    cannonBaseTransform = self.Find("Cannon_Base");
    barrelBaseTransform = self.Find("Barrel_Base");
    if (!Multiple_barrels_Flag) {
        // All three parts are checked before anything is re-parented, so a failure leaves the
        // hierarchy as it was.
        if (!turretBaseTransform || !cannonBaseTransform || !barrelBaseTransform) return false;
        barrelBaseTransform->SetParent(cannonBaseTransform.get());
        cannonBaseTransform->SetParent(turretBaseTransform.get());
        return true;
    }
    // The barrel is not required in this mode: with no "Barrel_Base" child the loop below moves
    // nothing and the method still succeeds.
    if (!turretBaseTransform || !cannonBaseTransform) return false;
    cannonBaseTransform->SetParent(turretBaseTransform.get());
    // Re-parenting edits the child list, so walk a copy.
    std::vector<Transform*> barrels;
    // Find yields a single transform, so the root's children are scanned by name to collect every
    // barrel.
    for (Transform* child : self.children())
        if (child->gameObject().name() == "Barrel_Base") barrels.push_back(child);
    for (Transform* barrel : barrels) barrel->SetParent(cannonBaseTransform.get());
    return true;
}

void Turret_Finishing_CS::Start() {
    // Only a child turret is still here: its parent turret is assembled by now.
    if (!Parent_Transform) {
        platform::Log::Error("'Parent_Transform' for the child Turret is not assigned.");
    } else if (Transform* parentBase = Parent_Transform->Find("Turret_Base")) {
        // The whole turret root moves, not just its base, so the child turret turns with the
        // parent's traverse.
        transform().SetParent(parentBase);
    } else {
        // Re-parenting to nothing would take the turret out of the tank.
        platform::Log::Error("'Parent_Transform' for the child Turret is not assigned.");
    }
    // Runs on the failing paths too; there the child turret simply keeps its current parent.
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
