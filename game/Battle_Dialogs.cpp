#include "game/Battle_Dialogs.h"

#include "game/CustomAnalytics.h"
#include "game/DorChosenTank.h"
#include "game/DorSettingsPanel.h"
#include "game/Progress_Keys.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/Game_Controller_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Battle_Dialogs> type("Battle_Dialogs", [](auto& t) {
    t.template base<platform::Component>();
    t.field("pausePanel", &Battle_Dialogs::pausePanel);
    t.field("CoinAdd", &Battle_Dialogs::CoinAdd);
    t.field("CurrentPlayer", &Battle_Dialogs::CurrentPlayer);
    t.field("FailPanelEvent", &Battle_Dialogs::FailPanelEvent);
    t.field("TriggerEnterEvent", &Battle_Dialogs::TriggerEnterEvent);
    t.field("CurrentEnemy", &Battle_Dialogs::CurrentEnemy);
    t.field("CompletePanel", &Battle_Dialogs::CompletePanel);
    t.field("FailPanel", &Battle_Dialogs::FailPanel);
});

bool shown(const platform::Ref<platform::GameObject>& go) { return go && go->activeSelf(); }

/// The first watched tank of an event becomes `tank`; an empty list grows one slot.
void watch(Event_Controller_CS& event, platform::GameObject& tank) {
    if (event.Trigger_Tanks.empty()) event.Trigger_Tanks.emplace_back();
    event.Trigger_Tanks[0] = &tank.transform();
}
}  // namespace

Event_Controller_CS* Event_Of(const platform::GameObject* event, const char* role) {
    if (!event) return nullptr;
    auto* controller = event->GetComponent<Event_Controller_CS>();
    if (!controller)
        platform::Log::Error(event->name() + ": the " + std::string(role) + " has no Event_Controller_CS; it is not wired");
    return controller;
}

void Battle_Dialogs::Place_Player(const platform::Vector3* position, const platform::Quaternion* rotation) {
    DorChosenTank* roster = CurrentPlayer.get();
    if (!roster || roster->CurrentPlayer.empty()) {
        platform::Log::Error(gameObject().name() + ": no player tanks to choose from");
        return;
    }
    if (position) roster->transform().setPosition(Spawn_Point_Check::On_Ground(*position));
    if (rotation) roster->transform().setRotation(*rotation);
    const int p = Progress_Keys::Index(Progress_Keys::Player, static_cast<int>(roster->CurrentPlayer.size()));
    obj = roster->CurrentPlayer[static_cast<size_t>(p)];
    if (!obj) {
        platform::Log::Error(gameObject().name() + ": player tank " + std::to_string(p) + " is missing");
        return;
    }
    if (obj->activeSelf())
        platform::Log::Warning(obj->name() + " woke before its start was placed; it starts where the roster stood");
    roster->obj = obj;
    // The tank plays as a root of its own: a destroyed tank tags its topmost object, and the AI,
    // the events and the trace tell tanks apart by it.
    obj->transform().SetParent(nullptr, true);
    // Destruction triggers watch a tank through its respawn controller; the player's has no respawns.
    if (!obj->GetComponent<Respawn_Controller_CS>()) obj->AddComponent<Respawn_Controller_CS>();
    obj->SetActive(true);
}

void Battle_Dialogs::Wire_Events(bool follow) {
    platform::GameObject* tank = obj.get();
    if (!tank) return;
    if (Event_Controller_CS* fail = Event_Of(FailPanelEvent.get(), "fail event")) watch(*fail, *tank);
    if (Event_Controller_CS* enter = Event_Of(TriggerEnterEvent.get(), "area event")) watch(*enter, *tank);
    if (!follow) return;
    for (const auto& enemy : CurrentEnemy)
        if (Event_Controller_CS* spawn = Event_Of(enemy.get(), "enemy spawn event")) spawn->Follow_Target = &tank->transform();
}

void Battle_Dialogs::Set_Time_Paused(bool paused) {
    // The game controller owns pausing (time scale, cursor, the tanks' "Pause"); without one, time alone.
    platform::Scene& scene = gameObject().scene();
    if (Game_Controller_CS* controller = scene.FindObjectOfType<Game_Controller_CS>()) {
        if (controller->isPaused != paused) controller->Pause();
    } else {
        platform::Time::setTimeScale(paused ? 0.0f : 1.0f);
    }
    if (paused) {
        // Music lives on a persistent object and plays on through the pause menu.
        pausedSounds.clear();
        for (platform::AudioSource* source : scene.FindObjectsOfType<platform::AudioSource>()) {
            if (!source->isPlaying() || source->transform().root().gameObject().persistent()) continue;
            source->Pause();
            pausedSounds.emplace_back(source);
        }
    } else {
        for (auto& source : pausedSounds)
            if (source) source->UnPause();
        pausedSounds.clear();
    }
}

namespace {
// The handler whose pause panel is up; a weak reference, so an unloaded scene leaves none.
platform::Ref<Battle_Dialogs> shownPanel;
int cancelFrame = -1;  // the frame in which the panel closed on "Cancel": that Escape was its own
}  // namespace

bool Battle_Dialogs::Panel_Shown() {
    const Battle_Dialogs* d = shownPanel.get();
    return (d && d->pausePanel && d->pausePanel->activeInHierarchy()) || cancelFrame == platform::Time::frameCount();
}

void Battle_Dialogs::Pause_Game() {
    if (pausedByPanel) return;
    pausedByPanel = true;
    shownPanel = this;
    if (pausePanel) pausePanel->SetActive(true);
    Set_Time_Paused(true);
}

void Battle_Dialogs::Resume_Game() {
    if (pausePanel) pausePanel->SetActive(false);
    if (!pausedByPanel) return;
    pausedByPanel = false;
    if (shownPanel.get() == this) shownPanel = nullptr;
    Set_Time_Paused(false);
}

void Battle_Dialogs::Dialogs_Update(bool& coinCheck) {
    if (platform::Input::GetButtonDown("Start")) {
        if (pausedByPanel) Resume_Game();
        else if (!outcome) Pause_Game();
    } else if (pausedByPanel && platform::Input::GetButtonDown("Cancel") && !DorSettingsPanel::Takes_Cancel()) {
        // Escape or B backs out of the pause panel as it backs out of any menu.
        cancelFrame = platform::Time::frameCount();
        Resume_Game();
    }
    // The P key resumed the controller's pause behind the panel's back.
    if (pausedByPanel && platform::Time::timeScale() > 0.0f) Resume_Game();

    // One pending hide, restarted by every pickup.
    if (coinCheck) {
        coinCheck = false;
        if (CoinAdd) CoinAdd->SetActive(true);
        coinNoticeHideAt = platform::Time::time() + Coin_Notice_Time;
    }
    if (coinNoticeHideAt >= 0.0 && platform::Time::time() >= coinNoticeHideAt) {
        coinNoticeHideAt = -1.0;
        if (CoinAdd) CoinAdd->SetActive(false);
    }

    // A level may be both won and lost in one battle; the player sees the first that happened.
    if (!outcome) {
        if (shown(CompletePanel)) outcome = 1;
        else if (shown(FailPanel)) outcome = 2;
        if (outcome) {
            if (pausedByPanel) Resume_Game();
            if (pausePanel) pausePanel->SetActive(false);
            if (platform::Trace::enabled())
                platform::Trace::Event({{"kind", "mission"}, {"outcome", outcome == 1 ? "complete" : "failed"}});
            Outcome_Shown(outcome);
        }
    }
    if (outcome == 1 && shown(FailPanel)) FailPanel->SetActive(false);
    if (outcome == 2 && shown(CompletePanel)) CompletePanel->SetActive(false);
}

void Battle_Dialogs::Log_Button(const char* label) { CustomAnalytics::logLevelStarted(label, ""); }

void Battle_Dialogs::Leave(const std::string& scene, const char* label) {
    platform::Time::setTimeScale(1);
    platform::SceneManager::LoadScene(scene);
    Log_Button(label);
}

}  // namespace Varnak::Ostrak
