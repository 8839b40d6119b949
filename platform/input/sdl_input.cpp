/*
 * Translates SDL events into writes to the shared InputState, and passes the cursor's lock mode
 * and visibility the other way, to SDL. HandleSdlInputEvent switches on the event type, while
 * small helpers convert keys, mouse buttons and fingers to the input layer's own numbering. One
 * static state holds the open controllers, the finger ids and the wanted cursor mode, so how mouse
 * motion is read depends on the last Cursor::setLockState. Controllers come and go through
 * openController and closeController, which keep that list and the pads known to InputState in
 * step.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace platform {

namespace {

// An open controller with its instance id, the number by which SDL's later button, axis and
// removal events name it.
struct Opened {
    SDL_JoystickID id;
    SDL_GameController* controller;
};

struct SdlState {
    std::vector<Opened> controllers;
    std::vector<std::pair<SDL_FingerID, int>> fingers;  // SDL finger -> small touch id
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
};
SdlState& sdl() {
    static SdlState s;
    return s;
}

// Works from SDL's key symbols, so it follows the keyboard layout and not the physical key
// position. Keys without a counterpart give KeyCode::None.
KeyCode mapKey(SDL_Keycode k) {
    // A plain cast, which relies on KeyCode giving letters and digits the same values as SDL,
    // where SDLK_a is 97.
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: break;
    }
    // F1 to F12 are consecutive in SDL and must be in KeyCode too: F5 is F1 + 4 in both.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// SDL counts left 1, middle 2, right 3, while here right is 1 and middle is 2. Other buttons give
// -1, which the caller drops.
int mapMouseButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Tries the event's window, then the one under the mouse, then the one with keyboard focus; with
// none of them the size is 0 by 0.
void windowSize(Uint32 windowId, int& w, int& h) {
    w = 0;
    h = 0;
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win) win = SDL_GetMouseFocus();
    if (!win) win = SDL_GetKeyboardFocus();
    if (win) SDL_GetWindowSize(win, &w, &h);
}

// Gives a new finger the lowest free id: with 0 and 2 in use it gets 1. Without `create` an
// unknown finger gives -1.
int fingerSlot(SDL_FingerID f, bool create) {
    auto& list = sdl().fingers;
    for (auto& [sf, id] : list) if (sf == f) return id;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(list.begin(), list.end(), [&](auto& p) { return p.second == id; })) ++id;
    list.emplace_back(f, id);
    return id;
}

// Takes a device index, not an instance id. The same pad can arrive both from OpenSdlControllers
// and from an "added" event, hence the check for one already open.
void openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("game controller could not be opened: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    auto& list = sdl().controllers;
    if (std::any_of(list.begin(), list.end(), [&](const Opened& o) { return o.id == id; })) {
        SDL_GameControllerClose(gc);  // already open: SDL reference-counts the handle
        return;
    }
    list.push_back({id, gc});
    InputState& s = InputState::Get();
    s.PadConnected(id);
    // SDL reports an axis when it changes, so the present positions are sent once to cover a stick
    // or trigger already held. The cast needs PadAxis to keep SDL's order; full deflection, 32767,
    // becomes 1.
    for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
        s.PadAxisEvent(id, static_cast<PadAxis>(a),
                       SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f);
    const char* name = SDL_GameControllerName(gc);
    Log::Line(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

// An id not in the list, such as a pad that failed to open, is ignored.
void closeController(SDL_JoystickID id) {
    auto& list = sdl().controllers;
    auto it = std::find_if(list.begin(), list.end(), [&](const Opened& o) { return o.id == id; });
    if (it == list.end()) return;
    // Closed before the erase, which makes `it` invalid.
    SDL_GameControllerClose(it->controller);
    list.erase(it);
    InputState::Get().PadDisconnected(id);
    Log::Line("game controller disconnected");
}

bool videoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void HandleSdlInputEvent(const SDL_Event& e) {
    // A window opened SDL without game controllers: bring them in once; plugged pads then announce themselves.
    static bool controllersUp = false;
    if (!controllersUp && SDL_WasInit(SDL_INIT_VIDEO)) {
        // Set before the attempt, so a failure is logged once and not retried on each event.
        controllersUp = true;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("game controllers are unavailable: ") + SDL_GetError());
    }
    InputState& s = InputState::Get();
    constexpr InputSource dev = InputSource::Device;
    switch (e.type) {
    case SDL_KEYDOWN:
        // SDL repeats this event while a key is held; only the first press is passed on.
        if (!e.key.repeat) s.KeyDown(mapKey(e.key.keysym.sym), dev);
        break;
    case SDL_KEYUP:
        s.KeyUp(mapKey(e.key.keysym.sym), dev);
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
        // In relative mode only the movement has meaning. SDL's y grows downward, so its sign is
        // turned: yrel 5 becomes -5.
        if (sdl().lock == CursorLockMode::Locked) {
            s.MovePointer({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
        } else {
            int w, h;
            windowSize(e.motion.windowID, w, h);
            // Flips y to a bottom-left origin: in a window 720 high, y 0 becomes 719 and y 719
            // becomes 0.
            s.SetPointer({static_cast<float>(e.motion.x), static_cast<float>(h - 1 - e.motion.y)});
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = mapMouseButton(e.button.button);
        if (b < 0) break;
        // The button event carries its own position, so the press lands there even if no motion
        // event came first. While locked the pointer is left alone.
        if (sdl().lock != CursorLockMode::Locked) {
            int w, h;
            windowSize(e.button.windowID, w, h);
            s.SetPointer({static_cast<float>(e.button.x), static_cast<float>(h - 1 - e.button.y)});
        }
        if (e.type == SDL_MOUSEBUTTONDOWN) s.MouseDown(b, dev); else s.MouseUp(b, dev);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // Keeps the fractions of a notch that touchpads and fine wheels send; a flipped direction
        // has its sign turned back.
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        s.Scroll(y);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) id = fingerSlot(e.tfinger.fingerId, true);
        int w, h;
        windowSize(e.tfinger.windowID, w, h);
        // SDL gives fingers as fractions of the window from the top left: (0.25, 0.25) in 1280 x
        // 720 becomes (320, 540).
        Vector2 p{e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h)};
        TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        s.TouchEvent(id, ph, p);
        // The id is freed only after the end of the touch has been sent, and the next finger may
        // then get it.
        if (e.type == SDL_FINGERUP) std::erase_if(sdl().fingers, [&](auto& f) { return f.first == e.tfinger.fingerId; });
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event, but an instance id in the removal, button and
        // axis events.
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Buttons beyond those PadButton knows are dropped; the cast needs both enums in the same
        // order.
        if (e.cbutton.button < static_cast<int>(PadButton::Count))
            s.PadButtonEvent(e.cbutton.which, static_cast<PadButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < static_cast<int>(PadAxis::Count))
            s.PadAxisEvent(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), e.caxis.value / 32767.0f);
        break;
    case SDL_WINDOWEVENT:
        // Keys released while another window had the focus never arrive: let go of everything.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Nothing here tracks which keys are down, so a release goes out for each code, from 1
            // to skip None.
            for (int k = 1; k < kKeyCodeLimit; ++k) s.KeyUp(static_cast<KeyCode>(k), dev);
            for (int b = 0; b < 3; ++b) s.MouseUp(b, dev);
        }
        break;
    default:
        break;
    }
}

// Picks up pads that are already plugged in; those open already are left as they are.
void OpenSdlControllers() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

// Goes through closeController so that InputState hears of each pad leaving. That call also erases
// the entry, which ends the loop.
void CloseSdlControllers() {
    auto& list = sdl().controllers;
    while (!list.empty()) closeController(list.back().id);
}

// ---- Cursor ----

CursorLockMode Cursor::lockState() { return sdl().lock; }

// The mode is stored even without video, since lockState() and the mouse handling read it from
// there.
void Cursor::setLockState(CursorLockMode mode) {
    sdl().lock = mode;
    if (!videoUp()) return;
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (SDL_Window* w = SDL_GetKeyboardFocus()) SDL_SetWindowGrab(w, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    // Relative mode hides the cursor by itself, so the wanted visibility is applied only in the
    // other modes.
    if (mode != CursorLockMode::Locked) SDL_ShowCursor(sdl().visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Cursor::visible() { return sdl().visible; }

// While locked the wish is only stored; setLockState applies it on leaving that mode.
void Cursor::setVisible(bool on) {
    sdl().visible = on;
    if (videoUp() && sdl().lock != CursorLockMode::Locked) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
