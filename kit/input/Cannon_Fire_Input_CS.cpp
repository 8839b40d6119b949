/*
 * Decides when the gun fires, from a held player control or from the state of the AI brain. Where
 * a scheme depends on other parts, Prepare looks them up once and Get_Input checks them on each
 * poll before it calls Fire. The player schemes keep no timing between polls, while the AI scheme
 * runs three timers that hold back the shot or shift the aim when a lay or a clear line is slow to
 * come.
 */
#include "kit/input/Cannon_Fire_Input_CS.h"

#include "kit/ai/AI_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<Cannon_Fire_Input_01_Mouse_CS> mouse("Cannon_Fire_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Cannon_Fire_Input_00_Base_CS>();
});
const platform::Register<Cannon_Fire_Input_02_For_Sticks_Drive_CS> sticks(
    "Cannon_Fire_Input_02_For_Sticks_Drive_CS", [](auto& t) { t.template base<Cannon_Fire_Input_00_Base_CS>(); });
const platform::Register<Cannon_Fire_Input_03_For_Triggers_Drive_CS> triggers(
    "Cannon_Fire_Input_03_For_Triggers_Drive_CS", [](auto& t) { t.template base<Cannon_Fire_Input_00_Base_CS>(); });
const platform::Register<Cannon_Fire_Input_99_AI_CS> ai(
    "Cannon_Fire_Input_99_AI_CS", [](auto& t) { t.template base<Cannon_Fire_Input_00_Base_CS>(); });

constexpr float kWaitBeforeNewAim = 2;     // s without a lay
constexpr float kBlockedBeforeNewAim = 1;  // s with a blocked line

void fireWhen(const platform::Ref<Cannon_Fire_CS>& gun, bool held) {
    if (held && gun) gun->Fire();
}
}  // namespace

void Cannon_Fire_Input_01_Mouse_CS::Prepare(Cannon_Fire_CS& controller) {
    Cannon_Fire_Input_00_Base_CS::Prepare(controller);
    turretScript = GetComponentInParent<Turret_Horizontal_CS>();
}

void Cannon_Fire_Input_01_Mouse_CS::Get_Input() {
    const Turret_Horizontal_CS* turret = turretScript.get();
    fireWhen(cannonFireScript, Input::GetMouseButton(0) && (!turret || turret->Is_Ready));
}

void Cannon_Fire_Input_02_For_Sticks_Drive_CS::Get_Input() { fireWhen(cannonFireScript, Input::GetButton("Bumper R")); }

void Cannon_Fire_Input_03_For_Triggers_Drive_CS::Get_Input() { fireWhen(cannonFireScript, Input::GetButton("Fire3")); }

void Cannon_Fire_Input_99_AI_CS::Prepare(Cannon_Fire_CS& controller) {
    Cannon_Fire_Input_00_Base_CS::Prepare(controller);
    // The search starts at the root and goes down because the brain need not be an ancestor of the
    // gun, unlike the turret and the aiming control below.
    aiScript = transform().root().gameObject().GetComponentInChildren<AI_CS>();
    turretScript = GetComponentInParent<Turret_Horizontal_CS>();
    cannonScript = GetComponent<Cannon_Vertical_CS>();
    aimingScript = GetComponentInParent<Aiming_Control_CS>();
}

void Cannon_Fire_Input_99_AI_CS::Get_Input() {
    const AI_CS* brain = aiScript.get();
    if (!brain || brain->isDestroying() || !brain->OpenFire_Flag) return;
    const float dt = platform::Time::deltaTime();
    Aiming_Control_CS* aiming = aimingScript.get();
    const Turret_Horizontal_CS* turret = turretScript.get();
    const Cannon_Vertical_CS* cannon = cannonScript.get();
    // A missing turret or cannon counts as not laid, so this scheme does not fire without both.
    // Losing the lay starts the hold time again from zero.
    if (!turret || !turret->Is_Ready || !cannon || !cannon->Is_Ready) {
        aimingCount = 0;
        if (brain->Direct_Fire) {
            waitingCount += dt;
            if (waitingCount > kWaitBeforeNewAim) {
                waitingCount = 0;
                if (aiming) aiming->AI_Random_Offset();
            }
        }
        return;
    }
    if (brain->Direct_Fire) {
        bool clear = true;
        // One blocked spawner is enough to hold fire; spawners that are gone are skipped, and an
        // empty list counts as clear.
        for (const auto& gen : brain->bulletGeneratorScripts)
            if (const Bullet_Generator_CS* g = gen.get(); g && !g->Can_Aim) clear = false;
        if (!clear) {
            obstacleCount += dt;
            if (obstacleCount > kBlockedBeforeNewAim) {
                obstacleCount = 0;
                if (aiming) aiming->AI_Random_Offset();
            }
            // aimingCount is left as it stands, so hold time gathered before the block still
            // counts once the line clears.
            return;
        }
        obstacleCount = 0;
    }
    aimingCount += dt;
    // The test is strict: with Fire_Count 1.5 and frames of 0.5 s, a count of 1.5 still waits and
    // the shot falls at 2.0.
    if (aimingCount > brain->Fire_Count) {
        if (Cannon_Fire_CS* gun = cannonFireScript.get()) gun->Fire();
        aimingCount = 0;
        if (aiming) aiming->AI_Random_Offset();
    }
}

}  // namespace Varnak::Ostrak
