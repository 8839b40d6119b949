/*
 * Runs the firing cycle of one gun. Start gathers the shell spawners, the recoil animators and the
 * hull body, and adds the input adapter for Input_Type. Update polls that adapter while the gun is
 * loaded, and the adapter answers by calling Fire, which passes the barrel number to spawners and
 * animators, kicks the hull and starts Reload. Is_Loaded closes the cycle: Reload clears it, and
 * sets it again when the counter is full.
 */
#include "kit/weapons/Cannon_Fire_CS.h"

#include "kit/battle/Mission_Hooks.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "kit/weapons/Recoil_Brake_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Cannon_Fire_CS> type("Cannon_Fire_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Reload_Time", &Cannon_Fire_CS::Reload_Time);
    t.field("Recoil_Force", &Cannon_Fire_CS::Recoil_Force);
    t.field("Input_Type", &Cannon_Fire_CS::Input_Type);
    t.field("Loading_Count", &Cannon_Fire_CS::Loading_Count);
    t.field("Is_Loaded", &Cannon_Fire_CS::Is_Loaded);
    t.message(Tank_Messages::Get_Input_Type, &Cannon_Fire_CS::Get_Input_Type);
    t.message(Tank_Messages::Selected, &Cannon_Fire_CS::Selected);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Cannon_Fire_CS::Turret_Destroyed_Linkage);
    t.message(Tank_Messages::Pause, &Cannon_Fire_CS::Pause);
});

}  // namespace

void Cannon_Fire_CS::Start() {
    thisTransform = &transform();
    Bullet_Generator_Scripts.clear();
    for (Bullet_Generator_CS* g : GetComponentsInChildren<Bullet_Generator_CS>()) Bullet_Generator_Scripts.emplace_back(g);
    recoilScripts.clear();
    // The search for recoil animators starts one level up, so it also finds those beside this
    // object and not only those below it.
    platform::Transform* parent = transform().parent();
    platform::GameObject& recoilRoot = parent ? parent->gameObject() : gameObject();
    for (Recoil_Brake_CS* r : recoilRoot.GetComponentsInChildren<Recoil_Brake_CS>()) recoilScripts.emplace_back(r);
    bodyRigidbody = GetComponentInParent<platform::Rigidbody>();

    // The adapter is chosen once, here, so the input type has to be set before Start; a later
    // Get_Input_Type changes the number but not the adapter.
    if (auto* adapter = Input_Adapter_Table::Add<Cannon_Fire_Input_00_Base_CS>(gameObject(), Input_Family::Cannon_Fire, Input_Type))
        inputScript = adapter;
    if (inputScript) inputScript->Prepare(*this);
}

void Cannon_Fire_CS::Update() {
    // Computer-driven guns are polled without being selected; the others need the player's
    // selection.
    if (Is_Loaded && (isSelected || Input_Type == Input_Types::AI) && inputScript) inputScript->Get_Input();
}

void Cannon_Fire_CS::Fire() {
    // A bound button or a second adapter call while reloading would otherwise flip the barrel twice.
    if (!Is_Loaded || isDestroying()) return;

    for (auto& generator : Bullet_Generator_Scripts)
        if (generator) generator->Fire_Linkage(direction);
    for (auto& recoil : recoilScripts)
        if (recoil) recoil->Fire_Linkage(direction);

    // The impulse acts at the gun's position instead of the centre of mass, so it can rock the
    // hull as well as push it back.
    if (bodyRigidbody)
        bodyRigidbody->AddForceAtPosition(-transform().forward() * Recoil_Force, transform().position(),
                                          platform::ForceMode::Impulse);

    Mission_Hooks::Get().Firing();

    StartCoroutine(Reload());
}

// The counter runs at Loading_Speed times game time, so a Reload_Time of 2 takes about 0.67 s. A
// Reload_Time of zero skips the loop and the gun is loaded again at once.
platform::Routine Cannon_Fire_CS::Reload() {
    Is_Loaded = false;
    Loading_Count = 0.0f;
    while (Loading_Count < Reload_Time) {
        Loading_Count += platform::Time::deltaTime() * Loading_Speed;
        co_await platform::NextFrame{};
    }
    Is_Loaded = true;
    // The last frame usually overshoots, so the counter is put back exactly on its target.
    Loading_Count = Reload_Time;
    // The barrel number alternates 1, 2, 1 and changes only after the reload, so everything in one
    // shot sees the same number.
    direction = direction == 1 ? 2 : 1;
}

void Cannon_Fire_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

void Cannon_Fire_CS::Selected(bool selected) { isSelected = selected; }

void Cannon_Fire_CS::Turret_Destroyed_Linkage() {
    // The adapter is a separate component and would outlive this one, so it is removed as well.
    if (inputScript) platform::Destroy(inputScript.get());
    platform::Destroy(this);
}

void Cannon_Fire_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
