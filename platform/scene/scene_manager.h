#pragma once
// Loading scenes by name or build index, now or in the background with held activation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

struct SceneLoadJob;

/// A background load: the file and the templates it names are read and parsed on a worker thread
/// while progress rises with the bytes parsed, up to 0.9; there it holds until activation is allowed. The objects are built and
/// checked at activation, before the old scene goes; a file with errors fails the load and the
/// running scene stays.
class SceneLoadOperation : public AsyncOperation {
public:
    ~SceneLoadOperation() override;
    float progress() const;                                      ///< 0..1
    bool isDone() const override { return done_; }
    bool failed() const { return failed_; }                      ///< done without switching
    bool allowSceneActivation = true;                            ///< false holds the switch at 0.9
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    std::string file_;
    std::shared_ptr<SceneLoadJob> job_;
    uint64_t engine_ = 0;                                        // serial of the engine it was started in
    bool done_ = false;
    bool switchRequested_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    /// Scene names in build order; index 0 is the start-up scene, 1 "DorMainMenu".
    static const std::vector<std::string>& BuildList();
    static void SetBuildList(std::vector<std::string> names);
    /// The build index of a name, or -1.
    static int BuildIndexOf(std::string_view name);

    /// Switches at the end of the frame; an unknown name is an error and nothing changes.
    static bool LoadScene(std::string_view nameOrFile);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    /// The running scene's name.
    static std::string ActiveSceneName();
    static int ActiveSceneBuildIndex();
    /// Loads into the running engine's scene right now (start-up, tests); false on errors.
    static bool LoadNow(std::string_view nameOrFile);
    /// Advances background loads; the engine calls it once per frame.
    static void Tick();
    /// The file a scene name or path refers to; empty when unknown.
    static std::string FileOf(std::string_view nameOrFile);
    /// Every scene that has a file in the assets' scenes folder, by name, sorted.
    static std::vector<std::string> SceneNames();
};

}  // namespace platform
