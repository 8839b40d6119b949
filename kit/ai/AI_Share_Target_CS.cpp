/*
 * Copies the commander's locked target to an AI tank through two channels: the brain's target and
 * the Follow_Target setting. Update watches the commander's aiming control and either shares the
 * locked tank or ends the sharing. Is_Sharing_Target on the brain is the common state: the
 * headquarters leaves such a brain alone, and End_Sharing acts only while it is set. Initialize
 * must save the designer's Follow_Target before the first share overwrites it.
 */
#include "kit/ai/AI_Share_Target_CS.h"

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Headquaters_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

using platform::Transform;
using platform::Vector3;

namespace {
const platform::Register<AI_Share_Target_CS> reg("AI_Share_Target_CS",
                                                  [](auto& t) { t.template base<platform::Component>(); });

AI_Settings_CS* settingsOf(AI_CS* brain) { return brain ? brain->Settings_Script.get() : nullptr; }
}  // namespace

void AI_Share_Target_CS::Start() { Initialize(); }

void AI_Share_Target_CS::Initialize() {
    AI_CS* brain = AI_Script.get();
    AI_Settings_CS* settings = settingsOf(brain);
    Transform* commander = settings ? settings->Commander.get() : nullptr;
    commanderAimingScript = commander ? commander->gameObject().GetComponentInChildren<Aiming_Control_CS>() : nullptr;
    // Without a commander that has an aiming control the link has no purpose and removes itself.
    // Since started stays false, an Update that still arrives does nothing.
    if (!commanderAimingScript) {
        if (brain) brain->Is_Sharing_Target = false;
        platform::Destroy(this);
        return;
    }
    initialFollowTarget = settings->Follow_Target;
    started = true;
}

void AI_Share_Target_CS::End_Sharing() {
    AI_CS* brain = AI_Script.get();
    AI_Settings_CS* settings = settingsOf(brain);
    // The flag makes repeated calls harmless: Update may call this in every frame without a lock,
    // yet the brain is reset once.
    if (!brain || !settings || !brain->Is_Sharing_Target) return;
    brain->Is_Sharing_Target = false;
    // Must precede Reset_Settings, which makes the brain take up the restored value.
    settings->Follow_Target = initialFollowTarget;
    brain->Reset_Settings();
}

void AI_Share_Target_CS::Update() {
    if (!started || isDestroying()) return;
    AI_CS* brain = AI_Script.get();
    AI_Settings_CS* settings = settingsOf(brain);
    if (!brain || !settings) {
        platform::Destroy(this);
        return;
    }
    Transform* commander = settings->Commander.get();
    if (!commander) {
        End_Sharing();
        platform::Destroy(this);
        return;
    }
    if (!commanderAimingScript) {
        // While the commander's root carries this tag, sharing is off but the link stays alive,
        // ready to find a new aiming control later.
        if (commander->root().gameObject().CompareTag("Finish")) {
            End_Sharing();
            return;
        }
        // After a respawn the commander has a new aiming control.
        commanderAimingScript = commander->gameObject().GetComponentInChildren<Aiming_Control_CS>();
        if (!commanderAimingScript) return;
    }
    if (Transform* locked = commanderAimingScript->Target_Transform.get()) {
        // A ray lock holds the hit collider's object: compare tanks, not parts.
        AI_Headquaters_Helper_CS* tank = locked->gameObject().GetComponentInParent<AI_Headquaters_Helper_CS>();
        // Once the brain targets the locked tank's body, Share_Target and its camera test are
        // skipped; they run again when the lock moves to another tank or the brain's target
        // changes.
        if (!(brain->Is_Sharing_Target && tank && brain->Target_Transform == tank->Body_Transform.get())) Share_Target(tank);
    } else {
        End_Sharing();
    }
#ifndef NDEBUG
    if (!settings->Follow_Target) {
        const Transform* t = commanderAimingScript ? commanderAimingScript->Target_Transform.get() : nullptr;
        platform::Log::Line(std::string("Call / ") + (brain->Is_Sharing_Target ? "True" : "False") + " /" +
                            (t ? " " + const_cast<Transform*>(t)->gameObject().name() : std::string()));
    }
#endif
}

void AI_Share_Target_CS::Share_Target(AI_Headquaters_Helper_CS* tank) {
    AI_CS* brain = AI_Script.get();
    AI_Settings_CS* settings = settingsOf(brain);
    // A locked object that belongs to no tank with a helper arrives as null and leaves the current
    // sharing as it is.
    if (!tank || !brain || !settings) return;
    if (!Check_Visibility(tank)) {
        End_Sharing();
        return;
    }
    Transform* root = &tank->transform();
    // The reset is needed when sharing begins or moves to another tank. If just the brain's own
    // target has drifted, the route stays and Set_Target alone corrects it.
    if (!brain->Is_Sharing_Target || settings->Follow_Target != root) {
        brain->Is_Sharing_Target = true;
        settings->Follow_Target = root;
        brain->Reset_Settings();
    }
    brain->Set_Target(tank);
}

bool AI_Share_Target_CS::Check_Visibility(AI_Headquaters_Helper_CS* tank) {
    const platform::Camera* camera = platform::Camera::main();
    Transform* body = tank ? tank->Body_Transform.get() : nullptr;
    if (!camera || !body) return false;
    // The offset follows the body's own up axis, so the aim point tilts with the tank; upright, an
    // offset of 1.5 puts it 1.5 m above the body.
    const Vector3 point = body->position() + body->up() * tank->Visibility_Upper_Offset;
    platform::RaycastHit hit;
    // An unobstructed line counts as visible. Neither distance nor the camera's viewing direction
    // is tested, so a tank behind the camera can pass.
    if (!platform::Physics::Linecast(const_cast<platform::Camera*>(camera)->transform().position(), point, hit,
                                     Layer_Settings_CS::Layer_Mask))
        return true;
    // A hit on the tank itself is no obstacle; comparing roots covers all its parts.
    return hit.transform() && &hit.transform()->root() == &tank->transform().root();
}

}  // namespace Varnak::Ostrak
