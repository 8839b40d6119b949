#pragma once
// Counts heap allocations in a benchmark program: malloc, calloc, realloc and the aligned
// allocations of the whole process (every thread, every library, operator new through malloc).
#include <cstdint>

namespace bench {

/// Allocations since the program started.
uint64_t allocations();

/// Allocations between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : start_(allocations()) {}
    uint64_t count() const { return allocations() - start_; }

private:
    uint64_t start_;
};

}  // namespace bench
