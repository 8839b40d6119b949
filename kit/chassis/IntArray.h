#pragma once
// A list of integers that can sit in an array of its own (track level of detail uses it).
#include <vector>

namespace Varnak::Ostrak {

struct IntArray {
    IntArray() = default;
    /// Keeps its own copy: a reference to the caller's array could outlive it.
    explicit IntArray(std::vector<int> values) : intArray(std::move(values)) {}

    std::vector<int> intArray;  ///< the values
};

}  // namespace Varnak::Ostrak
