#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::Log::SetEcho(false);  // tests read lines through LogCapture
    return RUN_ALL_TESTS();
}
