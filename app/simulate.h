#pragma once
// The battle simulator: many headless runs of one battle with every tank under AI, in parallel
// processes of this same program, gathered into one report; and the watcher each run uses to
// keep its statistics and to stop once the battle is decided.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace Varnak::Ostrak {
class Battle_Statistics;
}

namespace app {

struct SimulateOptions {
    std::string scene;
    int runs = 8;
    double seconds = 300;         ///< longest battle, game s
    uint64_t seed = 1;            ///< first seed; run i uses seed + i
    std::string reportFile;       ///< JSON report (empty: the summary only)
    int jobs = 0;                 ///< processes at once (0: one per core, at most `runs`)
    double frameDt = 1.0 / 60.0;  ///< frame time of every run, s
    std::string dataDir;          ///< progress every run starts from (empty: a fresh player)
};

/// Runs the battles and prints the summary. Exit code: 0 every run reported, 1 some failed, 2 the
/// report could not be written or the program cannot run itself.
int Simulate(const SimulateOptions& options);

/// Follows one battle: the trace's events and the tanks after every frame; asks the engine to stop
/// once a side has won.
class BattleWatch : public platform::FrameObserver {
public:
    BattleWatch();
    ~BattleWatch() override;
    void FrameEnded(platform::Engine& engine) override;
    /// Writes {"winner", "duration", "tanks"} to `file`; false when it cannot.
    bool Write(const std::string& file, uint64_t seed, const std::string& scene) const;
    /// Pending trace events are dropped each frame unless a trace file takes them.
    void setDropEvents(bool drop) { dropEvents_ = drop; }

private:
    std::unique_ptr<Varnak::Ostrak::Battle_Statistics> stats_;
    bool dropEvents_ = true;
};

}  // namespace app
