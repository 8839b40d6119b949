#pragma once
// How track parts find wheels that the data names instead of referencing.
#include <string>

#include "platform/core/transform.h"

namespace Varnak::Ostrak {

/// The object at "parentName/name" below `root`; null when either name is empty or nothing is there.
platform::Transform* Find_Below(const platform::Transform* root, const std::string& parentName, const std::string& name);

}  // namespace Varnak::Ostrak
