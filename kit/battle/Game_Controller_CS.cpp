/*
 * Sets the engine's physics values and layer rules once at start, then each frame answers the
 * global keys and, at intervals, sweeps the active scene for tanks and shells that dropped below
 * the kill height. A fallen tank is killed by damage and its hull body is frozen, while a fallen
 * shell is simply destroyed. Pausing changes the time scale and the cursor together and is passed
 * on to the tanks as a message.
 */
#include "kit/battle/Game_Controller_CS.h"

#include <algorithm>

#include "kit/battle/Mission_Hooks.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/Input_Type_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app.h"

namespace Varnak::Ostrak {

using platform::Input;
using platform::KeyCode;

void Game_Controller_CS::Start() {
    platform::Time::setFixedDeltaTime(Fixed_TimeStep);
    platform::Physics::setSleepThreshold(Sleep_Threshold);
    Layer_Settings_CS::Layers_Collision_Settings();
}

void Game_Controller_CS::Update() {
    General_Functions();
    if (platform::Time::time() >= nextKillCheck) {
        // The 0.02 s floor keeps a zero or negative interval from asking for a full scene search
        // on every call. With the default 0.25, a sweep at 10.0 s books the next one for 10.25 s.
        nextKillCheck = platform::Time::time() + std::max(0.02f, Kill_Check_Interval);
        Enforce_Kill_Height();
    }
}

void Game_Controller_CS::Enforce_Kill_Height() {
    platform::Scene* scene = platform::Scene::active();
    if (!scene) return;
    scene->ForEachObjectOfType<Damage_Control_Center_CS>([this](Damage_Control_Center_CS* tank) {
        // The centre sits on the hull or on the tank's root above it.
        platform::Transform* hull = tank->gameObject().name() == "MainBody" ? &tank->transform()
                                                                              : tank->transform().Find("MainBody");
        // A tank without a "MainBody" child is measured at the damage centre's own transform, and
        // its body is then not frozen below.
        const platform::Vector3 at = (hull ? *hull : tank->transform()).position();
        if (at.y >= Kill_Height) return;
        if (!tank->isDead) {
            platform::Log::Line("'" + tank->gameObject().name() + "' fell below the kill height and is destroyed");
            // The hit exceeds both the hull's points and its threshold: 500 points with a
            // threshold of 100 give 501, 50 points with the same threshold give 101.
            tank->Receive_Damage(std::max(tank->MainBody_HP, tank->MainBody_Damage_Threshold) + 1.0f,
                                 Damage_Control_Center_CS::Hull, 0);
        }
        // A wreck stays where it fell instead of falling for ever.
        if (hull) {
            // This also catches tanks that were dead before they fell. A body already kinematic is
            // skipped, so later sweeps leave a held wreck alone.
            if (auto* body = hull->gameObject().GetComponent<platform::Rigidbody>(); body && !body->isKinematic) {
                body->setVelocity({});
                body->isKinematic = true;
            }
        }
    });
    scene->ForEachObjectOfType<Bullet_Control_CS>([this](Bullet_Control_CS* shell) {
        if (shell->transform().position().y < Kill_Height) platform::Destroy(&shell->gameObject());
    });
}

void Game_Controller_CS::General_Functions() {
    if (!Input::anyKeyDown()) return;
    // The chain handles one key per frame, and its order is the priority: reload, Escape, cursor,
    // pause.
    if (Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::Tab)) {
        // A reload can be asked for during a pause, when the scale is 0; without this the reloaded
        // scene would start frozen.
        platform::Time::setTimeScale(1);
        platform::SceneManager::LoadScene(platform::SceneManager::ActiveSceneName());
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        // With a menu over the battle, Escape is that menu's "back", not the way out of the game.
        if (!Mission_Hooks::Get().Menu_Over_Battle()) platform::App::Quit();
    } else if (Input::GetKeyDown(KeyCode::LeftShift) && Cursor_Key_Applies()) {
        Set_Cursor_State(!platform::Cursor::visible());
    } else if (Input::GetKeyDown(KeyCode::P)) {
        Pause();
    }
}

bool Game_Controller_CS::Cursor_Key_Applies() const {
    platform::Scene* scene = platform::Scene::active();
    Input_Type_Manager_CS* manager = scene ? scene->FindObjectOfType<Input_Type_Manager_CS>() : nullptr;
    // A scene without an input manager leaves the cursor key working.
    return !manager || manager->Cursor_Key_Applies();
}

void Game_Controller_CS::Set_Cursor_State(bool isVisible) {
    platform::Cursor::setLockState(isVisible ? platform::CursorLockMode::None : platform::CursorLockMode::Locked);
    platform::Cursor::setVisible(isVisible);
}

void Game_Controller_CS::Pause() {
    platform::Log::Line("paused");
    isPaused = !isPaused;
    if (isPaused) {
        platform::Time::setTimeScale(0);
        // This must be read before the next call shows the cursor, or the state to restore would
        // be lost.
        storedCursorVisible = platform::Cursor::visible();
        Set_Cursor_State(true);
    } else {
        platform::Time::setTimeScale(1);
        // Cursor changes made with Left Shift during the pause are dropped here.
        Set_Cursor_State(storedCursorVisible);
    }
    // Input_Type_Settings_CS serves to find the tanks; the broadcast then reaches components such
    // as the respawn controller, which disables itself while paused.
    for (Input_Type_Settings_CS* tank : gameObject().scene().FindObjectsOfType<Input_Type_Settings_CS>())
        tank->gameObject().BroadcastMessage(Tank_Messages::Pause, isPaused);
}

namespace {
const platform::Register<Game_Controller_CS> type("Game_Controller_CS", [](platform::TypeBuilder<Game_Controller_CS>& t) {
    t.base<platform::Component>();
    t.field("Fixed_TimeStep", &Game_Controller_CS::Fixed_TimeStep);
    t.field("Sleep_Threshold", &Game_Controller_CS::Sleep_Threshold);
    t.field("Kill_Height", &Game_Controller_CS::Kill_Height);
    t.field("Kill_Check_Interval", &Game_Controller_CS::Kill_Check_Interval);
    t.message("Pause", &Game_Controller_CS::Pause);
    t.message("General_Functions", &Game_Controller_CS::General_Functions);
});
}  // namespace

}  // namespace Varnak::Ostrak
