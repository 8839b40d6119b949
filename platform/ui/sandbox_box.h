#pragma once
// A helper of the Sandbox scene: a box driven over the ground by two named axes (an on-screen
// stick, the keyboard or a game controller alike), and the receivers of the scene's widgets.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/math/vector.h"

namespace platform {

class Text;

class SandboxBox : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float speed = 3;              ///< m/s at full deflection
    float range = 6;              ///< m the box may go from where it started, along each ground axis
    bool spin = false;            ///< turns about the vertical while on
    float spinSpeed = 90;         ///< deg/s
    std::vector<Color> colors;    ///< the colours the dropdown picks from
    std::vector<std::string> colorNames;  ///< shown in the status, by the same index
    Ref<Text> status;             ///< shows speed, spin, colour and clicks; optional

    int clicks() const { return clicks_; }
    int colorIndex() const { return color_; }

    /// Receivers of the widgets: the slider, the toggle, the dropdown and the button.
    void SetSpeed(float metresPerSecond);
    void SetSpin(bool on);
    void SetColor(int index);
    void Clicked();

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<SandboxBox>& t);

private:
    void showStatus();
    Vector3 home_;
    int clicks_ = 0;
    int color_ = 0;
};

}  // namespace platform
