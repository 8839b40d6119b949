/*
 * Builds a slash-separated path from the two names and lets the root transform's own search
 * resolve it.
 */
#include "kit/tracks/Track_Lookup.h"

namespace Varnak::Ostrak {

platform::Transform* Find_Below(const platform::Transform* root, const std::string& parentName, const std::string& name) {
    if (!root || parentName.empty() || name.empty()) return nullptr;
    return root->Find(parentName + "/" + name);
}

}  // namespace Varnak::Ostrak
