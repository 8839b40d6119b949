#pragma once
// Loading scenes by name or build index, now or in the background with held activation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

/// A background load: progress rises to 0.9 and holds there until activation is allowed.
class SceneLoadOperation : public AsyncOperation {
public:
    float progress() const { return progress_; }                 ///< 0..1
    bool isDone() const override { return done_; }
    bool allowSceneActivation = true;                            ///< false holds the switch at 0.9
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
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
};

}  // namespace platform
