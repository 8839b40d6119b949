/*
 * Builds a playable mission from a level file and keeps its score. Awake takes the level number
 * from the store, then Build_Level reads the file, creates the map and objects, places the player,
 * connects the events and fills the texts. During play, Tank_Destroyed filters destroyed tanks by
 * side and passes them to EnemyKilled, which lowers Enemies and moves Progress along level.All.
 * The store links one scene load to the next: NextBtnPressed writes coins and the unlocked number
 * there, and the following Awake reads that number again. The tutorial hints are also driven by
 * stored values, which Update checks every frame.
 */
#include "game/DorObjectiveHandler.h"

#include "game/DorLevelSelectionManager.h"
#include "game/Mission_Hints.h"
#include "game/Progress_Keys.h"
#include "game/Timer.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/cameras/RC_Camera_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/data/loader.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animation.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorObjectiveHandler> type("DorObjectiveHandler", [](auto& t) {
    t.template base<Battle_Dialogs>();
    t.field("Enemies", &DorObjectiveHandler::Enemies);
    t.field("Kill_Relationship", &DorObjectiveHandler::Kill_Relationship);
    t.field("Level_File", &DorObjectiveHandler::Level_File);
    t.field("swipe", &DorObjectiveHandler::swipe);
    t.field("AutoAimDetectedPanel", &DorObjectiveHandler::AutoAimDetectedPanel);
    t.field("Message_Text", &DorObjectiveHandler::Message_Text);
    t.field("Objective_Text", &DorObjectiveHandler::Objective_Text);
    t.field("Level_Text", &DorObjectiveHandler::Level_Text);
    t.field("Kill_Text", &DorObjectiveHandler::Kill_Text);
    t.field("Reward_Text", &DorObjectiveHandler::Reward_Text);
    t.field("Level_Timer", &DorObjectiveHandler::Level_Timer);
    t.field("arrows", &DorObjectiveHandler::arrows);
    t.field("arrows1", &DorObjectiveHandler::arrows1);
    t.field("arrows2", &DorObjectiveHandler::arrows2);
    t.field("ControlsArray", &DorObjectiveHandler::ControlsArray);
    t.field("slideimg", &DorObjectiveHandler::slideimg);
    t.field("automanual", &DorObjectiveHandler::automanual);
    t.field("Coin", &DorObjectiveHandler::Coin);
    t.message("NextBtnPressed", &DorObjectiveHandler::NextBtnPressed);
    t.message("RestartBtnPressed", &DorObjectiveHandler::RestartBtnPressed);
    t.message("HomeBtnPressed", &DorObjectiveHandler::HomeBtnPressed);
    t.message("PauseBtnPressed", &DorObjectiveHandler::PauseBtnPressed);
    t.message("ResumeBtnpressed", &DorObjectiveHandler::ResumeBtnpressed);
    t.message("ObjectiveFirstLevelBtnpressed", &DorObjectiveHandler::ObjectiveFirstLevelBtnpressed);
    t.message("ObjectiveFirstLevelBtnpressed1", &DorObjectiveHandler::ObjectiveFirstLevelBtnpressed1);
    t.message("EnemyKilled", &DorObjectiveHandler::EnemyKilled);
    // ObjectiveFirstLevelBtnpressed hands this same name to Invoke as a string, so a rename must
    // change both places.
    t.message("Show_Auto_Aim_Panel", &DorObjectiveHandler::Show_Auto_Aim_Panel);
});

platform::Store& store() { return platform::Store::global(); }

// A list that is too short and an entry that is empty both come back as null, so callers need one
// test only: index 5 of a three-entry ControlsArray is null, not an out-of-range read.
platform::GameObject* slot(const std::vector<platform::Ref<platform::GameObject>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

void setAnimation(platform::GameObject* go, bool on) {
    if (go)
        if (auto* animation = go->GetComponent<platform::UiAnimation>()) animation->setEnabled(on);
}

void setText(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (text) text->text = value;
}
}  // namespace

// Built at creation, before anything in the scene starts: the level's events read the tank they
// watch when they start, and the chosen tank must wake at the level's start, not the roster's.
void DorObjectiveHandler::Awake() {
    // Set before the roster test, so a scene without a player still has its handler registered.
    instance = this;
    // The flag is static and outlives the scene; without the reset, a notice left due in the last
    // mission would carry over into this one.
    CoinCheck = false;
    // A scene with no player roster (a range that only holds the hint objects) plays no level.
    if (!CurrentPlayer) return;
    currentLevel = Progress_Keys::Index(Progress_Keys::unlocked, Level_Count);
    platform::Log::Line("current level is " + std::to_string(currentLevel));
    Build_Level();
}

// The hints wait for the start: the control groups they switch must have woken first.
void DorObjectiveHandler::Start() {
    if (CurrentPlayer) Start_Hints();
}

void DorObjectiveHandler::OnDestroy() {
    // Clears the entry only if it is still this object's, so a newer handler that has already
    // registered itself is not wiped out by the old one's end.
    if (instance == this) instance.reset();
}

bool DorObjectiveHandler::Read_Level(const std::string& file) {
    std::vector<platform::LoadError> errors;
    if (Mission_Level::Read(file, level, errors)) return true;
    for (const auto& e : errors) platform::Log::Error(e.text());
    // Drops whatever was read before the error, so that neither the fallback nor the texts work
    // with half a level.
    level = Mission_Level{};
    return false;
}

void DorObjectiveHandler::Build_Level() {
    // A broken or missing level file must not leave the player stranded: the first level stands in.
    const std::string first = platform::AssetFile(Mission_Level::Asset(0));
    // A set Level_File replaces only the file; currentLevel keeps the stored number, which the
    // level text and NextBtnPressed go on using.
    const std::string file = Level_File.empty() ? platform::AssetFile(Mission_Level::Asset(currentLevel)) : Level_File;
    // The first level is tried only if it is not the file that just failed. When that fails as
    // well, level holds its defaults plus the statement set here, and the build carries on with
    // them.
    if (!Read_Level(file)) {
        if (file != first && Read_Level(first))
            platform::Log::Error(file + " could not be read; level 0 is played in its place");
        else
            level.MissionStatement = "This level could not be loaded.";
    }
    platform::Scene& scene = gameObject().scene();

    // An empty name means the level adds no map. A name without a template is logged and the rest
    // of the level is still built.
    if (!level.environment.empty()) {
        if (platform::GameObject* environment = platform::LoadTemplate(level.environment)) {
            platform::GameObject* placed = platform::Instantiate(*environment, level.environmentPosition, platform::Quaternion{});
            // The remote camera's posts come with the map; it reads them when it starts.
            auto* remote = scene.FindObjectOfType<RC_Camera_CS>();
            platform::Transform* posts = placed ? placed->transform().Find("RC_Positions") : nullptr;
            if (remote && posts && !remote->Position_Pack) remote->Position_Pack = posts;
        } else
            platform::Log::Error(level.file + ": /level/environment: no environment template '" + level.environment + "'");
    }

    std::vector<platform::LoadError> errors;
    const std::vector<platform::GameObject*> roots = level.Build_Objects(scene, errors);

    Place_Player(&level.playerPosition, &level.playerRotation);
    Wire_Level(roots);
    // Overwrites any value Enemies was given through its registered field. It must come before
    // Show_Texts, which prints it in the kill counter.
    Enemies = level.kills;
    Progress = 0;
    Show_Texts();
    if (platform::Trace::enabled())
        platform::Trace::Event({{"kind", "level"}, {"number", currentLevel}, {"file", level.file}, {"title", level.title}});
}

void DorObjectiveHandler::Wire_Level(const std::vector<platform::GameObject*>& roots) {
    // Paths are looked up while the objects still hang as they were built; the loop further down
    // moves spawn events out from under their parents.
    FailPanelEvent = Mission_Level::Find(roots, level.FailPanelEvent);
    TriggerEnterEvent = Mission_Level::Find(roots, level.TriggerEnterEvent);
    CurrentEnemy.clear();
    // Adds one entry per path, whatever the lookup returns, so positions in CurrentEnemy match
    // those in the level's list.
    for (const std::string& path : level.CurrentEnemy) CurrentEnemy.emplace_back(Mission_Level::Find(roots, path));
    Wire_Events(level.enemiesFollowPlayer);

    // A destroyed tank tags its topmost object, and a spawn event is the parent of its tank: a
    // spawn event grouped under another object would mark the whole group dead with its tank.
    for (platform::GameObject* root : roots)
        for (Event_Controller_CS* event : root->GetComponentsInChildren<Event_Controller_CS>(true))
            if (event->Event_Type == Event_Controller_CS::Spawn_Tank && event->transform().parent())
                event->transform().SetParent(nullptr, true);

    // Level files cannot name the mission scene's widgets: a message without a text line shows in
    // the scene's, and a panel message without a panel opens the complete panel (the failure
    // panel for the fail event's chain).
    const Event_Controller_CS* failEvent = FailPanelEvent ? FailPanelEvent->GetComponent<Event_Controller_CS>() : nullptr;
    for (platform::GameObject* root : roots)
        for (Event_Controller_CS* event : root->GetComponentsInChildren<Event_Controller_CS>(true)) {
            if (event->Event_Type != Event_Controller_CS::Show_Message) continue;
            if (!event->Event_Text) event->Event_Text = Message_Text;
            // Panels already set are kept. Without a fail event failEvent is null and matches no
            // event, so each panel message lacking a panel gets the complete panel.
            if (event->ispanel && !event->CompletePanel) event->CompletePanel = event == failEvent ? FailPanel : CompletePanel;
        }
}

void DorObjectiveHandler::Show_Texts() {
    // Numbers are stored from 0 and shown from 1: currentLevel 0 with no title reads "Level 1",
    // with a title "Level 1: " and the title.
    setText(Level_Text, "Level " + std::to_string(currentLevel + 1) + (level.title.empty() ? "" : ": " + level.title));
    setText(Objective_Text, level.MissionStatement);
    setText(Reward_Text, "+" + std::to_string(level.reward) + " coins");
    // Only the first objective decides whether the counter shows. The empty test must come first,
    // as front() on an empty vector is undefined.
    const bool counting = !level.All.empty() && level.All.front().type == ObjectiveTypes::Kill;
    if (Kill_Text) {
        Kill_Text->gameObject().SetActive(counting);
        setText(Kill_Text, "Enemies left: " + std::to_string(Enemies));
    }
    if (Level_Timer) {
        // A timer of zero or less means the level has no countdown, and its display is hidden.
        Level_Timer->gameObject().SetActive(level.timer > 0.0f);
        Level_Timer->time = level.timer;
    }
}

void DorObjectiveHandler::Start_Hints() {
    // Hides all control groups for the driving step. This has to run before the block below, which
    // may switch the camera group back on; in the reverse order that group would end up hidden.
    if (store().GetInt(Tutorial_Keys::tutorial) == 0 && !DorLevelSelectionManager::isfreemode) {
        if (arrows) arrows->SetActive(true);
        if (arrows1) arrows1->SetActive(true);
        for (const auto& group : ControlsArray)
            if (group) group->SetActive(false);
    }
    // The fire button pulses only in level 0 while firsttime is still 0; in any other case both
    // animations stop and the camera group is shown.
    if (currentLevel != 0 || store().GetInt(Tutorial_Keys::firsttime) != 0) {
        setAnimation(slot(ControlsArray, 0), false);
        setAnimation(slot(ControlsArray, 1), false);
        if (platform::GameObject* camera = slot(ControlsArray, 5)) camera->SetActive(true);
    } else {
        setAnimation(slot(ControlsArray, 0), true);
    }
}

void DorObjectiveHandler::Update() {
    // The camera swipe step of the tutorial is done once the touch pad stored it.
    if (store().GetInt(Tutorial_Keys::tutorial) == 2 && !DorLevelSelectionManager::isfreemode) {
        // Repeats each frame while the stored step is 2, with the same values each time, so
        // something else that shows the swipe hint then is overruled on the next frame.
        if (swipe) swipe->SetActive(false);
        if (platform::GameObject* fire = slot(ControlsArray, 0)) fire->SetActive(true);
        store().SetInt(Tutorial_Keys::tutor, 1);
    }
    Dialogs_Update(CoinCheck);
}

void DorObjectiveHandler::Outcome_Shown(int which) {
    // Only 1 stands for a completed mission; any other value is logged as failed.
    platform::Log::Line(which == 1 ? "mission complete" : "mission failed");
    // The battle's hints have nothing more to teach behind the outcome panel.
    for (const auto* hint : {&arrows, &arrows1, &swipe})
        if (*hint) (*hint)->SetActive(false);
}

void DorObjectiveHandler::NextBtnPressed() {
    // A second press before the load lands would pay twice.
    if (nextPressed) return;
    // Nothing in this class clears the flag again; the next mission starts with a new handler and
    // a fresh one.
    nextPressed = true;
    const int balance = Progress_Keys::Add(Progress_Keys::EarnCoins, level.reward);
    // Moves on only when the level played is the newest one: playing 3 with 3 stored gives 4.
    // Level 8 opens 9, but 9 is above Last_Unlock_Step, so the number stays at 9 and "Next" loads
    // that level again.
    if (currentLevel == store().GetInt(Progress_Keys::unlocked) && currentLevel <= Last_Unlock_Step)
        store().SetInt(Progress_Keys::unlocked, currentLevel + 1);
    if (platform::Trace::enabled())
        platform::Trace::Event({{"kind", "reward"}, {"coins", level.reward}, {"balance", balance}, {"level", currentLevel}});
    platform::Log::Line("earning" + std::to_string(balance));
    // The complete panel may have been reached paused; the next level must not start frozen.
    Leave("DorGamePlay", "_Next");
}

// No level is passed to the new scene: its Awake reads "unlocked", which keeps its value here, so
// the same level is built again.
void DorObjectiveHandler::RestartBtnPressed() {
    store().SetInt(Progress_Keys::unlocked, store().GetInt(Progress_Keys::unlocked));
    Leave("DorGamePlay", "_Retart");
}

// Leaves without paying the reward or opening a level; only NextBtnPressed does either.
void DorObjectiveHandler::HomeBtnPressed() { Leave("DorMainMenu", "_Home"); }

void DorObjectiveHandler::PauseBtnPressed() {
    Pause_Game();
    Log_Button("_Pause");
}

void DorObjectiveHandler::ResumeBtnpressed() {
    Resume_Game();
    Log_Button("_Resume");
}

void DorObjectiveHandler::ObjectiveFirstLevelBtnpressed() {
    if (store().GetInt(Progress_Keys::Ist) != 0) return;
    if (platform::GameObject* aiming = slot(ControlsArray, 1)) aiming->SetActive(true);
    Invoke("Show_Auto_Aim_Panel", 0.5f);
    // Stored at once and not when the panel appears, so a second press within the half second
    // can't queue the panel again.
    store().SetInt(Progress_Keys::Ist, 1);
}

void DorObjectiveHandler::Show_Auto_Aim_Panel() {
    if (AutoAimDetectedPanel) AutoAimDetectedPanel->SetActive(true);
}

void DorObjectiveHandler::ObjectiveFirstLevelBtnpressed1() {
    if (store().GetInt(Progress_Keys::Istok) == 0) store().SetInt(Progress_Keys::Istok, 1);
}

void DorObjectiveHandler::EnemyKilled() {
    const int objectives = static_cast<int>(level.All.size());
    // Ends the count once the last objective is done, and keeps Progress a valid index into All
    // below. A level without objectives returns here on its first kill.
    if (Progress >= objectives) return;
    // Kills made during another kind of objective are logged but leave Enemies alone, so they
    // don't shorten a kill objective that comes later.
    if (level.All[static_cast<size_t>(Progress)].type != ObjectiveTypes::Kill) {
        platform::Log::Line("kill");
        return;
    }
    Enemies -= 1;
    GlobalEnemyKillCount += 1;
    Progress_Keys::Add(Progress_Keys::GlobalKill, 1);
    store().SetInt(Progress_Keys::currentlevelobjkill, Enemies);
    // The label stops at 0 although Enemies can go lower: a kill objective with kills 0 reaches -1
    // on its first kill.
    setText(Kill_Text, "Enemies left: " + std::to_string(Enemies > 0 ? Enemies : 0));
    if (platform::Trace::enabled()) platform::Trace::Event({{"kind", "kill"}, {"enemies", Enemies}, {"progress", Progress}});
    // With kills 2 and a single objective, the first kill leaves Enemies at 1 and returns here;
    // the second brings it to 0 and Progress to 1, which equals the number of objectives.
    if (Enemies > 0) return;
    platform::Log::Line("Objevtive Complete");
    Progress += 1;
    platform::Log::Line("progrees is" + std::to_string(Progress));
    platform::Log::Line(std::to_string(objectives));
    // Only a log line: no panel is opened from this method.
    if (Progress >= objectives) platform::Log::Line("Level Complete");
}

void DorObjectiveHandler::Tank_Destroyed(platform::GameObject& tankRoot) {
    // The ID must sit on the tank's root object itself; a root without one is ignored. The side is
    // checked only here, so an EnemyKilled message sent directly counts whatever was destroyed.
    const auto* id = tankRoot.GetComponent<ID_Settings_CS>();
    if (id && id->Relationship == Kill_Relationship) EnemyKilled();
}

}  // namespace Varnak::Ostrak
