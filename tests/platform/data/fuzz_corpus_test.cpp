/*
 * Feeds each file of the scene corpus to the loader in an engine of its own and runs one frame on
 * the result; a refused input must also have logged an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

// Replays the loader's fuzz corpus: every input loads or fails cleanly.
TEST(SceneFuzzCorpus, every_input_loads_or_fails_without_crashing) {
    const std::filesystem::path dir = std::filesystem::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/scene";
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        platform::Engine engine;
        platform::LogCapture log;
        bool ok = platform::LoadSceneText(ss.str(), entry.path().filename().string(), engine.scene());
        // Runs after a refusal too, so the scene a failed load leaves behind must survive a frame.
        engine.Frame(1.0f / 60);
        if (!ok) {
            EXPECT_GT(log.Count(platform::LogLevel::Error), 0) << entry.path();
        }
        ++files;
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}
