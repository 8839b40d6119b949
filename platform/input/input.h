#pragma once
// The touch-control input layer: named axes and buttons, keys, mouse buttons, pointer, touches
// and cursor. Every source (keyboard and mouse, game controllers, on-screen controls, input
// scripts) writes its own layer of InputState; once per frame, at the start, the layers are
// sampled into one frame snapshot that every query of that frame (fixed steps included) reads.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/registry.h"
#include "platform/math/vector.h"

namespace platform {

class Engine;
class InputRecorder;

enum class KeyCode : int {
    None = 0,
    Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266, KeypadDivide = 267, KeypadMultiply = 268, KeypadMinus = 269, KeypadPlus = 270,
    KeypadEnter = 271,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    Insert = 277, Home = 278, End = 279, PageUp = 280, PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
};
inline constexpr int kKeyCodeLimit = 320;  ///< every KeyCode value is below this

/// The name of a key as written in data ("W", "Space", "LeftShift"); "" for an unknown value.
std::string_view KeyName(KeyCode k);
/// Reads a key name, case-insensitively; KeyCode::None when it names no key.
KeyCode KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;               ///< stable for the life of the touch
    Vector2 position;               ///< px, origin bottom-left
    Vector2 deltaPosition;          ///< px moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

/// Game-controller buttons and axes, in SDL's order.
enum class PadButton : int {
    None = -1, A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : int { None = -1, LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

/// Pointer-made axes: the mouse's motion and wheel, and the drags and pinches of on-screen swipe pads.
enum class MouseAxis { None, X, Y, Wheel, SwipeX, SwipeY, Pinch };

/// One named axis: the largest magnitude of its sources wins.
struct AxisBinding {
    struct KeyPair { KeyCode negative = KeyCode::None; KeyCode positive = KeyCode::None; };
    struct PadAxisSource { PadAxis axis = PadAxis::None; float scale = 1; };  ///< scale -1 flips SDL's down-positive y
    struct PadButtonPair { PadButton negative = PadButton::None; PadButton positive = PadButton::None; };
    std::string name;
    std::vector<KeyPair> keys;
    std::vector<PadAxisSource> padAxes;
    std::vector<PadButtonPair> padButtons;
    MouseAxis mouse = MouseAxis::None;
    float sensitivity = 0.1f;   ///< mouse axes: per pixel, per wheel notch, per canvas unit of pad drag, per pinch spread
    float deadZone = 0.19f;     ///< pad axes: magnitudes below this read exactly 0
};

/// One named button: held while any source is held; pressed or released when any source is.
/// A name bound as both an axis and a button answers both queries from every source.
struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<int> mouseButtons;
    std::vector<PadButton> padButtons;
};

/// A device key the player moved: pressing `from` on the keyboard acts as the key `to` for every
/// query (names, keys, menus); `to` None makes `from` do nothing.
struct KeyRemap { KeyCode from = KeyCode::None; KeyCode to = KeyCode::None; };
/// The same for a game-controller button.
struct PadRemap { PadButton from = PadButton::None; PadButton to = PadButton::None; };

/// The table that maps devices onto names; data, so a settings screen can change it.
struct InputBindings {
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    /// Keys and pad buttons not listed act as themselves; input scripts are never remapped.
    std::vector<KeyRemap> keyRemaps;
    std::vector<PadRemap> padRemaps;
    /// Keyboard, mouse and game-controller bindings of every name the kit queries.
    static InputBindings Defaults();
};

/// The independent writers of input; each keeps its own held state and the frame combines them.
enum class InputSource : int { Device = 0, Script, Virtual, Count };

/// Everything the layer knows, and the writer API of devices, scripts, tests and on-screen controls.
/// Positions are px with the origin at the bottom left.
class InputState {
public:
    InputState();
    static InputState& Get();

    void KeyDown(KeyCode k, InputSource s = InputSource::Script);
    void KeyUp(KeyCode k, InputSource s = InputSource::Script);
    void ButtonDown(std::string_view name, InputSource s = InputSource::Script);
    void ButtonUp(std::string_view name, InputSource s = InputSource::Script);
    /// Holds until changed; 0 releases it. Non-finite values are refused.
    void SetAxis(std::string_view name, float value, InputSource s = InputSource::Script);
    void MouseDown(int button, InputSource s = InputSource::Script);
    void MouseUp(int button, InputSource s = InputSource::Script);
    /// Moves the pointer; the move counts toward "Mouse X/Y" of the next frame.
    void SetPointer(Vector2 position);
    /// A relative move (the cursor locked): counts toward "Mouse X/Y", the position stays.
    void MovePointer(Vector2 delta);
    /// Wheel notches, positive away from the user.
    void Scroll(float notches);
    /// Pointer deltas of on-screen swipe areas, in px, for "Mouse X/Y" of this frame.
    void AddSwipeDelta(Vector2 delta);
    /// A one-pointer drag (finger or mouse) on a swipe pad, in canvas units, for "Swipe X/Y" of this frame.
    void AddPadDrag(Vector2 delta);
    /// A two-finger pinch on a swipe pad: the relative change of the fingers' distance (0.1: 10%
    /// further apart), for "Pinch" of this frame.
    void AddPinch(float spread);
    void TouchEvent(int fingerId, TouchPhase phase, Vector2 position);

    void PadConnected(int pad);
    void PadDisconnected(int pad);
    void PadButtonEvent(int pad, PadButton b, bool down);
    /// -1..1 as the device reports it (sticks' y positive down; triggers 0..1).
    void PadAxisEvent(int pad, PadAxis a, float value);
    int padCount() const { return static_cast<int>(pads_.size()); }

    /// Takes effect at once; a key or pad button held keeps acting as what it pressed until released.
    void SetBindings(InputBindings b);
    const InputBindings& bindings() const { return bindings_; }
    /// The first keyboard key pressed this frame as the device reported it, before any remap
    /// (None when none was): what a settings screen binds.
    KeyCode deviceKeyPressed() const { return frame_.deviceKey; }
    /// The same for a game-controller button.
    PadButton devicePadPressed() const { return frame_.devicePad; }

    /// Everything released, touches and pads gone, pointer at the origin; bindings kept.
    void Reset();

    /// Every later write that changes the state, from any source but on-screen controls, is told to
    /// `recorder` (null: none).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    InputRecorder* recorder() const { return recorder_; }
    /// While muted, devices and scripts change nothing: a replay owns the input. On-screen controls
    /// still work, driven by the replayed pointer and touches.
    void SetLiveInputMuted(bool muted) { liveMuted_ = muted; }
    bool liveInputMuted() const { return liveMuted_; }
    /// While one exists, writes get through a muted layer (the replay's own).
    class Replaying {
    public:
        explicit Replaying(InputState& s) : s_(s), was_(s.liveMuted_) { s.liveMuted_ = false; }
        ~Replaying() { s_.liveMuted_ = was_; }
        Replaying(const Replaying&) = delete;
        Replaying& operator=(const Replaying&) = delete;
    private:
        InputState& s_;
        bool was_;
    };

    /// Start of a frame: samples the device and script layers and the touches.
    void BeginFrame();
    /// After on-screen controls ran: samples the virtual layer and resolves the names.
    void EndFrame();
    /// Both, for code and tests that run no on-screen controls.
    void Sample() { BeginFrame(); EndFrame(); }
    /// Called between BeginFrame and EndFrame by the input module (the UI's pointer routing).
    static void SetRouter(std::function<void(Engine&)> router);
    static const std::function<void(Engine&)>& router();

    /// One held flag with the edges since the last sample.
    struct Cell {
        bool held = false;
        bool pendingDown = false, pendingUp = false;
        bool frameHeld = false, down = false, up = false;
        void Press() { if (!held) { held = true; pendingDown = true; } }
        void Release() { if (held) { held = false; pendingUp = true; } }
        void Latch() { frameHeld = held; down = pendingDown; up = pendingUp; pendingDown = pendingUp = false; }
    };

    /// The frame snapshot the queries read.
    struct Frame {
        std::array<bool, kKeyCodeLimit> keyHeld{}, keyDown{}, keyUp{};
        std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
        Vector2 pointer;
        Vector2 pointerDelta;   ///< px from the mouse this frame
        Vector2 swipeDelta;     ///< px from swipe areas and free touches this frame
        float wheel = 0;        ///< notches this frame
        Vector2 padDrag;        ///< canvas units dragged on swipe pads this frame
        float pinch = 0;        ///< relative spread of pinches on swipe pads this frame
        std::vector<Touch> touches;
        bool anyKey = false, anyKeyDown = false;
        KeyCode deviceKey = KeyCode::None;                ///< first device key pressed, unmapped
        PadButton devicePad = PadButton::None;            ///< first pad button pressed, unmapped
        std::vector<float> axisValue;                     ///< per binding axis
        struct ButtonValue { bool held = false, down = false, up = false; };
        std::vector<ButtonValue> buttonValue;             ///< per binding button
    };
    const Frame& frame() const { return frame_; }

    float Axis(std::string_view name) const;
    Frame::ButtonValue Button(std::string_view name) const;
    /// A touch begun over the UI is captured: it no longer drives "Mouse X/Y". Ends with the touch.
    void SetTouchCaptured(int fingerId, bool captured);
    bool touchCaptured(int fingerId) const;
    bool pointerOverUi = false;   ///< written by the UI each frame
    /// Written by the UI each frame: the mouse pointer is over an element that takes pointer events.
    /// A mouse press that starts there is the UI's alone: no name or mouse query sees it until its release.
    bool mouseOverUi = false;

private:
    struct Layer {
        std::array<Cell, kKeyCodeLimit> keys{};
        std::array<Cell, 3> mouse{};
        std::unordered_map<std::string, Cell, StringHash, std::equal_to<>> buttons;
        std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes;
        void Latch();
    };
    struct Pad {
        int id = 0;
        std::array<Cell, static_cast<int>(PadButton::Count)> buttons{};
        std::array<float, static_cast<int>(PadAxis::Count)> axes{};
        std::array<PadButton, static_cast<int>(PadButton::Count)> heldAs{};  // what each device button pressed
        bool gone = false;   // unplugged; dropped once its releases were seen
    };
    struct LiveTouch {
        int id = 0;
        Vector2 position, latched;
        bool beganPending = true, endPending = false, canceled = false;
    };
    Layer& layer(InputSource s) { return layers_[static_cast<int>(s)]; }
    Pad* pad(int id);
    void indexBindings();
    void combine();
    void warnUnknown(std::string_view name) const;
    void captureMouse();

    std::array<Layer, static_cast<int>(InputSource::Count)> layers_;
    std::vector<Pad> pads_;
    std::vector<LiveTouch> touches_;
    Vector2 pointer_, pendingDelta_, pendingSwipe_, pendingPadDrag_;
    float pendingWheel_ = 0, pendingPinch_ = 0;
    bool pointerUnknown_ = true;  // no position reported yet
    std::vector<int> captured_;
    std::array<bool, 3> mouseCaptured_{};
    std::vector<bool> axisButtonHeld_;  // per binding button: an axis of that name held it last frame
    InputBindings bindings_;
    std::array<KeyCode, kKeyCodeLimit> keyTo_{};         // device key -> the key it acts as
    std::array<KeyCode, kKeyCodeLimit> keyHeldAs_{};     // device key -> what its press pressed
    std::array<PadButton, static_cast<int>(PadButton::Count)> padTo_{};
    KeyCode pendingDeviceKey_ = KeyCode::None;
    PadButton pendingDevicePad_ = PadButton::None;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> axisIndex_, buttonIndex_;
    Frame frame_;
    mutable std::vector<std::string> warned_;
    InputRecorder* recorder_ = nullptr;
    bool liveMuted_ = false;
};

/// The queries of game code. Answers are constant through a frame.
class Input {
public:
    /// -1..1 for sticks and keys, exactly 0 at rest; no smoothing, so GetAxis equals GetAxisRaw.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    /// 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// px, origin bottom-left, z 0.
    static Vector3 mousePosition();
    static bool anyKey();
    static bool anyKeyDown();
    static int touchCount();
    /// A copy of touch i; a default touch for an index out of range.
    static Touch GetTouch(int index);
    /// True while the mouse pointer or a touch is over a UI element that takes pointer events.
    static bool IsPointerOverUI();
    /// Called once per touch movement on any swipe area, before the movement is processed.
    static void SetSwipeHook(std::function<void()> hook);
    static const std::function<void()>& swipeHook();
};

class Cursor {
public:
    static CursorLockMode lockState();
    /// Locked: SDL relative mouse mode (pointer deltas keep coming, the cursor stays put).
    static void setLockState(CursorLockMode mode);
    static bool visible();
    static void setVisible(bool on);
};

}  // namespace platform
