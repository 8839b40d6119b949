#pragma once
// Shared by the aiming, firing and sight tests: scene texts with placeholders, and objects found
// by path whether active or not.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace ostrak_test {

/// The text with every "@KEY@" placeholder replaced by its value.
inline std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    return text;
}

/// "Root/Child/..." from an active root through its children, inactive ones included.
inline platform::GameObject* FindPath(platform::Scene& scene, const std::string& path) {
    const size_t slash = path.find('/');
    platform::GameObject* root = scene.Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    platform::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

}  // namespace ostrak_test
