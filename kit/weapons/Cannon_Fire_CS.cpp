#include "kit/weapons/Cannon_Fire_CS.h"

#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "kit/weapons/Recoil_Brake_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "platform/ui/ui_animation.h"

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

/// The fire adapter class of each input type; other numbers have none.
const char* adapterFor(int inputType) {
    switch (inputType) {
        case 0: case 1: case 2: return "Cannon_Fire_Input_01_Mouse_CS";
        case 3: case 4: return "Cannon_Fire_Input_02_For_Sticks_Drive_CS";
        case 5: return "Cannon_Fire_Input_03_For_Triggers_Drive_CS";
        case 10: return "Cannon_Fire_Input_99_AI_CS";
        default: return nullptr;
    }
}

/// Switches off the pulse of a hint object.
void stopAnimation(platform::GameObject& go) {
    for (platform::UiAnimation* a : go.GetComponents<platform::UiAnimation>()) a->setEnabled(false);
}
}  // namespace

void Cannon_Fire_CS::Start() {
    thisTransform = &transform();
    Bullet_Generator_Scripts.clear();
    for (Bullet_Generator_CS* g : GetComponentsInChildren<Bullet_Generator_CS>()) Bullet_Generator_Scripts.emplace_back(g);
    recoilScripts.clear();
    platform::Transform* parent = transform().parent();
    platform::GameObject& recoilRoot = parent ? parent->gameObject() : gameObject();
    for (Recoil_Brake_CS* r : recoilRoot.GetComponentsInChildren<Recoil_Brake_CS>()) recoilScripts.emplace_back(r);
    bodyRigidbody = GetComponentInParent<platform::Rigidbody>();

    if (const char* adapter = adapterFor(Input_Type)) {
        platform::Component* added = Add_Component_By_Name(gameObject(), adapter);
        inputScript = dynamic_cast<Cannon_Fire_Input_00_Base_CS*>(added);
        if (added && !inputScript) platform::Destroy(added);  // a class of that name outside the family
    }
    if (inputScript) inputScript->Prepare(*this);
}

void Cannon_Fire_CS::Update() {
    if (Is_Loaded && (isSelected || Input_Type == 10) && inputScript) inputScript->Get_Input();
}

void Cannon_Fire_CS::Fire() {
    // A bound button or a second adapter call while reloading would otherwise flip the barrel twice.
    if (!Is_Loaded || isDestroying()) return;

    for (auto& generator : Bullet_Generator_Scripts)
        if (generator) generator->Fire_Linkage(direction);
    for (auto& recoil : recoilScripts)
        if (recoil) recoil->Fire_Linkage(direction);

    if (bodyRigidbody)
        bodyRigidbody->AddForceAtPosition(-transform().forward() * Recoil_Force, transform().position(),
                                          platform::ForceMode::Impulse);

    if (!DorLevelSelectionManager::isfreemode) Firing_Hint();

    StartCoroutine(Reload());
}

void Cannon_Fire_CS::Firing_Hint() {
    // A scene without the mission handler is no mission: its shots leave the tutorial alone.
    DorObjectiveHandler* handler = DorObjectiveHandler::instance.get();
    if (!handler) return;
    if (!handler->ControlsArray.empty())
        if (platform::GameObject* fireControl = handler->ControlsArray[0].get()) stopAnimation(*fireControl);
    platform::Store::global().SetInt("firsttime", 1);
}

platform::Routine Cannon_Fire_CS::Reload() {
    Is_Loaded = false;
    Loading_Count = 0.0f;
    while (Loading_Count < Reload_Time) {
        Loading_Count += platform::Time::deltaTime() * 3.0f;
        co_await platform::NextFrame{};
    }
    Is_Loaded = true;
    Loading_Count = Reload_Time;
    direction = direction == 1 ? 2 : 1;
}

void Cannon_Fire_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

void Cannon_Fire_CS::Selected(bool selected) { isSelected = selected; }

void Cannon_Fire_CS::Turret_Destroyed_Linkage() {
    if (inputScript) platform::Destroy(inputScript.get());
    platform::Destroy(this);
}

void Cannon_Fire_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
