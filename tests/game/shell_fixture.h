#pragma once
// Shared by the game-shell tests: an engine whose store, analytics and files live in a throw-away
// folder (or a given one, to play a second run on the same data), and small helpers for the menu.
#include <filesystem>
#include <string>
#include <string_view>

#include "game/DorLevelSelectionManager.h"
#include "game/Game_Settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/services/app.h"
#include "platform/store/data_folder.h"
#include "platform/store/store.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace shell_test {

class ShellWorld {
public:
    explicit ShellWorld(const std::filesystem::path& dataDir = {}, platform::EngineOptions options = {})
        : engine(std::move(options)) {
        dir_ = dataDir.empty() ? folder_.path() : dataDir;
        platform::SetDataFolder(dir_);
        platform::Store::OpenGlobal(dir_);
        reset();
    }
    ~ShellWorld() { reset(); }

    platform::Engine engine;
    platform::Scene& scene() { return engine.scene(); }
    const std::filesystem::path& dataDir() const { return dir_; }

    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    /// The object at a path "Root/Child/..." whether it is shown or not, or null.
    platform::GameObject* Find(std::string_view path) {
        const std::string_view rootName = path.substr(0, path.find('/'));
        for (platform::GameObject* root : scene().roots()) {
            if (root->name() != rootName) continue;
            if (rootName.size() == path.size()) return root;
            if (platform::Transform* t = root->transform().Find(path.substr(rootName.size() + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    bool Shown(std::string_view path) {
        platform::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    /// Presses the button at `path` as a click would; false when there is none or it is not interactable.
    bool Press(std::string_view path) {
        platform::GameObject* go = Find(path);
        platform::Button* b = go ? go->GetComponent<platform::Button>() : nullptr;
        if (!b || !b->IsInteractable()) return false;
        b->Press();
        return true;
    }
    std::string TextAt(std::string_view path) {
        platform::GameObject* go = Find(path);
        platform::Text* t = go ? go->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }

private:
    static void reset() {
        platform::App::ClearQuitRequest();
        platform::InputState::Get().Reset();
        platform::Time::setTimeScale(1);
        Varnak::Ostrak::DorLevelSelectionManager::isfreemode = false;
    }
    ostrak_test::TempFolder folder_{"ostrak-shell"};
    std::filesystem::path dir_;
};

/// Puts what the player's settings drive process-wide (volumes, bindings, look speeds, the window
/// request) back as a fresh start has them, for the tests that change settings.
struct Default_Settings_After {
    ~Default_Settings_After() {
        Varnak::Ostrak::Game_Settings().Apply();
        platform::InputState::Get().Reset();
    }
};

inline int Stored(std::string_view key) { return platform::Store::global().GetInt(key); }
inline void Store(std::string_view key, int value) { platform::Store::global().SetInt(key, value); }

}  // namespace shell_test
