#pragma once
// Size of the screen the cameras and the 2-D layer draw into (the window, or the headless size).
namespace platform {

class RenderScreen {
public:
    static int width();   ///< px
    static int height();  ///< px
    /// Non-positive sizes are ignored.
    static void SetSize(int width, int height);
};

}  // namespace platform
