/*
 * Asks which device the player uses and stores the answer as the control scheme. On creation the
 * object either hides itself or registers as the shown question; a button message or a gamepad
 * press then leads to choose, which saves and applies the settings, marks the question as answered
 * and hides the object.
 */
#include "game/DorFirstRun.h"

#include "game/Game_Settings.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorFirstRun> type("DorFirstRun", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Touch_Scheme", &DorFirstRun::Touch_Scheme);
    t.field("Keyboard_Scheme", &DorFirstRun::Keyboard_Scheme);
    t.field("Gamepad_Scheme", &DorFirstRun::Gamepad_Scheme);
    t.message("Choose_Touch", &DorFirstRun::Choose_Touch);
    t.message("Choose_Keyboard", &DorFirstRun::Choose_Keyboard);
    t.message("Choose_Gamepad", &DorFirstRun::Choose_Gamepad);
});

// Stays set after the answer, which is why Shown also checks that the object is active.
platform::Ref<DorFirstRun> shown;
int answeredFrame = -1;
}  // namespace

bool DorFirstRun::Wanted() {
    const platform::Engine* engine = platform::Engine::current();
    return engine && engine->options().interactive && !Game_Settings::First_Run_Done();
}

bool DorFirstRun::Shown() {
    const DorFirstRun* f = shown.get();
    return f && f->gameObject().activeInHierarchy();
}

// Answered in frame 120, the question is hidden at once, yet input stays held until frame 121, so
// the answering press cannot also act on the menu.
bool DorFirstRun::Holds_Input() { return Shown() || answeredFrame == platform::Time::frameCount(); }

void DorFirstRun::Awake() {
    if (!Wanted()) {
        gameObject().SetActive(false);
        return;
    }
    shown = this;
}

void DorFirstRun::OnDestroy() {
    if (shown == this) shown.reset();
}

void DorFirstRun::Update() {
    if (platform::InputState::Get().devicePadPressed() != platform::PadButton::None) Choose_Gamepad();
}

void DorFirstRun::Choose_Touch() { choose(Touch_Scheme, "touch screen"); }
void DorFirstRun::Choose_Keyboard() { choose(Keyboard_Scheme, "keyboard and mouse"); }
void DorFirstRun::Choose_Gamepad() { choose(Gamepad_Scheme, "gamepad"); }

void DorFirstRun::choose(int scheme, const char* how) {
    // A second answer in the same frame, say a click together with a pad press, finds the object
    // inactive and changes nothing.
    if (!gameObject().activeInHierarchy()) return;
    // Starts from the stored settings so that saving replaces only the scheme.
    Game_Settings s = Game_Settings::Load();
    s.Control_Scheme = scheme;
    s.Save();
    s.Apply();
    Game_Settings::Set_First_Run_Done();
    platform::Log::Line(std::string("first run: plays with ") + how + ", scheme " + std::to_string(scheme));
    answeredFrame = platform::Time::frameCount();
    gameObject().SetActive(false);
}

}  // namespace Varnak::Ostrak
