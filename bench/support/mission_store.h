#pragma once
// A throw-away data folder whose store starts mission level `level` with the starting tank, as a player
// who has come that far would; removed with the object. Without a folder the benchmark is skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Progress_Keys.h"
#include "platform/store/data_folder.h"
#include "platform/store/store.h"

namespace bench {

class MissionStore {
public:
    MissionStore(benchmark::State& state, int level) {
        char pattern[] = "/tmp/ostrak-bench-level-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no temporary data folder");
            return;
        }
        folder_ = pattern;
        platform::SetDataFolder(folder_);
        platform::Store::OpenGlobal(folder_);
        platform::Store::global().SetInt(Varnak::Ostrak::Progress_Keys::unlocked, level);
        platform::Store::global().SetInt(Varnak::Ostrak::Progress_Keys::Player, 0);
    }
    ~MissionStore() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    MissionStore(const MissionStore&) = delete;
    MissionStore& operator=(const MissionStore&) = delete;
    bool ok() const { return !folder_.empty(); }

private:
    std::string folder_;
};

}  // namespace bench
