/*
 * Keeps the control scheme and automatic lead alive across scenes and copies them to
 * Input_Type_Manager_CS. Awake settles the values, from an earlier manager, the saved settings or
 * its own fields, and publishes them in the static carried before wiring the widgets. Later
 * changes from the widgets update the fields and publish again. On each scene load the values also
 * go straight into that scene's input manager, if it has one.
 */
#include "game/setup/Option_Manager_CS.h"

#include <string>

#include "game/Game_Settings.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/toggle.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Option_Manager_CS> type("Option_Manager_CS", [](auto& t) {
    using C = Option_Manager_CS;
    t.template base<platform::Component>();
    t.field("Input_Type", &C::Input_Type);
    t.field("Use_Auto_Lead", &C::Use_Auto_Lead);
    t.field("Input_Dropdown", &C::Input_Dropdown);
    t.field("Lead_Toggle", &C::Lead_Toggle);
    t.message("OnSceneLoaded", &C::OnSceneLoaded);
    t.message("On_Value_Changed_Input", &C::On_Value_Changed_Input);
    t.message("On_Value_Changed_Lead", &C::On_Value_Changed_Lead);
});
}  // namespace

void Option_Manager_CS::Awake() {
    bool tookOver = false;
    for (Option_Manager_CS* other : gameObject().scene().FindObjectsOfType<Option_Manager_CS>()) {
        if (other == this || other->gameObject().isDestroying()) continue;
        // The one carried over from an earlier visit: its choices win over this scene's defaults.
        Input_Type = other->Input_Type;
        Use_Auto_Lead = other->Use_Auto_Lead;
        // Here the older object goes and the new one stays, with its own references to the
        // widgets.
        platform::Destroy(&other->gameObject());
        tookOver = true;
    }
    // A first visit starts from the scheme the player chose in the settings, if any.
    if (const int chosen = Game_Settings::Load().Control_Scheme; !tookOver && Input_Types::Is_Player_Scheme(chosen))
        Input_Type = chosen;
    // Checked after the other sources have been applied, so a bad number from the scene or from an
    // earlier manager is caught before it is published.
    if (!Input_Types::Is_Player_Scheme(Input_Type)) {
        platform::Log::Error(gameObject().name() + ": Option_Manager_CS Input_Type " + std::to_string(Input_Type) +
                             " is not a player scheme (0 to 5); scheme 0 is used");
        Input_Type = Input_Types::Keyboard_Stepwise;
    }
    gameObject().DontDestroyOnLoad();
    Hand_Over();
    if (Input_Dropdown)
        Input_Dropdown->onValueChanged.AddListener([self = platform::Ref<Option_Manager_CS>(this)](int v) {
            if (self) self->On_Value_Changed_Input(v);
        });
    if (Lead_Toggle)
        Lead_Toggle->onValueChanged.AddListener([self = platform::Ref<Option_Manager_CS>(this)](bool on) {
            if (self) self->On_Value_Changed_Lead(on);
        });
}

void Option_Manager_CS::Start() { Show(); }

// Clears carried only when the last manager goes. When Awake replaces an older one, the successor
// is found in the loop below and carried stays.
void Option_Manager_CS::OnDestroy() {
    // A successor that took over has already handed its own values on.
    if (!Input_Type_Manager_CS::carried) return;
    for (Option_Manager_CS* other : gameObject().scene().FindObjectsOfType<Option_Manager_CS>())
        if (other != this && !other->gameObject().isDestroying()) return;
    Input_Type_Manager_CS::carried.reset();
}

void Option_Manager_CS::OnSceneLoaded() {
    Hand_Over();
    if (Input_Type_Manager_CS* manager = gameObject().scene().FindObjectOfType<Input_Type_Manager_CS>()) {
        manager->Input_Type = Input_Type;
        manager->Use_Auto_Lead = Use_Auto_Lead;
    }
    Show();
}

void Option_Manager_CS::Hand_Over() {
    Input_Type_Manager_CS::carried = Input_Type_Manager_CS::Carried_Options{Input_Type, Use_Auto_Lead};
}

// Set without notifying, so showing a value does not come back as a change. The scheme number
// serves directly as the option index.
void Option_Manager_CS::Show() {
    if (Input_Dropdown) Input_Dropdown->SetValueWithoutNotify(Input_Type);
    if (Lead_Toggle) Lead_Toggle->SetIsOnWithoutNotify(Use_Auto_Lead);
}

void Option_Manager_CS::On_Value_Changed_Input(int value) {
    if (!Input_Types::Is_Player_Scheme(value)) {
        platform::Log::Warning(gameObject().name() + ": input type " + std::to_string(value) +
                               " is not a player scheme (0 to 5); scheme " + std::to_string(Input_Type) + " stays");
        // The widget has already moved to the refused option; this puts it back on the current
        // scheme.
        Show();
        return;
    }
    Input_Type = value;
    Hand_Over();
}

void Option_Manager_CS::On_Value_Changed_Lead(bool value) {
    Use_Auto_Lead = value;
    Hand_Over();
}

}  // namespace Varnak::Ostrak
