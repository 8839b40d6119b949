#pragma once
// Shared check for the generators' parameter validation.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace authoring_test {

/// A call expected to throw std::invalid_argument, and a fragment its message must hold.
using Rejection = std::pair<std::string, std::function<void()>>;

/// Runs every call; each must throw std::invalid_argument whose message holds its fragment.
void expect_rejections(const std::vector<Rejection>& cases);

}  // namespace authoring_test
