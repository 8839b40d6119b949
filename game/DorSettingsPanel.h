#pragma once
// The settings panel, opened over the main menu or the pause panel: pages of rows that step a
// setting, a picture of the chosen scheme, key and pad-button rows that wait for the next press,
// and a reset to the defaults. Every change is stored and applied at once.
#include <string>
#include <vector>

#include "game/Game_Settings.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorSettingsRow;

class DorSettingsPanel : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> Pages;          ///< shown one at a time
    std::vector<platform::Ref<platform::GameObject>> Tabs;           ///< the page buttons, in page order
    std::vector<platform::Ref<platform::GameObject>> Scheme_Pictures;  ///< one per scheme 0..5
    platform::Ref<platform::Text> Scheme_Text;                       ///< what the chosen scheme is
    platform::Ref<platform::GameObject> Key_Rows;                    ///< where the keyboard rows are built
    platform::Ref<platform::GameObject> Pad_Rows;                    ///< where the pad-button rows are built
    platform::Ref<platform::GameObject> Binding_Row;                 ///< template of one binding row
    platform::Ref<platform::Text> Message;                           ///< prompts and clashes
    float Row_Height = 40;                                           ///< canvas units between binding rows
    float Capture_Seconds = 6;                                       ///< s a row waits for a press

    /// The panel in the running scene, or null.
    static DorSettingsPanel* Instance();
    /// True while a binding row waits for its press, and in the frame it got it: the menu's
    /// navigation keys are the player's answer then.
    static bool Holds_Keys();
    /// True while the panel is shown, and in the frame it closed on "Cancel": going back is its own.
    static bool Takes_Cancel();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Shows the panel (its object may be inactive: the Settings buttons of the menus call this).
    void Open();
    /// Shows page `n` (tab buttons).
    void Show_Page(int n);
    /// Hides the panel (its Back button; "Cancel" while it is shown).
    void Close();
    /// Every setting back to its default, stored and applied.
    void Reset_Defaults();

    /// Steps setting `name` ("Master_Volume", ...) by `direction` (+1, -1; a toggle flips either way).
    void Step(const std::string& name, int direction);
    /// The text a row shows for setting `name`, and its fill (0..1, or < 0 for none).
    std::string Value_Text(const std::string& name) const;
    float Value_Fill(const std::string& name) const;
    /// Starts waiting for a key (pad false) or pad button (pad true) for action `index`.
    void Begin_Capture(bool pad, int index);
    /// True while a binding row waits for its press.
    bool Capturing() const { return capture_ >= 0; }
    bool Capturing_Pad() const { return capturePad_; }
    int Capture_Index() const { return capture_; }
    const Game_Settings& settings() const { return settings_; }

private:
    void changed();
    void refresh();
    void buildBindingRows();
    void endCapture(const std::string& message);
    void say(const std::string& message);

    Game_Settings settings_;
    int page_ = 0;
    int capture_ = -1;        // action index waited for, -1: none
    bool capturePad_ = false;
    float captureLeft_ = 0;
    int captureFrame_ = -1;   // the frame the capture began in: that press started it
    bool rowsBuilt_ = false;
};

/// One row of the panel: a setting's value between a "less" and a "more" button, or a binding.
class DorSettingsRow : public platform::Component {
public:
    std::string Setting;                     ///< the setting's name; "Key" or "Pad" for a binding row
    int Index = 0;                           ///< the action of a binding row
    platform::Ref<platform::Text> Label;     ///< the row's name (binding rows: set from the action)
    platform::Ref<platform::Text> Value;     ///< shows the value
    platform::Ref<platform::Image> Fill;     ///< a bar filled to the value, optional

    void Less();
    void More();
    /// The value itself pressed: a toggle flips, a binding waits for its key.
    void Press();
    /// Shows the panel's current value.
    void Refresh(const DorSettingsPanel& panel);

private:
    DorSettingsPanel* panel() const;
};

}  // namespace Varnak::Ostrak
