/*
 * Keeps the setup's choices in three optional maps keyed by slot name and moves them between the
 * menu's widgets and the battle's spawn events. The first menu visit fills the maps from the
 * widgets, and later visits push the stored values back. In between, widgets report changes
 * through the Dictionary_Script reference that is set here. OnSceneLoaded compares scene names to
 * choose between setting up the menu, writing into the battle and destroying the object. A map
 * that is still unset leaves the battle's own values in place.
 */
#include "game/setup/Menu_Dictionary_CS.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "game/setup/Menu_Dropdown_CS.h"
#include "game/setup/Menu_Slider_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Menu_Dictionary_CS> type("Menu_Dictionary_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Battle_Scene_Name", &Menu_Dictionary_CS::Battle_Scene_Name);
    t.message("OnSceneLoaded", &Menu_Dictionary_CS::OnSceneLoaded);
});

// A slider whose Type is neither Attack nor Defence matches neither call, so it is not stored,
// restored or linked to the dictionary here.
std::vector<Menu_Slider_CS*> slidersOf(const platform::Scene& scene, int kind) {
    std::vector<Menu_Slider_CS*> out;
    for (Menu_Slider_CS* s : scene.FindObjectsOfType<Menu_Slider_CS>())
        if (s->Type == kind) out.push_back(s);
    return out;
}

/// First visit: the map from the sliders' values; later visits: the sliders from the map.
void setUpSliders(std::optional<Menu_Dictionary_CS::Multiplier_Map>& map, const std::vector<Menu_Slider_CS*>& sliders,
                  Menu_Dictionary_CS& dictionary) {
    // The map is created only when there are sliders, so an unset map means that none of this kind
    // has been seen yet. Two sliders with the same slot share one entry, and the later one in the
    // list wins.
    if (!map) {
        if (sliders.empty()) return;
        map.emplace();
        for (Menu_Slider_CS* s : sliders) (*map)[s->Slot()] = s->Value();
    } else {
        for (Menu_Slider_CS* s : sliders)
            if (auto it = map->find(s->Slot()); it != map->end()) s->Restore(it->second);
    }
    for (Menu_Slider_CS* s : sliders) s->Dictionary_Script = &dictionary;
}

// Zero is refused as well: a slider moved to 0.04 rounds to 0.0, and the battle then keeps its own
// multiplier.
bool usableMultiplier(float v) { return std::isfinite(v) && v > 0.0f; }

// Three significant digits, not three decimals: 12.345 gives 12.3.
std::string decimal(float v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}
}  // namespace

void Menu_Dictionary_CS::Awake() {
    const std::string here = gameObject().scene().name();
    for (Menu_Dictionary_CS* other : gameObject().scene().FindObjectsOfType<Menu_Dictionary_CS>()) {
        if (other == this || other->gameObject().isDestroying() || other->birthplaceSceneName != here) continue;
        // Back in the menu: the dictionary that holds the choices stays; this twin goes.
        platform::Destroy(&gameObject());
        return;
    }
    birthplaceSceneName = here;
    gameObject().DontDestroyOnLoad();
}

void Menu_Dictionary_CS::Start() { Set_Up_Menu(); }

void Menu_Dictionary_CS::OnSceneLoaded() {
    const std::string scene = gameObject().scene().name();
    if (scene == birthplaceSceneName) {
        Set_Up_Menu();
    } else if (scene == Battle_Scene_Name) {
        Write_Into_Battle();
    } else {
        platform::Destroy(&gameObject());
    }
}

void Menu_Dictionary_CS::Set_Up_Menu() {
    const platform::Scene& scene = gameObject().scene();
    const std::vector<Menu_Dropdown_CS*> dropdowns = scene.FindObjectsOfType<Menu_Dropdown_CS>();
    if (!selectedTankDictionary) {
        if (!dropdowns.empty()) {
            selectedTankDictionary.emplace();
            // Chosen() reads a widget reference that the dropdown's Awake fills in when it is
            // unset, so this must run after those Awakes; earlier it could store an empty name,
            // which means no tank.
            for (Menu_Dropdown_CS* d : dropdowns) (*selectedTankDictionary)[d->Slot()] = d->Chosen();
        }
    } else {
        for (Menu_Dropdown_CS* d : dropdowns) {
            auto it = selectedTankDictionary->find(d->Slot());
            // Select() does the restoring here, and its false result leads to the warning. A slot
            // with no stored entry keeps the dropdown's default.
            if (it != selectedTankDictionary->end() && !d->Select(it->second))
                platform::Log::Warning("Battle setup: slot '" + d->Slot() + "' no longer lists '" + it->second +
                                       "'; its current choice is kept");
        }
    }
    for (Menu_Dropdown_CS* d : dropdowns) d->Dictionary_Script = this;
    setUpSliders(attackMultiplierDictionary, slidersOf(scene, Menu_Slider_CS::Attack), *this);
    setUpSliders(defenceMultiplierDictionary, slidersOf(scene, Menu_Slider_CS::Defence), *this);
}

void Menu_Dictionary_CS::Tank_Dropdown_Value_Changed(Menu_Dropdown_CS& dropdown) {
    if (!selectedTankDictionary) return;
    auto it = selectedTankDictionary->find(dropdown.Slot());
    if (it != selectedTankDictionary->end()) it->second = dropdown.Chosen();
}

void Menu_Dictionary_CS::Slider_Value_Changed(Menu_Slider_CS& slider) {
    auto& map = slider.Type == Menu_Slider_CS::Attack ? attackMultiplierDictionary : defenceMultiplierDictionary;
    // The choice above sends every type but Attack to the defence map, so other types must be
    // turned away before that map is touched.
    if (slider.Type != Menu_Slider_CS::Attack && slider.Type != Menu_Slider_CS::Defence) return;
    if (!map) return;
    auto it = map->find(slider.Slot());
    if (it != map->end()) it->second = slider.Value();
}

// Shared by the dropdown's list and the battle's spawn events, so both accept the same kind of
// template. Only the first load error is put in the log.
platform::GameObject* Menu_Dictionary_CS::Tank_Template(const std::string& asset, const std::string& where) {
    std::vector<platform::LoadError> errors;
    platform::GameObject* root = platform::LoadTemplate(asset, &errors);
    if (!root) {
        std::string why = errors.empty() ? "it cannot be loaded" : errors.front().text();
        platform::Log::Error(where + ": no tank template '" + asset + "' (" + why + ")");
        return nullptr;
    }
    if (!root->GetComponent<ID_Settings_CS>()) {
        platform::Log::Error(where + ": template '" + asset + "' is not a tank (its root has no ID_Settings_CS)");
        return nullptr;
    }
    return root;
}

// An event is matched by Key_Name alone. The menu widgets fall back on their object's name when
// theirs is empty, but an event without a key is left as it is.
void Menu_Dictionary_CS::Write_Into_Battle() {
    // The spawn events have not started yet: they prepare with these values.
    for (Event_Controller_CS* event : gameObject().scene().FindObjectsOfType<Event_Controller_CS>())
        if (event->Event_Type == Event_Controller_CS::Spawn_Tank && !event->Key_Name.empty()) Write_Into_Event(*event);
}

void Menu_Dictionary_CS::Write_Into_Event(Event_Controller_CS& spawn) {
    const std::string& slot = spawn.Key_Name;
    const std::string where = "Battle setup, slot '" + slot + "' (" + spawn.gameObject().name() + ")";
    bool written = false;
    if (selectedTankDictionary) {
        if (auto it = selectedTankDictionary->find(slot); it != selectedTankDictionary->end()) {
            if (it->second.empty()) {
                // "Empty": nothing will ever stand there, so the event goes before it starts and
                // triggers that watch it count it gone.
                spawn.Prefab_Object.reset();
                platform::Log::Line("Battle setup: slot '" + slot + "' is left empty");
                platform::Destroy(&spawn.gameObject());
                return;
            } else if (platform::GameObject* tank = Tank_Template(it->second, where)) {
                spawn.Prefab_Object = tank;
                written = true;
            }  // else the battle's own tank stays, as the error says
        }
    }
    // Both multipliers follow one rule: with no map, no entry for the slot or an unusable number,
    // the field keeps the battle's value.
    auto multiplier = [&](const std::optional<Multiplier_Map>& map, float& field, const char* what) {
        if (!map) return;
        auto it = map->find(slot);
        if (it == map->end()) return;
        if (!usableMultiplier(it->second)) {
            platform::Log::Error(where + ": " + what + " multiplier " + decimal(it->second) +
                                 " is not a positive number; the battle's " + decimal(field) + " is kept");
            return;
        }
        field = it->second;
        written = true;
    };
    multiplier(attackMultiplierDictionary, spawn.Attack_Multiplier, "attack");
    multiplier(defenceMultiplierDictionary, spawn.Defence_Multiplier, "defence");
    if (!written) return;
    // Read back from the event, so the line shows the final mix: a slot with only an attack slider
    // logs the battle's own tank and defence beside the new attack.
    const platform::GameObject* tank = spawn.Prefab_Object.get();
    platform::Log::Line("Battle setup: slot '" + slot + "' spawns " + (tank ? tank->name() : std::string("no tank")) +
                        ", attack " + decimal(spawn.Attack_Multiplier) + ", defence " + decimal(spawn.Defence_Multiplier));
}

}  // namespace Varnak::Ostrak
