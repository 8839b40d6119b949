#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    // No display or sound device in tests: render offscreen, play into the null device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::Log::SetEcho(false);  // tests read lines through LogCapture
    return RUN_ALL_TESTS();
}
